// The files browser: favourites (defaults, drops of folders, removal through the context
// menu), the listed folder (hidden files left out, sorting, double clicks into folders,
// the back button), drags of pictures, and a folder of 10,000 pictures listed lazily.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QFileInfo>
#include <QFont>
#include <QMimeData>
#include <QTest>
#include <QTreeView>
#include <QThread>
#include <QWindow>
#include <gtest/gtest.h>

#include "BrowserFixtures.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Containers/SplitView.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"
#include "Platform/UI/Windows/Window.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/GridThumbnails.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ZCKFilesViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ZCKPhotosCollectionViewItem.h"

namespace vg {
namespace {

using test::pngOf;
using test::TemporaryHome;
using test::writeFile;

// Hosts the controller's view in a real window and turns rows and grid items into pixel positions,
// so the tests drive it with genuine Qt events. The constructor creates the controller and waits
// for its first folder, so a test must have its home folder and files in place before making one
// of these.
struct FilesWindow {
  Ref<ZCKFilesViewController> controller;
  Ref<Window> window = Window::create(makeRect(100, 100, 300, 840), WindowStyleTitled);

  FilesWindow() {
    // Cleared before the controller exists, so that favourites stored by an earlier test cannot
    // take the place of the defaults.
    UserDefaults::standardUserDefaults().removeObjectForKey(ZCKFilesViewFavoritesKey);
    controller = ZCKFilesViewController::create();
    View* view = controller->view();
    view->setFrame(window->contentView()->bounds());
    window->contentView()->addSubview(view);
    window->makeKeyAndOrderFront();
    // Events are sent by pixel position, so the window has to be on screen before rows and items
    // are asked for their places.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
    // Ends as soon as a folder is chosen, after at most 3000 ms, so the tests begin with a current
    // folder.
    RunLoop::runUntil([&] { return !controller->selectedFolder().isEmpty(); }, 3000);
  }
  ~FilesWindow() { window->close(); }

  QTreeView* tree() const { return controller->sourceOutlineView()->treeView(); }
  // Counts rows as they are shown: children of a collapsed group are skipped. With Favorites open
  // and holding the three defaults, row 0 is the group, rows 1 to 3 are its folders and row 4 is
  // the collapsed Locations group.
  QRect rowRect(int row) const {
    QModelIndex i = tree()->model()->index(0, 0, {});
    for (int r = 0; r < row; ++r) i = tree()->indexBelow(i);
    return tree()->visualRect(i);
  }
  QStringList favoriteNames() const {
    QStringList list;
    for (const Ref<ZCKFilesCategory>& c : controller->categories()[0]->subcategories) list << c->name;
    return list;
  }
  // Keeps the order of the controller's collection, which is what the sorting checks compare.
  QStringList listed() const {
    QStringList list;
    for (const ZCKFileDescriptor& f : controller->selectedCollection()) list << f.name;
    return list;
  }
  // Window coordinates count y from the bottom while Qt counts from the top, hence the
  // subtraction: with a content height of 840, a point at y 800 becomes pixel row 40.
  QPoint windowPixel(View* view, Point inView) const {
    const Point base = view->convertPointToView(inView, nullptr);
    return QPoint(int(base.x), int(window->contentView()->bounds().size.height - base.y));
  }
  QPoint itemPixel(int item) const {
    const Rect f = controller->thumbnailCollectionView()->frameForItemAtIndexPath({0, item});
    return windowPixel(controller->thumbnailCollectionView(), {f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2});
  }
  // Drops file URLs on the source list at a point of its tree; answers whether taken.
  bool drop(const QString& path, QPoint inTree, bool perform) {
    // Living on the stack is enough, as sendEvent delivers each event before it returns.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // The events go to the window's widget rather than to the tree, so the point must be in that
    // widget's coordinates.
    const QPoint at = tree()->viewport()->mapTo(window->widget(), inTree);
    // A drop is announced by an enter event first, as in a real drag; without perform, the answer
    // to this event alone is the result.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window->widget(), &enter);
    if (!perform) return enter.isAccepted() && enter.dropAction() != Qt::IgnoreAction;
    QDropEvent dropEvent(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window->widget(), &dropEvent);
    // Both conditions count: an accepted event whose action was set to ignore is still a refusal.
    return dropEvent.isAccepted() && dropEvent.dropAction() != Qt::IgnoreAction;
  }
  // A right click on a row: the menu as validated for it.
  Menu* contextMenu(int row) {
    // A negative row means no row: the click lands 5 pixels from the left edge and just above the
    // bottom of the viewport.
    const QPoint at = row >= 0 ? rowRect(row).center() : QPoint(5, tree()->viewport()->height() - 3);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree()->viewport(), &event);
    Menu* menu = controller->sourceOutlineView()->menu();
    // Hidden at once so the pop-up does not stay open over the window during later clicks; the
    // items of the returned menu can still be examined. A null menu skips this.
    if (QMenu* shown = menu ? menu->qMenu() : nullptr) shown->hide();
    return menu;
  }
};

TEST(FilesBrowser, FavoritesDefaultToHomePicturesAndDownloadsAndTheFirstIsListed) {
  TemporaryHome home;
  ASSERT_TRUE(writeFile(home.path() + "/.secret", "hidden"));
  // Shows that the order ignores case: "page.png" belongs between "Downloads" and "Pictures",
  // while comparing character codes would put it after both.
  ASSERT_TRUE(writeFile(home.path() + "/page.png", pngOf(Qt::red, {20, 20})));
  // Lies one level down, so it must be missing from the home listing and appear only once
  // "Pictures" is chosen.
  ASSERT_TRUE(writeFile(home.pictures() + "/inside.png", pngOf(Qt::red, {20, 20})));
  FilesWindow w;
  ZCKFilesViewController& c = *w.controller;
  ASSERT_EQ(c.categories().size(), 2u);
  EXPECT_EQ(c.categories()[0]->name, "Favorites");
  EXPECT_EQ(c.categories()[1]->name, "Locations");
  // The home favourite goes by its folder's own name, which differs from run to run with a
  // temporary home, so it is computed.
  EXPECT_EQ(w.favoriteNames(), QStringList({QDir(home.path()).dirName(), "Pictures", "Downloads"}));
  const ArrayPtr stored = UserDefaults::standardUserDefaults().arrayForKey(ZCKFilesViewFavoritesKey);
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->size(), 3u);
  // Default favourites are stored as markers, not as paths; a folder added by the user is stored
  // by its path, as the next test checks.
  EXPECT_EQ((*stored)[0].string(), "--home--");
  EXPECT_EQ((*stored)[2].string(), "--downloads--");
  // The root file system is always a location.
  bool root = false;
  // Other volumes depend on the machine, so it is enough that one of them is the root.
  for (const Ref<ZCKFilesCategory>& volume : c.categories()[1]->subcategories) root = root || volume->fileURL == "/";
  EXPECT_TRUE(root);

