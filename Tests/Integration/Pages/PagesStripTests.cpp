// The pages strip of the program's document window: items follow the pages and the
// selected page, a page dragged within the strip moves (one undo step), a page dragged
// into another document's strip is copied there with its pictures, and the saved
// document holds the result. Drags start with the mouse on the strip; drops come to
// the strip's collection view as the window's drop routing hands them over.
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "Integration/Application/DocumentWindowFixture.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Pages/ZCKPagesCollectionViewAppKitController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Pages/ZCKPagesCollectionViewAppKitItem.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Pages/ZCKPagesDraggablePageData.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageFile.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/KeyedArchiver.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/Storage/WorkingStorage.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKPageCleaningOperation.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Containers/ScrollView.h"
#include "Platform/UI/Controls/ImageView.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"
#include "Platform/UI/Views/ClipView.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/CraftedPackage.h"
#include "Support/FileOpenWatch.h"
#include "Support/ImageFixtures.h"

namespace vg {
namespace {

// A drop as the window hands it to the view under the pointer.
class StripDrop : public DraggingInfo {
 public:
  StripDrop(View* source, Point at) : m_source(source), m_at(at) {}
  Pasteboard& draggingPasteboard() override { return *m_pasteboard; }
  Point draggingLocation() const override { return m_at; }
  unsigned draggingSourceOperationMask() const override { return DragOperationEvery; }
  View* draggingSource() const override { return m_source.lock().get(); }

