#include "Platform/Foundation/Timer.h"

#include <gtest/gtest.h>

#include "Platform/Foundation/RunLoop.h"

namespace vg {
namespace {

TEST(Timer, OneShotFiresOnceAndIsReleasedByTheRunLoop) {
  int fired = 0;
  WeakRef<Timer> weak;
  {
    Ref<Timer> t = Timer::scheduledTimer(0.005, false, [&](Timer& timer) {
      ++fired;
      EXPECT_TRUE(timer.isValid());  // invalidated after the block
    });
    weak = t;
    EXPECT_TRUE(t->isValid());
    EXPECT_FALSE(t->repeats());
  }
  EXPECT_TRUE(weak.lock());  // the run loop holds it
  EXPECT_TRUE(RunLoop::runUntil([&] { return fired == 1; }, 5000));
  RunLoop::runFor(20);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(weak.lock());
}

TEST(Timer, RepeatingTimerFiresUntilInvalidated) {
  int fired = 0;
  Ref<Timer> t = Timer::scheduledTimer(0.002, true, [&](Timer& timer) {
    if (++fired == 3) timer.invalidate();
  });
  EXPECT_TRUE(RunLoop::runUntil([&] { return !t->isValid(); }, 5000));
  RunLoop::runFor(20);
  EXPECT_EQ(fired, 3);
  t->fire();  // nothing once invalid
  EXPECT_EQ(fired, 3);
}

TEST(Timer, FireDateMovesAndPauses) {
  int fired = 0;
  Ref<Timer> t = Timer::scheduledTimer(60, true, [&](Timer&) { ++fired; });
  EXPECT_GT(t->fireDate().secondsSinceReferenceDate, Date::now().secondsSinceReferenceDate + 50);
  t->fire();  // at once, schedule unchanged
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(t->isValid());
  t->setFireDate(Date::now());
  EXPECT_TRUE(RunLoop::runUntil([&] { return fired == 2; }, 5000));
  // A repeating timer keeps to its schedule: next firing one interval after the last.
  EXPECT_GT(t->fireDate().secondsSinceReferenceDate, Date::now().secondsSinceReferenceDate + 50);
  t->setFireDate(Timer::distantFuture());
  RunLoop::runFor(20);
  EXPECT_EQ(fired, 2);
  t->invalidate();
  EXPECT_FALSE(t->isValid());
  t->setFireDate(Date::now());  // ignored once invalid
  RunLoop::runFor(20);
  EXPECT_EQ(fired, 2);
}

}  // namespace
}  // namespace vg
