// Rect edges as the drawing layer reads them: a rect of negative width or height
// counts in its standardised form. Shared by the geometry helpers of this kit.
#pragma once
#include <limits>

#include "Platform/Foundation/Geometry.h"

namespace vg::zvdetail {

inline double minX(const Rect& r) { return r.size.width < 0 ? r.origin.x + r.size.width : r.origin.x; }
inline double maxX(const Rect& r) { return r.size.width < 0 ? r.origin.x : r.origin.x + r.size.width; }
inline double minY(const Rect& r) { return r.size.height < 0 ? r.origin.y + r.size.height : r.origin.y; }
inline double maxY(const Rect& r) { return r.size.height < 0 ? r.origin.y : r.origin.y + r.size.height; }
inline double midX(const Rect& r) { return r.origin.x + r.size.width * 0.5; }
inline double midY(const Rect& r) { return r.origin.y + r.size.height * 0.5; }

// The infinite rect of the drawing layer: half the largest double below zero, the largest double wide.
inline constexpr double InfiniteRectOrigin = -std::numeric_limits<double>::max() / 2;
inline constexpr double InfiniteRectExtent = std::numeric_limits<double>::max();
inline bool isInfiniteRect(const Rect& r) {
  return r.origin.x == InfiniteRectOrigin && r.origin.y == InfiniteRectOrigin && r.size.width == InfiniteRectExtent &&
         r.size.height == InfiniteRectExtent;
}

}  // namespace vg::zvdetail