 private:
  WeakRef<View> m_source;
  Point m_at;
  Ref<Pasteboard> m_pasteboard = Pasteboard::dragPasteboard();
};

class PagesStripTest : public test::DocumentWindowFixture {
 protected:
  void SetUp() override {
    DocumentWindowFixture::SetUp();
    m_delegate->installMainMenu();
  }
  // A new document's window hides the strip when it first appears; View > Show or Hide
  // Pages shows it.
  ZKAWindowController* openWindow() {
    ZKAWindowController* c = m_delegate->newDocument();
    c->window()->makeKeyWindow();
    EXPECT_TRUE(test::finishDeferredWork());
    SplitViewItem* item = c->documentSplitViewController()->splitViewItems().front().get();
    EXPECT_TRUE(item->isCollapsed());
    MenuItem* show = test::menuItemWithAction(Menu::mainMenu(), QStringLiteral("toggleSidebar:"));
    EXPECT_TRUE(show);
    EXPECT_TRUE(Application::shared().sendAction(QStringLiteral("toggleSidebar:"), nullptr, show));
    EXPECT_FALSE(item->isCollapsed());
    RunLoop::runFor(0);
    EXPECT_NEAR(strip(c)->view()->frame().size.width, 152, 1);
    return c;
  }
  static ZCKPagesCollectionViewAppKitController* strip(ZKAWindowController* c) { return c->pagesController(); }
  static CollectionView* grid(ZKAWindowController* c) { return strip(c)->collectionView(); }
  static std::vector<Page*> pagesOf(ZKAWindowController* c) {
    std::vector<Page*> list;
    for (const Ref<Page>& page : c->zkaDocument()->comic()->pages()) list.push_back(page.get());
    return list;
  }
  static void send(const char* action) {
    EXPECT_TRUE(Application::shared().sendAction(QString::fromLatin1(action), nullptr, nullptr)) << action;
    RunLoop::runFor(0);
  }
  // A point of the strip's grid (flipped) in the window's widget pixels.
  static QPoint pixel(ZKAWindowController* c, Point inGrid) {
    const Point base = grid(c)->convertPointToView(inGrid, nullptr);
    return {int(std::lround(base.x)), int(std::lround(c->window()->widget()->height() - base.y))};
  }
  static Point middleOf(ZKAWindowController* c, int item) {
    const Rect f = grid(c)->frameForItemAtIndexPath({0, item});
    return makePoint(f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2);
  }
  // Presses on the item and moves away: the strip writes the drag pasteboard.
  static void dragOut(ZKAWindowController* c, int item) {
    c->window()->makeKeyWindow();
    EXPECT_TRUE(RunLoop::runUntil([c] { return !grid(c)->isAnimatingScroll(); }, 5000));
    Pasteboard::dragPasteboard()->clearContents();
    QWindow* qt = c->window()->widget()->windowHandle();
    const Point from = middleOf(c, item);
    QTest::mousePress(qt, Qt::LeftButton, {}, pixel(c, from));
    QTest::mouseMove(qt, pixel(c, makePoint(from.x, from.y + 30)));
    QTest::mouseRelease(qt, Qt::LeftButton, {}, pixel(c, makePoint(from.x, from.y + 30)));
  }
  // Drops the drag pasteboard on the target's strip at a grid point; whether it was taken.
  static bool dropOn(ZKAWindowController* target, View* source, Point inGrid) {
    StripDrop drop(source, grid(target)->convertPointToView(inGrid, nullptr));
    if (grid(target)->draggingEntered(drop) == DragOperationNone) return false;
    const bool taken = grid(target)->performDragOperation(drop);
    grid(target)->concludeDragOperation(&drop);
    RunLoop::runFor(0);
    return taken;
  }
  // The gap above the item (item == count: below the last).
  static Point gapBefore(ZKAWindowController* c, int item) {
    const CollectionFlowLayout& layout = grid(c)->layout();
    const double y = layout.sectionInsetTop + item * (layout.itemSize.height + layout.minimumLineSpacing) -
                     layout.minimumLineSpacing / 2;
    return makePoint(40, y);
  }
};

TEST_F(PagesStripTest, ItemsFollowThePagesTheSelectionAndTheMasterPage) {
  ZKAWindowController* c = openWindow();
  ZCKDocumentViewController* dvc = c->documentViewController();
  send("addNewPage:");
  send("addNewPage:");
  ASSERT_TRUE(test::finishDeferredWork());
  ASSERT_EQ(pagesOf(c).size(), 3u);
  EXPECT_EQ(strip(c)->documentViewController(), dvc);
  EXPECT_EQ(grid(c)->numberOfItemsInSection(0), 3);
  // Items as wide as the strip less the insets, 71/76 as high.
  const double width = grid(c)->bounds().size.width;
  const Size item = grid(c)->frameForItemAtIndexPath({0, 0}).size;
  EXPECT_EQ(item, ZCKPagesCollectionViewAppKitController::itemSizeForWidth(width, 8, 8));
  struct SizeCase {
    double width;
    Size item;
  } sizes[] = {{152, {136, 127}}, {100, {84, 78}}, {16, {1, 1}}};
  for (const SizeCase& s : sizes) EXPECT_EQ(ZCKPagesCollectionViewAppKitController::itemSizeForWidth(s.width, 8, 8), s.item) << s.width;

  // The third page, added last, is selected; its item shows number 3.
  EXPECT_EQ(grid(c)->selectionIndexPaths(), (ItemIndexPathSet{{0, 2}}));
  auto* third = dynamic_cast<ZCKPagesCollectionViewAppKitItem*>(grid(c)->itemAtIndexPath({0, 2}));
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->textField()->stringValue(), QStringLiteral("3"));
  EXPECT_TRUE(third->isSelected());
  // A click on the first item selects the first page.
  QTest::mouseClick(c->window()->widget()->windowHandle(), Qt::LeftButton, {}, pixel(c, middleOf(c, 0)));
  RunLoop::runFor(0);
  EXPECT_EQ(dvc->selectedPage(), pagesOf(c)[0]);
  EXPECT_EQ(grid(c)->selectionIndexPaths(), (ItemIndexPathSet{{0, 0}}));
  ASSERT_NE(grid(c)->itemAtIndexPath({0, 2}), nullptr);
  EXPECT_FALSE(grid(c)->itemAtIndexPath({0, 2})->isSelected());
  // A page chosen elsewhere (the canvas, a menu) selects its item.
  dvc->selectPage(pagesOf(c)[1]);
  EXPECT_EQ(dvc->selectedPage(), pagesOf(c)[1]);
  EXPECT_EQ(grid(c)->selectionIndexPaths(), (ItemIndexPathSet{{0, 1}}));

