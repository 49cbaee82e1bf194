/*
 * Shows the templates of the split view controller's selected category as a grid, and opens,
 * renames or deletes the chosen one. No template list is kept here: sections, counts and items are
 * asked of that category each time, so a change of category needs reloadContent() to show. With
 * several subcategories, section 0 is a title without items and section s shows subcategory s - 1;
 * otherwise section 0 shows subcategory 0. Headers are subviews of the grid, rebuilt when its
 * visible rectangle changes. As a sheet the chooser ends with a response; otherwise it passes the
 * template's path to a shared opener.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKTemplateBrowserViewAppKitController.h"

#include <cmath>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/WarningBadge.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKTemplateSplitViewController.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Containers/ScrollView.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/ImageView.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Panels/Alert.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZCKTemplateBrowserViewAppKitItem)
VG_DEFINE_CLASS(ZCKTemplateBrowserViewAppKitSection)
VG_DEFINE_CLASS(ZCKTemplateBrowserViewAppKitController)

ZCKTemplateSplitViewController* ZCKTemplateBrowserViewAppKitController::splitViewController() const {
  // Null when no split controller is set or it is gone, so callers must check. The locked
  // reference ends with this line: the pointer is good just as long as another owner holds the
  // controller.
  return dynamic_cast<ZCKTemplateSplitViewController*>(m_split.lock().get());
}

void ZCKTemplateBrowserViewAppKitController::setSplitViewController(ZCKTemplateSplitViewController* split) { m_split = WeakRef<Object>(split); }

namespace {
QString trBrowser(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

// Both the side of the square a preview is fitted into and the y at which the name strip below it
// begins.
constexpr double PreviewSide = 176;
constexpr RGBAColor TemplateAccentColor{0.0, 0.478, 1.0, 1.0};

// One opener shared by all choosers. It is empty until setTemplateOpener() runs, and create()
// tests for that before it calls.
ZCKTemplateBrowserViewAppKitController::TemplateOpener& templateOpener() {
  static ZCKTemplateBrowserViewAppKitController::TemplateOpener opener;
  return opener;
}

// The item's view (and the preview's shadow view): the preview's shadow, its frame when selected (4 points of accent colour), a
// warning badge on a damaged template.
class ZCKTemplateBrowserItemView : public View {
  VG_OBJECT(ZCKTemplateBrowserItemView, View)
 public:
  bool selected = false, warning = false;
  Rect imageFrame;
  // With y running down, the preview area is 0 to PreviewSide and the name strip follows below it;
  // the frames set in loadView() and showTemplate() count on this.
  bool isFlipped() const override { return true; }
  void drawRect(const Rect&) override {
    GraphicsContext* g = GraphicsContext::current();
    if (!g) return;
    if (!selected) {
      // The preview's shadow: 2 points down, black at 25 %.
      g->setFillColor(RGBAColor{0, 0, 0, 0.25});
      // The image view lies over this rectangle, so what remains visible beside an opaque picture
      // is 1 point at the right and 2 at the bottom.
      g->fillRect(makeRect(imageFrame.origin.x + 1, imageFrame.origin.y + 2, imageFrame.size.width, imageFrame.size.height));
    }
    if (selected) {
      g->setStrokeColor(TemplateAccentColor);
      g->setLineWidth(4);
      // A stroke is centred on its path: set 2 points out and 4 wide, it runs from the preview's
      // edge to 4 points outside and leaves the picture uncovered.
      g->strokeRect(makeRect(imageFrame.origin.x - 2, imageFrame.origin.y - 2, imageFrame.size.width + 4,
                             imageFrame.size.height + 4));
      g->setFillColor(TemplateAccentColor);
      g->fillRect(makeRect(0, PreviewSide, bounds().size.width, bounds().size.height - PreviewSide));
    }
    if (warning) {
      // Top right.
      const double s = 36;
      drawWarningBadge(*g, {bounds().size.width - s - 6, 6}, s);
    }
  }
};

// The grid: a double click on an item chooses it; headers follow the layout.
class ZCKTemplateBrowserCollectionView : public ZVCollectionView {
  VG_OBJECT(ZCKTemplateBrowserCollectionView, ZVCollectionView)
 public:
  WeakRef<ZCKTemplateBrowserViewAppKitController> controller;
  std::function<void()> laidOut;
  void mouseDown(Event& event) override {
    // The base class gets the click first, so its own handling is done before a double click may
    // close the chooser.
    ZVCollectionView::mouseDown(event);
    ItemIndexPath path;
    // The event's point is in window coordinates and must be converted to the grid's before the
    // hit test. A double click between items finds no path and does nothing.
    if (event.clickCount() == 2 && indexPathForItemAtPoint(convertPointFromView(event.locationInWindow(), nullptr), &path))
      if (auto c = controller.lock()) c->itemDoubleClicked(path);
  }
  void documentVisibleRectDidChange() override {
    ZVCollectionView::documentVisibleRectDidChange();
    if (laidOut) laidOut();
  }
};
}  // namespace
VG_DEFINE_CLASS(ZCKTemplateBrowserItemView)
VG_DEFINE_CLASS(ZCKTemplateBrowserCollectionView)

Size fittedTemplatePreviewSize(Size preview) {
  // Written as "not greater than zero" so that a NaN side is caught too. A template without a
  // preview comes here with an empty size and gets the full square.
  if (!(preview.width > 0) || !(preview.height > 0)) return {PreviewSide, PreviewSide};
  const double r = preview.width / preview.height;
  // The longer side becomes 176 and the other follows the ratio: 800 by 600 gives 176 by 132, and
  // 600 by 800 gives 132 by 176. A square preview takes the second return with a ratio of 1.
  if (r > 1) return {PreviewSide, std::round(PreviewSide / r)};
  return {std::round(PreviewSide * r), PreviewSide};
}

void ZCKTemplateBrowserViewAppKitItem::loadView() {
  auto view = make<ZCKTemplateBrowserItemView>();
  view->initWithFrame(makeRect(0, 0, ZCKTemplateBrowserViewAppKitController::ItemWidth,
                               ZCKTemplateBrowserViewAppKitController::ItemHeight));
  m_imageView = ImageView::create(makeRect(0, 0, PreviewSide, PreviewSide));
  // The picture is stretched to its frame. showTemplate() gives the frame the picture's own ratio,
  // so nothing is distorted beyond the rounding to whole points.
  m_imageView->setImageScaling(ImageScaling::AxesIndependently);
  // A borderless field that turns editable for renaming.
  m_textField = TextField::create(makeRect(0, PreviewSide + 1, PreviewSide, 15));
  m_textField->setBordered(false);
  m_textField->setEditable(false);
  view->addSubview(m_imageView.get());
  view->addSubview(m_textField.get());
  setView(view.get());
}

// Writes each property even when info is null, so nothing of a template shown earlier in the same
// item stays behind.
void ZCKTemplateBrowserViewAppKitItem::showTemplate(ZCKTemplateInfo* info) {
  // Makes sure the view is loaded: the image view and the text field do not exist before
  // loadView() has run.
  view();
  m_warning = info && info->isCorrupt();
  RasterImage* preview = info ? info->thumbnail() : nullptr;
  const Size fitted = fittedTemplatePreviewSize(preview ? preview->size() : Size{});
  // Centred across, standing on the name.
  const Rect frame = makeRect((PreviewSide - fitted.width) / 2, PreviewSide - fitted.height, fitted.width, fitted.height);
  // For a fitted size of 176 by 132 the frame is x 0, y 44, so the picture ends at 176, one point
  // above the name field.
  m_imageView->setFrame(frame);
  m_imageView->setImage(preview);
  m_textField->setStringValue(info ? Bundle::localizedString(info->name()) : QString());
  m_textField->setEditable(false);
  view()->setToolTip(m_warning ? trBrowser("This template is damaged and cannot be opened.") : QString());
  if (auto* v = dynamic_cast<ZCKTemplateBrowserItemView*>(view())) {
    v->warning = m_warning;
    // The view draws the shadow and the selection frame from this copy, so it must change together
    // with the image view's frame.
    v->imageFrame = frame;
    v->setNeedsDisplay(true);
  }
}

void ZCKTemplateBrowserViewAppKitItem::setSelected(bool selected) {
  CollectionViewItem::setSelected(selected);
  if (auto* v = dynamic_cast<ZCKTemplateBrowserItemView*>(view())) {
    v->selected = selected;
    v->setNeedsDisplay(true);
  }
}

Ref<ZCKTemplateBrowserViewAppKitSection> ZCKTemplateBrowserViewAppKitSection::create(const Rect& frame,
                                                                                       const QString& label, bool title) {
  auto header = make<ZCKTemplateBrowserViewAppKitSection>();
  header->initWithFrame(frame);
  header->m_labelField = TextField::labelWithString(label);
  const double height = title ? 28 : 20;
  // In a header 102 high a title gets y 102 - 28 - 8 = 66; in one 68 high a plain label gets 68 -
  // 20 - 8 = 40.
  header->m_labelField->setFrame(makeRect(12, frame.size.height - height - 8, frame.size.width - 24, height));
  header->addSubview(header->m_labelField.get());
  return header;
}

void ZCKTemplateBrowserViewAppKitController::setTemplateOpener(TemplateOpener opener) {
  templateOpener() = std::move(opener);
}

void ZCKTemplateBrowserViewAppKitController::loadView() {
  // Room for four columns: the three gaps between them and the two side insets are 20 points each,
  // which makes the five.
  const double width = 4 * ItemWidth + 5 * 20, height = 520;
  Ref<View> root = View::create(makeRect(0, 0, width, height));
  // The 48 points left out at y 0 are the strip for the buttons, which take y 10 to 38.
  Ref<ScrollView> scroll = ScrollView::create(makeRect(0, 48, width, height - 48));
  scroll->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  auto grid = make<ZCKTemplateBrowserCollectionView>();
  grid->initWithFrame(scroll->bounds());
  // The controller owns the grid, so the way back is weak here and in the closure below; strong
  // references would keep both alive for good.
  grid->controller = WeakRef<ZCKTemplateBrowserViewAppKitController>(this);
  grid->laidOut = [weak = WeakRef<ZCKTemplateBrowserViewAppKitController>(this)] {
    if (auto self = weak.lock()) self->placeHeaders();
  };
  m_collectionView = grid;
  m_collectionView->registerItemFactory(TemplateItemIdentifier, [] { return make<ZCKTemplateBrowserViewAppKitItem>(); });
  CollectionFlowLayout& layout = m_collectionView->layout();
  layout.itemSize = {ItemWidth, ItemHeight};
  layout.minimumInteritemSpacing = layout.minimumLineSpacing = 20;
  layout.sectionInsetLeft = layout.sectionInsetRight = 20;
  m_collectionView->setDataSource(this);
  m_collectionView->setDelegate(this);
  grid->setMenuDelegate(this);
  scroll->setDocumentView(m_collectionView.get());
  root->addSubview(scroll.get());

  m_menu = Menu::create();
  Ref<MenuItem> rename = MenuItem::create(trBrowser("Rename"), QStringLiteral("renameTemplate:"));
  rename->setTarget(this);
  Ref<MenuItem> remove = MenuItem::create(trBrowser("Delete"), QStringLiteral("deleteTemplate:"));
  remove->setTarget(this);
  m_menu->addItem(rename.get());
  m_menu->addItem(remove.get());
  m_collectionView->setMenu(m_menu.get());

  m_cancelButton = Button::buttonWithTitle(trBrowser("Cancel"), QStringLiteral("cancel:"), this);
  m_cancelButton->setFrame(makeRect(width - 220, 10, 100, 28));
  m_cancelButton->setKeyEquivalent(QStringLiteral("\x1b"));
  // The left margin is the one that gives, so the buttons keep their distance from the right edge
  // when the view grows.
  m_cancelButton->setAutoresizingMask(ViewMinXMargin);
  m_defaultButton = Button::buttonWithTitle(trBrowser("Create"), QStringLiteral("create:"), this);
  m_defaultButton->setFrame(makeRect(width - 112, 10, 100, 28));
  m_defaultButton->setKeyEquivalent(QStringLiteral("\r"));
  m_defaultButton->setAutoresizingMask(ViewMinXMargin);
  root->addSubview(m_cancelButton.get());
  root->addSubview(m_defaultButton.get());
  setView(root.get());
}

void ZCKTemplateBrowserViewAppKitController::configureForSheetMode(bool sheet) {
  // Loads the view first, because the default button changed below is made in loadView().
  view();
  m_sheetMode = sheet;
  if (!sheet) return;
  m_defaultButton->setTitle(trBrowser("Choose"));
  m_defaultButton->setAction(QStringLiteral("chooseTemplate:"));
  // The split controller must be set before this call, since its pointer is taken here. From then
  // on the button sends its action there and no longer to create().
  m_defaultButton->setTarget(splitViewController());
}

bool ZCKTemplateBrowserViewAppKitController::multiSections() const {
  ZCKTemplateSplitViewController* split = splitViewController();
  ZCKTemplateCategory* category = split ? split->categoryAtIndex(split->selectedCategory()) : nullptr;
  return category && category->countOfSubcategories() > 1;
}

int ZCKTemplateBrowserViewAppKitController::numberOfSections(CollectionView&) {
  ZCKTemplateSplitViewController* split = splitViewController();
  ZCKTemplateCategory* category = split ? split->categoryAtIndex(split->selectedCategory()) : nullptr;
  if (!category) return 0;
  // Three subcategories give four sections, the title's and one for each; a category with one
  // subcategory, or none, gives a single section.
  return multiSections() ? int(category->countOfSubcategories()) + 1 : 1;
}

int ZCKTemplateBrowserViewAppKitController::numberOfItemsInSection(CollectionView&, int section) {
  ZCKTemplateSplitViewController* split = splitViewController();
  ZCKTemplateCategory* category = split ? split->categoryAtIndex(split->selectedCategory()) : nullptr;
  if (!category) return 0;
  // Several sections: the title stands alone over the categories' sections.
  if (multiSections()) return section == 0 ? 0 : int(category->countOfTemplatesInSubcategory(unsigned(section - 1)));
  return int(category->countOfTemplatesInSubcategory(0));
}

ZCKTemplateInfo* ZCKTemplateBrowserViewAppKitController::templateAtIndexPath(ItemIndexPath path) const {
  ZCKTemplateSplitViewController* split = splitViewController();
  ZCKTemplateCategory* category = split ? split->categoryAtIndex(split->selectedCategory()) : nullptr;
  // A negative item must stop here, as the cast to unsigned below would turn it into a huge index.
  if (!category || path.item < 0) return nullptr;
  // The reverse of the section count: with several subcategories, section 2 item 0 is the first
  // template of subcategory 1, and the title's section 0 yields null.
  if (multiSections())
    return path.section >= 1 ? category->templateForSubcategory(unsigned(path.section - 1), unsigned(path.item)) : nullptr;
  return path.section == 0 ? category->templateForSubcategory(0, unsigned(path.item)) : nullptr;
}

std::optional<ItemIndexPath> ZCKTemplateBrowserViewAppKitController::selectedIndexPath() const {
  if (!m_collectionView || m_collectionView->selectionIndexPaths().empty()) return std::nullopt;
  return *m_collectionView->selectionIndexPaths().begin();
}

ZCKTemplateInfo* ZCKTemplateBrowserViewAppKitController::selectedTemplate() const {
  std::optional<ItemIndexPath> path = selectedIndexPath();
  ZCKTemplateInfo* info = path ? templateAtIndexPath(*path) : nullptr;
  // A damaged template counts as no selection, which disables the default button and makes
  // create() return at once.
  return info && !info->isCorrupt() ? info : nullptr;
}

Ref<CollectionViewItem> ZCKTemplateBrowserViewAppKitController::itemForIndexPath(CollectionView& view, ItemIndexPath path) {
  Ref<CollectionViewItem> item = view.makeItemWithIdentifier(TemplateItemIdentifier, path);
  if (auto* templateItem = dynamic_cast<ZCKTemplateBrowserViewAppKitItem*>(item.get()))
    templateItem->showTemplate(templateAtIndexPath(path));
  return item;
}

// Builds the headers anew, since their number, text and frames depend on the selected category.
// The frames come from the grid's layout, so headerHeight must be set and the data reloaded
// beforehand, as reloadContent() does.
void ZCKTemplateBrowserViewAppKitController::placeHeaders() {
  for (const Ref<ZCKTemplateBrowserViewAppKitSection>& header : m_headers) header->removeFromSuperview();
  m_headers.clear();
  ZCKTemplateSplitViewController* split = splitViewController();
  ZCKTemplateCategory* category = split ? split->categoryAtIndex(split->selectedCategory()) : nullptr;
  if (!category || !m_collectionView) return;
  const bool multi = multiSections();
  const int sections = m_collectionView->numberOfSections();
  for (int s = 0; s < sections; ++s) {
    const QString label = s == 0 ? split->browserLabelForCategoryAtIndex(split->selectedCategory())
                                 : category->nameForSubcategory(unsigned(s - 1));
    Rect frame = m_collectionView->layout().frameForHeader(s);
    frame.size.width = m_collectionView->bounds().size.width;
    // Section 0 gets the large title style and the subcategories' headers the small one. Without
    // several subcategories section 0 is the sole section, so its header is a title.
    Ref<ZCKTemplateBrowserViewAppKitSection> header = ZCKTemplateBrowserViewAppKitSection::create(frame, label, s == 0 || !multi);
    m_collectionView->addSubview(header.get());
    m_headers.push_back(header);
  }
}

void ZCKTemplateBrowserViewAppKitController::reloadContent() {
  view();
  // Drops a rename in progress before the items change. Should the field end its editing after
  // this, controlTextDidEndEditing() finds no template and leaves the names alone.
  if (m_editing) m_editing = nullptr;
  const bool multi = multiSections();
  m_collectionView->layout().headerHeight = multi ? 68 : 102;
  m_collectionView->reloadData();
  placeHeaders();
  // With several subcategories section 0 has no items, so the first template is looked for in
  // section 1.
  const ItemIndexPath first{multi ? 1 : 0, 0};
  // The section count is tested first because an unset category has no sections, and asking for
  // the items of one would be out of range.
  if (m_collectionView->numberOfSections() > first.section && m_collectionView->numberOfItemsInSection(first.section) > 0) {
    m_collectionView->setSelectionIndexPaths({first});
    m_collectionView->scrollToItem(first);
  } else {
    m_collectionView->setSelectionIndexPaths({});
  }
  // Called directly so that the default button matches the new selection, whichever branch was
  // taken.
  didChangeSelection(*m_collectionView);
}

void ZCKTemplateBrowserViewAppKitController::didChangeSelection(CollectionView&) {
  // The grid gets its delegate in loadView() before the button is made, so a call may arrive while
  // there is no button.
  if (m_defaultButton) m_defaultButton->setEnabled(selectedTemplate() != nullptr);
}

bool ZCKTemplateBrowserViewAppKitController::collectionViewShouldPresentMenuForIndexPath(ZVCollectionView&,
                                                                                   std::optional<ItemIndexPath> path) {
  if (!path) return false;
  // Rename and Delete act on the selection, not on the clicked path, so the item under the pointer
  // must be selected before the menu opens. For a template that is not the user's the selection
  // still moves, but no menu is shown.
  m_collectionView->setSelectionIndexPaths({*path});
  didChangeSelection(*m_collectionView);
  ZCKTemplateInfo* info = templateAtIndexPath(*path);
  return info && info->isUserTemplate();
}

void ZCKTemplateBrowserViewAppKitController::endSheetOrClose(ModalResponse code) {
  Window* window = view()->window();
  if (!window) return;
  // The code reaches the sheet's owner through endSheet(); a plain window has no one waiting for
  // it, and the code is dropped.
  if (Window* parent = sheetParent(window)) return endSheet(parent, window, code);
  // The shared chooser is hidden, to be shown again by the next File New.
  window->orderOut();
}

void ZCKTemplateBrowserViewAppKitController::create(Object*) {
  ZCKTemplateInfo* info = selectedTemplate();
  if (!info) return;
  if (m_sheetMode) return endSheetOrClose(ModalResponse(1));
  Ref<Error> error;
  // Without an opener the result is false and error stays null, so the method ends with the
  // chooser open and no alert.
  const bool opened = templateOpener() && templateOpener()(info->path(), &error);
  if (opened) return endSheetOrClose(ModalResponseStop);
  // The chooser stays open with the reason.
  if (!error) return;
  Ref<Alert> alert = Alert::alertWithError(error.get());
  if (Window* window = view()->window()) alert->beginSheetModalForWindow(window, [](ModalResponse) {});
}

void ZCKTemplateBrowserViewAppKitController::cancel(Object*) { endSheetOrClose(ModalResponseCancel); }

void ZCKTemplateBrowserViewAppKitController::itemDoubleClicked(ItemIndexPath path) {
  ZCKTemplateInfo* info = templateAtIndexPath(path);
  // The sheet path below does not go through selectedTemplate(), so damaged templates have to be
  // turned away here as well.
  if (!info || info->isCorrupt()) return;
  // Selects the item by its path so that create(), which reads the selection, works on the one
  // that was double clicked.
  m_collectionView->setSelectionIndexPaths({path});
  if (m_sheetMode) return endSheetOrClose(ModalResponse(1));
  create(this);
}

void ZCKTemplateBrowserViewAppKitController::deleteTemplate(Object*) {
  std::optional<ItemIndexPath> path = selectedIndexPath();
  // Taken by path and not through selectedTemplate(), so a damaged user template can still be
  // deleted. The reference is also captured by the closure and keeps the template alive while the
  // question is open.
  Ref<ZCKTemplateInfo> info(path ? templateAtIndexPath(*path) : nullptr);
  if (!info || !info->isUserTemplate()) return;
  Ref<Alert> alert = make<Alert>();
  alert->setMessageText(trBrowser("Are you sure you want to delete this template?"));
  alert->setInformativeText(trBrowser("This action cannot be undone."));
  // Delete must be added first: the closure recognises it as AlertFirstButtonReturn, and any other
  // answer leaves the template alone.
  alert->addButtonWithTitle(trBrowser("Delete"));
  alert->addButtonWithTitle(trBrowser("Cancel"));
  auto ended = [weak = WeakRef<ZCKTemplateBrowserViewAppKitController>(this), info](ModalResponse response) {
    auto self = weak.lock();
    if (!self || response != AlertFirstButtonReturn) return;
    if (ZCKTemplateSplitViewController* split = self->splitViewController()) split->deleteTemplateData(info.get());
    self->m_collectionView->reloadData();
    self->placeHeaders();
  };
  // A sheet answers later through the closure, while runModal() waits for the answer and passes it
  // on at once. The closure holds the controller weakly because it may be gone by then.
  if (Window* window = view()->window()) alert->beginSheetModalForWindow(window, ended);
  else ended(alert->runModal());
}

void ZCKTemplateBrowserViewAppKitController::renameTemplate(Object*) {
  std::optional<ItemIndexPath> path = selectedIndexPath();
  ZCKTemplateInfo* info = path ? templateAtIndexPath(*path) : nullptr;
  // The grid may have no item object for the path; without one there is no field to type in, and
  // the rename does not start.
  auto* item = path ? dynamic_cast<ZCKTemplateBrowserViewAppKitItem*>(m_collectionView->itemAtIndexPath(*path)) : nullptr;
  if (!info || !info->isUserTemplate() || !item) return;
  // Remembers the template itself, so the new name goes to it even if the selection moves before
  // editing ends.
  m_editing = Ref<ZCKTemplateInfo>(info);
  TextField* field = item->textField();
  field->setEditable(true);
  field->setDelegate(this);
  if (Window* window = view()->window()) window->makeFirstResponder(field);
}

void ZCKTemplateBrowserViewAppKitController::controlTextDidEndEditing(TextField& field) {
  Ref<ZCKTemplateInfo> info = m_editing;
  if (!info) return;
  const QString typed = field.stringValue();
  // Success turns the field back into a plain label. After a refusal m_editing, the delegate and
  // the editable state all stay, so the next end of editing tries the rename again.
  if (info->renameTemplateTo(typed)) {
    field.setStringValue(Bundle::localizedString(info->name()));
    field.setEditable(false);
    field.setDelegate(nullptr);
    m_editing = nullptr;
    return;
  }
  Ref<Alert> alert = make<Alert>();
  alert->setMessageText(trBrowser("\"%1\" already exists in the Template Chooser.").arg(typed));
  alert->setInformativeText(trBrowser("Enter a different name, and try again."));
  alert->addButtonWithTitle(trBrowser("OK"));
  // Editing goes on with the typed text.
  Ref<TextField> keep(&field);
  // The field is held strongly so that it outlives the alert, but it may have left its window by
  // then, hence the test before the focus returns to it.
  auto ended = [keep, weak = WeakRef<ZCKTemplateBrowserViewAppKitController>(this)](ModalResponse) {
    if (auto self = weak.lock(); self && keep->window()) keep->window()->makeFirstResponder(keep.get());
  };
  if (Window* window = view()->window()) alert->beginSheetModalForWindow(window, ended);
  else ended(alert->runModal());
}

}  // namespace vg
