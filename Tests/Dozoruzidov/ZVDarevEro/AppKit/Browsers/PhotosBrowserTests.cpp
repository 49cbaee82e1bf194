// The photos browser over a pictures folder standing in for the photo library: its
// source list, the album grid newest first, drags that promise copies of the photos,
// library changes, and the interface shown when there is no library to read.
#include <QApplication>
#include <QFileInfo>
#include <QTest>
#include <QTreeView>
#include <QWindow>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "BrowserFixtures.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UnifiedLog.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/UI/Application/Workspace.h"
#include "Platform/UI/Containers/TabView.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"
#include "Platform/UI/Windows/Window.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/DesktopThumbnails.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/GridThumbnails.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ZCKPhotosCollectionViewItem.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ZCKPhotosViewController.h"

namespace vg {
namespace {

using test::jpegTakenAt;
using test::pngOf;
using test::TemporaryHome;
using test::writeFile;

// Shows the controller for a given library folder in a window of its own and maps rows and grid
// items to pixels for synthetic clicks. The constructor returns once the window is exposed and
// does not wait for photos, so a test has to call waitForGrid before relying on the grid.
struct PhotosWindow {
  Ref<ZCKPhotosViewController> controller;
  Ref<Window> window = Window::create(makeRect(100, 100, 300, 640), WindowStyleTitled);

  explicit PhotosWindow(const QString& library) : controller(ZCKPhotosViewController::createWithLibraryFolder(library)) {
    View* view = controller->view();
    view->setFrame(window->contentView()->bounds());
    window->contentView()->addSubview(view);
    window->makeKeyAndOrderFront();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
  }
  ~PhotosWindow() { window->close(); }

