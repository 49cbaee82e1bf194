// Small geometry of the tail, thread and palette handles: centred handle rectangles and
// the guard that keeps points which are not numbers, or lie far beyond any page, out
// of the model.
#pragma once
#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Platform/Foundation/Geometry.h"

namespace vg {

// The size centred on the point.
inline Rect ZCKHandleRectCenteredAt(Point point, Size size) {
  return {{point.x - size.width / 2, point.y - size.height / 2}, size};
}

// A coordinate that is not a number becomes 0; one beyond the plane is held at its edge.
inline double ZCKFiniteCoordinate(double v) {
  constexpr double limit = 1e7;
  if (std::isnan(v)) return 0;
  return std::clamp(v, -limit, limit);
}
inline Point ZCKFinitePagePoint(Point p) { return {ZCKFiniteCoordinate(p.x), ZCKFiniteCoordinate(p.y)}; }
inline bool ZCKPointIsFinite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }
inline bool ZCKNodeIsFinite(const PathNode& node) {
  return ZCKPointIsFinite(node.location()) && ZCKPointIsFinite(node.controlPoint1()) &&
         ZCKPointIsFinite(node.controlPoint2());
}

}  // namespace vg