  // Group rows: bold gray titles without an icon; folder rows: their names.
  const QModelIndex group = w.tree()->model()->index(0, 0, {});
  EXPECT_TRUE(w.tree()->model()->data(group, Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(w.tree()->model()->data(group, Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
  EXPECT_FALSE(w.tree()->model()->data(group, Qt::DecorationRole).isValid());
  EXPECT_EQ(w.tree()->model()->data(w.tree()->model()->index(1, 0, group), Qt::DisplayRole).toString(), "Pictures");

  OutlineView* outline = c.sourceOutlineView();
  // The outline knows its items by the category's pointer wrapped in a Value, so the same object
  // has to be passed, not an equal one.
  EXPECT_TRUE(outline->isItemExpanded(Value(c.categories()[0].get())));
  EXPECT_FALSE(outline->isItemExpanded(Value(c.categories()[1].get())));
  // Row 0 is the Favorites group itself, so the first favourite is row 1.
  EXPECT_EQ(outline->selectedRow(), 1);
  EXPECT_EQ(c.selectedFolder(), QDir::cleanPath(home.path()));
  EXPECT_EQ(c.folderLabel()->stringValue(), QDir(home.path()).dirName());
  // Hidden files and what folders hold are not listed; folders are, like files.
  EXPECT_EQ(w.listed(), QStringList({"Downloads", "page.png", "Pictures"}));

  // Choosing "Pictures" lists it; its thumbnail arrives in place of the icon.
  QTest::mouseClick(w.tree()->viewport(), Qt::LeftButton, {}, w.rowRect(2).center());
  EXPECT_EQ(w.listed(), QStringList({"inside.png"}));
  // The listing is there right after the click, but the thumbnail is loaded asynchronously and
  // needs the run loop to turn.
  ASSERT_TRUE(RunLoop::runUntil([&] { return c.thumbnails().kept(home.pictures() + "/inside.png") != nullptr; }, 5000));
  auto* item = dynamic_cast<ZCKPhotosCollectionViewItem*>(c.thumbnailCollectionView()->itemAtIndexPath({0, 0}));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->imageView()->image(), c.thumbnails().kept(home.pictures() + "/inside.png"));
  const QImage shot = w.window->widget()->grab().toImage();
  // The picture is only for looking at; no check depends on it.
  shot.save(QString::fromStdString(testing::TempDir()) + "files-browser.png");
}

TEST(FilesBrowser, DroppedFoldersJoinTheFavoritesAtTheEndAndOnlyAddedOnesCanBeRemoved) {
  TemporaryHome home;
  QDir(home.path()).mkpath("Comics/Scans");
  ASSERT_TRUE(writeFile(home.path() + "/Comics/cover.png", pngOf(Qt::red, {20, 20})));
  FilesWindow w;
  const QRect first = w.rowRect(1), second = w.rowRect(2);
  // The last pixel line still inside the first favourite. An item view reads a drop near a row's
  // edge as between rows, and one at the centre as onto the row.
  const QPoint between(first.center().x(), first.bottom());

  // Files, drops onto a row, and drops among the locations are refused.
  EXPECT_FALSE(w.drop(home.path() + "/Comics/cover.png", between, true));
  EXPECT_FALSE(w.drop(home.path() + "/Comics", second.center(), true));
  EXPECT_FALSE(w.drop(home.path() + "/Comics", w.rowRect(5).center() + QPoint(0, w.rowRect(5).height() / 2 - 1), true));
  // The refused drops must also leave the list as it was, not merely answer no.
  EXPECT_EQ(w.favoriteNames().size(), 3);
  // A folder dropped between the first two favourites goes to the end.
  EXPECT_TRUE(w.drop(home.path() + "/Comics", between, true));
  EXPECT_EQ(w.favoriteNames(), QStringList({QDir(home.path()).dirName(), "Pictures", "Downloads", "Comics"}));
  ArrayPtr stored = UserDefaults::standardUserDefaults().arrayForKey(ZCKFilesViewFavoritesKey);
  ASSERT_EQ(stored->size(), 4u);
  EXPECT_EQ((*stored)[3].string(), QDir::cleanPath(home.path() + "/Comics"));

  // The context menu: removal only for added favourites; showing for any category row.
  Menu* menu = w.contextMenu(1);
  ASSERT_NE(menu, nullptr);
  // Fetched once and reused below: each later right click validates these same item objects again,
  // so their enabled state follows the row clicked last.
  MenuItem* reveal = menu->itemAtIndex(0);
  MenuItem* remove = menu->itemAtIndex(1);
  EXPECT_TRUE(reveal->isEnabled());
  EXPECT_FALSE(remove->isEnabled());  // home
  w.contextMenu(0);
  EXPECT_FALSE(remove->isEnabled());  // the group
  // Row 4 is now "Comics", after the group and the three defaults. This must be the last right
  // click before the removal, which acts on the clicked row.
  w.contextMenu(4);
  EXPECT_TRUE(remove->isEnabled());
  EXPECT_TRUE(remove->performAction());
  EXPECT_EQ(w.favoriteNames(), QStringList({QDir(home.path()).dirName(), "Pictures", "Downloads"}));
  EXPECT_EQ(UserDefaults::standardUserDefaults().arrayForKey(ZCKFilesViewFavoritesKey)->size(), 3u);
}

TEST(FilesBrowser, SortsOpensFoldersGoesUpAndDragsOnlyPictures) {
  TemporaryHome home;
  const QString folder = home.path() + "/Art";
  // The pair tells numeric from plain text order: by number 2 comes before 10, by characters "1"
  // comes before "2".
  ASSERT_TRUE(writeFile(folder + "/Image 10.png", pngOf(Qt::red, {30, 20})));
  QThread::msleep(20);
  ASSERT_TRUE(writeFile(folder + "/Image 2.png", pngOf(Qt::green, {30, 20})));
  ASSERT_TRUE(writeFile(folder + "/notes.txt", "words"));
  QDir(folder).mkpath("Inner");
  ASSERT_TRUE(writeFile(folder + "/Inner/deep.png", pngOf(Qt::blue, {30, 20})));
  {
    // A modification time a day ahead makes this file the newest whatever the file system's time
    // resolution. The file has to be open for setFileTime to work.
    QFile newest(folder + "/Image 2.png");
    ASSERT_TRUE(newest.open(QIODevice::ReadWrite));
    newest.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime);
  }
  FilesWindow w;
  ZCKFilesViewController& c = *w.controller;
  // Goes straight to the folder without a row in the source list; the listing is complete on
  // return.
  c.loadFilesInFolder(folder);
  EXPECT_EQ(w.listed(), QStringList({"Image 2.png", "Image 10.png", "Inner", "notes.txt"}));
  c.sortPopUp()->userChoseItemAtIndex(1);
  EXPECT_EQ(c.sortMode(), ZCKFilesViewController::SortByDate);
  // Only the first place is certain, because the other entries were made within moments of each
  // other.
  EXPECT_EQ(w.listed().front(), "Image 2.png");
  c.sortPopUp()->userChoseItemAtIndex(2);
  EXPECT_EQ(w.listed(), QStringList({"Inner", "Image 2.png", "Image 10.png", "notes.txt"}));  // folder, png, text
  c.sortPopUp()->userChoseItemAtIndex(0);
  EXPECT_EQ(w.listed(), QStringList({"Image 2.png", "Image 10.png", "Inner", "notes.txt"}));

  // Dragging: a picture goes as its file URL; a text file cannot be dragged.
  QWindow* qt = w.window->widget()->windowHandle();
  // Moves 30 pixels both ways, well past Qt's usual drag threshold, and returns the file URL left
  // on the drag pasteboard, or an empty string if no drag began.
  auto drag = [&](int item) {
    // Without this, the refused drag of the text file would still find the URL of the picture
    // dragged before it.
    Pasteboard::dragPasteboard()->clearContents();
    QTest::mousePress(qt, Qt::LeftButton, {}, w.itemPixel(item));
    QTest::mouseMove(qt, w.itemPixel(item) + QPoint(30, 30));
    QTest::mouseRelease(qt, Qt::LeftButton, {}, w.itemPixel(item) + QPoint(30, 30));
    return QString::fromUtf8(Pasteboard::dragPasteboard()->dataForType(PasteboardTypeFileURL)).trimmed();
  };
  EXPECT_EQ(drag(1), QString::fromUtf8(QUrl::fromLocalFile(folder + "/Image 10.png").toEncoded()));
  // A null QString compares equal to an empty one, so this matches a pasteboard without a file
  // URL.
  EXPECT_EQ(drag(3), QString());

  // A double click on a folder lists it; back goes up; a double click on a file does nothing.
  auto doubleClick = [&](int item) {  // two clicks in a row, as a user's double click
    QTest::mouseClick(qt, Qt::LeftButton, {}, w.itemPixel(item));
    QTest::mouseClick(qt, Qt::LeftButton, {}, w.itemPixel(item));
  };
  doubleClick(2);
  EXPECT_EQ(c.selectedFolder(), QDir::cleanPath(folder + "/Inner"));
  EXPECT_EQ(w.listed(), QStringList({"deep.png"}));
  Button* back = c.headerView()->backButton();
  QTest::mouseClick(qt, Qt::LeftButton, {}, w.windowPixel(back, {back->bounds().size.width / 2, back->bounds().size.height / 2}));
  EXPECT_EQ(c.selectedFolder(), QDir::cleanPath(folder));
  // Lets the double-click interval run out, so the click on the back button cannot pair with the
  // first click of the next double click.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  doubleClick(3);
  EXPECT_EQ(c.selectedFolder(), QDir::cleanPath(folder));
  EXPECT_EQ(w.listed().size(), 4);
}

TEST(FilesBrowser, AFolderOfTenThousandPicturesListsLazily) {
  TemporaryHome home;
  const QString folder = home.path() + "/Many";
  const QByteArray png = pngOf(Qt::red, {8, 8});
  // The picture is encoded once and the same bytes are written each time, which keeps the setup
  // quick.
  for (int i = 0; i < 10000; ++i) ASSERT_TRUE(writeFile(folder + QString("/p%1.png").arg(i), png));
  FilesWindow w;
  ZCKFilesViewController& c = *w.controller;
  c.loadFilesInFolder(folder);
  ASSERT_EQ(c.selectedCollection().size(), 10000u);
  EXPECT_EQ(c.selectedCollection()[1].name, "p1.png");  // numeric order: p0, p1, p2 ... p10
  const size_t visible = c.thumbnailCollectionView()->indexPathsForVisibleItems().size();
  EXPECT_GT(visible, 0u);
  // A generous limit for a window 300 by 840; what matters is that it does not grow with the
  // 10,000 files.
  EXPECT_LT(visible, 40u);
  // Thumbnails may be queued only for items in view; queuing the whole folder would leave
  // thousands pending here.
  EXPECT_LE(c.thumbnails().loader().pendingCount(), visible);
  // Allows up to 8 item objects beyond the visible ones, so a few may be held in reserve but not
  // one for each file.
  EXPECT_LE(c.thumbnailCollectionView()->instantiatedItemCount(), int(visible) + 8);
}

}  // namespace
}  // namespace vg
