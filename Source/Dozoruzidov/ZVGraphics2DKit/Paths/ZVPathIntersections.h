// Every meeting of two paths' first subpaths (or of a path with itself), as
// records that place each meeting on both paths.
#pragma once
#include <cstdint>
#include <memory>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVSegmentIntersections.h"

namespace vg {

// The records sorted by the receiver's segment and parameter. The list owns them.
struct OABezierPathIntersectionList {
  uint32_t count = 0;
  std::unique_ptr<OABezierPathIntersection[]> intersections;  // `count` records, or none
};

}  // namespace vg
