/*
 * Browses the pictures under one library folder: a source list of collections and nested album
 * folders above a grid of the chosen one's thumbnails, with a zoom slider. Folder reads run on a
 * serial background queue and post their results to the main thread, which fills the list and the
 * grid. Selecting a row starts a fetch, a generation counter lets only the latest fetch reach the
 * grid, and a folder watcher repeats it when the shown folder changes. Without a readable folder a
 * message is built instead. The queue is made in startLibrary, so loading groups or fetching must
 * come after that.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ZCKPhotosViewController.h"

#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QUrl>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/UI/Application/Workspace.h"
#include "Platform/UI/Containers/ScrollView.h"
#include "Platform/UI/Containers/SplitView.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Images/SymbolImages.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/BrowserRootView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/DesktopThumbnails.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/GridThumbnails.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ThumbnailGridGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ThumbnailGridView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ThumbnailLoader.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ZCKPhotosCollectionViewItem.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/SourceListTree.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"

namespace vg {

VG_DEFINE_CLASS(ZCKPhotosCategory)
VG_DEFINE_CLASS(ZCKPhotosViewController)

namespace {

const QString CellIdentifier = QStringLiteral("cell1");
// setUpForBrowser receives this name and itemForIndexPath asks for items by it, so both must use
// the same string.
const QString ThumbnailIdentifier = QStringLiteral("Thumbnail");
// The slider is 20 high and starts 4 into this strip, which leaves 4 under it.
constexpr double ZoomBarHeight = 28;

QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

Ref<RasterImage> symbol(const char* name) { return imageWithSystemSymbolName(QString::fromUtf8(name), 16); }

// A folder's newest picture: the album's key photo.
QString keyPhoto(const PhotoCollection& collection, const QString& root) {
  // Takes the front asset, so it relies on fetchAssets putting the newest first. An empty path for
  // a folder without pictures leaves the album's icon as it was.
  const std::vector<PhotoAsset> assets = PhotoLibrary::fetchAssets(collection, root);
  return assets.empty() ? QString() : assets.front().path;
}

}  // namespace

Ref<ZCKPhotosCategory> ZCKPhotosCategory::create(const QString& name, RasterImage* icon, bool isRoot,
                                                 std::optional<PhotoCollection> collection) {
  auto category = make<ZCKPhotosCategory>();
  category->name = name;
  // Takes its own reference, because callers pass the pointer of a temporary that ends with the
  // call. A null icon is fine: fillGroup supplies one later.
  category->icon = Ref<RasterImage>(icon);
  category->isRoot = isRoot;
  category->collection = std::move(collection);
  return category;
}

void ZCKPhotosViewController::describe(ClassBuilder<ZCKPhotosViewController>& b) {
  using C = ZCKPhotosViewController;
  // These strings must match the ones sent by the slider, the grid items and the message's button.
  b.action("zoomThumbnail:", &C::zoomThumbnail)
      .action("photosItemDoubleClick:", &C::photosItemDoubleClick)
      .action("openSystemSettings:", &C::openSystemSettings);
}

ZCKPhotosViewController::ZCKPhotosViewController()
    : m_thumbnails(std::make_unique<GridThumbnails>(int(ThumbnailPixels))),
      m_iconLoader(std::make_unique<ThumbnailLoader>(1)) {
  // Also settles m_authorized, which loadView reads to choose an interface.
  setLibraryFolder(PhotoLibrary::picturesFolder());
  setTitle(localized("Photos"));
}

void ZCKPhotosViewController::setLibraryFolder(const QString& folder) {
  // An empty path stays empty, since QDir would take it for the current directory. Others become
  // absolute without dot segments: /home/u/a/../b is kept as /home/u/b.
  m_libraryFolder = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
  // Access is decided when the controller is made.
  m_authorized = PhotoLibrary::isReadable(m_libraryFolder);
}

ZCKPhotosViewController::~ZCKPhotosViewController() {
  // The queue is null if the library was never started. An operation already running holds only a
  // weak reference, so its result finds no controller and is dropped.
  if (m_backgroundQueue) m_backgroundQueue->cancelAllOperations();
}

Ref<ZCKPhotosViewController> ZCKPhotosViewController::create() { return make<ZCKPhotosViewController>(); }

Ref<ZCKPhotosViewController> ZCKPhotosViewController::createWithLibraryFolder(const QString& folder) {
  auto controller = make<ZCKPhotosViewController>();
  // Must come before the view loads: the interface is chosen by the access check, and the group
  // loads copy this folder.
  controller->setLibraryFolder(folder);
  return controller;
}

void ZCKPhotosViewController::loadView() {
  Ref<BrowserRootView> root = BrowserRootView::create({{0, 0}, {270, 560}});
  // The same flag decides in viewDidLoad whether the library starts, so it must not change between
  // the two; startLibrary uses the views built here without checking them.
  if (m_authorized)
    buildLibraryInterface(*root);
  else
    buildNoPhotosInterface(*root);
  setView(root.get());
}

// "ZCKNoPhotosViewController": why nothing shows, and a way to the folder settings.
void ZCKPhotosViewController::buildNoPhotosInterface(View& root) {
  const Size size = root.bounds().size;
  Ref<TextField> message = TextField::wrappingLabelWithString(
      localized("Vignora shows the pictures of your Pictures folder here, but there is none it can read. "
                "Make the folder (or name another in your desktop's user folders settings) and open this tab again."),
      size.width - 24);
  // The message ends at 16 + 110 = 126, so the button at 134 stands 8 below it.
  message->setFrameOrigin({12, 16});
  message->setFrameSize({size.width - 24, 110});
  Ref<Button> button = Button::buttonWithTitle(localized("Open Home Folder"), QStringLiteral("openSystemSettings:"), this);
  button->setFrame({{12, 134}, {size.width - 24, 28}});
  root.addSubview(message.get());
  root.addSubview(button.get());
}

void ZCKPhotosViewController::buildLibraryInterface(BrowserRootView& root) {
  // At the starting height of 560 the split view gets 560 - 28 = 532, of which the list takes 206
  // and the grid 326. viewWillLayout refits all this to the real size.
  const Size size = root.bounds().size;
  m_splitView = SplitView::create({{0, 0}, {size.width, size.height - ZoomBarHeight}}, false);
  m_sourceOutlineView = OutlineView::create({{0, 0}, {size.width, SourceListMinimum}});
  Ref<ScrollView> scroll = ScrollView::create({{0, 0}, {size.width, size.height - ZoomBarHeight - SourceListMinimum}});
  scroll->setHasVerticalScroller(true);
  m_thumbnailCollectionView = ThumbnailGridView::create(scroll->bounds());
  scroll->setDocumentView(m_thumbnailCollectionView.get());
  // The grid's pane lays out its scroll view itself.
  Ref<BrowserRootView> gridPane = BrowserRootView::create(scroll->frame());
  gridPane->addSubview(scroll.get());
  m_gridScroll = scroll;
  m_splitView->addArrangedSubview(m_sourceOutlineView.get());
  m_splitView->addArrangedSubview(gridPane.get());
  m_splitView->setMinimumSize(m_sourceOutlineView.get(), SourceListMinimum);
  // The slider is read only when it sends its action, so its starting 0.42 has to agree with the
  // initial m_thumbnailScale, or the first drag would make the thumbnails jump.
  m_zoomSlider = Slider::create({{12, size.height - ZoomBarHeight + 4}, {size.width - 24, 20}}, 0.2, 1.0, 0.42);
  m_zoomSlider->setTarget(this);
  m_zoomSlider->setAction(QStringLiteral("zoomThumbnail:"));
  root.addSubview(m_splitView.get());
  root.addSubview(m_zoomSlider.get());
  // The controller owns these views and the views keep the closure, so a strong reference here
  // would be a cycle that frees neither.
  WeakRef<ZCKPhotosViewController> weak(this);
  auto layout = [weak] {
    if (Ref<ZCKPhotosViewController> self = weak.lock()) self->viewWillLayout();
  };
  root.willLayout = layout;
  // Moving the divider resizes the grid's pane but not the root, so the pane has to ask for a
  // layout as well.
  gridPane->willLayout = layout;
}

void ZCKPhotosViewController::viewDidLoad() {
  if (m_authorized) startLibrary();  // otherwise nothing of the library is read
}

void ZCKPhotosViewController::startLibrary() {
  // Comes first because the load and fetch methods use the queue without a null check.
  m_backgroundQueue = make<OperationQueue>();
  // With one operation at a time, group loads and fetches run in the order they were queued, so
  // the collections group is read before the others.
  m_backgroundQueue->setMaxConcurrentOperationCount(1);
  m_sourceOutlineView->setHeaderHidden(true);
  // The data source, the delegate and the grid's item set-up are in place before startBrowser, so
  // whatever it loads or selects can already be answered.
  m_sourceOutlineView->setDataSource(this);
  m_sourceOutlineView->setDelegate(this);
  m_thumbnailCollectionView->setUpForBrowser(ThumbnailIdentifier, this);
  SourceListTree::startBrowser(*this, *m_thumbnailCollectionView, *m_sourceOutlineView);
}

// A folder made since the tab last showed is read when the tab shows again, as the
// no-photos message promises.
void ZCKPhotosViewController::viewWillAppear() {
  ViewController::viewWillAppear();
  if (m_authorized || !isViewLoaded() || !PhotoLibrary::isReadable(m_libraryFolder)) return;
  auto* root = dynamic_cast<BrowserRootView*>(view());
  if (!root) return;
  // Set before building, so that later appearances return at the check above and don't build a
  // second interface.
  m_authorized = true;
  // Works on a copy, because removing a view changes the root's own list during the loop; the
  // references also keep each view alive through its removal.
  const std::vector<Ref<View>> old = root->subviews();
  for (const Ref<View>& subview : old) subview->removeFromSuperview();
  buildLibraryInterface(*root);
  // viewDidLoad has already run and skipped this for lack of a library, so it has to be called
  // here.
  startLibrary();
  placeDivider();
}

void ZCKPhotosViewController::viewDidAppear() {
  ViewController::viewDidAppear();
  placeDivider();
}

void ZCKPhotosViewController::viewWillDisappear() {
  if (m_backgroundQueue) m_backgroundQueue->cancelAllOperations();
  ViewController::viewWillDisappear();
}

void ZCKPhotosViewController::placeDivider() { SourceListTree::placeDivider(m_splitView.get(), SourceListMinimum); }

void ZCKPhotosViewController::viewWillLayout() {
  // Asks isViewLoaded first, since view() loads the view on demand and a layout should not cause
  // that. The grid is null while the no-photos message shows, and then nothing here applies.
  View* root = isViewLoaded() ? view() : nullptr;
  if (!root || !m_thumbnailCollectionView) return;
  const Size size = root->bounds().size;
  // The order matters: the split sets the pane's size, the scroll view then fills the pane, and
  // only after that is the grid's width read for the item size.
  SourceListTree::layOutSplit(*m_splitView, size, ZoomBarHeight, SourceListMinimum);
  m_zoomSlider->setFrame({{12, std::max(0.0, size.height - ZoomBarHeight + 4)}, {std::max(0.0, size.width - 24), 20}});
  if (m_gridScroll && m_gridScroll->superview()) m_gridScroll->setFrame(m_gridScroll->superview()->bounds());
  updateItemSize(m_thumbnailCollectionView->layoutWidth(), true);
}

CollectionView* ZCKPhotosViewController::thumbnailCollectionView() const { return m_thumbnailCollectionView.get(); }

// Items keep their share of the grid's width; a new size lays the grid out again.
void ZCKPhotosViewController::updateItemSize(double width, bool reload) {
  m_thumbnailCollectionView->fitItems(width, m_thumbnailScale, ReferenceItemSize, reload);
}

// ---- Source list --------------------------------------------------------------------

void ZCKPhotosViewController::loadCategories() {
  // Each loader appends its group at once, so these calls fix the order of the headings, however
  // late the children arrive.
  m_categories.clear();
  loadCollectionsCategory();
  loadMediaTypesCategory();
  loadSharedAlbumsCategory();
  loadMyAlbumsCategory();
}

void ZCKPhotosViewController::loadCollectionsCategory() {
  Ref<ZCKPhotosCategory> group = ZCKPhotosCategory::create(localized("Collections"), symbol("rectangle.stack").get(), true);
  m_categories.push_back(group);
  WeakRef<ZCKPhotosViewController> weak(this);
  // The worker gets copies of the folder and of the group's reference and never reads the
  // controller's members, which belong to the main thread.
  const QString root = m_libraryFolder;
  m_backgroundQueue->addOperationWithBlock([weak, group, root] {
    // The first hand-over below blocks this queue until the main thread has run it, so the main
    // thread must never wait for this queue, or both would stand still.
    std::vector<Ref<ZCKPhotosCategory>> children = loadSubcategoriesForCollectionsInCategory(root);
    // The group's reload is waited for; then "All Photos" is chosen.
    RunLoop::performOnMainThread(
        [weak, group, children] {
          if (Ref<ZCKPhotosViewController> self = weak.lock()) self->fillGroup(group.get(), children, false);
        },
        true);
    // The group has its children by now, so a row can be selected; that runs selectionDidChange
    // and starts the first fetch.
    RunLoop::performOnMainThread(
        [weak] {
          if (Ref<ZCKPhotosViewController> self = weak.lock()) self->revealTheTopCollections();
        },
        false);
  });
}

void ZCKPhotosViewController::loadMediaTypesCategory() {
  Ref<ZCKPhotosCategory> group = ZCKPhotosCategory::create(localized("Media Types"), symbol("rectangle.stack").get(), true);
  m_categories.push_back(group);
  WeakRef<ZCKPhotosViewController> weak(this);
  const QString root = m_libraryFolder;
  m_backgroundQueue->addOperationWithBlock([weak, group, root] {
    std::vector<Ref<ZCKPhotosCategory>> children = loadSubcategoriesForMediaTypesInCategory(root);
    // No later step depends on this fill, so the worker doesn't wait for it.
    RunLoop::performOnMainThread(
        [weak, group, children] {
          if (Ref<ZCKPhotosViewController> self = weak.lock()) self->fillGroup(group.get(), children, false);
        },
        false);
  });
}

void ZCKPhotosViewController::loadSharedAlbumsCategory() {
  Ref<ZCKPhotosCategory> group = ZCKPhotosCategory::create(localized("Shared Albums"), symbol("rectangle.stack").get(), true);
  // Filled directly on the calling thread, since it reads no folder. The heading is listed even
  // with no children.
  group->subcategories = loadSubcategoriesForSharedAlbumsInCategory(m_libraryFolder);
  m_categories.push_back(group);
}

std::vector<Ref<ZCKPhotosCategory>> ZCKPhotosViewController::loadSubcategoriesForCollectionsInCategory(const QString& root) {
  // Runs on the background queue, so the children are made without icons; fillGroup adds those on
  // the main thread.
  std::vector<Ref<ZCKPhotosCategory>> children;
  children.push_back(ZCKPhotosCategory::create(localized("All Photos"), nullptr, false,
                                               PhotoCollection{PhotoCollectionKind::Library, root}));
  // No desktop keeps favourite pictures.
  ZVLogDebug("No Favorites collection found");
  children.push_back(ZCKPhotosCategory::create(localized("Recents"), nullptr, false,
                                               PhotoCollection{PhotoCollectionKind::Recents, root}));
  return children;
}

std::vector<Ref<ZCKPhotosCategory>> ZCKPhotosViewController::loadSubcategoriesForMediaTypesInCategory(const QString& root) {
  std::vector<Ref<ZCKPhotosCategory>> children;
  // Nothing marks a picture as a self-portrait.
  ZVLogDebug("No Selfies collection found");
  children.push_back(ZCKPhotosCategory::create(localized("Panoramas"), nullptr, false,
                                               PhotoCollection{PhotoCollectionKind::Panoramas, root}));
  // The Screenshots row is left out when there is no such folder, while Panoramas is listed
  // without looking for any.
  if (!PhotoLibrary::screenshotsFolder(root).isEmpty())
    children.push_back(ZCKPhotosCategory::create(localized("Screenshots"), nullptr, false,
                                                 PhotoCollection{PhotoCollectionKind::Screenshots, root}));
  else
    ZVLogDebug("No Screenshots collection found");
  return children;
}

std::vector<Ref<ZCKPhotosCategory>> ZCKPhotosViewController::loadSubcategoriesForSharedAlbumsInCategory(const QString&) {
  return {};  // no albums are shared through this desktop
}

void ZCKPhotosViewController::loadSubcategoriesInCollectionList(const QString& folder, ZCKPhotosCategory* category, int depth) {
  // A call at depth 16 still lists its folders and one at 17 returns at once, so a link leading
  // back up the tree can't recurse forever.
  if (!category || depth > 16) return;
  for (const QString& inner : PhotoLibrary::albumFolders(folder)) {
    // The row is named after the last path part: an album at Pictures/Trips/Rome shows as Rome.
    Ref<ZCKPhotosCategory> album = ZCKPhotosCategory::create(QDir(inner).dirName(), nullptr, false,
                                                             PhotoCollection{PhotoCollectionKind::Album, inner});
    loadSubcategoriesInCollectionList(inner, album.get(), depth + 1);
    category->subcategories.push_back(album);
  }
}

void ZCKPhotosViewController::loadMyAlbumsCategory() {
  Ref<ZCKPhotosCategory> group = ZCKPhotosCategory::create(localized("My Albums"), symbol("rectangle.stack").get(), true);
  m_categories.push_back(group);
  WeakRef<ZCKPhotosViewController> weak(this);
  const QString root = m_libraryFolder;
  m_backgroundQueue->addOperationWithBlock([weak, group, root] {
    // A nameless holder collects the tree, because the real group is already in the list and may
    // be read by the main thread meanwhile. Only the finished children are handed over.
    Ref<ZCKPhotosCategory> albums = ZCKPhotosCategory::create(QString(), nullptr, true);
    loadSubcategoriesInCollectionList(root, albums.get());
    std::vector<Ref<ZCKPhotosCategory>> children = albums->subcategories;
    RunLoop::performOnMainThread(
        [weak, group, children] {
          if (Ref<ZCKPhotosViewController> self = weak.lock()) self->fillGroup(group.get(), children, false);
        },
        false);
  });
}

void ZCKPhotosViewController::fillGroup(ZCKPhotosCategory* group, std::vector<Ref<ZCKPhotosCategory>> children, bool) {
  if (!group) return;
  for (const Ref<ZCKPhotosCategory>& child : children) {
    if (child->icon) continue;
    // A child without a collection counts as an album here and gets the folder symbol.
    const PhotoCollectionKind kind = child->collection ? child->collection->kind : PhotoCollectionKind::Album;
    child->icon = kind == PhotoCollectionKind::Library     ? symbol("photo.on.rectangle")
                  : kind == PhotoCollectionKind::Recents   ? symbol("clock")
                  : kind == PhotoCollectionKind::Panoramas ? symbol("pano")
                  : kind == PhotoCollectionKind::Screenshots ? symbol("display")
                                                             : symbol("folder");
  }
  // The argument is empty after the move, so the icon request below must use the group's own list.
  // The reload comes first, so the rows exist before a finished icon reloads one.
  group->subcategories = std::move(children);
  reloadSourceListKeepingState();
  requestAlbumIcons(group->subcategories);
}

// Albums show their newest photo as their icon, once it is made.
void ZCKPhotosViewController::requestAlbumIcons(const std::vector<Ref<ZCKPhotosCategory>>& categories) {
  for (const Ref<ZCKPhotosCategory>& category : categories) {
    // Goes down before the filter, so albums inside a category that is skipped itself are still
    // visited.
    requestAlbumIcons(category->subcategories);
    if (!category->collection || category->collection->kind != PhotoCollectionKind::Album) continue;
    WeakRef<ZCKPhotosViewController> weak(this);
    // Weak, so a pending icon doesn't keep an album alive after the list has been rebuilt.
    WeakRef<ZCKPhotosCategory> weakCategory(category.get());
    const PhotoCollection collection = *category->collection;
    const QString root = m_libraryFolder;
    m_iconLoader->setMaker([root, collection](const QString&, int pixels) {
      const QString key = keyPhoto(collection, root);
      return key.isEmpty() ? QImage() : desktopThumbnail(key, pixels);
    });
    m_iconLoader->request(collection.folder, int(AlbumIconPixels), [weak, weakCategory](const QImage& picture) {
      Ref<ZCKPhotosViewController> self = weak.lock();
      Ref<ZCKPhotosCategory> album = weakCategory.lock();
      // A null picture means that the album has no usable photo; its present icon then stays.
      if (!self || !album || picture.isNull() || !self->m_sourceOutlineView) return;
      Ref<BitmapImage> bitmap = BitmapImage::create(picture);
      if (!bitmap) return;
      album->icon = RasterImage::createWithBitmap(bitmap.get(), makeSize(16, 16));
      // Reloads this one item instead of the whole list, so expansion and selection need no
      // restoring.
      self->m_sourceOutlineView->reloadItem(Value(album.get()));
    });
  }
}

void ZCKPhotosViewController::reloadSourceListKeepingState() {
  if (!m_sourceOutlineView) return;
  // Collected from top to bottom, so a parent is expanded again before its children, whose rows
  // exist only while it is open.
  std::vector<Value> expanded;
  for (int row = 0; row < m_sourceOutlineView->numberOfRows(); ++row) {
    const Value item = m_sourceOutlineView->itemAtRow(row);
    if (m_sourceOutlineView->isItemExpanded(item)) expanded.push_back(item);
  }
  const Value selected = m_sourceOutlineView->itemAtRow(m_sourceOutlineView->selectedRow());
  // Selecting the old row again would otherwise reach selectionDidChange and fetch the same album
  // anew with every group that fills.
  m_restoringSourceList = true;
  m_sourceOutlineView->reloadData();
  for (const Value& item : expanded) m_sourceOutlineView->expandItem(item);
  if (!selected.isNil()) {
    // Looks the item up again because its row can move: if a group above gains three rows, row 4
    // becomes row 7. A negative row means that it is no longer shown, and nothing is selected.
    const int row = m_sourceOutlineView->rowForItem(selected);
    if (row >= 0) m_sourceOutlineView->selectRowIndexes({row});
  }
  // Has to be cleared on the way out, or the user's own selections would be ignored from then on.
  m_restoringSourceList = false;
}

void ZCKPhotosViewController::revealTheTopCollections() { revealFirstCategory(m_sourceOutlineView.get()); }

bool ZCKPhotosViewController::cellForItem(OutlineView&, TableColumn*, const Value& item, OutlineRowCell& cell) {
  ZCKPhotosCategory* category = categoryForItem(item);
  if (!category) return false;
  ZCKPhotosCategoryView view;
  view.titleView = category->name;
  view.boldTitle = category->isRoot;
  view.imageView = category->icon;
  // Without an icon the image takes no width, so the title isn't pushed in by an empty space.
  view.imageWidth = category->icon ? 22 : 0;
  cell = view.cell();
  return true;
}

void ZCKPhotosViewController::selectionDidChange(OutlineView& outline) {
  if (m_restoringSourceList) return;
  ZCKPhotosCategory* category = categoryForItem(outline.itemAtRow(outline.selectedRow()));
  // Headings carry no collection, so selecting one leaves the grid as it is.
  if (!category || !category->collection) return;
  fetchCollection(*category->collection);
}

// ---- Grid ---------------------------------------------------------------------------

void ZCKPhotosViewController::fetchCollection(const PhotoCollection& collection) {
  // If fetch 4 is still reading when another row starts fetch 5, the result of 4 finds the counter
  // at 5 and is thrown away. A refresh of the same album counts as a new fetch too.
  const uint64_t generation = ++m_fetchGeneration;
  ++m_fetching;
  WeakRef<ZCKPhotosViewController> weak(this);
  const QString root = m_libraryFolder;
  // The collection is captured by value: a refresh passes a reference to m_shownCollection itself,
  // which can change before the worker runs.
  m_backgroundQueue->addOperationWithBlock([weak, collection, root, generation] {
    std::vector<PhotoAsset> assets = PhotoLibrary::fetchAssets(collection, root);
    RunLoop::performOnMainThread(
        [weak, collection, generation, assets = std::move(assets)]() mutable {
          Ref<ZCKPhotosViewController> self = weak.lock();
          if (!self) return;
          --self->m_fetching;
          if (generation != self->m_fetchGeneration) return;  // another album was chosen since
          // The collection is stored before the watcher is set, which reads it, and the photos
          // before the reload, which asks for their count and items.
          self->m_shownCollection = collection;
          self->m_selectedCollection = std::move(assets);
          self->watchShownCollection();
          if (self->m_thumbnailCollectionView) self->m_thumbnailCollectionView->reloadData();
        },
        false);
  });
}

void ZCKPhotosViewController::watchShownCollection() {
  if (!m_shownCollection) return;
  // Replacing the watcher also ends the watch on the previous folder and its connection.
  m_watcher = std::make_unique<QFileSystemWatcher>();
  // An album is watched at its own folder, and the library, recents and panoramas at the library's
  // root; the next line swaps in the screenshots folder for that kind.
  QString folder = m_shownCollection->kind == PhotoCollectionKind::Album ? m_shownCollection->folder : m_libraryFolder;
  if (m_shownCollection->kind == PhotoCollectionKind::Screenshots) folder = PhotoLibrary::screenshotsFolder(m_libraryFolder);
  if (!folder.isEmpty()) m_watcher->addPath(folder);
  WeakRef<ZCKPhotosViewController> weak(this);
  QObject::connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, [weak](const QString&) {
    if (Ref<ZCKPhotosViewController> self = weak.lock()) self->photoLibraryDidChange();
  });
}

void ZCKPhotosViewController::photoLibraryDidChange() {
  // Only queues a fetch. The watcher is replaced when the result arrives, not in the middle of its
  // own signal.
  if (m_shownCollection) fetchCollection(*m_shownCollection);
}

int ZCKPhotosViewController::numberOfItemsInSection(CollectionView&, int) { return int(m_selectedCollection.size()); }

Ref<CollectionViewItem> ZCKPhotosViewController::itemForThumbnailAtIndexPath(ItemIndexPath path) {
  return m_thumbnailCollectionView ? itemForIndexPath(*m_thumbnailCollectionView, path) : nullptr;
}

Ref<CollectionViewItem> ZCKPhotosViewController::itemForIndexPath(CollectionView& view, ItemIndexPath path) {
  Ref<CollectionViewItem> item = view.makeItemWithIdentifier(ThumbnailIdentifier, path);
  auto* photo = dynamic_cast<ZCKPhotosCollectionViewItem*>(item.get());
  // A path outside the present photos gets the bare item back instead of reading past the end.
  if (!photo || path.item < 0 || size_t(path.item) >= m_selectedCollection.size()) return item;
  const PhotoAsset& asset = m_selectedCollection[size_t(path.item)];
  photo->view();  // loaded before its outlets are used
  // An item may have shown another photo before, so its path, name and picture are all set anew.
  photo->setRepresentedObject(Value(asset.path));
  photo->textField()->setStringValue(asset.originalFilename());
  m_thumbnails->fill(*photo, asset.path, nullptr);
  return item;
}

bool ZCKPhotosViewController::writeItemsToPasteboard(CollectionView&, const ItemIndexPathSet& paths, Pasteboard& pasteboard) {
  std::vector<std::pair<QString, Pasteboard::FileWriter>> promises;
  for (const ItemIndexPath& path : paths) {
    if (path.item < 0 || size_t(path.item) >= m_selectedCollection.size()) continue;
    // Copied, because the writer below may run after the grid has moved on to another album.
    const PhotoAsset asset = m_selectedCollection[size_t(path.item)];
    // The photo's own data under its own name: a copy, so the library is never touched.
    promises.emplace_back(asset.originalFilename(), [source = asset.path](const QString& destination) {
      // Written under a temporary name first, so that beach.jpg appears only when complete; until
      // then it is beach.jpg.part.
      const QString partial = destination + QStringLiteral(".part");
      // QFile::copy refuses to overwrite, so a leftover from a failed try has to go first.
      QFile::remove(partial);
      if (!QFile::copy(source, partial)) return false;
      // The rename fails if the destination already exists; that file is then left alone and the
      // partial copy removed.
      if (!QFile::rename(partial, destination)) {
        QFile::remove(partial);
        return false;
      }
      return true;
    });
  }
  // Returns before clearing, so a drag with no valid photo leaves the pasteboard's contents in
  // place.
  if (promises.empty()) return false;
  pasteboard.clearContents();
  return pasteboard.writeFilePromises(std::move(promises));
}

Ref<RasterImage> ZCKPhotosViewController::draggingImageForItems(CollectionView& view, const ItemIndexPathSet& paths, Event&,
                                                                Point* hotSpot) {
  if (paths.empty()) return nullptr;
  // One picture for every dragged photo: the first one's.
  RasterImage* picture = nullptr;
  if (auto* item = dynamic_cast<ZCKPhotosCollectionViewItem*>(view.itemAtIndexPath(*paths.begin())))
    picture = item->imageView()->image();
  const ItemIndexPath first = *paths.begin();
  // The item may not exist or may have no picture yet; a thumbnail kept from earlier is used then,
  // and without one there is no dragging image.
  if (!picture && first.item >= 0 && size_t(first.item) < m_selectedCollection.size())
    picture = m_thumbnails->kept(m_selectedCollection[size_t(first.item)].path);
  if (!picture) return nullptr;
  const Rect frame = draggedPictureFrame(picture->size(), {64, 64});
  // A new image shares the representations, so setting the drag size doesn't resize the picture
  // shown in the grid.
  Ref<RasterImage> image = make<RasterImage>();
  for (const Ref<RasterImageRep>& rep : picture->representations()) image->addRepresentation(rep.get());
  image->setSize(frame.size);
  // The pointer holds the picture by its middle: for a frame of 64 by 48 that is (32, 24).
  if (hotSpot) *hotSpot = {frame.size.width / 2, frame.size.height / 2};
  return image;
}

// ---- Actions ------------------------------------------------------------------------

void ZCKPhotosViewController::zoomThumbnail(Object* sender) {
  auto* control = dynamic_cast<Control*>(sender);
  if (!control) return;
  // Stored before the layout call below, which computes the item size from it.
  m_thumbnailScale = control->doubleValue();
  if (m_thumbnailCollectionView) m_thumbnailCollectionView->layout().itemSize = {};
  // Called directly, since a new scale changes no view's frame and so would not bring a layout by
  // itself.
  viewWillLayout();
}

void ZCKPhotosViewController::photosItemDoubleClick(Object*) {}

// Opens the home folder, as the button's title says, and not a settings window as the action's
// name suggests.
void ZCKPhotosViewController::openSystemSettings(Object*) { Workspace::openURL(QUrl::fromLocalFile(QDir::homePath())); }

}  // namespace vg
