// Small in-place edits of glyph outlines used by the lettering layouts.
#pragma once
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/AffineTransform.h"

namespace vg::lettering {

inline void translatePath(ZVBezierPath& path, double dx, double dy) {
  path.transformUsingAffineTransform(AffineTransformMakeTranslation(dx, dy));
}

inline void scalePathAbout(ZVBezierPath& path, double sx, double sy, Point about) {
  path.transformUsingAffineTransform(AffineTransformMake(sx, 0, 0, sy, about.x - sx * about.x, about.y - sy * about.y));
}

inline void rotatePathAbout(ZVBezierPath& path, double degrees, Point about) {
  double r = degrees * M_PI / 180.0, c = std::cos(r), s = std::sin(r);
  path.transformUsingAffineTransform(
      AffineTransformMake(c, s, -s, c, about.x - c * about.x + s * about.y, about.y - s * about.x - c * about.y));
}

// x' = x + s y.
inline void shearPathX(ZVBezierPath& path, double s) { path.transformUsingAffineTransform(AffineTransformMake(1, 0, s, 1, 0, 0)); }

inline Point centerOf(const Rect& r) { return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}; }

// Makes the outline wind like the reference area; the first non-zero area becomes the reference.
inline Ref<ZVBezierPath> windLike(const Ref<ZVBezierPath>& path, float& referenceArea) {
  float a = path->area();
  if (referenceArea == 0) {
    referenceArea = a;
    return path;
  }
  return a * referenceArea < 0 ? path->bezierPathByReversingPath() : path;
}

}  // namespace vg::lettering
