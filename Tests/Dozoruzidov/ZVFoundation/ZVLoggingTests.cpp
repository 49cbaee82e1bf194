#include "Dozoruzidov/ZVFoundation/ZVLogging.h"

#include <gtest/gtest.h>

TEST(ZVLogging, GateRefusesBelowThreshold) {
  EXPECT_FALSE(vg::ZVShouldLog(vg::ZVLogLevelInfo, "f"));
  EXPECT_TRUE(vg::ZVShouldLog(vg::ZVLogLevelWarn, "f"));
}