  // The context menu of an item offers the page commands, which reach the document.
  Ref<Event> press = Event::mouseEvent(EventType::RightMouseDown, grid(c)->convertPointToView(middleOf(c, 1), nullptr), 0,
                                       c->window(), 1, Event::currentTimestamp());
  Menu* menu = grid(c)->menuForEvent(*press);
  ASSERT_NE(menu, nullptr);
  QStringList actions;
  for (const Ref<MenuItem>& entry : menu->items()) actions << entry->actionName();
  EXPECT_EQ(actions, (QStringList{"addNewPage:", "duplicatePage:", "deletePage:"}));

  // Thumbnails: a page's new picture (as the page cleaning makes it) reloads its item alone.
  auto cleaned = [&](size_t index, Size size) {
    Ref<ZVImage> picture = ZVImage::createWithCGSize(size);
    picture->lockFocus();
    picture->unlockFocus();
    pagesOf(c)[index]->setThumbnail(picture);
    auto info = makeDictionary({{ZCKPageKey, Value(Ref<Object>(pagesOf(c)[index]))}});
    NotificationCenter::defaultCenter().postNotificationName(ZCKPageCleanedNotification, c->zkaDocument()->comic(), info);
  };
  cleaned(0, makeSize(60, 80));
  auto* first = dynamic_cast<ZCKPagesCollectionViewAppKitItem*>(grid(c)->itemAtIndexPath({0, 0}));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->imageView()->image(), nullptr);
  EXPECT_EQ(first->imageView()->image()->size(), makeSize(60, 80));
  const int conversions = strip(c)->thumbnailConversions();
  cleaned(2, makeSize(40, 50));
  EXPECT_EQ(strip(c)->thumbnailConversions(), conversions + 1);
  EXPECT_EQ(grid(c)->itemAtIndexPath({0, 0}), first);  // not reloaded
  // Shown again, an item takes the picture already made.
  grid(c)->reloadData();
  EXPECT_EQ(strip(c)->thumbnailConversions(), conversions + 1);
  // A notice for a page of no document here is ignored.
  Ref<Page> stranger = make<Page>();
  auto info = makeDictionary({{ZCKPageKey, Value(Ref<Object>(stranger))}});
  NotificationCenter::defaultCenter().postNotificationName(ZCKPageCleanedNotification, nullptr, info);
  EXPECT_EQ(strip(c)->thumbnailConversions(), conversions + 1);

  // While the master page is edited the strip shows it alone, as "M"; no page drops on it.
  send("editMasterPage:");
  ASSERT_TRUE(dvc->editingMasterPage());
  EXPECT_EQ(grid(c)->numberOfItemsInSection(0), 1);
  auto* master = dynamic_cast<ZCKPagesCollectionViewAppKitItem*>(grid(c)->itemAtIndexPath({0, 0}));
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->textField()->stringValue(), QStringLiteral("M"));
  send("editMasterPage:");
  EXPECT_EQ(grid(c)->numberOfItemsInSection(0), 3);
  dvc->selectPage(pagesOf(c)[1]);
  RunLoop::runFor(200);

  QImage shot = c->window()->widget()->grab().toImage();
  shot.save(QString::fromStdString(testing::TempDir()) + QStringLiteral("pages-strip.png"));
  // The selected item's rounded background is the accent colour, an unselected one clear.
  const Rect selected = grid(c)->frameForItemAtIndexPath({0, 1});
  const QPoint corner = pixel(c, makePoint(selected.origin.x + 3, selected.origin.y + selected.size.height / 2));
  EXPECT_EQ(QColor(shot.pixel(corner)), QColor(0, 122, 255));
}

