/*
 * Builds, combines and inverts 2x3 matrices and maps rectangles through them. Translate, scale and
 * rotate each make a simple matrix and pass it to the concatenation as the first operand, so it
 * acts on points before the existing transform. The functions keep no state and return new values.
 */
#include "Platform/Graphics/AffineTransform.h"

#include <algorithm>
#include <cmath>

#include "Platform/Graphics/RectFunctions.h"

namespace vg {

AffineTransform AffineTransformMakeRotation(double radians) {
  double s = std::sin(radians), c = std::cos(radians);
  return {c, s, -s, c, 0, 0};
}

// With t scaling by 2, a translation of 10 moves the result by 20, because t also scales the
// offset.
AffineTransform AffineTransformTranslate(const AffineTransform& t, double tx, double ty) {
  return AffineTransformConcat(AffineTransformMakeTranslation(tx, ty), t);
}

AffineTransform AffineTransformScale(const AffineTransform& t, double sx, double sy) {
  return AffineTransformConcat(AffineTransformMakeScale(sx, sy), t);
}

AffineTransform AffineTransformRotate(const AffineTransform& t, double radians) {
  return AffineTransformConcat(AffineTransformMakeRotation(radians), t);
}

AffineTransform AffineTransformInvert(const AffineTransform& t) {
  double det = t.a * t.d - t.b * t.c;
  // The finiteness test also catches NaN and overflowed determinants, which would spread through
  // every element.
  if (det == 0 || !std::isfinite(det)) return t;
  double a = t.d / det, b = -t.b / det, c = -t.c / det, d = t.a / det;
  // The offset is undone through the inverted matrix: scale 2 with tx 10 inverts to scale 0.5 with
  // tx -5.
  return {a, b, c, d, -(a * t.tx + c * t.ty), -(b * t.tx + d * t.ty)};
}

Rect RectApplyAffineTransform(const Rect& r, const AffineTransform& t) {
  if (RectIsNull(r)) return r;
  Rect s = RectStandardize(r);
  Point corners[4] = {PointApplyAffineTransform(s.origin, t),
                      PointApplyAffineTransform({s.maxX(), s.minY()}, t),
                      PointApplyAffineTransform({s.maxX(), s.maxY()}, t),
                      PointApplyAffineTransform({s.minX(), s.maxY()}, t)};
  // Starting from a real corner, not zero, keeps the origin out of the box.
  double minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (const Point& p : corners) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return makeRect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace vg
