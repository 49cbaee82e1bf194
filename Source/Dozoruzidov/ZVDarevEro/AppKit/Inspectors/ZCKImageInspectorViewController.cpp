/*
 * Edits the selected image: its file, opacity, inversion, colorizing and filter. The filter can be
 * chosen in a well or in a list of previews, where a pop-up picks the collection and
 * m_currentFilterCollection records the one on show for the data source methods. A click in the
 * list writes the filter to the selection by key path, and an observer of that same path brings
 * the list back in step whichever control made the change. Replacing the file, by path control or
 * open panel, ends in updateSelectionImageWithURL.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKImageInspectorViewController.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/Assets/ZCKAppKitBundledAssetsManager.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/Assets/ZCKAssetCollectionWell.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKFilterThumbnailCollectionViewItem.h"
#include "Dozoruzidov/ZVAppKit/Images/ZVImage+AppKitAdditions.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/CorrectedPictureElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVGraphKit/Processors/ZVImageCorrectionProcessor.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Containers/ScrollView.h"
#include "Platform/UI/Controls/ImageView.h"
#include "Platform/UI/Controls/PathControl.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Panels/SavePanel.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZCKImageInspectorViewController)

namespace {
QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }
QString selectionKey(const QString& key) { return ZCKElementsSelectionPath + key; }
constexpr int FilterAssetType = 2;
ZCKBundledAssetsManager& assets() { return ZCKAppKitBundledAssetsManager::sharedBundledAssetsManager(); }
}  // namespace

void ZCKImageInspectorViewController::describe(ClassBuilder<ZCKImageInspectorViewController>& b) {
  using C = ZCKImageInspectorViewController;
  // These names must match the action strings given to the controls in buildControls.
  b.action("updateImageURL:", &C::updateImageURL)
      .action("replaceImage:", &C::replaceImage)
      .action("reset:", &C::reset)
      .action("showAdvancedOptions:", &C::showAdvancedOptions)
      .action("filterCollectionDidChange:", &C::filterCollectionDidChange);
}

void ZCKImageInspectorViewController::buildControls(FormBuilder& form) {
  m_pathControl = PathControl::create(makeRect(0, 0, 150, 22));
  m_pathControl->setTarget(this);
  m_pathControl->setAction(QStringLiteral("updateImageURL:"));
  form.row(localized("File:"), m_pathControl.get())
      .row(localized("Opacity:"), numberField(selectionKey(StyleFillOpacity), localized("Opacity"), 0, 1).get())
      .fullRow(checkbox(localized("Invert"), selectionKey(StyleImageInvert), localized("Invert")).get())
      .fullRow(checkbox(localized("Colorize"), selectionKey(StyleImageColorize), localized("Colorize")).get())
      .fullRow(Button::buttonWithTitle(localized("Replace Image…"), QStringLiteral("replaceImage:"), this).get())
      .fullRow(Button::buttonWithTitle(localized("Reset"), QStringLiteral("reset:"), this).get())
      .fullRow(Button::buttonWithTitle(localized("Adjust Image…"), QStringLiteral("showAdvancedOptions:"), this).get());

  // The filter well, then the filter list: a pop-up of the filter collections over the
  // previews of one.
  m_imageWell = ZCKAssetCollectionWell::create(makeRect(0, 0, 48, 48), FilterAssetType);
  m_imageWell->setShowLabelsInPopUp(true);
  m_imageWell->setToolTip(localized("Filter"));
  bindControl(m_imageWell.get(), ZVDroppableImageView::RepresentedObjectBinding, selectionKey(StyleImageFilterID), localized("Filter"));
  bindControl(m_imageWell.get(), QStringLiteral("enabled"), selectionKey(QStringLiteral("isImage")), QString());
  m_imageWell->setDelegate(this);
  form.row(localized("Filter:"), m_imageWell.get());
  m_filterCollectionPopUpButton = PopUpButton::create(makeRect(0, 0, 150, 22));
  const size_t collections = assets().countOfCollectionsOfAssetsOfType(FilterAssetType);
  for (size_t c = 0; c < collections; ++c) {
    m_filterCollectionPopUpButton->addItemWithTitle(assets().labelForCollectionOfType(FilterAssetType, c));
    // The tag holds the collection's index, because positions shift once an item is removed. With
    // tag 2 gone, the item in position 2 carries tag 3, and the code that follows goes by tags.
    m_filterCollectionPopUpButton->itemAtIndex(int(c))->setTag(int64_t(c));
  }
  // The collection tagged 2 is not offered, as in the format bar.
  if (const int photo = m_filterCollectionPopUpButton->menu()->indexOfItemWithTag(2); photo >= 0)
    m_filterCollectionPopUpButton->menu()->removeItemAtIndex(photo);
  // The item was removed through the menu and not through the pop-up, so the pop-up's title and
  // selection are brought up to date here.
  m_filterCollectionPopUpButton->synchronizeTitlesAndSelectedItem();
  m_filterCollectionPopUpButton->setTarget(this);
  m_filterCollectionPopUpButton->setAction(QStringLiteral("filterCollectionDidChange:"));
  // Room for three columns and two rows. The width is 3 * 72 + 24 = 240, of which the tiles, two
  // gaps and both insets use 232; the height is 2 * 88 + 16 = 192, of which two rows use 188.
  const double listWidth = 3 * ZCKFilterThumbnailCollectionViewItem::Width + 24;
  Ref<ScrollView> scroll = ScrollView::create(makeRect(0, 0, listWidth, 2 * ZCKFilterThumbnailCollectionViewItem::Height + 16));
  scroll->setHasVerticalScroller(true);
  m_filterCollectionView = CollectionView::create(scroll->bounds());
  m_filterCollectionView->setAutoresizingMask(ViewWidthSizable);
  scroll->setDocumentView(m_filterCollectionView.get());
  form.row(localized("Collection:"), m_filterCollectionPopUpButton.get()).fullRow(scroll.get());
  configureFilterCollectionView();
}

// The well is bound to the selection's filter, so all that is left to do here is name the undo
// step.
void ZCKImageInspectorViewController::selectionChangedForImageCollectionWell(ZCKAssetCollectionWell&) {
  setUndoActionName(localized("Filter"));
}

void ZCKImageInspectorViewController::configureFilterCollectionView() {
  CollectionView& list = *m_filterCollectionView;
  // Registered before the data source is set, because itemForIndexPath creates its tiles through
  // this identifier.
  list.registerItemFactory(FilterItemID, [] { return make<ZCKFilterThumbnailCollectionViewItem>(); });
  CollectionFlowLayout& layout = list.layout();
  layout.itemSize = {ZCKFilterThumbnailCollectionViewItem::Width, ZCKFilterThumbnailCollectionViewItem::Height};
  layout.sectionInsetTop = layout.sectionInsetLeft = layout.sectionInsetBottom = layout.sectionInsetRight = 4;
  layout.minimumInteritemSpacing = layout.minimumLineSpacing = 4;
  list.setSelectable(true);
  list.setDataSource(this);
  list.setDelegate(this);
}

// Finds the collection c and item i of the selection's filter and shows them. With collection 1 on
// show and a filter at collection 3, item 5, the list reloads with collection 3, the pop-up moves
// to tag 3 and item 5 is marked and scrolled into view. Without a filter string both stay
// NotFound, which empties the list and disables the pop-up when a collection was shown before.
void ZCKImageInspectorViewController::updateFilterControls() {
  if (!m_filterCollectionView) return;
  size_t c = NotFound, i = NotFound;
  const Value filter = dvc() ? dvc()->valueForKeyPath(selectionKey(StyleImageFilterID)) : Value();
  if (filter.isString()) assets().hasBundledAssetOfTypeWithRepresentedObject(FilterAssetType, filter, &c, &i);
  // A filter in position 0 does not switch away from the collection being browsed. If none is
  // shown yet, the second collection is opened, or the first when there is just one: min(1, 1 - 1)
  // = 0.
  const bool keepShown = i == 0 && m_currentFilterCollection != NotFound;
  if (i == 0 && !keepShown) c = std::min<size_t>(1, assets().countOfCollectionsOfAssetsOfType(FilterAssetType) - 1);
  if (!keepShown && m_currentFilterCollection != c) {
    m_currentFilterCollection = c;
    m_filterCollectionView->reloadData();
    m_filterCollectionPopUpButton->setEnabled(c != NotFound);
    if (c != NotFound) m_filterCollectionPopUpButton->selectItemWithTag(int64_t(c));
  }
  selectFilterInShownCollection(i != NotFound && c == m_currentFilterCollection ? i : NotFound);
}

void ZCKImageInspectorViewController::selectFilterInShownCollection(size_t item) {
  std::set<ItemIndexPath> selected;
  if (item != NotFound) selected.insert({0, int(item)});
  // An empty set clears the mark, which is how a filter outside the shown collection is
  // represented.
  m_filterCollectionView->setSelectionIndexPaths(selected);
  if (item != NotFound) m_filterCollectionView->scrollToItem({0, int(item)});
}

void ZCKImageInspectorViewController::filterCollectionDidChange(Object* sender) {
  auto* popUp = dynamic_cast<PopUpButton*>(sender);
  if (!popUp || popUp->selectedTag() < 0) return;
  // Set before the reload, since the data source methods read it to count and fill the tiles.
  // Browsing collections this way does not touch the selection's filter.
  m_currentFilterCollection = size_t(popUp->selectedTag());
  m_filterCollectionView->reloadData();
  // The selection's filter is marked only in its own collection.
  size_t c = NotFound, i = NotFound;
  const Value filter = dvc() ? dvc()->valueForKeyPath(selectionKey(StyleImageFilterID)) : Value();
  if (filter.isString()) assets().hasBundledAssetOfTypeWithRepresentedObject(FilterAssetType, filter, &c, &i);
  selectFilterInShownCollection(c == m_currentFilterCollection ? i : NotFound);
}

QString ZCKImageInspectorViewController::labelForCollectionAtIndex(size_t collection, size_t item) {
  if (collection == NotFound) return {};
  QString label = assets().labelForAssetOfType(FilterAssetType, collection, item);
  // "1 Sepia": a one-character ordering prefix and its space are not shown.
  if (label.size() > 1 && label[1] == u' ') label = label.mid(2);
  return label;
}

// Returns the preview if it is ready and null otherwise; in the second case the callback puts the
// image into the tile later. A manager of another type has no such callback and is asked directly.
Ref<RasterImage> ZCKImageInspectorViewController::imageForCollectionAtIndex(size_t collection, size_t item) {
  if (collection == NotFound) return nullptr;
  ZCKBundledAssetsManager& manager = assets();
  auto* drawing = dynamic_cast<ZCKAppKitBundledAssetsManager*>(&manager);
  if (!drawing) return nsImageForAssetOfType(manager, FilterAssetType, collection, item);
  WeakRef<ZCKImageInspectorViewController> weak(this);
  Ref<ZVImage> ready = drawing->imageForAssetOfType(FilterAssetType, collection, item, [weak, collection, item](Ref<ZVImage> image) {
    Ref<ZCKImageInspectorViewController> self = weak.lock();
    // By now the user may have picked another collection, and a late preview for collection 1 must
    // not land in a tile of collection 3. The tile is looked up again by position instead of being
    // captured, and nothing happens if there is none.
    if (!self || !image || self->m_currentFilterCollection != collection || !self->m_filterCollectionView) return;
    auto* shown = dynamic_cast<ZCKFilterThumbnailCollectionViewItem*>(self->m_filterCollectionView->itemAtIndexPath({0, int(item)}));
    if (shown) shown->imageView()->setImage(nsImage(*image).get());
  });
  return ready ? nsImage(*ready) : nullptr;
}

Value ZCKImageInspectorViewController::representedObjectForCollectionAtIndex(size_t collection, size_t item) {
  if (collection == NotFound) return {};
  return assets().representedObjectForAssetOfType(FilterAssetType, collection, item, dvc() ? dvc()->comic() : nullptr);
}

size_t ZCKImageInspectorViewController::countOfItemsForCollectionAtIndex(size_t collection) {
  // NotFound stands for no collection and yields an empty list, without asking the assets manager.
  return collection == NotFound ? 0 : assets().countOfAssetsOfType(FilterAssetType, collection);
}

int ZCKImageInspectorViewController::numberOfItemsInSection(CollectionView&, int) {
  return int(countOfItemsForCollectionAtIndex(m_currentFilterCollection));
}

Ref<CollectionViewItem> ZCKImageInspectorViewController::itemForIndexPath(CollectionView& view, ItemIndexPath path) {
  Ref<CollectionViewItem> item = view.makeItemWithIdentifier(FilterItemID, path);
  if (auto* filter = dynamic_cast<ZCKFilterThumbnailCollectionViewItem*>(item.get())) {
    const size_t index = size_t(path.item);
    filter->textField()->setStringValue(labelForCollectionAtIndex(m_currentFilterCollection, index));
    // A preview that is not ready sets null, so a tile used before does not keep its former image
    // while the callback is pending.
    filter->imageView()->setImage(imageForCollectionAtIndex(m_currentFilterCollection, index).get());
    filter->setRepresentedObject(representedObjectForCollectionAtIndex(m_currentFilterCollection, index));
  }
  return item;
}

// An empty selection leaves the filter as it is, so clearing the mark does not remove the filter.
// If the tile does not exist at the moment, its value is taken from the assets manager by index.
void ZCKImageInspectorViewController::didChangeSelection(CollectionView& view) {
  const std::set<ItemIndexPath>& chosen = view.selectionIndexPaths();
  if (chosen.empty() || !dvc()) return;
  CollectionViewItem* item = view.itemAtIndexPath(*chosen.begin());
  const Value filter = item ? item->representedObject()
                            : representedObjectForCollectionAtIndex(m_currentFilterCollection, size_t(chosen.begin()->item));
  if (filter.isNil()) return;
  // The write also reaches the observer set in viewDidLoad, which runs updateFilterControls again.
  dvc()->setValueForKeyPath(filter, selectionKey(StyleImageFilterID));
  setUndoActionName(localized("Filter"));
}

void ZCKImageInspectorViewController::viewDidLoad() {
  ZCKElementInspectorViewController::viewDidLoad();
  // These direct calls fill the controls for the present selection; the observers below repeat the
  // same updates when the values change.
  updatePathControl();
  updateFilterControls();
  observeDvcKeyPath(selectionKey(QStringLiteral("fileURL")), [this] { updatePathControl(); });
  observeDvcKeyPath(selectionKey(StyleImageFilterID), [this] { updateFilterControls(); });
}

// Anything but a non-empty string, including the nil value used without a document controller,
// clears the control and disables it.
void ZCKImageInspectorViewController::updatePathControl() {
  if (!m_pathControl) return;
  const Value url = dvc() ? dvc()->valueForKeyPath(selectionKey(QStringLiteral("fileURL"))) : Value();
  const bool isURL = url.isString() && !url.string().isEmpty();
  m_pathControl->setEnabled(isURL);
  m_pathControl->setEditable(isURL);
  m_pathControl->setURL(isURL ? url.string() : QString());
}

void ZCKImageInspectorViewController::updateSelectionImageWithURL(const QString& path) {
  if (path.isEmpty() || !dvc() || !dvc()->comic()) return;
  const std::vector<Element*> unlocked = dvc()->unlockedSelectedElements();
  // Locked elements do not count: one unlocked image selected along with two locked ones is still
  // replaced, while two unlocked images are left alone.
  if (unlocked.size() != 1) return;
  auto* image = dynamic_cast<Image*>(unlocked.front());
  if (!image || !image->isImage()) return;
  ImageManager* manager = dvc()->comic()->imageManager();
  Ref<ImageHandle> handle = manager ? manager->trackImageAtLocation(path) : nullptr;
  // A file the image manager gives no handle for leaves the element and the undo name unchanged.
  if (!handle) return;
  image->setImageHandle(handle.get());
  setUndoActionName(localized("Replace Image"));
}

void ZCKImageInspectorViewController::updateImageURL(Object* sender) {
  if (auto* control = dynamic_cast<PathControl*>(sender)) updateSelectionImageWithURL(control->url());
}

void ZCKImageInspectorViewController::replaceImage(Object*) {
  WeakRef<ZCKImageInspectorViewController> weak(this);
  // When set, this function supplies the path in place of the open panel. An empty path changes
  // nothing, as updateSelectionImageWithURL returns at once.
  if (m_chooseImage) return updateSelectionImageWithURL(m_chooseImage());
  Ref<OpenPanel> panel = OpenPanel::openPanel();
  panel->setAllowsMultipleSelection(false);
  panel->setCanChooseFiles(true);
  panel->setCanChooseDirectories(false);
  panel->setPrompt(localized("Replace Image"));
  panel->setAllowedFileTypes(ZCKComicViewController::insertableImageExtensions());
  // With a sheet this runs after replaceImage has returned. It holds the panel strongly so that
  // the chosen paths can still be read, and the inspector weakly because that may be gone by then.
  auto ended = [panel, weak](ModalResponse response) {
    Ref<ZCKImageInspectorViewController> self = weak.lock();
    if (self && response == ModalResponseOK && !panel->paths().isEmpty()) self->updateSelectionImageWithURL(panel->paths().front());
  };
  // Without a window there is nothing to attach a sheet to, so the panel runs modally and the same
  // handler gets its response directly.
  if (Window* window = view()->window()) panel->beginSheetModalForWindow(window, ended);
  else ended(panel->runModal());
}

void ZCKImageInspectorViewController::reset(Object*) {
  if (!dvc()) return;
  // Elements of other types, and pictures without filter settings, are passed over.
  for (Element* e : dvc()->unlockedSelectedElements())
    if (auto* picture = dynamic_cast<CorrectedPictureElement*>(e); picture && picture->filterSettings()) picture->filterSettings()->reset();
  setUndoActionName(localized("Reset"));
}

void ZCKImageInspectorViewController::showAdvancedOptions(Object* sender) {
  Application& app = Application::shared();
  // The action is addressed to the application delegate and not handled here; the original sender
  // is passed along.
  app.sendAction(QStringLiteral("showImageAdjustPanel:"), app.delegate(), sender);
}

}  // namespace vg