// Page 2's thumbnail follows its edits: a caption or a shape inserted from the Insert
// menu reaches the strip once the cleaning timer ticks, and the saved thumbnail; once
// deleted with the Delete key, or undone, a save shows the page without it, in the
// strip, in the package and in the page read back from it.
TEST_F(PagesStripTest, PageTwosThumbnailFollowsInsertsDeletionsAndUndoIntoTheSave) {
  UserDefaults::standardUserDefaults().setObjectForKey(Value(true), QStringLiteral("NewDocumentSaveAsPackage"));
  ZKAWindowController* c = openWindow();
  ZKADocument* doc = c->zkaDocument();
  ASSERT_TRUE(doc->pageCleaningIsEnabled());
  ASSERT_TRUE(RunLoop::runUntil([&] { return bool(doc->comic()->masterPage()->thumbnail()); }, 10000));
  send("addNewPage:");
  ASSERT_TRUE(test::finishDeferredWork());
  Page* two = pagesOf(c).at(1);
  ASSERT_EQ(c->documentViewController()->selectedPage(), two);
  const QString path = m_folder.file(QStringLiteral("Thumbnails.comicdoc"));
  const QString savedThumbnail = path + QStringLiteral("/Thumbnails/Page-002.jpg");
  c->setSavePathChooser([path] { return path; });
  auto save = [&] {
    send("saveDocument:");
    doc->waitForSaveToFinish();
    EXPECT_FALSE(doc->isDocumentEdited());
  };
  save();
  ASSERT_TRUE(QFileInfo(path).isDir());

  std::vector<Page*> announced;
  Ref<Object> token = NotificationCenter::defaultCenter().addObserverForName(
      ZCKPageCleanedNotification, doc->comic(),
      [&](const Notification& note) { announced.push_back(note.userInfo()->get(ZCKPageKey).asRef<Page>().get()); });
  // The share of painted (not white) pixels where the inserted element lies, in a
  // picture of page 2.
  Rect where;
  auto paintOver = [&](const QImage& picture) {
    const double s = picture.width() / doc->comic()->pageRect().size.width;
    const QRect box = QRectF(where.origin.x * s, where.origin.y * s, where.size.width * s, where.size.height * s).toAlignedRect();
    int painted = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) {
        const QRgb p = picture.pixel(x, y);
        painted += std::min({qRed(p), qGreen(p), qBlue(p)}) < 200;
      }
    return double(painted) / (box.width() * box.height());
  };
  auto stripPicture = [&] {
    auto* item = dynamic_cast<ZCKPagesCollectionViewAppKitItem*>(grid(c)->itemAtIndexPath({0, 1}));
    EXPECT_TRUE(item && item->imageView()->image());
    return item && item->imageView()->image() ? item->imageView()->image()->bitmapImage()->image() : QImage();
  };
  // Inserted from the Insert menu; the next tick of the timer renders the page.
  auto insertAndTick = [&](const char* action) {
    MenuItem* insert = test::menuItemWithAction(Menu::mainMenu(), QString::fromLatin1(action));
    ASSERT_TRUE(insert) << action;
    ASSERT_TRUE(insert->performAction());
    RunLoop::runFor(0);
    ASSERT_EQ(two->elements().size(), 1u) << action;
    where = two->elements().front()->extent();
    announced.clear();
    doc->pageCleaningTimer()->setFireDate(Date::now());
    ASSERT_TRUE(RunLoop::runUntil([&] { return std::count(announced.begin(), announced.end(), two) > 0; }, 20000));
    EXPECT_GT(paintOver(stripPicture()), 0.02) << action;
  };
  auto expectBlankAfterSave = [&](const char* what) {
    announced.clear();
    save();
    EXPECT_EQ(announced, std::vector<Page*>{two}) << what;
    EXPECT_LT(paintOver(stripPicture()), 0.002) << what;
    EXPECT_LT(paintOver(QImage(savedThumbnail)), 0.002) << what;
  };
  auto deleteWithTheKey = [&] {
    c->documentViewController()->selectElement(two->elements().front().get(), false);
    QTest::keyClick(c->window()->widget(), Qt::Key_Delete);
    RunLoop::runFor(0);
    ASSERT_TRUE(two->elements().empty());
  };

  insertAndTick("insertCaption:");
  save();
  EXPECT_GT(paintOver(QImage(savedThumbnail)), 0.02);
  deleteWithTheKey();
  expectBlankAfterSave("caption deleted");

  insertAndTick("insertShape:");
  deleteWithTheKey();
  expectBlankAfterSave("shape deleted");

  insertAndTick("insertShape:");
  send("undo:");
  ASSERT_TRUE(two->elements().empty());
  expectBlankAfterSave("shape undone");
  auto reopened = make<ZKADocument>();
  ASSERT_TRUE(reopened->readFromPath(path, ZCKDocumentUTIType));
  ASSERT_TRUE(reopened->comic()->pages().at(1)->thumbnail());
  EXPECT_LT(paintOver(QImage::fromData(reopened->comic()->pages().at(1)->thumbnail()->PNGRepresentation())), 0.002);
  reopened->close();
  NotificationCenter::defaultCenter().removeObserver(token.get());
}

