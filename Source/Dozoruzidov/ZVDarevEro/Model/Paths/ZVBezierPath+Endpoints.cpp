/*
 * Builds the small figures drawn at stroke ends and sets dash patterns on a path. A figure is
 * first made in its unit frame from a number, then rotated, scaled and moved into place by one
 * combined transform. The dash function is independent of the figures and works directly on the
 * path it is given.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Paths/ZVBezierPath+Endpoints.h"

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

namespace {
Ref<ZVBezierPath> polygon(std::initializer_list<Point> points, bool closed) {
  auto path = ZVBezierPath::bezierPath();
  bool first = true;
  for (Point p : points) {
    if (first) path->moveToPoint(p);
    else path->lineToPoint(p);
    first = false;
  }
  if (closed) path->closePath();
  return path;
}
}  // namespace

Ref<ZVBezierPath> bezierPathForEndpointType(int32_t type) {
  switch (type) {
    case 1: return polygon({{-0.5, 0}, {5, -2.5}, {5, 2.5}}, true);
    case 2: return polygon({{3, 2.5}, {-0.5, 0}, {3, -2.5}}, false);
    case 3: return polygon({{-0.5, 0}, {5, -2.5}, {3, 0}, {5, 2.5}}, true);
    case 4: return ZVBezierPath::bezierPathWithOvalInRect({{0, -2.5}, {5, 5}});
    case 5: return polygon({{0, 0}, {2.5, -2.5}, {5, 0}, {2.5, 2.5}}, true);
    // The rectangle is given as origin and size, so this square runs from -0.5 to 4.5 in x and
    // from -2.5 to 2.5 in y.
    case 6: return ZVBezierPath::bezierPathWithRect({{-0.5, -2.5}, {5, 5}});
    case 7: return polygon({{-0.5, 0}, {-0.5, -2.5}, {2.5, 0}, {-0.5, 2.5}}, true);
    case 8: return polygon({{-0.5, 2.5}, {-0.5, -2.5}}, false);
    // An unknown type gives an empty path, not null, so the placing function below can transform
    // the result without a check.
    default: return ZVBezierPath::bezierPath();
  }
}

Ref<ZVBezierPath> bezierPathForEndpointTypeAtPointAngleScale(int32_t type, Point point, double angle, double scale) {
  // The move must come last: rotation and scaling work about the origin and would otherwise
  // displace the target point as well. For the tip (-0.5, 0) of type 1, an angle of 180, scale 4
  // and point (100, 50) give (0.5, 0), then (2, 0), then (102, 50).
  auto t = ZVAffineTransform::transform();
  t->appendTransform(ZVAffineTransform::transformToRotateByDegreesAroundPoint(angle, {0, 0}).get());
  auto s = ZVAffineTransform::transform();
  s->scaleBy(scale);
  t->appendTransform(s.get());
  auto m = ZVAffineTransform::transform();
  m->translateXByYBy(point.x, point.y);
  t->appendTransform(m.get());
  return t->transformBezierPath(bezierPathForEndpointType(type).get());
}

void updateForDashType(ZVBezierPath& path, int32_t dashType) {
  double w = path.lineWidth();
  switch (dashType) {
    case 1: path.setLineDashCountPhase(nullptr, 0, 0); return;
    case 101: { double d[] = {10, 5}; path.setLineDashCountPhase(d, 2, 0); return; }
    case 102: { double d[] = {5, 5}; path.setLineDashCountPhase(d, 2, 0); return; }
    case 103: { double d[] = {30, 20}; path.setLineDashCountPhase(d, 2, 0); return; }
    // Dashes of length zero show as dots only with round or square line caps. The gap follows the
    // line width at the time of the call, 6 for a width of 2, so a later width change needs
    // another call; the patterns above have fixed lengths.
    case 104: { double d[] = {0, 3 * w}; path.setLineDashCountPhase(d, 2, 1); return; }
    default: ZVLogError("Unknown dash type: %d", dashType);
  }
}

}  // namespace vg
