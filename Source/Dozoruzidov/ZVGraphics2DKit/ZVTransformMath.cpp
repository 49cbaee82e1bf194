/*
 * Builds and combines affine matrices, with each compound operation expressed as a product in
 * which the left factor acts first.
 */
#include "Dozoruzidov/ZVGraphics2DKit/ZVTransformMath.h"

#include <cmath>
#include <numbers>

namespace vg {

ZVTransformStruct ZVTransformMakeRotation(double radians) {
  double c = std::cos(radians), s = std::sin(radians);
  return {c, s, -s, c, 0, 0};
}

ZVTransformStruct ZVTransformTranslate(const ZVTransformStruct& t, double tx, double ty) {
  return ZVTransformConcat(ZVTransformMakeTranslation(tx, ty), t);
}

ZVTransformStruct ZVTransformScale(const ZVTransformStruct& t, double sx, double sy) {
  return ZVTransformConcat(ZVTransformMakeScale(sx, sy), t);
}

ZVTransformStruct ZVTransformRotate(const ZVTransformStruct& t, double radians) {
  return ZVTransformConcat(ZVTransformMakeRotation(radians), t);
}

ZVTransformStruct ZVTransformInvert(const ZVTransformStruct& t) {
  double det = t.a * t.d - t.b * t.c;
  // A zero, infinite or NaN determinant returns the input, so callers cannot tell failure from the
  // result alone.
  if (det == 0 || !std::isfinite(det)) return t;
  return {t.d / det, -t.b / det, -t.c / det, t.a / det, (t.c * t.ty - t.d * t.tx) / det, (t.b * t.tx - t.a * t.ty) / det};
}

ZVTransformStruct ZVTransformRotationAroundPoint(double degrees, Point p) {
  // Moving p to the origin first makes it the fixed point. For 90 degrees around (1, 0), the point
  // (2, 0) goes to (1, 0), then (0, 1), then (1, 1).
  ZVTransformStruct m = ZVTransformConcat(ZVTransformIdentity, ZVTransformMakeTranslation(-p.x, -p.y));
  m = ZVTransformConcat(m, ZVTransformMakeRotation(degrees * std::numbers::pi / 180));
  return ZVTransformConcat(m, ZVTransformMakeTranslation(p.x, p.y));
}

}  // namespace vg