  // Usable only with a readable library: without one the controller has no source list and
  // sourceOutlineView() is null.
  QTreeView* tree() const { return controller->sourceOutlineView()->treeView(); }
  // Steps through the rows as shown, so children of a collapsed group have no row of their own
  // until it is expanded.
  QRect rowRect(int row) const {
    QModelIndex i = tree()->model()->index(0, 0, {});
    for (int r = 0; r < row; ++r) i = tree()->indexBelow(i);
    return tree()->visualRect(i);
  }
  void clickRow(int row, Qt::KeyboardModifiers modifiers = {}) const {
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, modifiers, rowRect(row).center());
  }
  // A point of the grid (flipped) in the window's pixels.
  QPoint gridPixel(Point inGrid) const {
    // The conversion yields window coordinates with y counted from the bottom, and Qt wants it
    // from the top: with a content height of 640, y 600 becomes pixel row 40.
    const Point base = controller->thumbnailCollectionView()->convertPointToView(inGrid, nullptr);
    return QPoint(int(base.x), int(window->contentView()->bounds().size.height - base.y));
  }
  QPoint itemPixel(int item) const {
    const Rect f = controller->thumbnailCollectionView()->frameForItemAtIndexPath({0, item});
    return gridPixel({f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2});
  }
  // Waits for the fetch to end and for the exact count, and answers false after 5 seconds. The
  // count is what tells a new list from the old one, so it only works as a signal when the two
  // differ in size, as in going from 4 photos to 1.
  bool waitForGrid(size_t count) const {
    return RunLoop::runUntil([&] { return !controller->isFetching() && controller->selectedCollection().size() == count; }, 5000);
  }
};

QStringList names(const std::vector<PhotoAsset>& assets) {
  QStringList list;
  for (const PhotoAsset& a : assets) list << a.originalFilename();
  return list;
}

// Names only the direct children; nested albums need a call on their parent.
QStringList childNames(const ZCKPhotosCategory& category) {
  QStringList list;
  for (const Ref<ZCKPhotosCategory>& c : category.subcategories) list << c->name;
  return list;
}

// Returns void because the ASSERT macros need it; a failed write ends this function, not the test
// that called it. The three JPEGs carry different capture times, so their order does not depend on
// when the files were written.
void makeLibrary(const QString& root) {
  ASSERT_TRUE(writeFile(root + "/old.jpg", jpegTakenAt(Qt::red, {400, 300}, "2015:01:01 12:00:00")));
  ASSERT_TRUE(writeFile(root + "/Trips/new.jpg", jpegTakenAt(Qt::green, {300, 400}, "2023:06:01 12:00:00")));
  // Given no capture time, unlike the others, and expected ahead of them in the grid. It is also
  // the only picture three times as wide as it is high.
  ASSERT_TRUE(writeFile(root + "/Trips/Alps/wide.png", pngOf(Qt::blue, {600, 200})));
  ASSERT_TRUE(writeFile(root + "/Family/mid.jpg", jpegTakenAt(Qt::yellow, {200, 200}, "2019:03:03 12:00:00")));
}

TEST(PhotosBrowser, CollectionsThisDesktopLacksAreNotWarnedAbout) {
  TemporaryHome home;
  makeLibrary(home.pictures());
  QStringList warnings;
  // Collects the entries not marked DEBUG or TRACE, so routine messages may still be logged
  // without failing the test.
  UnifiedLog::setCaptureSink([&](const LogEntry& e) {
    if (!e.text.startsWith(QStringLiteral("DEBUG")) && !e.text.startsWith(QStringLiteral("TRACE"))) warnings << e.text;
  });
  // No favourites, no selfies and no screenshots folder here.
  const auto collections = ZCKPhotosViewController::loadSubcategoriesForCollectionsInCategory(home.pictures());
  const auto mediaTypes = ZCKPhotosViewController::loadSubcategoriesForMediaTypesInCategory(home.pictures());
  // The sink refers to the local list, so it must be gone before the list is destroyed; removing
  // it here also keeps the checks below out of the capture.
  UnifiedLog::setCaptureSink(nullptr);
  // "All Photos" and "Recents" here and "Panoramas" below are the entries that need no special
  // folder; the test of the source list checks their names.
  EXPECT_EQ(collections.size(), 2u);
  EXPECT_EQ(mediaTypes.size(), 1u);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

TEST(PhotosBrowser, StartsOnAllPhotosNewestFirstWithAlbumsNestedAndGroupsUnselectable) {
  TemporaryHome home;
  makeLibrary(home.pictures());
  PhotosWindow w(home.pictures());
  ASSERT_TRUE(w.controller->isAuthorized());
  // Four photos means that the subfolders are read too, down to Trips/Alps.
  ASSERT_TRUE(w.waitForGrid(4));
  ZCKPhotosViewController& c = *w.controller;

  ASSERT_EQ(c.categories().size(), 4u);
  EXPECT_EQ(c.categories()[0]->name, "Collections");
  EXPECT_EQ(childNames(*c.categories()[0]), QStringList({"All Photos", "Recents"}));
  // No screenshots folder and nothing that marks selfies: only panoramas.
  RunLoop::runUntil([&] { return !c.categories()[3]->subcategories.empty(); }, 5000);
  EXPECT_EQ(childNames(*c.categories()[1]), QStringList({"Panoramas"}));
  // A group without entries keeps its place, so the albums are at index 3 either way.
  EXPECT_TRUE(c.categories()[2]->subcategories.empty());
  EXPECT_EQ(childNames(*c.categories()[3]), QStringList({"Family", "Trips"}));
  // Index 1 is "Trips", as "Family" sorts before it.
  EXPECT_EQ(childNames(*c.categories()[3]->subcategories[1]), QStringList({"Alps"}));

  OutlineView* outline = c.sourceOutlineView();
  EXPECT_TRUE(outline->isItemExpanded(Value(c.categories()[0].get())));
  EXPECT_FALSE(outline->isItemExpanded(Value(c.categories()[3].get())));
  EXPECT_EQ(outline->selectedRow(), 1);
  // The undated picture leads, then the capture years run 2023, 2019, 2015.
  EXPECT_EQ(names(c.selectedCollection()), QStringList({"wide.png", "new.jpg", "mid.jpg", "old.jpg"}));
  EXPECT_EQ(c.thumbnailCollectionView()->numberOfItemsInSection(0), 4);

  // A click on a group row selects nothing; a click on an album shows its photos.
  w.clickRow(0);
  // The selection stays on "All Photos" rather than being cleared.
  EXPECT_EQ(outline->selectedRow(), 1);
  // Has to come before rowForItem: an album has a row only while its group is open.
  outline->expandItem(Value(c.categories()[3].get()));
  const int trips = outline->rowForItem(Value(c.categories()[3]->subcategories[1].get()));
  ASSERT_GT(trips, 0);
  EXPECT_TRUE(outline->treeView()->model()->flags(outline->treeView()->indexAt(w.rowRect(trips).center())) & Qt::ItemIsSelectable);
  w.clickRow(trips);
  ASSERT_TRUE(w.waitForGrid(1));
  // An album shows only its own photos: "wide.png" lies in the nested "Alps" and is left out.
  EXPECT_EQ(names(c.selectedCollection()), QStringList({"new.jpg"}));

  // Thumbnails arrive off the main thread, upright and at most 250 pixels.
  ASSERT_TRUE(RunLoop::runUntil(
      [&] {
        // The cast gives null for a missing item as well, so the condition simply keeps waiting
        // until both the item and its image exist.
        auto* item = dynamic_cast<ZCKPhotosCollectionViewItem*>(c.thumbnailCollectionView()->itemAtIndexPath({0, 0}));
        return item && item->imageView()->image();
      },
      5000));
  auto* item = dynamic_cast<ZCKPhotosCollectionViewItem*>(c.thumbnailCollectionView()->itemAtIndexPath({0, 0}));
  EXPECT_EQ(item->textField()->stringValue(), "new.jpg");
  EXPECT_EQ(item->imageView()->image()->size().height, 250);
  // The photo is 300 by 400; bringing its height to 250 gives a width of 300 * 250 / 400 = 187.5.
  // The tolerance covers rounding to whole pixels.
  EXPECT_NEAR(item->imageView()->image()->size().width, 187.5, 1);

  // A double click on a photo does nothing.
  QTest::mouseDClick(w.window->widget()->windowHandle(), Qt::LeftButton, {}, w.itemPixel(0));
  EXPECT_EQ(names(c.selectedCollection()), QStringList({"new.jpg"}));

  const QImage shot = w.window->widget()->grab().toImage();
  shot.save(QString::fromStdString(testing::TempDir()) + "photos-browser.png");
}

TEST(PhotosBrowser, ZoomsWithTheSliderAndFollowsLibraryChangesOfTheShownAlbum) {
  TemporaryHome home;
  makeLibrary(home.pictures());
  PhotosWindow w(home.pictures());
  ASSERT_TRUE(w.waitForGrid(4));
  ZCKPhotosViewController& c = *w.controller;
  // The item width is a share of the enclosing view's width less 20. If that view is 300 wide, the
  // starting scale of 0.42 gives 280 * 0.42 = 117.6.
  const double usable = c.thumbnailCollectionView()->superview()->bounds().size.width - 20;
  EXPECT_NEAR(c.thumbnailCollectionView()->layout().itemSize.width, usable * 0.42, 1e-6);

  c.zoomSlider()->setDoubleValue(0.9);
  // The action is sent by hand, standing in for the user's movement of the knob.
  c.zoomSlider()->sendAction();
  EXPECT_DOUBLE_EQ(c.thumbnailScale(), 0.9);
  EXPECT_NEAR(c.thumbnailCollectionView()->layout().itemSize.width, usable * 0.9, 1e-6);
  // At 0.9 two items side by side would need 1.8 times the usable width, so one column remains.
  EXPECT_EQ(c.thumbnailCollectionView()->layout().columns(), 1);

  // Another program adds a photo to the library: the grid shows it.
  ASSERT_TRUE(writeFile(home.pictures() + "/added.jpg", jpegTakenAt(Qt::cyan, {50, 50}, "2024:01:01 00:00:00")));
  // Nothing asks the controller to reload: the count can go from 4 to 5 only if it notices the
  // change itself.
  ASSERT_TRUE(w.waitForGrid(5));
  // The new photo takes its place by capture time, January 2024, and not at the front for having
  // arrived last.
  EXPECT_EQ(names(c.selectedCollection()), QStringList({"wide.png", "added.jpg", "new.jpg", "mid.jpg", "old.jpg"}));
}

TEST(PhotosBrowser, DraggingPhotosPromisesCopiesUnderTheirOwnNames) {
  TemporaryHome home;
  makeLibrary(home.pictures());
  PhotosWindow w(home.pictures());
  ASSERT_TRUE(w.waitForGrid(4));
  ZCKPhotosViewController& c = *w.controller;
  QWindow* qt = w.window->widget()->windowHandle();
  QTest::mouseClick(qt, Qt::LeftButton, {}, w.itemPixel(0));
  QTest::mouseClick(qt, Qt::LeftButton, Qt::ShiftModifier, w.itemPixel(1));
  // Shift adds single items and not a range: item 2 stays unselected, which makes the count 3 and
  // not 4.
  QTest::mouseClick(qt, Qt::LeftButton, Qt::ShiftModifier, w.itemPixel(3));
  ASSERT_EQ(c.thumbnailCollectionView()->selectionIndexPaths().size(), 3u);
  Pasteboard::dragPasteboard()->clearContents();
  // Pressing on an item that is already selected must drag the whole selection instead of reducing
  // it to this one.
  QTest::mousePress(qt, Qt::LeftButton, {}, w.itemPixel(1));
  QTest::mouseMove(qt, w.itemPixel(1) + QPoint(30, 40));
  QTest::mouseRelease(qt, Qt::LeftButton, {}, w.itemPixel(1) + QPoint(30, 40));

  // The drop reads the promised files: copies, named after the photos.
  const QString list = QString::fromUtf8(Pasteboard::dragPasteboard()->dataForType(PasteboardTypeFileURL));
  QStringList files;
  // The pasteboard holds one URL per line, separated by CR LF; empty parts are dropped so a
  // closing separator adds no entry.
  for (const QString& line : list.split("\r\n", Qt::SkipEmptyParts)) files << QUrl(line).toLocalFile();
  ASSERT_EQ(files.size(), 3);
  QStringList fileNames;
  for (const QString& file : files) fileNames << QFileInfo(file).fileName();
  // The files come in grid order, with the unselected "mid.jpg" missing.
  EXPECT_EQ(fileNames, QStringList({"wide.png", "new.jpg", "old.jpg"}));
  for (const QString& file : files) {
    // The paths handed over must lie outside the library, so that whoever receives the drop never
    // gets hold of the originals.
    EXPECT_FALSE(file.startsWith(home.pictures()));
    // Finds the original by the copy's file name, since the subfolder is not part of the promised
    // name.
    QFile copy(file), original(home.pictures() + (file.endsWith("wide.png") ? "/Trips/Alps/wide.png"
                                                   : file.endsWith("new.jpg") ? "/Trips/new.jpg" : "/old.jpg"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    // Byte for byte the same, so the photo is copied as a file and not encoded again.
    EXPECT_EQ(copy.readAll(), original.readAll());
  }
  EXPECT_TRUE(QFileInfo::exists(home.pictures() + "/old.jpg"));  // the library keeps its photos
}

// Links planted in the desktop's thumbnail cache: an entry linked to a file of the user's
// and one linked to a pipe are replaced by the new thumbnails, never written through;
// a size folder linked elsewhere is neither entered, filled nor made private. The
// thumbnails show all the same.
TEST(PhotosBrowser, LinksPlantedInTheThumbnailCacheAreReplacedOrLeftNeverWrittenThrough) {
  TemporaryHome home;
  ASSERT_TRUE(writeFile(home.pictures() + "/a.png", pngOf(Qt::red, {400, 300})));
  ASSERT_TRUE(writeFile(home.pictures() + "/b.png", pngOf(Qt::blue, {400, 300})));
  const QString notes = home.path() + "/notes.txt";
  ASSERT_TRUE(writeFile(notes, "the user's own words"));
  // Readable by others on purpose: if permissions were changed through the link, the lost read bit
  // would show below.
  ASSERT_TRUE(QFile::setPermissions(notes, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
  const QString pipe = home.path() + "/pipe";
  // Opening a pipe for writing blocks while nobody reads it, so following this link could also
  // hang the thumbnail work.
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
  const QString toNotes = desktopThumbnailPath(home.pictures() + "/a.png", 250);
  const QString toPipe = desktopThumbnailPath(home.pictures() + "/b.png", 250);
  // Both entries belong to the same size folder, so creating it once serves both links.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(toNotes).path()));
  // QFile::link takes the target first and the name of the link second.
  ASSERT_TRUE(QFile::link(notes, toNotes));
  ASSERT_TRUE(QFile::link(pipe, toPipe));
  auto thumbnailsShown = [](PhotosWindow& w, int count) {
    return RunLoop::runUntil(
        [&] {
          // Starts over with each turn of the run loop and succeeds only when all the items have
          // an image at the same time.
          for (int i = 0; i < count; ++i) {
            auto* item = dynamic_cast<ZCKPhotosCollectionViewItem*>(w.controller->thumbnailCollectionView()->itemAtIndexPath({0, i}));
            if (!item || !item->imageView()->image()) return false;
          }
          return true;
        },
        5000);
  };
  {
    // The inner block closes the window before the files on disk are examined.
    PhotosWindow w(home.pictures());
    ASSERT_TRUE(w.waitForGrid(2));
    ASSERT_TRUE(thumbnailsShown(w, 2));
  }
  QFile kept(notes);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "the user's own words");
  EXPECT_EQ(QFileInfo(notes).permissions() & QFile::ReadOther, QFile::ReadOther);
  struct stat status;
  // lstat looks at the entry itself and does not follow links, so it can tell a real file from a
  // link to one.
  ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  for (const QString& entry : {toNotes, toPipe}) {
    ASSERT_EQ(::lstat(QFile::encodeName(entry).constData(), &status), 0);
    // The planted links are gone and regular files stand under their names.
    EXPECT_TRUE(S_ISREG(status.st_mode)) << entry.toStdString();
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // The cache entry is larger than the 250 pixels asked for: the desktop's "large" size is 256,
    // and 400 by 300 fitted into it gives 300 * 256 / 400 = 192 for the height.
    EXPECT_EQ(QImage(entry).size(), QSize(256, 192));
  }

  // "large" itself a link to an open folder: nothing goes there and it stays open.
  const QString shared = home.path() + "/shared";
  ASSERT_TRUE(QDir().mkpath(shared));
  // Open to others for the same reason as the notes above: narrowing the permissions through the
  // link would be visible.
  ASSERT_TRUE(QFile::setPermissions(shared, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
  // The real size folder, with the thumbnails of the first run, has to go before a link can take
  // its name.
  ASSERT_TRUE(QDir(QFileInfo(toNotes).path()).removeRecursively());
  ASSERT_TRUE(QFile::link(shared, QFileInfo(toNotes).path()));
  {
    PhotosWindow w(home.pictures());
    ASSERT_TRUE(w.waitForGrid(2));
    // The images must appear although this size folder cannot be used for storing them.
    ASSERT_TRUE(thumbnailsShown(w, 2));
  }
  // Hidden and system entries are included so that temporary files, pipes and broken links would
  // be found as well.
  EXPECT_TRUE(QDir(shared).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
  EXPECT_EQ(QFileInfo(shared).permissions() & QFile::ReadOther, QFile::ReadOther);
  EXPECT_TRUE(QFileInfo(QFileInfo(toNotes).path()).isSymLink());
}

TEST(PhotosBrowser, WithoutAReadableLibraryShowsTheNoPhotosInterfaceAndReadsNothing) {
  TemporaryHome home;
  PhotosWindow w(home.path() + "/No Such Pictures");
  EXPECT_FALSE(w.controller->isAuthorized());
  EXPECT_EQ(w.controller->sourceOutlineView(), nullptr);
  // Without a queue no background reading can have been started.
  EXPECT_EQ(w.controller->backgroundQueue(), nullptr);
  Button* button = nullptr;
  for (const Ref<View>& view : w.controller->view()->subviews())
    if (auto* b = dynamic_cast<Button*>(view.get())) button = b;
  ASSERT_NE(button, nullptr);
  QUrl opened;
  // Takes the URL in place of the desktop, so no file manager opens during the test; returning
  // true reports it as handled.
  Workspace::setOpenHandler([&](const QUrl& url) {
    opened = url;
    return true;
  });
  // The button's centre in window coordinates, with y counted from the bottom; the click below
  // turns it over for Qt.
  const Point centre = button->convertPointToView({button->bounds().size.width / 2, button->bounds().size.height / 2}, nullptr);
  QTest::mouseClick(w.window->widget()->windowHandle(), Qt::LeftButton, {},
                    QPoint(int(centre.x), int(w.window->contentView()->bounds().size.height - centre.y)));
  // Removed before the local URL it writes to goes out of scope.
  Workspace::setOpenHandler(nullptr);
  EXPECT_EQ(opened, QUrl::fromLocalFile(QDir::homePath()));
}

// The no-photos message asks the user to make the folder and open the tab again: doing
// so shows the library.
TEST(PhotosBrowser, AFolderMadeWhileTheTabIsAwayIsReadWhenTheTabShowsAgain) {
  TemporaryHome home;
  const QString library = home.path() + "/Later Pictures";
  // The folder does not exist yet, so the controller starts with the no-photos message. The view
  // goes into a tab view here, because the test depends on it being hidden and shown again.
  auto controller = ZCKPhotosViewController::createWithLibraryFolder(library);
  Ref<Window> window = Window::create(makeRect(100, 100, 300, 640), WindowStyleTitled);
  Ref<TabView> tabs = TabView::create(window->contentView()->bounds());
  window->contentView()->addSubview(tabs.get());
  Ref<View> other = View::create(makeRect(0, 0, 10, 10));
  tabs->addTabViewItem(TabViewItem::create(Value(QStringLiteral("Photos")), QStringLiteral("Photos"), controller->view()).get());
  tabs->addTabViewItem(TabViewItem::create(Value(QStringLiteral("Other")), QStringLiteral("Other"), other.get()).get());
  window->makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
  ASSERT_FALSE(controller->isAuthorized());

  // The order matters: the folder is made while the other tab is in front, so it is the return to
  // the first tab that has to trigger the new attempt.
  tabs->selectTabViewItemAtIndex(1);
  ASSERT_TRUE(writeFile(library + "/cat.png", pngOf(Qt::red, {40, 30})));
  tabs->selectTabViewItemAtIndex(0);
  EXPECT_TRUE(controller->isAuthorized());
  ASSERT_NE(controller->sourceOutlineView(), nullptr);
  EXPECT_EQ(controller->view()->subviews().size(), 2u);  // the split view and the zoom slider, no message left
  // The fetch begins only once the library is found, so the grid has to be waited for as with any
  // new controller.
  EXPECT_TRUE(RunLoop::runUntil([&] { return !controller->isFetching() && controller->selectedCollection().size() == 1; }, 5000));
  EXPECT_EQ(names(controller->selectedCollection()), QStringList({"cat.png"}));
  window->close();
}

}  // namespace
}  // namespace vg
