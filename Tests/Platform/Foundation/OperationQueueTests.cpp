/*
 * Runs blocks on background queues and on the main queue, and checks concurrency limits,
 * dependencies, cancellation, shutdown at exit and delivery of notifications through a queue.
 * Blocks report back through atomics or a vector guarded by a mutex, and each test waits for its
 * work before reading the results or leaving the scope the blocks refer to. Where work must land
 * on the main thread, that thread has to keep its run loop turning while it waits.
 */
#include "Platform/Foundation/OperationQueue.h"

#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <cstdlib>
#include <thread>

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"

namespace vg {
namespace {

// A gate that operations wait at until the test opens it.
struct Gate {
  std::mutex mutex;
  std::condition_variable cv;
  bool open = false;
  // Testing the flag under the mutex means a release that comes before the wait is not lost. The
  // flag is not reset, so an opened gate stays open.
  void wait() {
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return open; });
  }
  void release() {
    { std::lock_guard lock(mutex); open = true; }
    cv.notify_all();
  }
};

TEST(OperationQueue, KeepsToTheConcurrencyLimit) {
  for (int limit : {1, 3}) {
    Ref<OperationQueue> queue = make<OperationQueue>();
    queue->setMaxConcurrentOperationCount(limit);
    // The blocks refer to these counters, so the wait below has to finish before the loop body
    // ends and destroys them.
    std::atomic<int> running{0}, peak{0}, done{0};
    for (int i = 0; i < 12; ++i) {
      queue->addOperationWithBlock([&] {
        int now = ++running;
        int seen = peak.load();
        // Raises the peak without losing a higher value from another thread. With now 2 and peak 1
        // the exchange stores 2; if another thread stored 3 first, the failed exchange reloads
        // seen as 3 and the loop stops.
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {}
        QThread::msleep(2);
        --running;
        ++done;
      });
    }
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(done, 12);
    EXPECT_LE(peak, limit);
    EXPECT_EQ(queue->operationCount(), 0u);
  }
}

TEST(OperationQueue, DependenciesAcrossQueuesAndCancellation) {
  Ref<OperationQueue> first = make<OperationQueue>(), second = make<OperationQueue>();
  Gate gate;
  std::mutex m;
  std::vector<QString> order;
  // The operations may run on different worker threads, so the mutex guards the vector.
  auto note = [&](const char* s) { std::lock_guard lock(m); order.push_back(QString::fromLatin1(s)); };
  Ref<BlockOperation> a = BlockOperation::create([&] { gate.wait(); note("a"); });
  Ref<BlockOperation> b = BlockOperation::create([&] { note("b"); });
  Ref<BlockOperation> c = BlockOperation::create([&] { note("c"); });
  b->addDependency(a.get());
  c->addDependency(a.get());
  // The dependents are queued before the operation they depend on, and on another queue, so only
  // the dependency can hold them back.
  second->addOperation(b.get());
  second->addOperation(c.get());
  first->addOperation(a.get());
  EXPECT_FALSE(b->isReady());
  c->cancel();  // ready at once, finishes without running
  // Returns while the gate is still shut, which shows that cancelling released c from its wait for
  // a.
  c->waitUntilFinished();
  EXPECT_TRUE(c->isCancelled());
  EXPECT_FALSE(b->isFinished());
  gate.release();
  // Waiting for the second queue is enough: b cannot run until a, on the first queue, has
  // finished.
  second->waitUntilAllOperationsAreFinished();
  EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b")}));
  first->addOperation(a.get());  // finished operations are refused
  EXPECT_EQ(first->operationCount(), 0u);
}

// Exits 0 when the running operation was waited for and the pending one never started.
[[noreturn]] void finishQueuedWorkAsAtExit() {
  Ref<OperationQueue> queue = make<OperationQueue>();
  // With one slot the second block has to stay pending while the first sleeps. The loop below
  // waits for the first to start, so the exit call finds one running operation and one pending.
  queue->setMaxConcurrentOperationCount(1);
  std::atomic<bool> started{false};
  std::atomic<bool> finished{false};
  std::atomic<bool> secondRan{false};
  queue->addOperationWithBlock([&] {
    started = true;
    QThread::msleep(300);
    finished = true;
  });
  queue->addOperationWithBlock([&] { secondRan = true; });
  while (!started) QThread::msleep(1);
  const bool allEnded = OperationQueue::finishBackgroundOperationsForExit(5000);
  const bool waited = finished.load();
  // Leaves the pending block time to start, should it still be able to, before its flag is read.
  QThread::msleep(50);
  // Ends the process without running exit handlers or static destructors, so the exit code
  // reflects just these three conditions.
  std::_Exit(allEnded && waited && !secondRan ? 0 : 1);
}

// A worker still decoding after exit crashed in libraries already unloaded.
TEST(OperationQueueDeathTest, AtExitRunningWorkEndsAndPendingWorkNeverStarts) {
  // In this style the child process runs the test from the start instead of continuing from a
  // fork, which suits code that creates threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(finishQueuedWorkAsAtExit(), ::testing::ExitedWithCode(0), "");
}

TEST(OperationQueue, MainQueueRunsOnTheMainThread) {
  OperationQueue& main = OperationQueue::mainQueue();
  // The main thread reports the main queue even outside an operation, whereas the plain thread
  // below reports none.
  EXPECT_EQ(OperationQueue::currentQueue(), &main);
  std::atomic<bool> onMain{false};
  std::atomic<OperationQueue*> current{nullptr};
  // The join keeps the main thread blocked until the block is queued, so the block can only run
  // once the wait below turns the loop.
  std::thread([&] {
    EXPECT_EQ(OperationQueue::currentQueue(), nullptr);
    main.addOperationWithBlock([&] {
      onMain = RunLoop::isMainThread();
      current = OperationQueue::currentQueue();
    });
  }).join();
  main.waitUntilAllOperationsAreFinished();  // runs the main loop meanwhile
  EXPECT_TRUE(onMain);
  EXPECT_EQ(current.load(), &main);
}

TEST(OperationQueue, NotificationBlocksRunOnTheirQueueAndThePostWaits) {
  NotificationCenter& nc = NotificationCenter::defaultCenter();
  Ref<OperationQueue> queue = make<OperationQueue>();
  std::atomic<int> calls{0};
  std::atomic<bool> onWorker{false};
  Ref<Object> token = nc.addObserverForName(QStringLiteral("QueuedPing"), nullptr, queue.get(), [&](const Notification&) {
    onWorker = OperationQueue::currentQueue() == queue.get() && !RunLoop::isMainThread();
    QThread::msleep(2);
    ++calls;
  });
  nc.postNotificationName(QStringLiteral("QueuedPing"));
  EXPECT_EQ(calls, 1);  // the post returned after the block
  EXPECT_TRUE(onWorker);
  nc.removeObserver(token.get());

  std::atomic<bool> mainRan{false}, posted{false};
  token = nc.addObserverForName(QStringLiteral("MainPing"), nullptr, &OperationQueue::mainQueue(),
                                [&](const Notification&) { mainRan = RunLoop::isMainThread(); });
  std::thread worker([&] {
    nc.postNotificationName(QStringLiteral("MainPing"));
    posted = true;
  });
  // The main thread has to run its loop here, because the worker's post waits for a block that
  // only this thread can run. Joining first would leave both threads waiting for each other.
  EXPECT_TRUE(RunLoop::runUntil([&] { return posted.load(); }, 5000));
  worker.join();
  EXPECT_TRUE(mainRan);
  nc.removeObserver(token.get());
}

}  // namespace
}  // namespace vg
