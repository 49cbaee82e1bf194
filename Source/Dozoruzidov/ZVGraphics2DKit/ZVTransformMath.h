// The six-number affine matrix under ZVAffineTransform and the plain functions on it.
// A point maps as x' = a·x + c·y + tx, y' = b·x + d·y + ty; in a product the
// left factor applies first.
#pragma once
#include "Platform/Foundation/Geometry.h"

namespace vg {

struct ZVTransformStruct {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  friend bool operator==(const ZVTransformStruct&, const ZVTransformStruct&) = default;
};

inline constexpr ZVTransformStruct ZVTransformIdentity{1, 0, 0, 1, 0, 0};
inline constexpr ZVTransformStruct ZVTransformZero{0, 0, 0, 0, 0, 0};

// t1 first, then t2.
inline constexpr ZVTransformStruct ZVTransformConcat(const ZVTransformStruct& t1, const ZVTransformStruct& t2) {
  return {t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
          t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
          t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}
inline constexpr ZVTransformStruct ZVTransformMakeTranslation(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
inline constexpr ZVTransformStruct ZVTransformMakeScale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
ZVTransformStruct ZVTransformMakeRotation(double radians);
// The operation applied before t.
ZVTransformStruct ZVTransformTranslate(const ZVTransformStruct& t, double tx, double ty);
ZVTransformStruct ZVTransformScale(const ZVTransformStruct& t, double sx, double sy);
ZVTransformStruct ZVTransformRotate(const ZVTransformStruct& t, double radians);
// The inverse; a singular matrix comes back unchanged.
ZVTransformStruct ZVTransformInvert(const ZVTransformStruct& t);

inline constexpr Point ZVTransformApplyToPoint(const ZVTransformStruct& t, Point p) {
  return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}
inline constexpr Size ZVTransformApplyToSize(const ZVTransformStruct& t, Size s) {
  return {t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height};
}

// Identity, then translation by -p, the rotation, translation by p.
ZVTransformStruct ZVTransformRotationAroundPoint(double degrees, Point p);

}  // namespace vg
