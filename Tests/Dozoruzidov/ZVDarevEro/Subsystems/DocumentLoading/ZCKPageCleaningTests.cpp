/*
 * Exercises how a comic document keeps its page thumbnails up to date. A page marked stale waits
 * in the document's dirty list until a timer tick moves it to the cleaning queue, and its finished
 * thumbnail is announced by a notification. The fixture records those notifications, so the tests
 * compare three views of the same state: dirty list, queue and announced pages. Delivery needs a
 * running run loop, hence a wait before the announced pages are checked.
 */
#include <gtest/gtest.h>

#include "../../Model/ComicTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"

namespace vg {
namespace {

// A document of three pages with one shape each, and the pages announced as cleaned.
// The cleaning timer is driven by bringing its next tick forward.
struct CleaningFixture {
  Ref<ZCKBaseDocument> doc = make<ZCKBaseDocument>();
  Ref<Comic> comic = test::newLetterComic();
  std::vector<Page*> cleaned;
  Ref<Object> token;
  bool interacting = false;
  int ticks = 0;  // the times a tick asked whether the user is busy

  CleaningFixture() {
    for (int i = 0; i < 3; ++i) {
      auto page = comic->newPage();
      page->addElement(test::makeShape({100.0 + 20 * i, 100}, {50, 40}).get());
      comic->addPage(page.get());
    }
    // Registered before setComic, because installing the comic already announces its master page
    // and a later observer could miss that.
    token = NotificationCenter::defaultCenter().addObserverForName(
        ZCKPageCleanedNotification, comic.get(), [this](const Notification& note) {
          EXPECT_EQ(note.object(), comic.get());
          cleaned.push_back(note.userInfo()->get(ZCKPageKey).asRef<Page>().get());
        });
    doc->setComic(comic);
    doc->setRespondingToUserInputQuery([this] {
      ++ticks;
      return interacting;
    });
  }
  ~CleaningFixture() {
    // Closing comes first so that pending renders are cancelled; the observer goes next, since its
    // block captures this fixture.
    doc->close();
    NotificationCenter::defaultCenter().removeObserver(token.get());
  }
  Page* page(size_t i) const { return comic->pages()[i].get(); }
  // The count is cumulative since `cleaned` was last cleared, and the queue must be empty as well,
  // so a render still under way keeps the wait going.
  bool waitForCleaned(size_t count) {
    return RunLoop::runUntil([&] { return cleaned.size() >= count && doc->pageCleaningQueue().empty(); }, 10000);
  }
  // The timer's next tick, now; true once it ran past the question whether the user is busy.
  bool tick() {
    // The query counts a tick whether or not the user is busy, so this also returns true for a
    // tick that queues nothing.
    const int before = ticks;
    if (!doc->pageCleaningTimer()) return false;
    doc->pageCleaningTimer()->setFireDate(Date::now());
    return RunLoop::runUntil([&] { return ticks > before; }, 10000);
  }
};

TEST(PageCleaning, InstallingAComicGivesItsMasterPageAThumbnailAtOnce) {
  CleaningFixture f;
  EXPECT_TRUE(f.doc->pageCleaningQueue().empty());  // rendered on the spot
  ASSERT_TRUE(f.waitForCleaned(1));
  EXPECT_EQ(f.cleaned, std::vector<Page*>{f.comic->masterPage()});
  EXPECT_TRUE(f.comic->masterPage()->thumbnail());
}

TEST(PageCleaning, EachTickQueuesOnePageAndPrunesDeletedOnes) {
  CleaningFixture f;
  ASSERT_TRUE(f.waitForCleaned(1));  // the master page's, at installation
  f.cleaned.clear();
  // Dropped so that the thumbnail found at the end can only come from a new render.
  f.comic->masterPage()->setThumbnail(nullptr);
  auto deleted = f.comic->newPage();  // marked, then never part of the comic
  f.doc->markPageAsDirty(deleted.get());
  f.doc->markPageAsDirty(f.page(1));
  f.doc->markPageAsDirty(f.comic->masterPage());
  f.doc->markPageAsDirty(f.page(2));
  f.doc->enablePageCleaning();

  // The marks stand as deleted, page(1), master, page(2). One tick discards the first, queues
  // page(1) and leaves master and page(2), in that order.
  ASSERT_TRUE(f.tick());
  ASSERT_EQ(f.doc->dirtyPages().size(), 2u);  // the deleted page and page 2 are gone
  EXPECT_EQ(f.doc->dirtyPages()[0].get(), f.comic->masterPage());
  ASSERT_TRUE(f.waitForCleaned(1));
  EXPECT_EQ(f.cleaned, std::vector<Page*>{f.page(1)});
  Ref<ZVImage> thumbnail = f.page(1)->thumbnail();
  ASSERT_TRUE(thumbnail);
  // A letter page is 612 points wide, and 612 / 2 = 306.
  EXPECT_EQ(thumbnail->size().width, 306);  // half the letter page
  EXPECT_FALSE(deleted->thumbnail());

  ASSERT_TRUE(f.tick());  // the master page is refreshed like any other
  // Two, because page(1) from the first tick is still in the list.
  ASSERT_TRUE(f.waitForCleaned(2));
  EXPECT_EQ(f.cleaned.back(), f.comic->masterPage());
  EXPECT_TRUE(f.comic->masterPage()->thumbnail());
}

TEST(PageCleaning, NothingIsQueuedWhileTheUserInteracts) {
  CleaningFixture f;
  ASSERT_TRUE(f.waitForCleaned(1));
  f.cleaned.clear();
  f.interacting = true;
  f.doc->markPageAsDirty(f.page(0));
  f.doc->enablePageCleaning();
  ASSERT_TRUE(f.tick());
  EXPECT_TRUE(f.doc->pageCleaningQueue().empty());
  // The mark survives the busy tick, so the next idle one can pick the page up.
  EXPECT_EQ(f.doc->dirtyPages().size(), 1u);
  f.interacting = false;
  ASSERT_TRUE(f.tick());
  EXPECT_TRUE(f.doc->dirtyPages().empty());
  ASSERT_TRUE(f.waitForCleaned(1));
  EXPECT_EQ(f.cleaned, std::vector<Page*>{f.page(0)});
}

TEST(PageCleaning, RequeueingCancelsTheEarlierRenderAndCloseDeliversNothing) {
  CleaningFixture f;
  ASSERT_TRUE(f.waitForCleaned(1));
  f.cleaned.clear();
  f.doc->updateThumbnailForPage(f.page(0));
  // Taken out before the second request replaces it in the queue, so its cancellation can still be
  // checked.
  auto first = f.doc->pageCleaningQueue()[0];
  f.doc->updateThumbnailForPage(f.page(0));
  EXPECT_TRUE(first->isCancelled());
  ASSERT_EQ(f.doc->pageCleaningQueue().size(), 1u);
  ASSERT_TRUE(f.waitForCleaned(1));
  // Keeps the loop turning a little longer, so a late delivery from the cancelled render would
  // show in the count.
  RunLoop::runFor(20);
  EXPECT_EQ(f.cleaned.size(), 1u);  // only the newer image arrives

  f.doc->enablePageCleaning();
  EXPECT_TRUE(f.doc->pageCleaningIsEnabled());
  f.doc->updateThumbnailForPage(f.page(2));
  auto pending = f.doc->pageCleaningQueue()[0];
  // The fixture's destructor closes the document again, so close() has to tolerate a second call.
  f.doc->close();
  EXPECT_FALSE(f.doc->pageCleaningIsEnabled());
  EXPECT_TRUE(pending->isCancelled());
  RunLoop::runFor(50);
  EXPECT_EQ(f.cleaned.size(), 1u);
  EXPECT_FALSE(f.page(2)->thumbnail());
}

TEST(PageCleaning, CleanPageRendersAtOnceAndDeliversOnTheNextPass) {
  CleaningFixture f;
  ASSERT_TRUE(f.waitForCleaned(1));
  f.cleaned.clear();
  f.doc->markPageAsDirty(f.page(2));
  f.doc->cleanPage(f.page(2));
  EXPECT_TRUE(f.doc->dirtyPages().empty());
  // The run loop has not turned since cleanPage, so the announcement is still outstanding.
  EXPECT_TRUE(f.cleaned.empty());
  ASSERT_TRUE(f.waitForCleaned(1));
  EXPECT_EQ(f.cleaned[0], f.page(2));
}

TEST(PageCleaning, OpeningReadsStoredThumbnailsAndMarksPagesWithoutOne) {
  CleaningFixture f;
  test::TemporaryFolder folder;
  QString package = folder.file(QStringLiteral("Story.comicdoc"));
  ASSERT_TRUE(f.doc->saveToPath(package, ZCKDocumentUTIType, SaveOperationType::SaveAs));
  // File names count from 1, so this is the thumbnail of pages[1]. The removal succeeds only if
  // saving wrote a file for that page.
  ASSERT_TRUE(FileManager::removeItem(package + QStringLiteral("/Thumbnails/Page-002.jpg")));
  auto opened = make<ZCKBaseDocument>();
  ASSERT_TRUE(opened->readFromPath(package, ZCKDocumentUTIType));
  const auto& pages = opened->comic()->pages();
  ASSERT_EQ(pages.size(), 3u);
  ASSERT_TRUE(pages[0]->thumbnail());
  EXPECT_TRUE(pages[0]->thumbnail()->URL().endsWith(QStringLiteral("Thumbnails/Page-001.jpg")));
  EXPECT_FALSE(pages[1]->thumbnail());
  ASSERT_EQ(opened->dirtyPages().size(), 1u);
  EXPECT_EQ(opened->dirtyPages()[0].get(), pages[1].get());
}

// The timer runs the cleaning while the comic keeps changing: pages gain elements, are
// deleted and added, each change marking its page stale.
TEST(PageCleaning, EditingTheComicWhileCleaningRuns) {
  CleaningFixture f;
  f.doc->enablePageCleaning();
  for (int i = 0; i < 3; ++i) f.doc->markPageAsDirty(f.page(size_t(i)));
  for (int round = 0; round < 40; ++round) {
    Page* page = f.page(size_t(round) % f.comic->pages().size());
    page->addElement(test::makeShape({50.0 + round * 5, 300}, {30, 30}).get());
    f.doc->markPageAsDirty(page);
    // True in rounds 3, 10, 17, 24, 31 and 38. In rounds 17 and 38 the page just marked is the
    // last one (17 % 3 = 2), so a dirty page is deleted before its tick. Adding a page straight
    // after keeps the count at three.
    if (round % 7 == 3) {
      f.comic->deletePage(f.comic->pages().back().get());
      auto added = f.comic->newPage();
      f.comic->addPage(added.get());
      f.doc->markPageAsDirty(added.get());
    }
    ASSERT_TRUE(f.tick());
    // The uneven pauses let edits meet renders at different stages.
    RunLoop::runFor(round % 4 == 0 ? 5 : 0);
  }
  while (!f.doc->dirtyPages().empty()) ASSERT_TRUE(f.tick());
  // An empty dirty list only means that the pages were handed over; their renders may still be
  // queued.
  ASSERT_TRUE(RunLoop::runUntil([&] { return f.doc->pageCleaningQueue().empty(); }, 20000));
  // A lower bound, since requeueing a page cancels its earlier render and the total depends on
  // timing.
  EXPECT_GE(f.cleaned.size(), 3u);
  for (const auto& page : f.comic->pages()) EXPECT_TRUE(page->thumbnail());
}

}  // namespace
}  // namespace vg
