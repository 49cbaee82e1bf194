/*
 * Shows a comic's pages as a strip of thumbnails beside the document view, and turns clicks and
 * drags on them into page selection, moves and copies. The split is built first, then the strip's
 * set-up is run again, because it finds its document view controller through the split's second
 * item. From then on the model leads: observers on the page list and on the selected index reload
 * the strip and follow the selection, while a click goes the other way through didChangeSelection.
 * Thumbnails are converted on demand and cached by page until the page's picture changes or the
 * page leaves the list. Drops split into moves within the strip and copies from elsewhere.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Pages/ZCKPagesCollectionViewAppKitController.h"

#include <cmath>
#include <unordered_map>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Pages/ZCKPagesCollectionViewAppKitItem.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Pages/ZCKPagesCollectionViewAppKitLayout.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Pages/ZCKPagesDraggablePageData.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKSmartCopyPaster.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKPageCleaningOperation.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVArrayController.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/UI/Containers/ScrollView.h"
#include "Platform/UI/Containers/SplitView.h"
#include "Platform/UI/Controls/ImageView.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Pasteboard/DragAndDrop.h"

namespace vg {

VG_DEFINE_CLASS(ZCKPagesCollectionViewAppKitController)
VG_DEFINE_CLASS(ZCKDocumentContentViewController)

namespace {

const QString PageItemIdentifier = QStringLiteral("Page");
// Both key paths are used to add, to remove and to recognise the observations, so the three places
// must keep using the same constants.
const QString ArrangedPagesKeyPath = QStringLiteral("pagesController.arrangedObjects");
const QString SelectedPageKeyPath = QStringLiteral("pagesController.selectionIndex");
// Item height over width: the single-precision value of 71/76.
constexpr double ItemAspect = double(71.0f / 76.0f);
// Also the width the strip returns to when setShown opens it. With no insets, an item at this
// width is 152 * 71 / 76 = 142 high.
constexpr double StripWidth = 152;
constexpr RGBAColor AccentColor{0.0, 0.478, 1.0, 1.0};

QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

// The marker of a drop between pages: a view filled with the accent colour.
class GapIndicatorView : public View {
 public:
  void drawRect(const Rect&) override {
    // Without a current context there is nothing to draw into. The whole bounds are filled,
    // whatever part was asked for.
    if (GraphicsContext* g = GraphicsContext::current()) {
      g->setFillColor(AccentColor);
      g->fillRect(bounds());
    }
  }
  // The marker takes no mouse events, so a pointer over it reaches the view beneath.
  View* hitTest(Point) override { return nullptr; }
};

// The strip's root view: a resize lays the items out for the new width.
class StripView : public View {
 public:
  // Weak, because the controller owns this view and a strong reference back would keep both alive.
  WeakRef<ZCKPagesCollectionViewAppKitController> controller;
  void resizeSubviewsWithOldSize(Size oldSize) override {
    // The subviews take their new size first, so the layout that follows is worked out from the
    // new width.
    View::resizeSubviewsWithOldSize(oldSize);
    if (Ref<ZCKPagesCollectionViewAppKitController> c = controller.lock()) c->viewWillLayout();
  }
};

}  // namespace

// Cache of converted page pictures. The keys are plain addresses that do not keep pages alive,
// which is why entries are dropped when the page list changes. Each entry holds its source
// picture, so that address cannot be reused while the entry lives, and comparing pointers is
// enough to tell whether the picture was replaced.
struct ZCKPagesCollectionViewAppKitController::Thumbnails {
  struct Thumbnail {
    Ref<ZVImage> source;
    Ref<RasterImage> image;
  };
  std::unordered_map<const Page*, Thumbnail> byPage;
};

// ---- The window's split ------------------------------------------------------------

Ref<ZCKDocumentContentViewController> ZCKDocumentContentViewController::create(ZCKDocumentViewController* dvc) {
  auto content = make<ZCKDocumentContentViewController>();
  content->m_documentViewController = WeakRef<ZCKDocumentViewController>(dvc);
  // The wrapper adopts the view the document view controller already has, so that view becomes the
  // content side of the split.
  if (dvc && dvc->view()) content->setView(dvc->view());
  return content;
}

// The order of the steps matters: the strip goes in as item 0 and the content as item 1, since
// associatedDocumentViewController looks at index 1. With a document that has no comic, the hidden
// argument is not consulted and updateSidebar decides instead.
Ref<SplitViewController> ZCKPagesCollectionViewAppKitController::makeDocumentSplit(ZCKDocumentViewController* dvc,
                                                                                   const Rect& frame, bool hidden) {
  Ref<SplitViewController> split = make<SplitViewController>();
  split->view()->setFrame(frame);
  split->splitView()->setVertical(true);
  split->view()->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  Ref<ZCKPagesCollectionViewAppKitController> strip = create();
  Ref<SplitViewItem> stripItem = SplitViewItem::create(strip.get());
  stripItem->setCanCollapse(true);
  stripItem->setMinimumThickness(80);
  stripItem->setHoldingPriority(260);  // the strip keeps its width as the window changes size
  split->addSplitViewItem(stripItem.get());
  split->addSplitViewItem(SplitViewItem::create(ZCKDocumentContentViewController::create(dvc).get()).get());
  strip->view()->setFrameSize(makeSize(StripWidth, frame.size.height));
  // Run by hand now that both items are in place. Before this point the lookup of the document
  // view controller gives null and nothing would be observed.
  strip->viewDidLoad();
  // A script-only document shows no strip until it starts a comic.
  if (dvc && !dvc->comic()) {
    dvc->updateSidebar(split.get());
    // Remembers that the strip is closed for want of a comic, not by choice, so that
    // showOnceTheDocumentHasAComic may open it later.
    strip->m_hiddenWithoutComic = stripItem->isCollapsed();
  } else if (hidden) {
    stripItem->setCollapsed(true);
  }
  return split;
}

// Gives the first strip among the split's items, or null when there is no split or no strip in it.
ZCKPagesCollectionViewAppKitController* ZCKPagesCollectionViewAppKitController::stripOfSplit(SplitViewController* split) {
  if (!split) return nullptr;
  for (const Ref<SplitViewItem>& item : split->splitViewItems())
    if (auto* strip = dynamic_cast<ZCKPagesCollectionViewAppKitController*>(item->viewController())) return strip;
  return nullptr;
}

// Null until the strip sits in a split that has a content item at index 1. viewDidLoad relies on
// this and can be run again later to pick the controller up.
ZCKDocumentViewController* ZCKPagesCollectionViewAppKitController::associatedDocumentViewController() const {
  auto* split = dynamic_cast<SplitViewController*>(parentViewController());
  if (!split || split->splitViewItems().size() < 2) return nullptr;
  auto* content = dynamic_cast<ZCKDocumentContentViewController*>(split->splitViewItems()[1]->viewController());
  return content ? content->documentViewController() : nullptr;
}

// ---- Set-up and teardown -----------------------------------------------------------

ZCKPagesCollectionViewAppKitController::ZCKPagesCollectionViewAppKitController() = default;

// Drops both kinds of registration, the key path observers and the notification token, whether or
// not the strip was told it would disappear.
ZCKPagesCollectionViewAppKitController::~ZCKPagesCollectionViewAppKitController() {
  stopObserving();
  if (m_thumbnailObservation) NotificationCenter::defaultCenter().removeObserver(m_thumbnailObservation.get());
}

// Builds the root view, the scroll view inside it and the collection view as its document. The
// data source and delegate are left to viewDidLoad. The menu entries name their actions as
// selector strings, so renaming an action means changing the string too.
void ZCKPagesCollectionViewAppKitController::loadView() {
  const Rect frame = makeRect(0, 0, StripWidth, 400);
  auto root = make<StripView>();
  root->initWithFrame(frame);
  root->controller = WeakRef<ZCKPagesCollectionViewAppKitController>(this);
  root->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  Ref<ScrollView> scroll = ScrollView::create(frame);
  scroll->setHasVerticalScroller(true);
  scroll->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  m_collectionView = ZVCollectionView::create(frame);
  m_collectionView->setCollectionViewLayout(std::make_unique<ZCKPagesCollectionViewAppKitLayout>());
  scroll->setDocumentView(m_collectionView.get());
  root->addSubview(scroll.get());
  m_menu = Menu::create(localized("Pages"));
  m_menu->addItem(localized("New Page"), QStringLiteral("addNewPage:"));
  m_menu->addItem(localized("Duplicate Page"), QStringLiteral("duplicatePage:"));
  m_menu->addItem(localized("Delete Page"), QStringLiteral("deletePage:"));
  m_collectionView->setMenu(m_menu.get());
  setView(root.get());
}

// Also run again once the strip is in its split, where it finds its document view controller.
void ZCKPagesCollectionViewAppKitController::viewDidLoad() {
  if (!m_collectionView) return;
  // A missing data source marks the first run. Later runs skip this block, so the factory and the
  // drag types are registered once.
  if (!m_collectionView->dataSource()) {
    m_collectionView->registerItemFactory(PageItemIdentifier, [] { return Ref<CollectionViewItem>(ZCKPagesCollectionViewAppKitItem::create()); });
    m_collectionView->setDataSource(this);
    m_collectionView->setDelegate(this);
    m_collectionView->setMenuDelegate(this);
    m_collectionView->setAllowsMultipleSelection(false);
    registerForDraggedTypes(m_collectionView.get(), {ZCKDraggablePageDataUTI});
    m_collectionView->setDraggingSourceOperationMask(DragOperationEvery, true);
  }
  // The flag is set only when a document view controller was found, so a run outside the split
  // leaves it clear and the next run tries again. Once set, it prevents a second registration of
  // the same observers.
  if (!m_observingPages) {
    m_documentViewController = WeakRef<ZCKDocumentViewController>(associatedDocumentViewController());
    if (ZCKDocumentViewController* dvc = documentViewController()) {
      dvc->addObserver(this, ArrangedPagesKeyPath, ObservingOptionNew | ObservingOptionOld);
      dvc->addObserver(this, SelectedPageKeyPath, ObservingOptionNew | ObservingOptionOld);
      m_observingPages = true;
    }
  }
  // Done on every run, since an earlier one may have had no document and so counted no items.
  m_collectionView->reloadData();
  syncSelectedPage();
}

void ZCKPagesCollectionViewAppKitController::stopObserving() {
  if (!m_observingPages) return;
  // Cleared before the removal, so a second call does nothing. If the document view controller is
  // already gone there is nothing left to unregister from.
  m_observingPages = false;
  if (ZCKDocumentViewController* dvc = documentViewController()) {
    dvc->removeObserver(this, ArrangedPagesKeyPath);
    dvc->removeObserver(this, SelectedPageKeyPath);
  }
}

void ZCKPagesCollectionViewAppKitController::viewWillAppear() {
  // One token at a time: appearing twice without disappearing must not register a second observer,
  // as the first token would be lost.
  if (m_thumbnailObservation) return;
  WeakRef<ZCKPagesCollectionViewAppKitController> weak(this);
  // Any comic's notice: the document may change its comic (revert) while the strip shows.
  m_thumbnailObservation = NotificationCenter::defaultCenter().addObserverForName(
      ZCKPageCleanedNotification, nullptr, [weak](const Notification& note) {
        // The block holds the strip weakly, because a strong reference kept by the notification
        // center would stop the strip from being destroyed.
        if (Ref<ZCKPagesCollectionViewAppKitController> self = weak.lock()) self->refreshPageThumbnail(note);
      });
}

void ZCKPagesCollectionViewAppKitController::viewWillDisappear() {
  if (m_thumbnailObservation) NotificationCenter::defaultCenter().removeObserver(m_thumbnailObservation.get());
  // Clearing the token lets the next viewWillAppear register again.
  m_thumbnailObservation = nullptr;
}

// Item sizes come from the collection view's width, so a new width makes the old layout stale.
void ZCKPagesCollectionViewAppKitController::viewWillLayout() {
  if (m_collectionView) m_collectionView->invalidateLayout();
}

// ---- Following the model -----------------------------------------------------------

void ZCKPagesCollectionViewAppKitController::observeValueForKeyPath(const QString& keyPath, Object* object,
                                                                    const Change& change, void* context) {
  if (keyPath == ArrangedPagesKeyPath) {
    showOnceTheDocumentHasAComic();
    // Pictures of pages that left the list are let go.
    ZCKDocumentViewController* dvc = documentViewController();
    std::vector<Page*> pages = dvc ? dvc->pages() : std::vector<Page*>();
    // Done before the reload, so the cache holds entries for current pages alone when items are
    // asked for again. With no document the list is empty and the cache is emptied.
    if (m_thumbnails) std::erase_if(m_thumbnails->byPage, [&](const auto& entry) {
      return std::find(pages.begin(), pages.end(), entry.first) == pages.end();
    });
    m_collectionView->reloadData();
    WeakRef<ZCKPagesCollectionViewAppKitController> weak(this);
    // The selection index is read when the delay ends, not now, so a selection made just after the
    // list changed is the one shown. The weak reference covers a strip destroyed within that tenth
    // of a second.
    RunLoop::performAfterDelay(0.1, [weak] {
      if (Ref<ZCKPagesCollectionViewAppKitController> self = weak.lock()) self->syncSelectedPage();
    });
    return;
  }
  if (keyPath == SelectedPageKeyPath) return syncSelectedPage();
  ViewController::observeValueForKeyPath(keyPath, object, change, context);
}

void ZCKPagesCollectionViewAppKitController::showOnceTheDocumentHasAComic() {
  ZCKDocumentViewController* dvc = documentViewController();
  if (!m_hiddenWithoutComic || !dvc || !dvc->comic()) return;
  // Cleared first, so this opens the strip once. Later changes to the page list leave it as the
  // user has it.
  m_hiddenWithoutComic = false;
  setShown(true);
}

// A strip outside a split counts as not shown.
bool ZCKPagesCollectionViewAppKitController::isShown() const {
  auto* split = dynamic_cast<SplitViewController*>(parentViewController());
  if (!split) return false;
  for (const Ref<SplitViewItem>& item : split->splitViewItems())
    if (item->viewController() == this) return !item->isCollapsed();
  return false;
}

void ZCKPagesCollectionViewAppKitController::setShown(bool shown) {
  auto* split = dynamic_cast<SplitViewController*>(parentViewController());
  if (!split) return;
  for (const Ref<SplitViewItem>& item : split->splitViewItems()) {
    // Skips other items and a strip already in the wanted state. Asked to show (true) while open,
    // isCollapsed is false, the two differ and nothing is done; asked to show while collapsed,
    // both are true and the strip is opened.
    if (item->viewController() != this || item->isCollapsed() != shown) continue;
    item->setCollapsed(!shown);
    // Shown at its own width, also when it started hidden and never had one.
    if (shown) split->splitView()->setPosition(StripWidth, 0);
  }
}

// Carries the selection from the model to the view.
void ZCKPagesCollectionViewAppKitController::syncSelectedPage() {
  ZCKDocumentViewController* dvc = documentViewController();
  if (!dvc || !m_collectionView || !dvc->pagesController()) return;
  const size_t index = dvc->pagesController()->selectionIndex();
  // Checked against the view's own count, which can lag behind the model until a reload. With 5
  // items, index 5 is out of range and the present selection stays.
  if (index == IndexSet::NotFound || index >= size_t(m_collectionView->numberOfItemsInSection(0))) return;
  const ItemIndexPath path{0, int(index)};
  // Set before the visibility test, so a page already in sight is still marked although the method
  // returns early.
  m_collectionView->setSelectionIndexPaths({path});
  // Only a page out of sight is scrolled to.
  if (CollectionViewItem* item = m_collectionView->itemAtIndexPath(path))
    if (!item->view()->isHidden() && RectIntersectsRect(item->view()->frame(), m_collectionView->visibleRect())) return;
  m_collectionView->scrollToItem(path, CollectionScrollPosition::CenteredVertically, true);
}

// The notice is heard for any comic, so the page is looked up in this document first; one that is
// not found gives SIZE_MAX and is ignored. Reloading the item leads back through itemForIndexPath
// to thumbnailOfPage, which converts the picture if it was replaced.
void ZCKPagesCollectionViewAppKitController::refreshPageThumbnail(const Notification& note) {
  ZCKDocumentViewController* dvc = documentViewController();
  if (!dvc || !note.userInfo()) return;
  auto* page = dynamic_cast<Page*>(note.userInfo()->get(ZCKPageKey).object());
  const size_t index = page ? dvc->indexOfPage(page) : SIZE_MAX;
  if (index == SIZE_MAX) return;
  m_collectionView->reloadItemsAtIndexPaths({{0, int(index)}});
}

// ---- Items -------------------------------------------------------------------------

int ZCKPagesCollectionViewAppKitController::numberOfItemsInSection(CollectionView&, int) {
  ZCKDocumentViewController* dvc = documentViewController();
  return dvc ? int(dvc->numberOfPages()) : 0;
}

// The height follows from the rounded width. A width of 152 with insets of 10 and 10 gives 132,
// and 132 * 71 / 76 = 123.3 rounds to 123. Insets wider than the view would give a negative width,
// so both sides are kept at 1 or more.
Size ZCKPagesCollectionViewAppKitController::itemSizeForWidth(double width, double insetLeft, double insetRight) {
  const double itemWidth = std::max(1.0, std::round(width - insetLeft - insetRight));
  return makeSize(itemWidth, std::max(1.0, std::round(itemWidth * ItemAspect)));
}

// The index path plays no part: all items share one size, taken from the view's width at the time
// of the call.
std::optional<Size> ZCKPagesCollectionViewAppKitController::sizeForItemAtIndexPath(CollectionView& view, ItemIndexPath) {
  const CollectionFlowLayout& layout = view.layout();
  return itemSizeForWidth(view.bounds().size.width, layout.sectionInsetLeft, layout.sectionInsetRight);
}

Ref<RasterImage> ZCKPagesCollectionViewAppKitController::thumbnailOfPage(Page* page) {
  Ref<ZVImage> source = page ? page->thumbnail() : nullptr;
  if (!source) return nullptr;
  if (!m_thumbnails) m_thumbnails = std::make_unique<Thumbnails>();
  // A new page gets an empty entry here. Its null source differs from the page's picture, so the
  // first request always converts.
  Thumbnails::Thumbnail& cached = m_thumbnails->byPage[page];
  if (cached.source != source) {
    Ref<BitmapImage> bitmap = source->CGImage();
    // A failed conversion is stored as null together with its source, so it is not tried again
    // until the page has another picture.
    cached.image = bitmap ? RasterImage::createWithBitmap(bitmap.get(), source->size()) : nullptr;
    cached.source = source;
    // Counts real conversions, so requests answered from the cache leave it unchanged.
    ++m_thumbnailConversions;
  }
  return cached.image;
}

Ref<CollectionViewItem> ZCKPagesCollectionViewAppKitController::itemForIndexPath(CollectionView& view, ItemIndexPath path) {
  Ref<CollectionViewItem> made = view.makeItemWithIdentifier(PageItemIdentifier, path);
  auto* item = dynamic_cast<ZCKPagesCollectionViewAppKitItem*>(made.get());
  ZCKDocumentViewController* dvc = documentViewController();
  Page* page = dvc ? dvc->pageAtIndex(size_t(path.item)) : nullptr;
  // The view must get an item back even when the page is missing, so the item is returned
  // unfilled.
  if (!item || !page) return made;
  item->setRepresentedObject(Value(Ref<Object>(page)));
  // While the master page is edited the label is a letter in place of a page number.
  item->textField()->setStringValue(dvc->editingMasterPage() ? QStringLiteral("M")
                                                             : QString::number(page->currentPageNumber()));
  item->imageView()->setImage(thumbnailOfPage(page).get());
  // Taken from the pages controller, not from the view, so an item rebuilt by a reload shows the
  // model's selection.
  item->setSelected(dvc->pagesController() && dvc->pagesController()->selectionIndex() == size_t(path.item));
  return made;
}

void ZCKPagesCollectionViewAppKitController::didChangeSelection(CollectionView& view) {
  ZCKDocumentViewController* dvc = documentViewController();
  // An emptied selection is not passed on, so the document keeps its selected page.
  if (!dvc || view.selectionIndexPaths().empty()) return;
  Page* page = dvc->pageAtIndex(size_t(view.selectionIndexPaths().begin()->item));
  if (!page) return;
  // When this changes the selection index, the observer calls syncSelectedPage, which sets the
  // same path again.
  dvc->selectPage(page);
  dvc->revealPage(page);
}

Ref<View> ZCKPagesCollectionViewAppKitController::viewForSupplementaryElementOfKind(CollectionView&, const QString& kind,
                                                                                   ItemIndexPath) {
  // The gap marker is the one extra view supplied here; other kinds get null.
  if (kind != CollectionElementKindInterItemGapIndicator) return nullptr;
  auto indicator = make<GapIndicatorView>();
  indicator->initWithFrame(makeRect(0, 0, 10, 10));
  return indicator;
}

// ---- Dragging ----------------------------------------------------------------------

bool ZCKPagesCollectionViewAppKitController::canDragItems(CollectionView&, const ItemIndexPathSet& paths, Event&) {
  ZCKDocumentViewController* dvc = documentViewController();
  return dvc && !paths.empty();
}

bool ZCKPagesCollectionViewAppKitController::writeItemsToPasteboard(CollectionView&, const ItemIndexPathSet& paths,
                                                                    Pasteboard& pasteboard) {
  ZCKDocumentViewController* dvc = documentViewController();
  if (!dvc || paths.empty()) return false;
  // One path is enough, because multiple selection is turned off in viewDidLoad. The path is
  // written along with the page: acceptLocalDrop reads it back as the place the page came from.
  const ItemIndexPath path = *paths.begin();
  Page* page = dvc->pageAtIndex(size_t(path.item));
  return page && ZCKPagesDraggablePageData::initWithPage(page, path)->writeToPasteboard(pasteboard);
}

unsigned ZCKPagesCollectionViewAppKitController::validateDrop(CollectionView& view, DraggingInfo& info, ItemIndexPath*,
                                                              CollectionDropOperation* op) {
  ZCKDocumentViewController* dvc = documentViewController();
  // Pages are not added or moved while the master page is edited.
  if (!dvc || !dvc->comic() || dvc->editingMasterPage()) return DragOperationNone;
  *op = CollectionDropOperation::Before;
  // A drag that began in this view moves the page, any other copies it. acceptDrop makes the same
  // comparison, so the two must stay in step.
  return info.draggingSource() == &view ? DragOperationMove : DragOperationCopy;
}

bool ZCKPagesCollectionViewAppKitController::acceptDrop(CollectionView& view, DraggingInfo& info, ItemIndexPath path,
                                                        CollectionDropOperation) {
  ZCKDocumentViewController* dvc = documentViewController();
  // The conditions of validateDrop are tested again, as the document is looked up afresh when the
  // drop lands.
  if (!dvc || !dvc->comic() || dvc->editingMasterPage()) return false;
  return info.draggingSource() == &view ? acceptLocalDrop(view, info, path) : acceptRemoteDrop(view, info, path);
}

// The drop path names a gap, counted with the page still in its old place. Pages are found again
// by the index stored in the drag data, not by the pasteboard's page object, so the document's own
// page is what moves.
bool ZCKPagesCollectionViewAppKitController::acceptLocalDrop(CollectionView& view, DraggingInfo& info, ItemIndexPath path) {
  Ref<ZCKDocumentViewController> dvc(documentViewController());
  Comic* comic = dvc ? dvc->comic() : nullptr;
  if (!comic) return false;
  bool moved = false;
  for (const Ref<ZCKPagesDraggablePageData>& item : ZCKPagesDraggablePageData::readFromPasteboard(info.draggingPasteboard())) {
    // Clamped before the cast, since -1 turned into a size_t would be a huge index.
    const size_t from = size_t(std::max(0, item->indexPath().item));
    const size_t to = size_t(std::max(0, path.item));
    // Held for the whole step, so the page outlives being taken out of the list and can be
    // selected afterwards.
    Ref<Page> page(dvc->pageAtIndex(from));
    if (!page) continue;
    // A page dropped in the gaps beside itself stays where it is.
    if (to != from && to != from + 1) comic->movePageFromTo(from, to);
    // Reloaded before the selection, so the index that selectPage brings is applied to items in
    // their new order.
    view.reloadData();
    dvc->selectPage(page.get());
    // Also set when the page stayed in place: page 2 dropped in gap 2 or gap 3 is not moved, yet
    // the drop counts as accepted.
    moved = true;
  }
  return moved;
}

// Copies pages from another strip. The pictures are brought into this comic before the page that
// uses them is added.
bool ZCKPagesCollectionViewAppKitController::acceptRemoteDrop(CollectionView&, DraggingInfo& info, ItemIndexPath path) {
  Ref<ZCKDocumentViewController> dvc(documentViewController());
  Comic* comic = dvc ? dvc->comic() : nullptr;
  if (!comic) return false;
  bool imported = false;
  for (const Ref<ZCKPagesDraggablePageData>& item : ZCKPagesDraggablePageData::readFromPasteboard(info.draggingPasteboard())) {
    if (!item->page()) {
      imported = false;
      continue;
    }
    // The importer takes the directory as bytes, so the value is packed as a binary property list
    // first.
    const QByteArray directory =
        PropertyListSerialization::dataWithPropertyList(Value(item->imageDirectory()), PropertyListFormat::Binary);
    Ref<Error> error;
    imported = ZCKSmartCopyPaster::importImagesFromDirectory(*comic, directory, &error);
    // A page whose pictures could not be brought is not added; nothing is shown.
    if (!imported) continue;
    // The gap index serves directly as the insertion index, since no page leaves this list.
    // Dropping in gap 0 puts the page first.
    dvc->addPageToComicAtIndex(item->page(), size_t(std::max(0, path.item)));
  }
  return imported;
}

}  // namespace vg
