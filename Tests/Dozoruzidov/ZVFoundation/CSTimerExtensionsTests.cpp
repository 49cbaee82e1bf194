/*
 * Checks that a paused repeating timer stays valid but does not fire, and that resuming it lets it
 * fire again.
 */
#include "Dozoruzidov/ZVFoundation/CSTimerExtensions.h"

#include <gtest/gtest.h>

#include "Platform/Foundation/RunLoop.h"

namespace vg {
namespace {

TEST(CSTimerExtensions, PauseAndResume) {
  int fired = 0;
  Ref<Timer> t = Timer::scheduledTimer(0.005, true, [&](Timer&) { ++fired; });
  pause(*t);
  // Pausing shows as a fire date in the distant future.
  EXPECT_EQ(t->fireDate().secondsSinceReferenceDate, Timer::distantFuture().secondsSinceReferenceDate);
  RunLoop::runFor(30);
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(t->isValid());
  resume(*t);
  EXPECT_TRUE(RunLoop::runUntil([&] { return fired > 0; }, 5000));
  t->invalidate();
}

}  // namespace
}  // namespace vg