TEST_F(PagesStripTest, DraggingPageThreeAbovePageOneReordersAsOneUndoStep) {
  ZKAWindowController* c = openWindow();
  send("addNewPage:");
  send("addNewPage:");
  ASSERT_TRUE(test::finishDeferredWork());
  const std::vector<Page*> before = pagesOf(c);
  ASSERT_EQ(before.size(), 3u);
  UndoManager* undo = c->zkaDocument()->undoManager();
  undo->removeAllActions();

  dragOut(c, 2);
  ASSERT_FALSE(Pasteboard::dragPasteboard()->dataForType(ZCKDraggablePageDataUTI).isEmpty());
  // Over the gap above page 1 the marker is the strip's bar across its width.
  StripDrop over(grid(c), grid(c)->convertPointToView(gapBefore(c, 0), nullptr));
  EXPECT_EQ(grid(c)->draggingUpdated(over), unsigned(DragOperationMove));
  ASSERT_NE(grid(c)->gapIndicator(), nullptr);
  EXPECT_EQ(grid(c)->gapIndicator()->frame(), makeRect(0, 0, grid(c)->bounds().size.width, 3));
  grid(c)->draggingExited(&over);

  ASSERT_TRUE(dropOn(c, grid(c), gapBefore(c, 0)));
  EXPECT_EQ(pagesOf(c), (std::vector<Page*>{before[2], before[0], before[1]}));
  EXPECT_EQ(c->documentViewController()->selectedPage(), before[2]);
  EXPECT_EQ(grid(c)->selectionIndexPaths(), (ItemIndexPathSet{{0, 0}}));
  // Page numbers follow: the moved page is number 1 now.
  auto* firstItem = dynamic_cast<ZCKPagesCollectionViewAppKitItem*>(grid(c)->itemAtIndexPath({0, 0}));
  ASSERT_NE(firstItem, nullptr);
  EXPECT_EQ(firstItem->textField()->stringValue(), QStringLiteral("1"));
  EXPECT_EQ(firstItem->representedObject().object(), before[2]);
  // One undo step back to the old order.
  ASSERT_TRUE(undo->canUndo());
  undo->undo();
  EXPECT_EQ(pagesOf(c), before);
  EXPECT_FALSE(undo->canUndo());

  // Page 1 of three to the gap before page 3: it becomes the second page; to the gaps
  // beside itself: nothing changes and nothing is recorded.
  struct MoveCase {
    int from, gap;
    std::vector<int> order;
  } moves[] = {{0, 2, {1, 0, 2}}, {0, 0, {0, 1, 2}}, {0, 1, {0, 1, 2}}, {1, 3, {0, 2, 1}}};
  for (const MoveCase& m : moves) {
    undo->removeAllActions();
    const std::vector<Page*> start = pagesOf(c);
    // Written as the strip writes a dragged page.
    ASSERT_TRUE(ZCKPagesDraggablePageData::initWithPage(start[size_t(m.from)], {0, m.from})->writeToPasteboard(*Pasteboard::dragPasteboard()));
    ASSERT_TRUE(dropOn(c, grid(c), gapBefore(c, m.gap))) << m.from << " to " << m.gap;
    std::vector<Page*> expected;
    for (int i : m.order) expected.push_back(start[size_t(i)]);
    EXPECT_EQ(pagesOf(c), expected) << m.from << " to " << m.gap;
    EXPECT_EQ(c->documentViewController()->selectedPage(), start[size_t(m.from)]);
    EXPECT_EQ(undo->canUndo(), expected != start) << m.from << " to " << m.gap;
  }
}

