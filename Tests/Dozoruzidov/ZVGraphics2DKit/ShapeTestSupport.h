// Clockwise test shapes and their membership; the even-odd area and subpath counts
// of results come from BooleanTestSupport.h.
#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

#include "BooleanTestSupport.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg::test {

// Clockwise with y up: up the left side, along the top, down the right side.
inline Ref<ZVBezierPath> clockwiseRect(double x, double y, double w, double h) {
  Ref<ZVBezierPath> p = ZVBezierPath::bezierPath();
  p->moveToPoint({x, y});
  p->lineToPoint({x, y + h});
  p->lineToPoint({x + w, y + h});
  p->lineToPoint({x + w, y});
  p->closePath();
  return p;
}

// Four cubics, clockwise with y up, starting at the top.
inline Ref<ZVBezierPath> clockwiseCircle(double cx, double cy, double r) {
  const double k = 0.5522847498307936 * r;
  Ref<ZVBezierPath> p = ZVBezierPath::bezierPath();
  p->moveToPoint({cx, cy + r});
  p->curveToPointControlPoint1ControlPoint2({cx + r, cy}, {cx + k, cy + r}, {cx + r, cy + k});
  p->curveToPointControlPoint1ControlPoint2({cx, cy - r}, {cx + r, cy - k}, {cx + k, cy - r});
  p->curveToPointControlPoint1ControlPoint2({cx - r, cy}, {cx - k, cy - r}, {cx - r, cy - k});
  p->curveToPointControlPoint1ControlPoint2({cx, cy + r}, {cx - r, cy + k}, {cx - k, cy + r});
  p->closePath();
  return p;
}

// A rect or a circle, with a signed distance to its outline (negative inside).
struct Shape {
  bool circle = false;
  double x = 0, y = 0, w = 0, h = 0;  // rect, or centre and radius in x, y, w
  static Shape rect(double x, double y, double w, double h) { return {false, x, y, w, h}; }
  static Shape disc(double cx, double cy, double r) { return {true, cx, cy, r, 0}; }
  Ref<ZVBezierPath> path() const { return circle ? clockwiseCircle(x, y, w) : clockwiseRect(x, y, w, h); }
  double signedDistance(Point p) const {
    if (circle) return std::hypot(p.x - x, p.y - y) - w;
    const double dx = std::max(x - p.x, p.x - (x + w)), dy = std::max(y - p.y, p.y - (y + h));
    return std::max(dx, dy);
  }
};

}  // namespace vg::test
