// Page cleaning: stale page thumbnails are rendered one at a time on the main thread
// when its loop is idle, so the render never races an edit of the comic.
#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"

namespace vg {

namespace {
constexpr double PageCleaningInterval = 2.0;
}

ZCKBaseDocument::~ZCKBaseDocument() {
  joinRunningSave();  // its worker may still copy the comic's pictures
  if (m_syncTimer) m_syncTimer->invalidate();
}

// Calling this again while the timer runs does nothing. The timer holds the document weakly, so it
// neither keeps it alive nor reaches it after its end.
void ZCKBaseDocument::enablePageCleaning() {
  if (m_syncTimer) return;
  WeakRef<ZCKBaseDocument> weak(this);
  m_syncTimer = Timer::scheduledTimer(PageCleaningInterval, true, [weak](Timer&) {
    if (Ref<ZCKBaseDocument> document = weak.lock()) document->syncPageThumbnail();
  });
}

void ZCKBaseDocument::disablePageCleaning() {
  if (!m_syncTimer) return;
  m_syncTimer->invalidate();
  m_syncTimer = nullptr;
}

void ZCKBaseDocument::shutdownPageCleaning() {
  if (!pageCleaningIsEnabled()) return;
  disablePageCleaning();
  for (const auto& operation : m_cleaningQueue) operation->cancel();
  m_cleaningQueue.clear();
  // Resetting the handle to 0 matters as much as cancelling: updateThumbnailForPage takes a
  // nonzero value to mean that a turn is already due and would schedule none.
  if (m_cleaningTurn) RunLoop::cancelPerform(std::exchange(m_cleaningTurn, 0));
}

// Starts the operation directly, without the queue or an idle turn, and takes the page off the
// stale list so the timer does not pick it up again.
void ZCKBaseDocument::cleanPage(Page* page) {
  if (!page) return;
  ZCKPageCleaningOperation::initWithDocumentAndPage(this, page)->start();
  std::erase_if(m_dirtyPages, [&](const Ref<Page>& dirty) { return dirty.get() == page; });
}

// Keeps at most one waiting operation per page: an earlier one is cancelled and dropped, and the
// new one joins the end of the queue.
void ZCKBaseDocument::updateThumbnailForPage(Page* page) {
  if (!page) return;
  for (const auto& operation : m_cleaningQueue)
    if (operation->page() == page) operation->cancel();
  std::erase_if(m_cleaningQueue, [](const auto& operation) { return operation->isCancelled(); });
  m_cleaningQueue.push_back(ZCKPageCleaningOperation::initWithDocumentAndPage(this, page));
  if (m_cleaningTurn) return;
  WeakRef<ZCKBaseDocument> weak(this);
  m_cleaningTurn = RunLoop::performAfterDelay(0, [weak] {
    if (Ref<ZCKBaseDocument> document = weak.lock()) document->runNextPageCleaningOperation();
  });
}

void ZCKBaseDocument::runNextPageCleaningOperation() {
  // This turn is spent, so the handle is cleared first; otherwise, once the queue ran empty, later
  // requests would never be scheduled.
  m_cleaningTurn = 0;
  if (m_cleaningQueue.empty()) return;
  // The local reference keeps the operation alive after it leaves the queue.
  Ref<ZCKPageCleaningOperation> operation = m_cleaningQueue.front();
  m_cleaningQueue.erase(m_cleaningQueue.begin());
  operation->start();
  // One render per idle turn, so edits in between are handled first.
  if (!m_cleaningQueue.empty()) {
    WeakRef<ZCKBaseDocument> weak(this);
    m_cleaningTurn = RunLoop::performAfterDelay(0, [weak] {
      if (Ref<ZCKBaseDocument> document = weak.lock()) document->runNextPageCleaningOperation();
    });
  }
}

// Each timer tick hands over at most one page, the first stale one still in the comic, and forgets
// the stale pages passed on the way. With a removed page, then P2 and P3, the tick queues P2,
// drops the first two and leaves P3 for the next tick.
void ZCKBaseDocument::syncPageThumbnail() {
  if (!m_comic || m_dirtyPages.empty()) return;
  // Returns before the list is touched, so no stale page is lost while the user is busy; a later
  // tick tries again.
  if (m_respondingToUserInput && m_respondingToUserInput()) return;
  const auto& pages = m_comic->pages();
  std::vector<Page*> done;
  Page* chosen = nullptr;
  for (const Ref<Page>& page : m_dirtyPages) {
    bool inComic = page.get() == m_comic->masterPage() ||
                   std::any_of(pages.begin(), pages.end(), [&](const auto& p) { return p.get() == page.get(); });
    done.push_back(page.get());
    if (inComic) {
      chosen = page.get();
      break;
    }
  }
  if (chosen) updateThumbnailForPage(chosen);
  std::erase_if(m_dirtyPages, [&](const Ref<Page>& page) {
    return std::find(done.begin(), done.end(), page.get()) != done.end();
  });
}

// A cancelled operation's picture is discarded, so it cannot replace the one from a newer request.
// The thumbnail is set before the announcement, so observers already see the new one.
void ZCKBaseDocument::updatePageThumbnailFromCleaningOperation(ZCKPageCleaningOperation* operation) {
  if (!operation || operation->isCancelled() || !operation->page()) return;
  Ref<Page> page(operation->page());
  page->setThumbnail(operation->thumbnail());
  announcePageThumbnail(page.get());
}

void ZCKBaseDocument::announcePageThumbnail(Page* page) {
  auto info = makeDictionary({{ZCKPageKey, Value(Ref<Object>(page))}});
  // The comic is the notification's sender and the page travels in the info dictionary, under
  // ZCKPageKey.
  NotificationCenter::defaultCenter().postNotificationName(ZCKPageCleanedNotification, m_comic.get(), info);
}

}  // namespace vg
