// Small marker shapes that debugging code places at points of interest.
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

namespace vg {

// Builds small outlines around a point passed as the centre, 10 units across or 5 for the small
// ones, plus a triangle that points along a direction. Each call returns a new path and draws
// nothing itself.
Ref<ZVBezierPath> ZVBezierPath::circleAtPoint(Point p) {
  return bezierPathWithOvalInRect(ZVMakeRectFromCenterAndSize(p, {10, 10}));
}

Ref<ZVBezierPath> ZVBezierPath::rectAtPoint(Point p) {
  return bezierPathWithRect(ZVMakeRectFromCenterAndSize(p, {10, 10}));
}

Ref<ZVBezierPath> ZVBezierPath::smallCircleAtPoint(Point p) {
  return bezierPathWithOvalInRect(ZVMakeRectFromCenterAndSize(p, {5, 5}));
}

Ref<ZVBezierPath> ZVBezierPath::smallRectAtPoint(Point p) {
  return bezierPathWithRect(ZVMakeRectFromCenterAndSize(p, {5, 5}));
}

Ref<ZVBezierPath> ZVBezierPath::triangleAtPointDirection(Point p, Point direction) {
  // The direction is not normalized here, so its length scales the marker: p (0, 0) with direction
  // (1, 0) puts the tip at (15, 0), and (2, 0) puts it at (30, 0).
  Point tip{p.x + 15 * direction.x, p.y + 15 * direction.y};
  Point n = ZVLineNormal(p, tip);
  Ref<ZVBezierPath> path = bezierPath();
  path->moveToPoint({p.x + 5 * n.x, p.y + 5 * n.y});
  path->lineToPoint(tip);
  path->lineToPoint({p.x - 5 * n.x, p.y - 5 * n.y});
  path->lineToPoint({p.x + 5 * n.x, p.y + 5 * n.y});
  path->closePath();
  return path;
}

}  // namespace vg
