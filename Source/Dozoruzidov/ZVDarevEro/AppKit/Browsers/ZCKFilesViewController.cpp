/*
 * Runs the files browser: a source list of favourites and volumes over a grid of the chosen
 * folder's entries, with a sort menu and a zoom slider below. Choosing a row, double-clicking a
 * folder and going up all lead to loadFilesInFolder, which fills and sorts m_selectedCollection
 * and reloads the grid. Item paths are indexes into that vector, so a change to it has to be
 * followed by a reload. Favourites are kept in the user defaults as tokens or paths, and their
 * rows are rebuilt from there after a drop or a removal.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ZCKFilesViewController.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>
#include <algorithm>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Application/Workspace.h"
#include "Platform/UI/Containers/ScrollView.h"
#include "Platform/UI/Containers/SplitView.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Images/FileIcons.h"
#include "Platform/UI/Images/SymbolImages.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/BrowserRootView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/GridThumbnails.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ThumbnailGridGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ThumbnailGridView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ZCKPhotosCategory.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ZCKPhotosCollectionViewItem.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/SourceListTree.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"

namespace vg {

VG_DEFINE_CLASS(ZCKFilesViewController)

const QString ZCKFilesViewFavoritesKey = QStringLiteral("ZCKFilesViewFavorites");

namespace {

const QString ThumbnailIdentifier = QStringLiteral("Thumbnail");
// Stored in place of a path and resolved by folderForFavorite when the list is loaded. The leading
// "--" also marks an entry as built in, which removeFromFavorites leaves alone, so a new token
// needs that prefix.
const QString HomeToken = QStringLiteral("--home--");
const QString PicturesToken = QStringLiteral("--pictures--");
const QString DownloadsToken = QStringLiteral("--downloads--");
constexpr double HeaderHeight = 26;
constexpr double BottomBarHeight = 28;

QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

Ref<RasterImage> symbol(const char* name) { return imageWithSystemSymbolName(QString::fromUtf8(name), 16); }

QString lastComponent(const QString& path) {
  // cleanPath drops a trailing slash, without which fileName would be empty: "/data/pics/" gives
  // "pics". The root has no last component, so "/" is returned whole.
  const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
  return name.isEmpty() ? QDir::cleanPath(path) : name;
}

// File systems of the system's own, which no one browses for pictures.
bool isHiddenVolume(const QStorageInfo& volume) {
  const QString root = volume.rootPath();
  // The root is settled before the file system type is looked at, so it is listed even when it is
  // an overlay.
  if (root == QLatin1String("/")) return false;
  static const QStringList systemRoots{QStringLiteral("/proc"), QStringLiteral("/sys"), QStringLiteral("/dev"),
                                       QStringLiteral("/run"),  QStringLiteral("/snap"), QStringLiteral("/boot"),
                                       QStringLiteral("/var"), QStringLiteral("/tmp")};
  // Has to come before the loop, where "/run" would hide the removable drives mounted under
  // "/run/media/".
  if (root.startsWith(QLatin1String("/run/media/"))) return false;
  // The added slash keeps the match to whole components: "/var/lib" is under "/var", "/variety" is
  // not.
  for (const QString& system : systemRoots)
    if (root == system || root.startsWith(system + QLatin1Char('/'))) return true;
  static const QStringList pseudo{QStringLiteral("tmpfs"),  QStringLiteral("devtmpfs"), QStringLiteral("proc"),
                                  QStringLiteral("sysfs"),  QStringLiteral("cgroup"),   QStringLiteral("cgroup2"),
                                  QStringLiteral("squashfs"), QStringLiteral("overlay"), QStringLiteral("autofs")};
  return pseudo.contains(QString::fromLatin1(volume.fileSystemType()));
}

// The icon of a kind of file, looked up once per kind.
RasterImage* iconForKind(const ZCKFileDescriptor& file) {
  // The first file met of a type supplies the icon for all later files of that type. The map holds
  // a reference for the life of the program, so the raw pointer returned stays valid.
  static QHash<QString, Ref<RasterImage>> icons;
  auto found = icons.constFind(file.type);
  if (found != icons.constEnd()) return found->get();
  Ref<RasterImage> icon = iconForFile(file.url, 512);
  icons.insert(file.type, icon);
  return icon.get();
}

}  // namespace

void ZCKFilesViewController::describe(ClassBuilder<ZCKFilesViewController>& b) {
  using C = ZCKFilesViewController;
  // These strings are how buttons, menu items and the slider name their actions. A name changed
  // here has to change at its setAction or addItem call too, and in validateMenuItem for the two
  // context menu actions.
  b.action("zoomThumbnail:", &C::zoomThumbnail)
      .action("sortByName:", &C::sortByName)
      .action("sortByDate:", &C::sortByDate)
      .action("sortByType:", &C::sortByType)
      .action("goUp:", &C::goUp)
      .action("photosItemDoubleClick:", &C::photosItemDoubleClick)
      .action("revealInFinder:", &C::revealInFinder)
      .action("removeFromFavorites:", &C::removeFromFavorites);
}

ZCKFilesViewController::ZCKFilesViewController() : m_thumbnails(std::make_unique<GridThumbnails>(int(ThumbnailPixels))) {
  setTitle(localized("Files"));
}

ZCKFilesViewController::~ZCKFilesViewController() = default;

Ref<ZCKFilesViewController> ZCKFilesViewController::create() { return make<ZCKFilesViewController>(); }

TextField* ZCKFilesViewController::folderLabel() const { return m_header ? m_header->title() : nullptr; }

// Builds the view tree and wires up the controls. The frames are provisional, since viewWillLayout
// places everything again from the real size. Data sources, delegates and the context menu wait
// for viewDidLoad.
void ZCKFilesViewController::loadView() {
  const Rect frame{{0, 0}, {270, 560}};
  Ref<BrowserRootView> root = BrowserRootView::create(frame);
  // The split view gets what the bottom bar leaves: 560 - 28 = 532 high at first.
  m_splitView = SplitView::create({{0, 0}, {frame.size.width, frame.size.height - BottomBarHeight}}, false);
  m_sourceOutlineView = OutlineView::create({{0, 0}, {frame.size.width, SourceListMinimum}});
  // The grid's pane: the folder's header over the scrolling grid.
  Ref<BrowserRootView> gridPane = BrowserRootView::create({{0, 0}, {frame.size.width, 300}});
  m_header = ZCKPhotosHeaderView::create({{0, 0}, {frame.size.width, HeaderHeight}});
  m_header->backButton()->setTarget(this);
  m_header->backButton()->setAction(QStringLiteral("goUp:"));
  m_header->backButton()->setToolTip(localized("Enclosing Folder"));
  Ref<ScrollView> scroll = ScrollView::create({{0, HeaderHeight}, {frame.size.width, 300 - HeaderHeight}});
  scroll->setHasVerticalScroller(true);
  m_thumbnailCollectionView = ThumbnailGridView::create(scroll->bounds());
  scroll->setDocumentView(m_thumbnailCollectionView.get());
  m_gridScroll = scroll;
  gridPane->addSubview(m_header.get());
  gridPane->addSubview(scroll.get());
  m_splitView->addArrangedSubview(m_sourceOutlineView.get());
  m_splitView->addArrangedSubview(gridPane.get());
  m_splitView->setMinimumSize(m_sourceOutlineView.get(), SourceListMinimum);

  m_sortPopUp = PopUpButton::create({{8, frame.size.height - BottomBarHeight + 2}, {110, 24}});
  Ref<Menu> sortMenu = Menu::create();
  sortMenu->setAutoenablesItems(false);  // always offered
  // The order matters: applyNewSortMode selects the item at index m_sortMode, so an item's
  // position has to equal the value of its mode.
  const std::pair<const char*, const char*> sorts[] = {
      {"By Name", "sortByName:"}, {"By Date", "sortByDate:"}, {"By Type", "sortByType:"}};
  for (const auto& [title, action] : sorts) {
    MenuItem* item = sortMenu->addItem(localized(title), QString::fromUtf8(action));
    item->setTarget(this);
  }
  m_sortPopUp->setMenu(sortMenu.get());
  m_sortPopUp->selectItemAtIndex(0);
  // The value is an item's share of the usable grid width, from a fifth of it to all of it. At
  // 0.42 a grid 270 wide, less its insets of 10, has items (270 - 20) * 0.42 = 105 wide.
  m_zoomSlider = Slider::create({{126, frame.size.height - BottomBarHeight + 4}, {frame.size.width - 134, 20}}, 0.2, 1.0, 0.42);
  m_zoomSlider->setTarget(this);
  m_zoomSlider->setAction(QStringLiteral("zoomThumbnail:"));
  root->addSubview(m_splitView.get());
  root->addSubview(m_sortPopUp.get());
  root->addSubview(m_zoomSlider.get());
  // The closures are stored in views that the controller owns. A strong reference in them would
  // form a cycle and keep the controller alive.
  WeakRef<ZCKFilesViewController> weak(this);
  auto layout = [weak] {
    if (Ref<ZCKFilesViewController> self = weak.lock()) self->viewWillLayout();
  };
  root->willLayout = layout;
  // The pane asks for layout as well, because moving the divider changes its size while the root's
  // stays the same.
  gridPane->willLayout = layout;
  setView(root.get());
}

void ZCKFilesViewController::viewDidLoad() {
  m_sourceOutlineView->setHeaderHidden(true);
  m_sourceOutlineView->setDataSource(this);
  m_sourceOutlineView->setDelegate(this);
  Ref<Menu> menu = Menu::create();
  menu->addItem(localized("Show in Files"), QStringLiteral("revealInFinder:"))->setTarget(this);
  menu->addItem(localized("Remove from Favorites"), QStringLiteral("removeFromFavorites:"))->setTarget(this);
  m_sourceOutlineView->setMenu(menu.get());
  // Makes the source list a target for dropped folders; validateDrop then decides which of them
  // are taken.
  registerForDraggedTypes(m_sourceOutlineView.get(), {PasteboardTypeFileURL});

  m_thumbnailCollectionView->setUpForBrowser(ThumbnailIdentifier, this);
  SourceListTree::startBrowser(*this, *m_thumbnailCollectionView, *m_sourceOutlineView);
}

void ZCKFilesViewController::viewDidAppear() {
  ViewController::viewDidAppear();
  // Drops reach views through their window: registered again once it has one.
  if (m_sourceOutlineView) registerForDraggedTypes(m_sourceOutlineView.get(), {PasteboardTypeFileURL});
  placeDivider();
}

void ZCKFilesViewController::placeDivider() { SourceListTree::placeDivider(m_splitView.get(), SourceListMinimum); }

// Places the views from the root's current size. It runs from the layout of the root and of the
// grid's pane, and zoomThumbnail calls it directly, so it has to give the same result when
// repeated.
void ZCKFilesViewController::viewWillLayout() {
  View* root = isViewLoaded() ? view() : nullptr;
  // Layout can be asked for before the views exist, and then there is nothing to place.
  if (!root || !m_thumbnailCollectionView) return;
  const Size size = root->bounds().size;
  SourceListTree::layOutSplit(*m_splitView, size, BottomBarHeight, SourceListMinimum);
  // The clamp matters when the view is shorter than the bar: at height 20, 20 - 28 + 2 = -6
  // becomes 0.
  m_sortPopUp->setFrameOrigin({8, std::max(0.0, size.height - BottomBarHeight + 2)});
  m_zoomSlider->setFrame({{126, std::max(0.0, size.height - BottomBarHeight + 4)}, {std::max(0.0, size.width - 134), 20}});
  // The header and the grid are measured against their pane, not the root, because the split view
  // decides the pane's height.
  if (View* pane = m_header->superview()) {
    const Size paneSize = pane->bounds().size;
    m_header->setFrame({{0, 0}, {paneSize.width, HeaderHeight}});
    if (m_gridScroll)
      m_gridScroll->setFrame({{0, HeaderHeight}, {paneSize.width, std::max(0.0, paneSize.height - HeaderHeight)}});
  }
  // Comes last, since layoutWidth reads the clip view, whose width follows the scroll view's frame
  // set just above. When the item size comes out unchanged, fitItems returns without a reload, so
  // repeated layout stays cheap.
  updateItemSize(m_thumbnailCollectionView->layoutWidth(), true);
}

CollectionView* ZCKFilesViewController::thumbnailCollectionView() const { return m_thumbnailCollectionView.get(); }

// Items keep their share of the grid's width; a new size lays the grid out again.
void ZCKFilesViewController::updateItemSize(double width, bool reload) {
  m_thumbnailCollectionView->fitItems(width, m_thumbnailScale, ReferenceItemSize, reload);
}

// ---- Favourites and locations -------------------------------------------------------

QStringList ZCKFilesViewController::favorites() {
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  ArrayPtr stored = defaults.arrayForKey(ZCKFilesViewFavoritesKey);
  // A missing list means first use, and the three built-in entries are written out. A stored list,
  // even an empty one, is taken as it is.
  if (!stored) {
    const QStringList initial{HomeToken, PicturesToken, DownloadsToken};
    ValueArray values;
    for (const QString& entry : initial) values.push_back(Value(entry));
    defaults.setObjectForKey(Value(makeArray(std::move(values))), ZCKFilesViewFavoritesKey);
    return initial;
  }
  QStringList entries;
  // Values that are not strings are skipped. Rows are matched to entries by position, so whoever
  // needs an index has to take it from this filtered list, not from the stored array.
  for (const Value& value : *stored)
    if (value.isString()) entries << value.string();
  return entries;
}

QString ZCKFilesViewController::folderForFavorite(const QString& entry) {
  if (entry == HomeToken) return QDir::homePath();
  if (entry == PicturesToken) return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (entry == DownloadsToken) return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  // An entry other than a token is itself the folder's path, as acceptDrop stored it.
  return entry;
}

// Clears first because the two loaders append a new group whenever they run. Their order is the
// order of the groups in the source list.
void ZCKFilesViewController::loadCategories() {
  m_categories.clear();
  loadFavoritesCategory();
  loadLocationsCategory();
}

void ZCKFilesViewController::loadFavoritesCategory() {
  Ref<ZCKFilesCategory> group = ZCKFilesCategory::create(localized("Favorites"), nullptr, true);
  m_categories.push_back(group);
  loadSubcategoriesForFavoritesInCategory(group.get());
  if (m_sourceOutlineView) m_sourceOutlineView->reloadData();
  // The reveal is posted without waiting (the false below), so loadCategories can go on to add the
  // locations. The weak reference covers a controller released before the block runs.
  WeakRef<ZCKFilesViewController> weak(this);
  RunLoop::performOnMainThread(
      [weak] {
        if (Ref<ZCKFilesViewController> self = weak.lock()) self->revealTheTopCollections();
      },
      false);
}

void ZCKFilesViewController::loadSubcategoriesForFavoritesInCategory(ZCKFilesCategory* category) {
  if (!category) return;
  category->subcategories.clear();
  // Adds one row per entry, in the stored order and skipping none, even when the folder no longer
  // exists. favoriteEntryForRow depends on this to turn a row's position back into its entry.
  for (const QString& entry : favorites()) {
    const QString folder = folderForFavorite(entry);
    Ref<RasterImage> icon = entry == HomeToken        ? symbol("house")
                            : entry == PicturesToken  ? symbol("camera")
                            : entry == DownloadsToken ? symbol("arrow.down.circle")
                                                      : symbol("folder");
    category->subcategories.push_back(ZCKFilesCategory::create(lastComponent(folder), icon.get(), false, folder));
  }
}

void ZCKFilesViewController::loadLocationsCategory() {
  Ref<ZCKFilesCategory> group = ZCKFilesCategory::create(localized("Locations"), nullptr, true);
  m_categories.push_back(group);
  loadSubcategoriesForLocationsInCategory(group.get());
  if (m_sourceOutlineView) m_sourceOutlineView->reloadData();
}

void ZCKFilesViewController::loadSubcategoriesForLocationsInCategory(ZCKFilesCategory* category) {
  if (!category) return;
  category->subcategories.clear();
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    // Validity and readiness are tested first, so that the name and file system type are read from
    // usable volumes.
    if (!volume.isValid() || !volume.isReady() || isHiddenVolume(volume)) continue;
    QString name = volume.name();
    // A volume without a label is named by its mount point: "/mnt/photos" shows as "photos", and
    // the root as "/".
    if (name.isEmpty()) name = lastComponent(volume.rootPath());
    category->subcategories.push_back(ZCKFilesCategory::create(name, symbol("internaldrive").get(), false, volume.rootPath()));
  }
}

void ZCKFilesViewController::revealTheTopCollections() { revealFirstCategory(m_sourceOutlineView.get()); }

bool ZCKFilesViewController::cellForItem(OutlineView&, TableColumn*, const Value& item, OutlineRowCell& cell) {
  ZCKFilesCategory* category = categoryForItem(item);
  // Returning false leaves the cell untouched, for an item that is not one of this browser's
  // categories.
  if (!category) return false;
  ZCKPhotosCategoryView view;
  view.titleView = category->name;
  // A group is a bold grey heading and has no icon, so it reserves no width for one; its children
  // reserve 22.
  if (category->isRoot) {
    view.boldTitle = view.grayTitle = true;
    view.imageWidth = 0;
  } else {
    view.imageView = category->icon;
    view.imageWidth = 22;
  }
  cell = view.cell();
  return true;
}

void ZCKFilesViewController::selectionDidChange(OutlineView& outline) {
  ZCKFilesCategory* category = categoryForItem(outline.itemAtRow(outline.selectedRow()));
  // A group heading has no folder of its own. Choosing one, or clearing the selection, leaves
  // m_selectedCollection as it was, and the grid is merely reloaded with the same files.
  if (category && !category->isRoot) loadFilesInFolder(category->fileURL);
  else if (m_thumbnailCollectionView) m_thumbnailCollectionView->reloadData();
}

// Finds the stored entry behind a row, or an empty string for a group, a location or no row. The
// row's category knows the resolved folder but not whether a token stood for it, so the match goes
// by position among the group's children.
QString ZCKFilesViewController::favoriteEntryForRow(int row) const {
  if (!m_sourceOutlineView || row < 0) return QString();
  ZCKFilesCategory* favoritesRoot = favoritesGroup();
  ZCKFilesCategory* category = categoryForItem(m_sourceOutlineView->itemAtRow(row));
  if (!favoritesRoot || !category) return QString();
  const auto& children = favoritesRoot->subcategories;
  auto found = std::find_if(children.begin(), children.end(), [&](const Ref<ZCKFilesCategory>& c) { return c.get() == category; });
  const QStringList entries = favorites();
  const qsizetype index = found - children.begin();
  // The bound guards against a stored list that has become shorter since the rows were built. The
  // end iterator is ruled out first, as its index names no child.
  return found != children.end() && index < entries.size() ? entries[index] : QString();
}

// ---- Drops of folders on the favourites ---------------------------------------------

QString ZCKFilesViewController::droppedFolder(DraggingInfo& info) {
  // The data is read as a URI list: one URL per line, with lines starting with "#" as comments.
  // The first line that is not a comment decides the answer, and further URLs are ignored.
  const QString list = QString::fromUtf8(info.draggingPasteboard().dataForType(PasteboardTypeFileURL));
  for (const QString& line : list.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
    if (line.startsWith(QLatin1Char('#'))) continue;
    const QUrl url(line.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty()) return QString();
    // Cleaning removes a trailing slash, so validateDrop can compare the path directly with a
    // volume's root.
    return QDir::cleanPath(url.toLocalFile());
  }
  return QString();
}

unsigned ZCKFilesViewController::validateDrop(OutlineView&, DraggingInfo& info, const Value& item, int childIndex) {
  if (childIndex == -1) return DragOperationNone;  // not onto a row
  ZCKFilesCategory* parent = categoryForItem(item);
  ZCKFilesCategory* favoritesRoot = favoritesGroup();
  // The target may be the group itself or one of its entries; a drop among the locations matches
  // neither.
  const bool inFavorites =
      parent && favoritesRoot &&
      (parent == favoritesRoot || std::any_of(favoritesRoot->subcategories.begin(), favoritesRoot->subcategories.end(),
                                              [&](const Ref<ZCKFilesCategory>& c) { return c.get() == parent; }));
  if (!inFavorites) return DragOperationNone;
  const QString folder = droppedFolder(info);
  const QFileInfo file(folder);
  // A plain folder: not a file, and not a volume's root.
  if (folder.isEmpty() || !file.isDir() || QStorageInfo(folder).rootPath() == folder) return DragOperationNone;
  return DragOperationCopy;
}

bool ZCKFilesViewController::acceptDrop(OutlineView& outline, DraggingInfo& info, const Value& item, int childIndex) {
  // The checks are run again, so an entry is not stored on the strength of an earlier validateDrop
  // call.
  if (validateDrop(outline, info, item, childIndex) == DragOperationNone) return false;
  QStringList entries = favorites();
  entries << droppedFolder(info);  // at the end, wherever it was dropped
  ValueArray values;
  for (const QString& entry : entries) values.push_back(Value(entry));
  UserDefaults::standardUserDefaults().setObjectForKey(Value(makeArray(std::move(values))), ZCKFilesViewFavoritesKey);
  // The group object stays and just its children are replaced. The outline has to be reloaded at
  // once, because its rows still stand for the old children, and is then expanded so that the new
  // entry shows.
  loadSubcategoriesForFavoritesInCategory(favoritesGroup());
  m_sourceOutlineView->reloadData();
  m_sourceOutlineView->expandItem(Value(favoritesGroup()));
  return true;
}

// ---- Context menu -------------------------------------------------------------------

void ZCKFilesViewController::revealInFinder(Object*) {
  if (!m_sourceOutlineView) return;
  // Goes by the clicked row, which may differ from the selected one when the context menu is
  // opened.
  ZCKFilesCategory* category = categoryForItem(m_sourceOutlineView->itemAtRow(m_sourceOutlineView->clickedRow()));
  if (category && !category->isRoot) Workspace::openURL(QUrl::fromLocalFile(category->fileURL));
}

void ZCKFilesViewController::removeFromFavorites(Object*) {
  if (!m_sourceOutlineView) return;
  const QString entry = favoriteEntryForRow(m_sourceOutlineView->clickedRow());
  // An empty entry means the row is not a favourite, and "--" marks a built-in one. Neither is
  // removed; validateMenuItem applies the same test to the menu item.
  if (entry.isEmpty() || entry.startsWith(QLatin1String("--"))) return;
  QStringList entries = favorites();
  // A folder dropped more than once has several equal entries, and this takes them all out.
  entries.removeAll(entry);
  ValueArray values;
  for (const QString& e : entries) values.push_back(Value(e));
  UserDefaults::standardUserDefaults().setObjectForKey(Value(makeArray(std::move(values))), ZCKFilesViewFavoritesKey);
  loadSubcategoriesForFavoritesInCategory(favoritesGroup());
  m_sourceOutlineView->reloadData();
  m_sourceOutlineView->expandItem(Value(favoritesGroup()));
}

bool ZCKFilesViewController::validateMenuItem(const MenuItem& item) const {
  const int row = m_sourceOutlineView ? m_sourceOutlineView->clickedRow() : -1;
  // A click outside the rows disables both items of the menu.
  if (row < 0) return false;
  const QString& action = item.actionName();
  if (action == QLatin1String("revealInFinder:")) return categoryForItem(m_sourceOutlineView->itemAtRow(row)) != nullptr;
  if (action == QLatin1String("removeFromFavorites:")) {
    const QString entry = favoriteEntryForRow(row);
    return !entry.isEmpty() && !entry.startsWith(QLatin1String("--"));
  }
  return false;
}

bool ZCKFilesViewController::validateUserInterfaceItem(const QString& action, Object* item) {
  // Menu items get the check by row; other controls are enabled without one.
  if (auto* menuItem = dynamic_cast<MenuItem*>(item)) return validateMenuItem(*menuItem);
  (void)action;
  return true;
}

// ---- The grid -----------------------------------------------------------------------

void ZCKFilesViewController::loadFilesInFolder(const QString& folder) {
  // Cleaned so that the label and goUp start from a plain path: "/data/pics/" becomes
  // "/data/pics".
  m_selectedFolder = QDir::cleanPath(folder);
  if (TextField* label = folderLabel()) label->setStringValue(lastComponent(m_selectedFolder));
  std::vector<ZCKFileDescriptor> files;
  const QDir dir(m_selectedFolder);
  // Hidden entries and what subfolders hold are not listed; folders are, like files.
  const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::NoSort);
  files.reserve(size_t(entries.size()));
  for (const QFileInfo& info : entries) {
    if (info.isHidden()) continue;
    ZCKFileDescriptor descriptor;
    descriptor.url = info.absoluteFilePath();
    descriptor.name = info.fileName();
    descriptor.localizedName = descriptor.name;
    // The fields are filled as in ZCKFileDescriptor::forFile, but from the listing's own QFileInfo
    // instead of a second one made from the path. A field added there is needed here too.
    descriptor.type = typeIdentifierForFile(descriptor.url, info.isDir());
    descriptor.modifiedDate = info.lastModified();
    files.push_back(std::move(descriptor));
  }
  // Sorted before it is stored, so the grid finds the files in their final order when it asks for
  // items by index.
  sortFiles(files);
  m_selectedCollection = std::move(files);
  // Thumbnails still wanted by the previous folder are dropped before the reload makes new
  // requests. After the reload, the same call would cancel the new ones as well.
  m_thumbnails->loader().cancelAll();
  if (!m_thumbnailCollectionView) return;
  m_thumbnailCollectionView->reloadData();
  // An empty folder has no item 0 to scroll to.
  if (!m_selectedCollection.empty()) m_thumbnailCollectionView->scrollToItem({0, 0});
}

// The sorts are stable, so ties keep the order they came in. Files sorted by name and then by date
// stay in name order where their dates are equal. A mode other than the three leaves the files as
// they are.
void ZCKFilesViewController::sortFiles(std::vector<ZCKFileDescriptor>& files) const {
  if (m_sortMode == SortByDate) {
    std::stable_sort(files.begin(), files.end(), ZCKFileDescriptor::sortFilesByDate);
    return;
  }
  if (m_sortMode == SortByName) std::stable_sort(files.begin(), files.end(), ZCKFileDescriptor::sortFilesByName);
  else if (m_sortMode == SortByType) std::stable_sort(files.begin(), files.end(), ZCKFileDescriptor::sortFilesByType);
}

void ZCKFilesViewController::setSortMode(int32_t mode) {
  // Choosing the current mode again does nothing, which spares the grid a reload.
  if (m_sortMode == mode) return;
  m_sortMode = mode;
  applyNewSortMode();
}

void ZCKFilesViewController::applyNewSortMode() {
  // Starts from the order now shown instead of listing the folder again, so files added since then
  // do not appear.
  std::vector<ZCKFileDescriptor> files = m_selectedCollection;
  sortFiles(files);
  m_selectedCollection = std::move(files);
  // Keeps the menu in step when the mode is set by code and not through the menu.
  if (m_sortPopUp) m_sortPopUp->selectItemAtIndex(m_sortMode);
  if (m_thumbnailCollectionView) m_thumbnailCollectionView->reloadData();
}

void ZCKFilesViewController::sortByName(Object*) { setSortMode(SortByName); }
void ZCKFilesViewController::sortByDate(Object*) { setSortMode(SortByDate); }
void ZCKFilesViewController::sortByType(Object*) { setSortMode(SortByType); }

void ZCKFilesViewController::zoomThumbnail(Object* sender) {
  auto* control = dynamic_cast<Control*>(sender);
  if (!control) return;
  m_thumbnailScale = control->doubleValue();
  // Ends in updateItemSize, which applies the new scale to the current grid width and reloads if
  // the item size has changed.
  viewWillLayout();
}

void ZCKFilesViewController::goUp(Object*) {
  if (m_selectedFolder.isEmpty()) return;
  QDir parent(m_selectedFolder);
  // cdUp fails at the root, so going up from "/" leaves the grid as it is. The selection in the
  // source list is not touched, and may then name a folder other than the one shown.
  if (!parent.cdUp()) return;
  loadFilesInFolder(parent.absolutePath());
}

void ZCKFilesViewController::photosItemDoubleClick(Object* sender) {
  auto* item = dynamic_cast<CollectionViewItem*>(sender);
  if (!item || !m_thumbnailCollectionView) return;
  // The sender is an item and carries no index, so its position is found by comparing it with the
  // visible items.
  for (const ItemIndexPath& path : m_thumbnailCollectionView->indexPathsForVisibleItems()) {
    if (m_thumbnailCollectionView->itemAtIndexPath(path) != item) continue;
    if (path.item < 0 || size_t(path.item) >= m_selectedCollection.size()) return;
    // Copied, not referenced: loadFilesInFolder replaces m_selectedCollection, and a reference
    // into it would dangle.
    const QString url = m_selectedCollection[size_t(path.item)].url;
    // The disk is asked again instead of the descriptor, so a folder deleted since the listing is
    // not opened. A double click on a file does nothing.
    if (QFileInfo(url).isDir()) loadFilesInFolder(url);
    return;
  }
}

int ZCKFilesViewController::numberOfItemsInSection(CollectionView&, int) { return int(m_selectedCollection.size()); }

Ref<CollectionViewItem> ZCKFilesViewController::itemForThumbnailAtIndexPath(ItemIndexPath path) {
  return m_thumbnailCollectionView ? itemForIndexPath(*m_thumbnailCollectionView, path) : nullptr;
}

Ref<CollectionViewItem> ZCKFilesViewController::itemForIndexPath(CollectionView& view, ItemIndexPath path) {
  Ref<CollectionViewItem> item = view.makeItemWithIdentifier(ThumbnailIdentifier, path);
  auto* fileItem = dynamic_cast<ZCKPhotosCollectionViewItem*>(item.get());
  // An index outside the current files yields an item with nothing filled in, instead of a read
  // past the vector's end.
  if (!fileItem || path.item < 0 || size_t(path.item) >= m_selectedCollection.size()) return item;
  const ZCKFileDescriptor& file = m_selectedCollection[size_t(path.item)];
  fileItem->view();
  fileItem->setRepresentedObject(Value(file.url));
  fileItem->textField()->setStringValue(file.localizedName);
  // The icon of the file's kind is at hand for both branches: fill receives it with the picture's
  // path, and the other branch shows it as the image.
  RasterImage* icon = iconForKind(file);
  if (!file.isFolder() && ZVImage::isImageURL(file.url)) {
    m_thumbnails->fill(*fileItem, file.url, icon);
  } else {
    // The item may have served a picture before. Its pending request is cancelled, or that
    // thumbnail could arrive later and cover the icon. A value of 0 means no request, since the
    // loader's tokens start at 1.
    if (fileItem->thumbnailRequest) m_thumbnails->loader().cancel(fileItem->thumbnailRequest);
    fileItem->thumbnailRequest = 0;
    fileItem->shownPath = file.url;
    fileItem->imageView()->setImage(icon);
  }
  return item;
}

bool ZCKFilesViewController::canDragItems(CollectionView&, const ItemIndexPathSet& paths, Event&) {
  // The first dragged file decides.
  if (paths.empty()) return false;
  // A drag that begins with a folder, or a file that is not a picture, is refused whatever else is
  // selected.
  const int index = paths.begin()->item;
  return index >= 0 && size_t(index) < m_selectedCollection.size() && !m_selectedCollection[size_t(index)].isFolder() &&
         ZVImage::isImageURL(m_selectedCollection[size_t(index)].url);
}

bool ZCKFilesViewController::writeItemsToPasteboard(CollectionView&, const ItemIndexPathSet& paths, Pasteboard& pasteboard) {
  QStringList urls;
  // Each valid path becomes an encoded file URL, so a space in a name is written as "%20". The
  // kinds are not checked again: if the first dragged item is a picture, folders selected with it
  // are written too.
  for (const ItemIndexPath& path : paths)
    if (path.item >= 0 && size_t(path.item) < m_selectedCollection.size())
      urls << QString::fromUtf8(QUrl::fromLocalFile(m_selectedCollection[size_t(path.item)].url).toEncoded());
  // Tested before clearContents, so a drag with nothing to offer leaves the pasteboard as it was.
  if (urls.isEmpty()) return false;
  pasteboard.clearContents();
  // Lines of a URI list end in CR LF, the last one included; droppedFolder splits at the same
  // characters.
  return pasteboard.setString(urls.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), PasteboardTypeFileURL);
}

Ref<RasterImage> ZCKFilesViewController::draggingImageForItems(CollectionView& view, const ItemIndexPathSet& paths, Event&,
                                                               Point* hotSpot) {
  if (paths.empty()) return nullptr;
  // One picture stands for the whole drag: that of the first path, if its item exists and has an
  // image.
  auto* item = dynamic_cast<ZCKPhotosCollectionViewItem*>(view.itemAtIndexPath(*paths.begin()));
  RasterImage* picture = item ? item->imageView()->image() : nullptr;
  if (!picture) return nullptr;
  // A centre of 64 with the default side of 128 gives a square starting at the origin. A picture
  // of 200 by 100 becomes 128 by 64, with its hot spot at 64, 32.
  const Rect frame = draggedPictureFrame(picture->size(), {64, 64});
  // A new image takes the representations, so that setSize does not change the size of the picture
  // in the grid.
  Ref<RasterImage> image = make<RasterImage>();
  for (const Ref<RasterImageRep>& rep : picture->representations()) image->addRepresentation(rep.get());
  image->setSize(frame.size);
  if (hotSpot) *hotSpot = {frame.size.width / 2, frame.size.height / 2};
  return image;
}

}  // namespace vg