// A page dragged from a document package a stranger left, whose index records its
// picture outside the package (a private file): the drop brings neither the page nor
// a record of that picture.
TEST_F(PagesStripTest, APageFromACraftedPackageNamingAPictureOutsideItIsNotAdded) {
  const QString privateFolder = m_folder.file(QStringLiteral("private"));
  ASSERT_TRUE(QDir().mkpath(privateFolder));
  const QString secret = privateFolder + QStringLiteral("/secret.png");
  ASSERT_TRUE(test::writeBytes(secret, test::encodeQImage(test::quadrantImage(40, 30), "PNG")));
  const QString package = m_folder.file(QStringLiteral("Crafted.vignora"));
  const test::CraftedPackage crafted = test::writePackageWithOutsidePicture(package, secret);
  ASSERT_FALSE(crafted.imageID.isEmpty());
  {
    // The page as a strip of another program would write it, its document closed since.
    auto reader = make<ZCKBaseDocument>();
    reader->setReadOnly(true);
    ASSERT_TRUE(reader->readFromPath(package, ZCKDocumentUTIType));
    Pasteboard::dragPasteboard()->clearContents();
    ASSERT_TRUE(ZCKPagesDraggablePageData::initWithPage(reader->comic()->pages().front().get(), {0, 0})
                    ->writeToPasteboard(*Pasteboard::dragPasteboard()));
    reader->close();
  }
  ZKAWindowController* target = openWindow();
  const std::vector<Page*> before = pagesOf(target);
  target->zkaDocument()->undoManager()->removeAllActions();
  test::FileOpenWatch watch({secret});
  ASSERT_TRUE(watch.isWatching(1));
  EXPECT_FALSE(dropOn(target, nullptr, gapBefore(target, 1)));
  ASSERT_TRUE(test::finishDeferredWork());
  EXPECT_EQ(pagesOf(target), before);
  EXPECT_FALSE(target->zkaDocument()->comic()->imageManager()->documentImageFileForID(crafted.imageID));
  EXPECT_FALSE(target->zkaDocument()->undoManager()->canUndo());
  EXPECT_EQ(watch.opened(), 0) << "the private picture was opened";
}

TEST_F(PagesStripTest, APageDraggedIntoAnotherDocumentIsCopiedWithItsPictures) {
  ZKAWindowController* source = openWindow();
  Comic* from = source->zkaDocument()->comic();
  // A picture on the source's page.
  const QString png = m_folder.file(QStringLiteral("quadrants.png"));
  ASSERT_TRUE(test::writeBytes(png, test::encodeQImage(test::quadrantImage(40, 30), "PNG")));
  Ref<ImageHandle> handle = from->imageManager()->trackImageAtLocation(png);
  ASSERT_TRUE(handle);
  Page* sourcePage = pagesOf(source)[0];
  ASSERT_TRUE(from->addImageHandleToPageAtPointResizeImageToFit(handle.get(), sourcePage, makePoint(100, 100), true));
  const size_t sourceElements = sourcePage->elements().size();
  source->zkaDocument()->undoManager()->removeAllActions();

  ZKAWindowController* target = openWindow();
  send("addNewPage:");
  ASSERT_TRUE(test::finishDeferredWork());
  const std::vector<Page*> targetBefore = pagesOf(target);
  UndoManager* undo = target->zkaDocument()->undoManager();
  undo->removeAllActions();

  dragOut(source, 0);
  // Copied, not moved: offered as a copy between the target's two pages.
  StripDrop over(grid(source), grid(target)->convertPointToView(gapBefore(target, 1), nullptr));
  EXPECT_EQ(grid(target)->draggingUpdated(over), unsigned(DragOperationCopy));
  grid(target)->draggingExited(&over);
  ASSERT_TRUE(dropOn(target, grid(source), gapBefore(target, 1)));
  ASSERT_TRUE(test::finishDeferredWork());

  const std::vector<Page*> after = pagesOf(target);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0], targetBefore[0]);
  EXPECT_EQ(after[2], targetBefore[1]);
  Page* copy = after[1];
  EXPECT_NE(copy, sourcePage);
  EXPECT_EQ(copy->elements().size(), sourceElements);
  EXPECT_EQ(target->documentViewController()->selectedPage(), copy);
  EXPECT_EQ(grid(target)->selectionIndexPaths(), (ItemIndexPathSet{{0, 1}}));
  // The picture is the target's own now, in its working folder.
  Image* picture = nullptr;
  for (const Ref<Element>& e : copy->elements())
    if (auto* image = dynamic_cast<Image*>(e.get())) picture = image;
  ASSERT_NE(picture, nullptr);
  ImageManager* targetImages = target->zkaDocument()->comic()->imageManager();
  const QString imageID = picture->imageHandle()->imageID();
  Ref<ImageFile> record = targetImages->documentImageFileForID(imageID);
  ASSERT_TRUE(record);
  const QString copied = targetImages->pathForID(imageID);
  EXPECT_TRUE(copied.startsWith(targetImages->workingImageDir())) << copied.toStdString();
  EXPECT_TRUE(QFileInfo::exists(copied));
  // The source is unchanged.
  EXPECT_EQ(pagesOf(source).size(), 1u);
  EXPECT_EQ(sourcePage->elements().size(), sourceElements);
  EXPECT_EQ(source->zkaDocument()->undoManager()->canUndo(), false);

  // Saved and read back, the copy keeps its picture.
  const QString saved = m_folder.file(QStringLiteral("target.vignora"));
  target->setSavePathChooser([saved] { return saved; });
  ASSERT_TRUE(target->saveDocument());
  auto readBack = make<ZKADocument>();
  ASSERT_TRUE(readBack->readFromPath(saved, ZKADocumentController::typeForContentsOfPath(saved)));
  ASSERT_EQ(readBack->comic()->pages().size(), 3u);
  Image* readPicture = nullptr;
  for (const Ref<Element>& e : readBack->comic()->pages()[1]->elements())
    if (auto* image = dynamic_cast<Image*>(e.get())) readPicture = image;
  ASSERT_NE(readPicture, nullptr);
  EXPECT_TRUE(QFileInfo::exists(readBack->comic()->imageManager()->pathForID(readPicture->imageHandle()->imageID())));
  readBack->close();

  // Undo takes the copy away.
  ASSERT_TRUE(undo->canUndo());
  undo->undo();
  EXPECT_EQ(pagesOf(target), targetBefore);
}

