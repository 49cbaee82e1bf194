// The platform's affine transform: a plain 2x3 matrix and the functions on it.
// A point maps as x' = a·x + c·y + tx, y' = b·x + d·y + ty.
#pragma once
#include "Platform/Foundation/Geometry.h"

namespace vg {

struct AffineTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

inline constexpr AffineTransform AffineTransformIdentity{1, 0, 0, 1, 0, 0};

inline constexpr AffineTransform AffineTransformMake(double a, double b, double c, double d, double tx, double ty) {
  return {a, b, c, d, tx, ty};
}
inline constexpr AffineTransform AffineTransformMakeTranslation(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
inline constexpr AffineTransform AffineTransformMakeScale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
AffineTransform AffineTransformMakeRotation(double radians);

inline constexpr bool AffineTransformIsIdentity(const AffineTransform& t) { return t == AffineTransformIdentity; }

// t1 followed by t2.
inline constexpr AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2) {
  return {t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
          t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
          t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}
// The operation applied before t (the platform's translate, scale and rotate on a transform).
AffineTransform AffineTransformTranslate(const AffineTransform& t, double tx, double ty);
AffineTransform AffineTransformScale(const AffineTransform& t, double sx, double sy);
AffineTransform AffineTransformRotate(const AffineTransform& t, double radians);
// The inverse; a singular transform is answered unchanged.
AffineTransform AffineTransformInvert(const AffineTransform& t);

inline constexpr Point PointApplyAffineTransform(Point p, const AffineTransform& t) {
  return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}
inline constexpr Size SizeApplyAffineTransform(Size s, const AffineTransform& t) {
  return {t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height};
}
// The bounding box of the transformed corners; the null rect stays null.
Rect RectApplyAffineTransform(const Rect& r, const AffineTransform& t);

}  // namespace vg
