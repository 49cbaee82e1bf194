/*
 * Shows a table of page sources beside a grid of the chosen source's thumbnails; one controller
 * serves both views and tells them apart by address. m_selectedCollection ties them together: row
 * 0 stands for the comic's template pages and row n for m_layoutCollections[n - 1]. Choosing a row
 * reloads the grid, and clicking a thumbnail builds a page and adds it to the document's comic as
 * one undo step. Layout thumbnails are rendered in a separate comic, _comic, and kept on their
 * layouts. The user's own collection, if it has layouts, is the last row, and the delete menu
 * depends on that place.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKNewPageViewController.h"

#include <QFileInfo>
#include <algorithm>

#include "Dozoruzidov/ZVAppKit/Images/ZVImage+AppKitAdditions.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Application/ZCKAppDelegate.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Logic/Imaging/ZCKComicImager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Containers/ScrollView.h"
#include "Platform/UI/Controls/ImageView.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Panels/Alert.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZCKNewPageCollectionViewItem)
VG_DEFINE_CLASS(ZCKTemplateTableRowView)
VG_DEFINE_CLASS(ZCKNewPageViewController)

namespace {
QString trNewPage(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

constexpr double ListWidth = 170, RowHeight = 24;

QString& sharedLayoutsFolderPath() {
  // Returned by reference, so the setter assigns straight to it. A new folder is read at the next
  // loadLayoutCollections.
  static QString folder = QStringLiteral("/usr/share/zevrant LLC/Vignora/Layouts");
  return folder;
}

// A page thumbnail with its shadow (black at 25 %, 1.5 blur, 1 down).
class ZCKNewPageItemView : public View {
  VG_OBJECT(ZCKNewPageItemView, View)
 public:
  bool selected = false;
  bool isFlipped() const override { return true; }
  void drawRect(const Rect&) override {
    GraphicsContext* g = GraphicsContext::current();
    if (!g) return;
    const Rect b = bounds();
    g->setFillColor(RGBAColor{0, 0, 0, 0.25});
    // The bounds inset by 1.5 and moved down by 1, which leaves 2.5 free at the top and 0.5 at the
    // bottom.
    g->fillRect(makeRect(b.origin.x + 1.5, b.origin.y + 2.5, b.size.width - 3, b.size.height - 3));
    if (selected) {
      g->setStrokeColor(RGBAColor{0.0, 0.478, 1.0, 1.0});
      g->setLineWidth(3);
      g->strokeRect(makeRect(1.5, 1.5, b.size.width - 3, b.size.height - 3));
    }
  }
};

class ZCKNewPageRowBackground : public View {
  VG_OBJECT(ZCKNewPageRowBackground, View)
 public:
  bool selected = false, separator = false;
  bool isFlipped() const override { return true; }
  void drawRect(const Rect&) override {
    GraphicsContext* g = GraphicsContext::current();
    if (!g) return;
    const Rect b = bounds();
    if (selected) {
      g->setFillColor(RGBAColor{0, 0, 0, 0.1});
      g->fillRect(b);
    }
    if (separator) {
      g->setFillColor(RGBAColor{0, 0, 0, 0.2});
      g->fillRect(makeRect(0, b.size.height - 1, b.size.width, 1));
    }
  }
};
}  // namespace
VG_DEFINE_CLASS(ZCKNewPageItemView)
VG_DEFINE_CLASS(ZCKNewPageRowBackground)

void ZCKNewPageCollectionViewItem::loadView() {
  auto view = make<ZCKNewPageItemView>();
  view->initWithFrame(makeRect(0, 0, ZCKNewPageViewController::ThumbnailWidth, ZCKNewPageViewController::ThumbnailHeight));
  // Smaller than the item by 3 each way and placed at the top left, which leaves the shadow
  // visible along the right and bottom edges.
  m_pageImageView = ImageView::create(makeRect(0, 0, ZCKNewPageViewController::ThumbnailWidth - 3,
                                               ZCKNewPageViewController::ThumbnailHeight - 3));
  m_pageImageView->setImageScaling(ImageScaling::ProportionallyUpOrDown);
  view->addSubview(m_pageImageView.get());
  setView(view.get());
}

void ZCKNewPageCollectionViewItem::setSelected(bool selected) {
  CollectionViewItem::setSelected(selected);
  if (auto* v = dynamic_cast<ZCKNewPageItemView*>(view())) {
    // drawRect reads this flag, so the change shows only once a redraw is asked for.
    v->selected = selected;
    v->setNeedsDisplay(true);
  }
}

void ZCKTemplateTableRowView::loadView() {
  auto row = make<ZCKNewPageRowBackground>();
  row->initWithFrame(makeRect(0, 0, ListWidth, RowHeight));
  m_textField = TextField::labelWithString(QString());
  // A label 16 high in a row of 24 has 4 points free above and below.
  m_textField->setFrame(makeRect(8, 4, ListWidth - 16, 16));
  row->addSubview(m_textField.get());
  setView(row.get());
}

void ZCKTemplateTableRowView::setSelected(bool selected) {
  CollectionViewItem::setSelected(selected);
  if (auto* row = dynamic_cast<ZCKNewPageRowBackground*>(view())) {
    row->selected = selected;
    row->setNeedsDisplay(true);
  }
}

void ZCKTemplateTableRowView::setDrawsSeparator(bool draws) {
  if (auto* row = dynamic_cast<ZCKNewPageRowBackground*>(view())) row->separator = draws;
}

ZCKNewPageViewController::ZCKNewPageViewController() = default;

QString ZCKNewPageViewController::sharedLayoutsFolder() { return sharedLayoutsFolderPath(); }
void ZCKNewPageViewController::setSharedLayoutsFolder(const QString& folder) { sharedLayoutsFolderPath() = folder; }

void ZCKNewPageViewController::loadView() {
  // Room for three thumbnails and four gaps of 12, two between them and one at each side, with 16
  // more to spare.
  const double gridWidth = 3 * ThumbnailWidth + 4 * 12 + 16, height = 420;
  Ref<View> root = View::create(makeRect(0, 0, ListWidth + gridWidth, height));
  Ref<ScrollView> listScroll = ScrollView::create(makeRect(0, 0, ListWidth, height));
  m_tableView = CollectionView::create(listScroll->bounds());
  listScroll->setDocumentView(m_tableView.get());
  Ref<ScrollView> gridScroll = ScrollView::create(makeRect(ListWidth, 0, gridWidth, height));
  m_collectionView = CollectionView::create(gridScroll->bounds());
  gridScroll->setDocumentView(m_collectionView.get());
  root->addSubview(listScroll.get());
  root->addSubview(gridScroll.get());
  m_menu = Menu::create();
  Ref<MenuItem> remove = MenuItem::create(trNewPage("Delete"), QStringLiteral("deleteLayout:"));
  // The item calls deleteLayout on this controller, which works on the m_targetItem noted when the
  // menu was asked for.
  remove->setTarget(this);
  m_menu->addItem(remove.get());
  setView(root.get());
}

void ZCKNewPageViewController::viewDidLoad() {
  m_tableView->registerItemFactory(NameCellIdentifier, [] { return make<ZCKTemplateTableRowView>(); });
  CollectionFlowLayout& list = m_tableView->layout();
  list.itemSize = {ListWidth, RowHeight};
  list.minimumLineSpacing = 0;
  list.sectionInsetLeft = list.sectionInsetRight = list.sectionInsetTop = 0;
  m_tableView->setDataSource(this);
  m_tableView->setDelegate(this);
  m_collectionView->registerItemFactory(NewPageItemIdentifier, [] { return make<ZCKNewPageCollectionViewItem>(); });
  CollectionFlowLayout& grid = m_collectionView->layout();
  grid.itemSize = {ThumbnailWidth, ThumbnailHeight};
  grid.minimumInteritemSpacing = grid.minimumLineSpacing = 12;
  grid.sectionInsetLeft = grid.sectionInsetRight = grid.sectionInsetTop = grid.sectionInsetBottom = 12;
  m_collectionView->setDataSource(this);
  m_collectionView->setDelegate(this);
  // A comic for rendering only, so that making thumbnails leaves the document's comic alone. Its
  // format is fixed; chooseItemAtIndex fits the real page to the document's own size.
  _comic = Comic::createWithPageFormat(PageFormat::pageFormatWithName(QStringLiteral("US Letter")).get());
  // loadLayoutCollections only appends, so without this a second load would list everything twice.
  m_layoutCollections.clear();
  loadLayoutCollections();
  m_selectedCollection = 0;
  m_tableView->reloadData();
  m_collectionView->reloadData();
}

// The row equals m_selectedCollection already, so didChangeSelection has nothing to switch.
void ZCKNewPageViewController::viewDidAppear() { m_tableView->setSelectionIndexPaths({ItemIndexPath{0, int(m_selectedCollection)}}); }

void ZCKNewPageViewController::loadLayoutCollections() {
  loadCollectionsInFolder(Bundle::resourcePath() + QStringLiteral("/Panel Layouts"), trNewPage("Built-in"));
  loadCollectionsInFolder(sharedLayoutsFolder(), QString());
  const QString basic = QStringLiteral("Basic");
  std::stable_sort(m_layoutCollections.begin(), m_layoutCollections.end(), [&](const auto& a, const auto& b) {
    // "Basic" goes first and the rest by name: Manga, Basic, Action becomes Basic, Action, Manga.
    // Two collections called "Basic" count as equal, and the stable sort leaves the built-in one
    // ahead of the shared one.
    if (a->name() == basic || b->name() == basic) return a->name() == basic && b->name() != basic;
    return a->name() < b->name();
  });
  // Cleared before the returns below, so that the menu stays off when the user has no layouts.
  m_hasUserCollection = false;
  const QString user = ZCKAppDelegate::layoutsPathForDomain(ZCKUserDomainMask);
  if (user.isEmpty()) return;
  Ref<ZCKPanelLayoutsCollection> mine = ZCKPanelLayoutsCollection::initWithNamePath(trNewPage("My Layouts"), user);
  if (mine->numberOfLayouts() == 0) return;
  // Added after the sort so that it stays last, where collectionViewShouldPresentMenuForIndexPath
  // expects it.
  m_layoutCollections.push_back(mine);
  m_hasUserCollection = true;
}

void ZCKNewPageViewController::loadCollectionsInFolder(const QString& folder, const QString& prefix) {
  const std::optional<QStringList> entries = FileManager::contentsOfDirectory(folder);
  // A folder that cannot be listed adds no rows and is not an error.
  if (!entries) return;
  const QString misc = trNewPage("Misc");
  // Layouts lying in the folder itself are gathered in a collection of their own, called "Misc",
  // or "Built-in: Misc" with a prefix. It gets a row only if it holds something.
  Ref<ZCKPanelLayoutsCollection> loose = ZCKPanelLayoutsCollection::initWithNamePath(
      prefix.isEmpty() ? misc : trNewPage("%1: %2").arg(prefix, misc), folder);
  if (loose->numberOfLayouts() > 0) m_layoutCollections.push_back(loose);
  for (const QString& entry : *entries) {
    const QString path = folder + u'/' + entry;
    // Each subfolder becomes a collection named after it without its last extension, so
    // "Action.layouts" is listed as "Action".
    if (QFileInfo(path).isDir())
      m_layoutCollections.push_back(ZCKPanelLayoutsCollection::initWithNamePath(QFileInfo(entry).completeBaseName(), path));
  }
}

QString ZCKNewPageViewController::rowName(unsigned row) const {
  // Settled first, because row is unsigned and 0 - 1 would wrap round instead of giving an index.
  if (row == 0) return trNewPage("Template");
  return row - 1 < m_layoutCollections.size() ? Bundle::localizedString(m_layoutCollections[row - 1]->name()) : QString();
}

ZCKPanelLayoutsCollection* ZCKNewPageViewController::selectedLayoutCollection() const {
  // Null stands for the template row and for a row past the end; callers treat it as having no
  // layouts.
  if (m_selectedCollection == 0 || m_selectedCollection - 1 >= m_layoutCollections.size()) return nullptr;
  return m_layoutCollections[m_selectedCollection - 1].get();
}

bool ZCKNewPageViewController::tableViewShouldSelectRow(unsigned row) {
  // Set before the table's selection changes: didChangeSelection compares the two and calls back
  // here only if they differ, so the two methods do not call each other without end.
  m_selectedCollection = row;
  if (m_tableView && (m_tableView->selectionIndexPaths().empty() || m_tableView->selectionIndexPaths().begin()->item != int(row)))
    m_tableView->setSelectionIndexPaths({ItemIndexPath{0, int(row)}});
  if (m_collectionView) m_collectionView->reloadData();
  return true;
}

int ZCKNewPageViewController::numberOfItemsInSection(CollectionView& view, int) {
  if (&view == m_tableView.get()) return numberOfRowsInTableView();
  if (m_selectedCollection == 0) {
    ZCKBaseDocumentViewController* controller = dvc();
    return controller && controller->comic() ? int(controller->comic()->templatePages().size()) : 0;
  }
  ZCKPanelLayoutsCollection* collection = selectedLayoutCollection();
  return collection ? int(collection->numberOfLayouts()) : 0;
}

ZVGradient* ZCKNewPageViewController::pageGradient() {
  // Made on the first call and kept for the life of the program, so the bare pointer returned
  // stays valid.
  static const Ref<ZVGradient> gradient = [] {
    Ref<ZVGradient> g = ZVGradient::gradientWithColorsAndLocations(
        {{Color::calibratedWhite(1.0), 0.0}, {Color::calibratedWhite(0.98), 0.25}, {Color::calibratedWhite(0.95), 1.0}});
    g->setAngle(90);
    return g;
  }();
  return gradient.get();
}

void ZCKNewPageViewController::_overridePanelStyles(Page* page) {
  if (!page) return;
  // These values make the panels of every layout look alike whatever the stylesheet says: a light
  // grey fill, a darker outline 3 wide and no shadow. The enabled flags are set too, since a style
  // could have the fill or the stroke turned off.
  const Value fill(ZVGradient::gradientWithSingleColor(Color::calibratedWhite(double(0.9f))));
  const Value stroke(Color::calibratedWhite(1.0 / 3.0));
  for (Panel* panel : page->panels()) {
    panel->setStyleValueForKey(Value(true), QStringLiteral("stroke_enabled"));
    panel->setStyleValueForKey(Value(3.0), QStringLiteral("stroke_width"));
    panel->setStyleValueForKey(Value(1), QStringLiteral("stroke_type"));
    panel->setStyleValueForKey(stroke, QStringLiteral("stroke_color"));
    panel->setStyleValueForKey(Value(false), QStringLiteral("shadow_enabled"));
    panel->setStyleValueForKey(Value(true), QStringLiteral("fill_enabled"));
    panel->setStyleValueForKey(Value(1), QStringLiteral("fill_type"));
    panel->setStyleValueForKey(fill, QStringLiteral("fill_gradient"));
  }
}

ZVImage* ZCKNewPageViewController::thumbnailForLayout(ZCKPanelLayout* layout) {
  // Tested before layoutDict is dereferenced below. A damaged layout has no thumbnail and its cell
  // is left without an image.
  if (!layout || layout->isCorrupt()) return nullptr;
  // Rendered once for each layout; later reloads of the grid take the stored image.
  if (layout->thumbnail()) return layout->thumbnail();
  if (!_comic) return nullptr;
  const Size itemSize = m_collectionView ? m_collectionView->layout().itemSize : Size{ThumbnailWidth, ThumbnailHeight};
  Ref<Page> page = _comic->newPage();
  page->addPanelsFromLayout(*layout->layoutDict(), _comic->stylesheet());
  page->setStyleValueForKey(Value(Ref<ZVGradient>(pageGradient())), QStringLiteral("fill_gradient"));
  // Has to follow addPanelsFromLayout, as it changes the panels that the page holds at that
  // moment.
  _overridePanelStyles(page.get());
  ZCKComicImager imager;
  Ref<ZVImage> image = imager.imageOfElementAtSize(page.get(), itemSize);
  // Storing the image is also what keeps it alive: the local reference ends with this method,
  // while the caller gets a bare pointer.
  layout->setThumbnail(image.get());
  return image.get();
}

Ref<CollectionViewItem> ZCKNewPageViewController::itemForIndexPath(CollectionView& view, ItemIndexPath path) {
  if (&view == m_tableView.get()) {
    Ref<CollectionViewItem> item = view.makeItemWithIdentifier(NameCellIdentifier, path);
    if (auto* row = dynamic_cast<ZCKTemplateTableRowView*>(item.get())) {
      // Called for its effect: loadView makes the text field that the next line uses.
      row->view();
      row->textField()->setStringValue(rowName(unsigned(path.item)));
      // Set for every row, not just the first, because a reused row may still carry the line.
      row->setDrawsSeparator(path.item == 0);
    }
    return item;
  }
  Ref<CollectionViewItem> item = view.makeItemWithIdentifier(NewPageItemIdentifier, path);
  auto* pageItem = dynamic_cast<ZCKNewPageCollectionViewItem*>(item.get());
  if (!pageItem) return item;
  pageItem->view();
  Ref<RasterImage> shown;
  if (m_selectedCollection == 0) {
    ZCKBaseDocumentViewController* controller = dvc();
    Comic* comic = controller ? controller->comic() : nullptr;
    if (comic && size_t(path.item) < comic->templatePages().size()) {
      Page* page = comic->templatePages()[size_t(path.item)].get();
      Ref<ZVImage> thumbnail = page->thumbnail();
      // A template page without a thumbnail of its own is rendered at the grid's item size for
      // this cell; the result is not stored on the page.
      if (!thumbnail) thumbnail = ZCKComicImager().imageOfElementAtSize(page, view.layout().itemSize);
      if (thumbnail) shown = nativeImage(*thumbnail);
    }
  } else if (ZCKPanelLayoutsCollection* collection = selectedLayoutCollection()) {
    ZCKPanelLayout* layout = collection->layoutAtIndex(size_t(path.item));
    if (ZVImage* thumbnail = thumbnailForLayout(layout)) shown = nativeImage(*thumbnail);
  }
  // Set even when null, so that a reused item does not go on showing its former page.
  pageItem->pageImageView()->setImage(shown.get());
  return item;
}

void ZCKNewPageViewController::didChangeSelection(CollectionView& view) {
  if (view.selectionIndexPaths().empty()) return;
  // Read before the grid's selection is emptied below. The check above ends any call that the
  // emptying brings.
  const int chosen = view.selectionIndexPaths().begin()->item;
  if (&view == m_tableView.get()) {
    if (chosen != int(m_selectedCollection)) tableViewShouldSelectRow(unsigned(chosen));
    return;
  }
  // The grid keeps no selection: a click adds the page.
  view.setSelectionIndexPaths({});
  chooseItemAtIndex(size_t(chosen));
}

void ZCKNewPageViewController::chooseItemAtIndex(size_t index) {
  // Held for the whole method, since adding the page and dismissing both run code outside this
  // class.
  Ref<ZCKBaseDocumentViewController> controller(dvc());
  Comic* comic = controller ? controller->comic() : nullptr;
  if (!comic) return;
  Ref<Page> page;
  if (m_selectedCollection == 0) {
    if (index >= comic->templatePages().size()) return;
    // A copy, so that the resize and move below do not change the template.
    page = comic->templatePages()[index]->deepCopy();
  } else {
    ZCKPanelLayoutsCollection* collection = selectedLayoutCollection();
    ZCKPanelLayout* layout = collection ? collection->layoutAtIndex(index) : nullptr;
    if (!layout || layout->isCorrupt()) return;
    // Made by the document's comic with its own stylesheet; the overrides used for thumbnails are
    // not applied to it.
    page = comic->newPage();
    page->addPanelsFromLayout(*layout->layoutDict(), comic->stylesheet());
  }
  if (!page) return;
  const Rect rect = comic->pageRect();
  page->resizeToSize(rect.size);
  // The point is the centre of the page rectangle: 612 by 792 at the origin gives (306, 396).
  page->moveToPoint({rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2});
  // One step, named, closed here rather than at the end of the event that chose it.
  Ref<UndoManager> undo(controller->undoManager());
  // Nothing returns between here and endUndoGrouping, so the group is closed whenever it was
  // opened. The name is set while it is still open.
  if (undo) undo->beginUndoGrouping();
  controller->addPageToComic(page.get());
  if (undo) {
    undo->setActionName(trNewPage("New Page"));
    undo->endUndoGrouping();
  }
  // Reached only when a page was added; a choice that came to nothing above does not dismiss.
  if (m_dismiss) m_dismiss();
}

bool ZCKNewPageViewController::collectionViewShouldPresentMenuForIndexPath(std::optional<ItemIndexPath> path) {
  // Row n shows collection n - 1, so the last collection's row equals the size: with five
  // collections it is row 5. The flag is needed because without a user collection that row belongs
  // to a built-in or shared one.
  if (!path || !m_hasUserCollection || m_selectedCollection != m_layoutCollections.size()) return false;
  // Remembered for deleteLayout, which is told only the sender and not the item.
  m_targetItem = unsigned(path->item);
  return true;
}

Menu* ZCKNewPageViewController::menuForItemAtIndexPath(CollectionView& view, std::optional<ItemIndexPath> path) {
  // The table of collections has no menu.
  if (&view != m_collectionView.get()) return nullptr;
  return collectionViewShouldPresentMenuForIndexPath(path) ? m_menu.get() : nullptr;
}

void ZCKNewPageViewController::deleteLayout(Object*) {
  ZCKPanelLayoutsCollection* collection = selectedLayoutCollection();
  // Looked up again by index when the command arrives; null if there is no such layout by then.
  ZCKPanelLayout* layout = collection ? collection->layoutAtIndex(m_targetItem) : nullptr;
  if (!layout) return;
  Ref<Error> error;
  if (collection->deleteLayout(layout, &error)) {
    // The layouts after the deleted one move up by one, so the whole grid is read again.
    m_collectionView->reloadData();
    return;
  }
  Ref<Alert> alert = Alert::alertWithError(error.get());
  Window* window = view()->window();
  // A sheet needs a window to hang on; without one the alert runs by itself.
  if (window) alert->beginSheetModalForWindow(window, [](ModalResponse) {});
  else alert->runModal();
}

}  // namespace vg