TEST_F(PagesStripTest, StrangersDataAndPagesWhosePicturesCannotComeAreRefused) {
  ZKAWindowController* target = openWindow();
  const size_t pages = pagesOf(target).size();
  Ref<Pasteboard> pasteboard = Pasteboard::dragPasteboard();
  struct Case {
    const char* name;
    QByteArray data;
  } cases[] = {
      {"not an archive", QByteArray("garbage")},
      {"another class", KeyedArchiver::archivedDataWithRootObject(Value(makeDictionary({{"page", Value(1)}})))},
      {"empty", QByteArray()},
  };
  for (const Case& k : cases) {
    pasteboard->clearContents();
    pasteboard->setData(k.data, ZCKDraggablePageDataUTI);
    EXPECT_FALSE(dropOn(target, nullptr, gapBefore(target, 0))) << k.name;
    EXPECT_EQ(pagesOf(target).size(), pages) << k.name;
  }
  // A page whose pictures cannot be brought (its document closed meanwhile, and its
  // working folder gone as at the next start): nothing is added.
  ZKAWindowController* source = openWindow();
  Comic* from = source->zkaDocument()->comic();
  const QString png = m_folder.file(QStringLiteral("gone.png"));
  ASSERT_TRUE(test::writeBytes(png, test::encodeQImage(test::quadrantImage(20, 20), "PNG")));
  Ref<ImageHandle> handle = from->imageManager()->trackImageAtLocation(png);
  ASSERT_TRUE(handle);
  ASSERT_TRUE(from->addImageHandleToPageAtPointResizeImageToFit(handle.get(), pagesOf(source)[0], makePoint(50, 50), true));
  dragOut(source, 0);
  ASSERT_FALSE(Pasteboard::dragPasteboard()->dataForType(ZCKDraggablePageDataUTI).isEmpty());
  source->zkaDocument()->updateChangeCount(DocumentChangeType::Cleared);
  const QString working = source->zkaDocument()->workingStorage();
  source->window()->close();
  RunLoop::runFor(0);
  WorkingStorage::remove(working);
  EXPECT_FALSE(dropOn(target, nullptr, gapBefore(target, 0)));
  EXPECT_EQ(pagesOf(target).size(), pages);
  EXPECT_FALSE(target->zkaDocument()->undoManager()->canUndo());
}

}  // namespace
}  // namespace vg
