/*
 * Builds plain matrices that scale or rotate about a point or map one rect to another, and
 * computes the box of a transformed rect. The builders chain concatenations in which the left
 * matrix applies first, so the order of the calls is the order of the geometry.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/AffineTransformZVAdditions.h"

#include <algorithm>
#include <numbers>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"

namespace vg {

namespace {

AffineTransform aroundPoint(const AffineTransform& operation, Point p) {
  AffineTransform m = AffineTransformConcat(AffineTransformIdentity, AffineTransformMakeTranslation(-p.x, -p.y));
  m = AffineTransformConcat(m, operation);
  return AffineTransformConcat(m, AffineTransformMakeTranslation(p.x, p.y));
}

}  // namespace

AffineTransform transformToScaleXByYByAroundPoint(float sx, float sy, Point p) {
  return aroundPoint(AffineTransformMakeScale(sx, sy), p);
}

AffineTransform transformToRotateByDegreesAroundPoint(float degrees, Point p) {
  return aroundPoint(AffineTransformMakeRotation(double(degrees) * std::numbers::pi / 180), p);
}

AffineTransform transformFromRectToRect(const Rect& r, const Rect& s) {
  AffineTransform m = AffineTransformConcat(AffineTransformIdentity, AffineTransformMakeTranslation(-r.origin.x, -r.origin.y));
  // The size of r is the divisor, so neither side may be zero. Mapping {10, 10, 20, 20} to {0, 0,
  // 40, 10} scales by 2 and 0.5, and the corner (30, 30) lands on (40, 10).
  m = AffineTransformConcat(m, AffineTransformMakeScale(s.size.width / r.size.width, s.size.height / r.size.height));
  return AffineTransformConcat(m, AffineTransformMakeTranslation(s.origin.x, s.origin.y));
}

Rect transformRect(const AffineTransform& t, const Rect& r) {
  const double x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
  const Point midpoints[4] = {{x, y + h * 0.5}, {x + w, y + h * 0.5}, {x + w * 0.5, y + h}, {x + w * 0.5, y}};
  Point lo = PointApplyAffineTransform(midpoints[0], t);
  Point hi = lo;
  for (int i = 1; i < 4; ++i) {
    Point p = PointApplyAffineTransform(midpoints[i], t);
    // Tracking both extremes keeps the size from going negative when the transform mirrors the
    // rect.
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  float originX = float(lo.x), originY = float(lo.y);
  float width = float(hi.x) - originX, height = float(hi.y) - originY;
  return {{originX, originY}, {width, height}};
}

void dump(const AffineTransform& t) {
  ZVLogDebug("transform dump:");
  ZVLogDebug("m11: %f m12: %f", t.a, t.b);
  ZVLogDebug("m21: %f m22: %f", t.c, t.d);
  ZVLogDebug("tX: %f tY: %f", t.tx, t.ty);
}

}  // namespace vg
