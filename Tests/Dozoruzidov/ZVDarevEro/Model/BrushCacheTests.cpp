/*
 * Exercises the brush lookup by type number. The shipped types 201 to 206 must load with centred
 * geometry and come back as the same object on a second request. Unknown types give an empty
 * reference and a log message on each request, and parallel lookups have to agree on one object
 * per type.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Dozoruzidov/ZVDarevEro/Model/ZVVectorBrushElementAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Brushes/ZVVectorBrush.h"
#include "Platform/Foundation/UnifiedLog.h"

using namespace vg;

TEST(BrushCache, EveryShippedBrushLoadsCentred) {
  for (int type = 201; type <= 206; ++type) {
    Ref<ZVVectorBrush> brush = brushForBrushType(type);
    ASSERT_TRUE(brush) << type;
    EXPECT_FALSE(brush->paths().empty()) << type;
    Rect b = brush->bounds();
    EXPECT_NEAR(RectGetMinX(b), 0, 1e-9) << type;
    // The vertical extent is symmetric about y = 0, so its two ends cancel: -3 and 3 pass, 0 and 6
    // fail.
    EXPECT_NEAR(RectGetMinY(b) + RectGetMaxY(b), 0, 1e-9) << type;
    EXPECT_GT(RectGetMaxX(b) - RectGetMinX(b), 5 * (RectGetMaxY(b) - RectGetMinY(b))) << type;  // long and thin
    EXPECT_EQ(brushForBrushType(type).get(), brush.get()) << type;
  }
}

TEST(BrushCache, MissingBrushesAreLoggedAndNotStored) {
  std::vector<QString> messages;
  UnifiedLog::setCaptureSink([&](const LogEntry& e) { messages.push_back(e.text); });
  EXPECT_FALSE(brushForBrushType(299));
  // Spells the smallest 32-bit integer, since 2147483648 does not fit an int before the minus
  // applies.
  EXPECT_FALSE(brushForBrushType(-2147483647 - 1));
  // 299 is requested again on purpose: a remembered miss would stay quiet and leave two messages
  // instead of three.
  EXPECT_FALSE(brushForBrushType(299));
  // The sink refers to the local vector, so it has to be removed before the test returns.
  UnifiedLog::setCaptureSink(nullptr);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("No brush found for brush type: 299")));
}

TEST(BrushCache, SharedAcrossThreads) {
  // Sized in advance so that each thread writes its own slot and the vector never reallocates
  // under them.
  std::vector<ZVVectorBrush*> seen(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&seen, i] { seen[i] = brushForBrushType(int32_t(202 + i % 3)).get(); });
  }
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i], brushForBrushType(int32_t(202 + i % 3)).get());
  }
}
