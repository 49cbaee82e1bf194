/*
 * Runs a sheet that maps script characters and tags to styles, with a grid position serving as the
 * identity of an item. The registered builders create the views and hand them over as outlets,
 * after which windowDidLoad makes the controller the grid's data source, delegate and menu
 * delegate. Labels and pictures are worked out afresh from the script and the thumbnail cache on
 * each request. A click stores the item's index and fills the menu, and selectStyle later turns
 * that index back into a tag and swaps in changed metadata through the document view controller.
 * Index 0 stands for the kind's default throughout.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Styles/ZCKAssignStyleWindowController.h"

#include <QCollator>

#include "Dozoruzidov/ZVAppKit/Colors/ZVSolidColorView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Styles/ZCKStyleThumbnailCache.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ScriptEditor/ZCKNSScriptViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Script/Script.h"
#include "Dozoruzidov/ZVDarevEro/Model/Script/ScriptMetaData.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVFoundation/ZVNotificationCenter.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Graphics/Color.h"
#include "Platform/UI/Containers/ScrollView.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/ImageView.h"
#include "Platform/UI/Controls/SegmentedControl.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Platform/UI/Windows/Panel.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZCKAssignStyleCollectionViewItem)
VG_DEFINE_CLASS(ZCKAssignStyleWindowController)

namespace {

QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

constexpr double ThumbnailSide = 96;
constexpr double WindowWidth = 560, WindowHeight = 440;

// Ties a kind to its model class and its script element type. Both fields are addresses, so
// building the table reads neither the class object nor the string; they are looked up on use.
struct ElementKindInfo {
  const Class& (*modelClass)();
  const QString* scriptElementType;
};

const Class& balloonClass() { return Balloon::staticClass(); }
const Class& captionClass() { return Caption::staticClass(); }
const Class& letteringClass() { return Lettering::staticClass(); }

// The table is indexed by kind, so its rows must stay in the order of ElementKind and of the
// segments in buildSheet. A kind outside 0 to 2, such as -1 for no segment, gives null, which
// callers treat as nothing to show.
const ElementKindInfo* kindInfo(int64_t kind) {
  static const ElementKindInfo kinds[] = {{&balloonClass, &ScriptElementTypeBalloon},
                                          {&captionClass, &ScriptElementTypeCaption},
                                          {&letteringClass, &ScriptElementTypeLettering}};
  return kind >= 0 && kind < 3 ? &kinds[kind] : nullptr;
}

// Asks the model class for its styleType by method name, so the type string is defined by the
// class and not repeated here. An unknown kind gives an empty string.
QString styleTypeOfKind(int64_t kind) {
  const ElementKindInfo* info = kindInfo(kind);
  return info ? info->modelClass().callClassMethod(QStringLiteral("styleType")).string() : QString();
}

// The thumbnail shrunk to half its width and height, as the style menu shows it.
Ref<RasterImage> halfSize(RasterImage* image) {
  // A missing or invalid picture gives null, and the menu item is then added without an image.
  if (!image || !image->isValid()) return nullptr;
  const Size size{image->size().width / 2, image->size().height / 2};
  // The drawing block captures this reference, which keeps the source picture alive for as long as
  // the block may be called. A 96 by 96 source gives a 48 by 48 result.
  Ref<RasterImage> source(image);
  return RasterImage::createDrawnBy(size, false, [source](const Rect& destination) {
    source->drawInRect(destination, Rect{}, BlendMode::Normal, 1.0, true);
    return true;
  });
}

}  // namespace

namespace {

// The grid item: the picture with the label below it.
void buildItem(NibContext& c) {
  auto* owner = dynamic_cast<ZCKAssignStyleCollectionViewItem*>(c.owner());
  constexpr double W = ZCKAssignStyleCollectionViewItem::Width, H = ZCKAssignStyleCollectionViewItem::Height;
  Ref<View> view = View::create({{0, 0}, {W, H}});
  c.add(view);
  // With a width of 120 and a side of 96 the picture starts at x = 12 and is centred. It spans y
  // from 4 to 100, and the label spans 110 to 132, so the two do not overlap.
  Ref<ImageView> image = ImageView::create({{(W - ThumbnailSide) / 2, 4}, {ThumbnailSide, ThumbnailSide}});
  image->setImageScaling(ImageScaling::ProportionallyDown);
  view->addSubview(image.get());
  Ref<TextField> label = TextField::labelWithString(QString());
  label->setFrame({{4, H - 30}, {W - 8, 22}});
  view->addSubview(label.get());
  // Without an owner of the expected class the view is still built and added to the context; just
  // the wiring is skipped.
  if (!owner) return;
  owner->setView(view.get());
  owner->setOutlets(label.get(), image.get());
}

// The sheet: the element kinds above the grid, Done below it, on a plain background.
void buildSheet(NibContext& c) {
  auto* owner = dynamic_cast<ZCKAssignStyleWindowController*>(c.owner());
  Ref<PanelWindow> window = PanelWindow::create({{0, 0}, {WindowWidth, WindowHeight}}, WindowStyleTitled);
  c.add(window);
  window->setTitle(localized("Assign Styles"));
  View* content = window->contentView();
  Ref<ZVSolidColorView> background = ZVSolidColorView::create(content->bounds());
  background->setColor(Color::calibratedWhite(0.94));
  background->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  content->addSubview(background.get());
  Ref<SegmentedControl> kinds = SegmentedControl::create(
      {{WindowWidth / 2 - 150, WindowHeight - 44}, {300, 28}},
      {localized("Balloons"), localized("Captions"), localized("Lettering")});
  // The flexible side margins keep the control centred, and the flexible margin below keeps it at
  // the top when the window grows.
  kinds->setAutoresizingMask(ViewMinYMargin | ViewMinXMargin | ViewMaxXMargin);
  // Matches the initial m_selectedElementType, BalloonKind, so the grid and the control agree
  // before the first click.
  kinds->setSelectedSegment(0);
  kinds->setAction(QStringLiteral("selectElementType:"));
  background->addSubview(kinds.get());
  // The height of 328 leaves 56 free at each end: the grid covers y from 56 to 384, Done sits at
  // 14 to 42 and the segments at 396 to 424. Changing one of these frames means checking the
  // others.
  Ref<ScrollView> scroll = ScrollView::create({{16, 56}, {WindowWidth - 32, WindowHeight - 56 - 56}});
  scroll->setHasVerticalScroller(true);
  scroll->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  Ref<ZVCollectionView> grid = ZVCollectionView::create({{0, 0}, {WindowWidth - 32, WindowHeight - 112}});
  scroll->setDocumentView(grid.get());
  background->addSubview(scroll.get());
  Ref<Button> done = Button::create({{WindowWidth - 116, 14}, {100, 28}}, ButtonType::MomentaryPush, localized("Done"));
  done->setAction(QStringLiteral("closeWindow:"));
  // The Return key presses Done.
  done->setKeyEquivalent(QStringLiteral("\r"));
  done->setAutoresizingMask(ViewMaxYMargin | ViewMinXMargin);
  background->addSubview(done.get());
  // The targets and outlets need an owner; without one the window is built but its controls have
  // no target.
  if (!owner) return;
  kinds->setTarget(owner);
  done->setTarget(owner);
  owner->setOutlets(done.get(), kinds.get(), background.get(), grid.get());
  owner->setWindow(window.get());
}

}  // namespace

// These names are the lookup keys used by loadView and loadWindow, so they must be changed
// together.
VG_REGISTER_INTERFACE("ZCKAssignStyleCollectionViewItem", buildItem);
VG_REGISTER_INTERFACE("ZCKAssignStyleWindowController", buildSheet);

void ZCKAssignStyleCollectionViewItem::loadView() {
  InterfaceBuilderRegistry::shared().instantiate(QStringLiteral("ZCKAssignStyleCollectionViewItem"), this);
}

void ZCKAssignStyleCollectionViewItem::setOutlets(TextField* textField, ImageView* imageView) {
  m_textField = Ref<TextField>(textField);
  m_imageView = Ref<ImageView>(imageView);
}

void ZCKAssignStyleCollectionViewItem::setSelected(bool selected) { CollectionViewItem::setSelected(selected); }

void ZCKAssignStyleWindowController::describe(ClassBuilder<ZCKAssignStyleWindowController>& b) {
  b.action("closeWindow:", &ZCKAssignStyleWindowController::closeWindow);
  b.action("selectElementType:", &ZCKAssignStyleWindowController::selectElementType);
  b.action("selectStyle:", &ZCKAssignStyleWindowController::selectStyle);
}

// The observation exists only if observeThumbnails found a cache, hence the test.
ZCKAssignStyleWindowController::~ZCKAssignStyleWindowController() {
  if (m_cacheObservation) ZVNotificationCenter::defaultCenter().removeObserver(m_cacheObservation.get());
}

// The document view controller is held weakly, so this sheet does not keep it alive. Methods that
// use dvc() must therefore cope with null.
Ref<ZCKAssignStyleWindowController> ZCKAssignStyleWindowController::assignStyleWindowControllerForDocumentViewController(
    ZCKBaseDocumentViewController* dvc) {
  auto controller = make<ZCKAssignStyleWindowController>();
  controller->m_dvc = WeakRef<ZCKBaseDocumentViewController>(dvc);
  return controller;
}

void ZCKAssignStyleWindowController::setOutlets(Button* done, SegmentedControl* kinds, ZVSolidColorView* background,
                                                ZVCollectionView* grid) {
  m_doneButton = Ref<Button>(done);
  m_elementSegmentedControl = Ref<SegmentedControl>(kinds);
  m_backgroundView = Ref<ZVSolidColorView>(background);
  m_elementsCollectionView = Ref<ZVCollectionView>(grid);
}

void ZCKAssignStyleWindowController::loadWindow() {
  InterfaceBuilderRegistry::shared().instantiate(QStringLiteral("ZCKAssignStyleWindowController"), this);
}

// Relies on the outlets set by the builder. Without a grid it stops early, with the style menu
// created but nothing observed.
void ZCKAssignStyleWindowController::windowDidLoad() {
  WindowController::windowDidLoad();
  m_styleMenu = Menu::create();
  ZVCollectionView* grid = m_elementsCollectionView.get();
  if (!grid) return;
  // The factory must be registered before the reload below, since itemForIndexPath asks the grid
  // for items under this identifier.
  grid->registerItemFactory(ItemIdentifier, [] { return make<ZCKAssignStyleCollectionViewItem>(); });
  // The style menu is the grid's menu, and every click shows it.
  grid->setMenu(m_styleMenu.get());
  grid->setAlwaysPresentMenu(true);
  grid->setMenuDelegate(this);
  CollectionFlowLayout& layout = grid->layout();
  layout.itemSize = {ZCKAssignStyleCollectionViewItem::Width, ZCKAssignStyleCollectionViewItem::Height};
  layout.sectionInsetTop = layout.sectionInsetLeft = layout.sectionInsetBottom = layout.sectionInsetRight = 10;
  layout.minimumInteritemSpacing = layout.minimumLineSpacing = 10;
  grid->setSelectable(true);
  grid->setAllowsMultipleSelection(false);
  grid->setDataSource(this);
  grid->setDelegate(this);
  // Subscribed before the first reload, so that an update posted while items ask for their
  // pictures still reaches the grid.
  observeThumbnails();
  grid->reloadData();
}

// Pictures are drawn off the main thread: the grid shows each as it arrives.
void ZCKAssignStyleWindowController::observeThumbnails() {
  ZCKBaseDocumentViewController* controller = dvc();
  ZCKStyleThumbnailCache* cache = controller ? controller->styleThumbnailCache() : nullptr;
  // An existing observation is kept, so a repeated call does not register twice.
  if (!cache || m_cacheObservation) return;
  // The controller owns the observation and the observation owns the block. A strong reference in
  // the block would close that circle and the destructor would never run.
  WeakRef<ZCKAssignStyleWindowController> weak(this);
  m_cacheObservation = ZVNotificationCenter::defaultCenter().addObserverForNameObjectQueueCategoryUsingBlock(
      ZCKStyleThumbnailCacheDidUpdateNotification, cache, nullptr, QStringLiteral("ZCKAssignStyleWindowController"),
      [weak](const Notification& n) {
        if (Ref<ZCKAssignStyleWindowController> self = weak.lock()) self->thumbnailsDidUpdate(n);
      });
}

void ZCKAssignStyleWindowController::thumbnailsDidUpdate(const Notification& notification) {
  const DictionaryPtr& info = notification.userInfo();
  // Updates for another kind are dropped: while balloons are shown, a finished caption thumbnail
  // changes nothing on screen.
  if (!m_elementsCollectionView || !info || info->get(QStringLiteral("type")).string() != selectedStyleType()) return;
  // Items out of view need no refresh, because itemForIndexPath fetches the picture when they are
  // next made.
  for (const ItemIndexPath& path : m_elementsCollectionView->indexPathsForVisibleItems()) reloadItem(path.item);
}

void ZCKAssignStyleWindowController::closeWindow(Object*) {
  if (!isWindowLoaded()) return;
  // A sheet has to be ended through its parent window; a window with no sheet parent is closed
  // directly.
  if (Window* parent = sheetParent(window())) return endSheet(parent, window(), ModalResponseOK);
  close();
}

void ZCKAssignStyleWindowController::selectElementType(Object* sender) {
  auto* control = dynamic_cast<SegmentedControl*>(sender);
  // A sender that is not a segmented control, null included, falls back to the sheet's own
  // control.
  if (!control) control = m_elementSegmentedControl.get();
  // Stored before the reload: the item count reads the control, but labels and pictures read this
  // field, and the two must name the same kind.
  if (control) m_selectedElementType = control->selectedSegment();
  if (m_elementsCollectionView) m_elementsCollectionView->reloadData();
}

QString ZCKAssignStyleWindowController::selectedStyleType() const { return styleTypeOfKind(m_selectedElementType); }

QString ZCKAssignStyleWindowController::localizedDefaultStyleName() { return localized("Default"); }

// Null when the document view controller is gone or its script controller is of another class.
// itemsForKind then lists the default item alone.
ZCKNSScriptViewController* ZCKAssignStyleWindowController::scriptViewController() const {
  ZCKBaseDocumentViewController* controller = dvc();
  return controller ? dynamic_cast<ZCKNSScriptViewController*>(controller->scriptViewController()) : nullptr;
}

// Defines the index used by the grid, the labels, the pictures and selectStyle. A known kind has
// at least one entry, while an unknown kind has none, not even the default.
QStringList ZCKAssignStyleWindowController::itemsForKind(int64_t kind) const {
  if (!kindInfo(kind)) return {};
  QSet<QString> names;
  if (ZCKNSScriptViewController* script = scriptViewController()) {
    if (kind == BalloonKind) names = script->charactersInScript();
    else if (kind == CaptionKind) names = script->captionTagsInScript();
    else names = script->letteringTagsInScript();
  }
  QStringList sorted(names.begin(), names.end());
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::sort(sorted.begin(), sorted.end(), [&](const QString& a, const QString& b) {
    const int order = collator.compare(a, b);
    // The collator ignores case, so "Bob" and "bob" compare equal, and the set they come from has
    // no fixed order. The plain comparison settles such ties, which keeps each index on the same
    // name from call to call. For example, bob, Ana and Bob become Default, Ana, Bob, bob.
    return order != 0 ? order < 0 : a < b;
  });
  // Added after sorting so that it stays at index 0. Callers recognise it by that index and not by
  // its text, so a character with the same name is still a separate item.
  sorted.prepend(localizedDefaultStyleName());
  return sorted;
}

// Finds the picture in two steps: item to style name through the script's metadata, then style
// name to thumbnail through the cache.
Ref<RasterImage> ZCKAssignStyleWindowController::imageForItem(int64_t kind, int64_t index) const {
  ZCKBaseDocumentViewController* controller = dvc();
  const ElementKindInfo* info = kindInfo(kind);
  Comic* comic = controller ? controller->comic() : nullptr;
  Script* script = controller && controller->document() ? controller->document()->script() : nullptr;
  ZCKStyleThumbnailCache* cache = controller ? controller->styleThumbnailCache() : nullptr;
  if (!info || !comic || !cache || index < 0) return nullptr;
  const QStringList items = itemsForKind(kind);
  if (index >= items.size()) return nullptr;
  QString name;
  // The default item is mapped per element type and the others per tag. Without metadata the name
  // stays empty and takes the same path below.
  if (ScriptMetaData* metaData = script ? script->metaData() : nullptr)
    name = index == 0 ? metaData->styleNameForElementType(*info->scriptElementType)
                      : metaData->styleNameForScriptTag(items[int(index)]);
  // Done before the lookup, so the stored name is compared with the table's keys in the cache's
  // own normalized form.
  name = ZCKStyleThumbnailCache::normalizedName(name);
  const QString type = styleTypeOfKind(kind);
  // The count is not used. The call gives the cache the current stylesheet, which
  // thumbnailsForType does not receive, so it has to come first.
  cache->countOfThumbnailsForType(type, comic->stylesheet());
  const ZCKStyleThumbnailCache::ThumbnailTable& table = cache->thumbnailsForType(type);
  const auto found = table.constFind(name);
  // A style that no longer exists has no picture.
  return found == table.constEnd() ? nullptr : found.value();
}

// The accessors from here to the lettering ones fix the kind themselves, so their answers do not
// depend on the selected segment. Each call builds the list again.
QStringList ZCKAssignStyleWindowController::balloonItems() const { return itemsForKind(BalloonKind); }
int64_t ZCKAssignStyleWindowController::numberOfBalloonItems() const { return balloonItems().size(); }
QString ZCKAssignStyleWindowController::labelForBalloonItemAtIndex(int64_t index) const {
  // An index out of range gives an empty label.
  return balloonItems().value(int(index));
}
Ref<RasterImage> ZCKAssignStyleWindowController::imageForBalloonItemAtIndex(int64_t index) const {
  return imageForItem(BalloonKind, index);
}

QStringList ZCKAssignStyleWindowController::captionItems() const { return itemsForKind(CaptionKind); }
int64_t ZCKAssignStyleWindowController::numberOfCaptionItems() const { return captionItems().size(); }
QString ZCKAssignStyleWindowController::labelForCaptionItemAtIndex(int64_t index) const {
  return captionItems().value(int(index));
}
Ref<RasterImage> ZCKAssignStyleWindowController::imageForCaptionItemAtIndex(int64_t index) const {
  return imageForItem(CaptionKind, index);
}

QStringList ZCKAssignStyleWindowController::letteringItems() const { return itemsForKind(LetteringKind); }
int64_t ZCKAssignStyleWindowController::numberOfLetteringItems() const { return letteringItems().size(); }
QString ZCKAssignStyleWindowController::labelForLetteringItemAtIndex(int64_t index) const {
  return letteringItems().value(int(index));
}
Ref<RasterImage> ZCKAssignStyleWindowController::imageForLetteringItemAtIndex(int64_t index) const {
  return imageForItem(LetteringKind, index);
}

int ZCKAssignStyleWindowController::numberOfItemsInSection(CollectionView&, int) {
  // The grid follows the control's segment.
  const int64_t kind = m_elementSegmentedControl ? m_elementSegmentedControl->selectedSegment() : m_selectedElementType;
  // An unknown kind, such as no selected segment, gives an empty grid.
  return kindInfo(kind) ? int(itemsForKind(kind).size()) : 0;
}

Ref<CollectionViewItem> ZCKAssignStyleWindowController::itemForIndexPath(CollectionView& view, ItemIndexPath path) {
  Ref<CollectionViewItem> item = view.makeItemWithIdentifier(ItemIdentifier, path);
  // The view is requested before the outlets are used, because loadView is what creates the label
  // and the image view; until then both are null.
  if (auto* element = dynamic_cast<ZCKAssignStyleCollectionViewItem*>(item.get())) {
    (void)element->view();
    if (element->textField()) element->textField()->setStringValue(itemsForKind(m_selectedElementType).value(path.item));
    if (element->imageView()) element->imageView()->setImage(imageForItem(m_selectedElementType, path.item).get());
  }
  return item;
}

// Replaces the picture and leaves the label alone. An index with no item in the grid at the moment
// is skipped.
void ZCKAssignStyleWindowController::reloadItem(int64_t index) {
  if (!m_elementsCollectionView) return;
  auto* item = dynamic_cast<ZCKAssignStyleCollectionViewItem*>(
      m_elementsCollectionView->itemAtIndexPath({0, int(index)}));
  if (item && item->imageView()) item->imageView()->setImage(imageForItem(m_selectedElementType, index).get());
}

bool ZCKAssignStyleWindowController::collectionViewShouldPresentMenuForIndexPath(ZVCollectionView&,
                                                                                  std::optional<ItemIndexPath> path) {
  // Between items there is nothing to assign a style to.
  if (!path || !m_styleMenu) return false;
  // The grid keeps this one menu object, so it is emptied and refilled for each click instead of
  // being replaced.
  m_styleMenu->removeAllItems();
  ZCKBaseDocumentViewController* controller = dvc();
  ZCKStyleThumbnailCache* cache = controller ? controller->styleThumbnailCache() : nullptr;
  const QString type = selectedStyleType();
  // With no cache, comic or style type the menu stays empty, but the item is still remembered and
  // the method still returns true.
  if (cache && controller->comic() && !type.isEmpty()) {
    cache->countOfThumbnailsForType(type, controller->comic()->stylesheet());
    // Copied, unlike in imageForItem, so the loop walks its own table whatever happens to the
    // cache's.
    const ZCKStyleThumbnailCache::ThumbnailTable table = cache->thumbnailsForType(type);
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
      // The title is empty because the picture identifies the style, with the name as its tool
      // tip. The represented object carries the name to selectStyle.
      Ref<MenuItem> item = MenuItem::create(QString(), QStringLiteral("selectStyle:"));
      if (Ref<RasterImage> image = halfSize(it.value().get())) item->setImage(image.get());
      item->setRepresentedObject(Value(it.key()));
      item->setToolTip(it.key());
      item->setTarget(this);
      m_styleMenu->addItem(item.get());
    }
  }
  // The choice arrives later in selectStyle, whose sender names the style but not the grid item,
  // so the index is kept here.
  m_selectedElementTag = path->item;
  return true;
}

void ZCKAssignStyleWindowController::selectStyle(Object* sender) {
  auto* item = dynamic_cast<MenuItem*>(sender);
  ZCKBaseDocumentViewController* controller = dvc();
  Script* script = controller && controller->document() ? controller->document()->script() : nullptr;
  const ElementKindInfo* info = kindInfo(m_selectedElementType);
  // Null when the sender is not a menu item or carries no string; the check below then leaves the
  // script unchanged.
  const QString* styleName = item ? item->representedObject().stringValue() : nullptr;
  if (!script || !script->metaData() || !info || !styleName) return;
  // Both states are copies, so the live metadata is not edited in place and the undo step keeps
  // its own snapshots.
  Ref<ScriptMetaData> before(static_cast<ScriptMetaData*>(script->metaData()->copy().get()));
  Ref<ScriptMetaData> after(static_cast<ScriptMetaData*>(script->metaData()->copy().get()));
  // The index is turned back into a tag. With Default, Ana, Bob, a click on Bob stored 2, and the
  // style is set for the tag "Bob"; 0 goes to the element type instead.
  if (m_selectedElementTag != 0) {
    const QString tag = itemsForKind(m_selectedElementType).value(int(m_selectedElementTag));
    // The index no longer matches an item, so nothing is changed or registered for undo.
    if (tag.isEmpty()) return;
    after->setStyleNameForScriptTag(*styleName, tag);
  } else {
    after->setStyleNameForElementType(*styleName, *info->scriptElementType);
  }
  // One undo step that puts the previous settings back (and redo the new ones).
  struct Swap {
    // Each call registers its own reverse before updating. The first call goes to after and
    // registers a return to before; undoing runs that and registers after again, which becomes the
    // redo.
    static void apply(ZCKBaseDocumentViewController& dvc, Ref<ScriptMetaData> to, Ref<ScriptMetaData> from) {
      if (UndoManager* undo = dvc.undoManager())
        undo->registerUndoWithTarget(&dvc, [from, to](ZCKBaseDocumentViewController& d) { apply(d, from, to); });
      dvc.updateScriptMetaData(*to);
    }
  };
  Swap::apply(*controller, after, before);
  if (UndoManager* undo = controller->undoManager()) undo->setActionName(localized("Assign Style"));
  // Must follow the update, because the picture is looked up again through the script's metadata.
  reloadItem(m_selectedElementTag);
}

}  // namespace vg
