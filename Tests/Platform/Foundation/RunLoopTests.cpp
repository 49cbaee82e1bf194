#include "Platform/Foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <atomic>
#include <thread>

namespace vg {
namespace {

TEST(RunLoop, MainThreadPerformsRunInOrder) {
  EXPECT_TRUE(RunLoop::isMainThread());
  std::vector<int> order;
  RunLoop::performOnMainThread([&] { order.push_back(1); }, true);  // at once
  RunLoop::performOnMainThread([&] { order.push_back(3); }, false);  // a later turn
  order.push_back(2);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  RunLoop::runFor(0);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(RunLoop, BackgroundPerformsRunOnMainThread) {
  std::atomic<bool> backgroundIsMain{true}, waitedDone{false}, wasMain{false};
  std::vector<int> order;  // touched on the main thread only
  std::thread worker([&] {
    backgroundIsMain = RunLoop::isMainThread();
    for (int i = 0; i < 5; ++i) RunLoop::performOnMainThread([&order, i] { order.push_back(i); }, false);
    RunLoop::performOnMainThread([&] { wasMain = RunLoop::isMainThread(); }, true);  // blocks until the main loop runs it
    waitedDone = true;
  });
  EXPECT_TRUE(RunLoop::runUntil([&] { return waitedDone.load(); }, 5000));
  worker.join();
  EXPECT_FALSE(backgroundIsMain);
  EXPECT_TRUE(wasMain);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(RunLoop, DelayedPerformsFireAndCancel) {
  int fired = 0, cancelled = 0;
  uint64_t keep = RunLoop::performAfterDelay(0.005, [&] { ++fired; });
  uint64_t drop = RunLoop::performAfterDelay(0.005, [&] { ++cancelled; });
  EXPECT_NE(keep, drop);
  const size_t pending = RunLoop::pendingDelayedPerformCount();
  EXPECT_TRUE(RunLoop::cancelPerform(drop));
  EXPECT_FALSE(RunLoop::cancelPerform(drop));
  EXPECT_EQ(RunLoop::pendingDelayedPerformCount(), pending - 1);
  EXPECT_EQ(fired, 0);  // not before the delay, and never inline
  EXPECT_TRUE(RunLoop::runUntil([&] { return fired == 1; }, 5000));
  RunLoop::runFor(20);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_FALSE(RunLoop::cancelPerform(keep));  // already ran
  EXPECT_EQ(RunLoop::pendingDelayedPerformCount(), pending - 2);
}

TEST(RunLoop, EndOfTurnRunsAfterPendingEventsOnce) {
  RunLoop::runFor(0);  // what earlier tests left queued, an end of turn among it, runs first
  QStringList log;
  RunLoop::performOnMainThread([&] { log.append(QStringLiteral("event")); }, false);
  RunLoop::performAtEndOfTurn([&] { log.append(QStringLiteral("end 1")); });
  RunLoop::performAtEndOfTurn([&] { log.append(QStringLiteral("end 2")); });
  EXPECT_TRUE(log.empty());
  RunLoop::runFor(0);
  EXPECT_EQ(log, (QStringList{"event", "end 1", "end 2"}));
  RunLoop::runFor(0);
  EXPECT_EQ(log.size(), 3u);

  std::atomic<bool> ran{false};  // off the main thread there is no turn: at once
  std::thread([&] { RunLoop::performAtEndOfTurn([&] { ran = true; }); }).join();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace vg
