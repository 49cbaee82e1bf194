// The platform's rectangle functions: the null rect, standardising, unions,
// intersections and containment, as the drawing layer defines them.
#pragma once
#include <limits>
#include <vector>

#include "Platform/Foundation/Geometry.h"

namespace vg {

// The null rect: no position at all (origin at infinity, zero size).
inline constexpr Rect RectNull{{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()},
                               {0, 0}};
inline constexpr Rect RectZero{};

inline bool RectIsNull(const Rect& r) {
  return r.origin.x == std::numeric_limits<double>::infinity() || r.origin.y == std::numeric_limits<double>::infinity();
}
// The same rect with a non-negative width and height.
Rect RectStandardize(const Rect& r);
// Null rects and rects of zero width or height are empty.
bool RectIsEmpty(const Rect& r);
double RectGetMinX(const Rect& r);
double RectGetMaxX(const Rect& r);
double RectGetMinY(const Rect& r);
double RectGetMaxY(const Rect& r);
double RectGetMidX(const Rect& r);
double RectGetMidY(const Rect& r);
// Minimum edges inclusive, maximum edges exclusive; never for a null rect.
bool RectContainsPoint(const Rect& r, Point p);
// Whether the two rects share an area of non-zero width and height.
bool RectIntersectsRect(const Rect& r1, const Rect& r2);
// Whether `inner` lies within `outer` (edges may touch); never for a null rect.
bool RectContainsRect(const Rect& outer, const Rect& inner);
Rect RectUnion(const Rect& r1, const Rect& r2);
Rect RectIntersection(const Rect& r1, const Rect& r2);
Rect RectInset(const Rect& r, double dx, double dy);
// The parts of `area` outside every hole, as rects that do not overlap.
std::vector<Rect> RectsOutside(const Rect& area, const std::vector<Rect>& holes);

}  // namespace vg
