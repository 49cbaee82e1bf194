// Helpers of the balloon tests: element counts of paths and rect comparisons.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg::test {

// How many elements of each kind the path holds: move, line, curve, close.
struct ElementCounts {
  int moves = 0, lines = 0, curves = 0, closes = 0;
  bool operator==(const ElementCounts&) const = default;
};

inline ElementCounts elementCounts(const ZVBezierPath* path) {
  ElementCounts counts;
  for (int64_t i = 0; i < path->elementCount(); ++i) {
    switch (path->elementAtIndex(i)) {
      case ZVMoveToBezierPathElement: ++counts.moves; break;
      case ZVLineToBezierPathElement: ++counts.lines; break;
      case ZVCurveToBezierPathElement: ++counts.curves; break;
      default: ++counts.closes; break;
    }
  }
  return counts;
}

inline void PrintTo(const ElementCounts& c, std::ostream* os) {
  *os << "{moves " << c.moves << ", lines " << c.lines << ", curves " << c.curves << ", closes " << c.closes << "}";
}

inline void expectRectNear(const Rect& actual, const Rect& expected, double tolerance) {
  EXPECT_NEAR(actual.origin.x, expected.origin.x, tolerance);
  EXPECT_NEAR(actual.origin.y, expected.origin.y, tolerance);
  EXPECT_NEAR(actual.size.width, expected.size.width, tolerance);
  EXPECT_NEAR(actual.size.height, expected.size.height, tolerance);
}

}  // namespace vg::test
