/*
 * Computes where a shape's smart handle sits and which inset a drag of it produces. Both functions
 * branch on the same type numbers, and the meaning of the inset depends on the type: edge
 * distances for the arrows, a percentage for the star, a horizontal offset for the rounded
 * rectangle. The handle is placed in the frame's own coordinates, while the drag works in a box at
 * the origin because only the size matters there. No state is kept; input that is not finite gives
 * the zero rect or the unchanged inset.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKSmartShapeGeometry.h"

#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordanceGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Platform/Graphics/AffineTransform.h"

namespace vg {

namespace smartshape {
constexpr double kSide = 7;
enum : int32_t { RoundedRectangle = 1, Arrow = 5, DoubleArrow = 6, Star = 8 };

Rect square(Point p) { return {{p.x - kSide / 2, p.y - kSide / 2}, {kSide, kSide}}; }
double minX(const Rect& r) { return r.origin.x; }
double minY(const Rect& r) { return r.origin.y; }
double maxX(const Rect& r) { return r.origin.x + r.size.width; }
double maxY(const Rect& r) { return r.origin.y + r.size.height; }
double midX(const Rect& r) { return r.origin.x + r.size.width / 2; }
double midY(const Rect& r) { return r.origin.y + r.size.height / 2; }
Rect inset(const Rect& r, double dx, double dy) {
  return {{r.origin.x + dx, r.origin.y + dy}, {r.size.width - 2 * dx, r.size.height - 2 * dy}};
}
// Strictly inside or on the low edges, as rect containment goes.
bool contains(const Rect& r, Point p) { return p.x >= minX(r) && p.x < maxX(r) && p.y >= minY(r) && p.y < maxY(r); }
// Turns a percentage into a fraction held between 0.1 and 0.9: 50 gives 0.5, and 5 gives 0.1.
float starDepth(double ix) { return std::clamp(float(ix / 100), 0.1f, 0.9f); }
}  // namespace smartshape

Rect ZCKSmartShapeHandleRect(int32_t type, const Rect& F, Point in, int32_t count) {
  using namespace smartshape;
  if (!ZCKIsFinitePoint(in) || !ZCKIsFinitePoint(F.origin) || !ZCKIsFiniteSize(F.size)) return RectZero;
  switch (type) {
    case RoundedRectangle: {
      const Point p{minX(F) + in.x, minY(F)};
      // The handle slides along the minimum y edge and disappears past the middle, so a frame 100
      // wide shows it for in.x up to 50.
      return p.x > midX(F) ? RectZero : square(p);
    }
    case Arrow: {
      const Rect R = inset(F, in.x, in.y);
      if (minY(R) > midY(F) || minX(F) > maxX(R) || maxX(R) > maxX(F)) return RectZero;
      // A 100 by 40 frame at the origin with inset {30, 10} leaves x from 30 to 70 and y from 10
      // to 30, so the handle centres on (70, 10).
      return square({maxX(R), minY(R)});
    }
    case DoubleArrow: {
      const Rect R = inset(F, in.x, in.y);
      if (minY(R) > midY(F) || minX(R) > midX(F)) return RectZero;
      return square({minX(R), minY(R)});
    }
    case Star: {
      if (count <= 0) return RectZero;
      const float a = starDepth(in.x);
      // The inset is taken from both sides, so half the size times the depth shrinks the whole by
      // the depth: width 100 at 0.4 leaves 60.
      const Rect R = inset(F, float(F.size.width * 0.5 * a), float(F.size.height * 0.5 * a));
      // Half the angle between two tips, which points at the vertex between them: a count of 5
      // gives 36 degrees.
      const float angle = 360.0f / float(2 * count);
      const Point v = PointApplyAffineTransform({0, -1}, zvdetail::rotationAroundPoint(angle, {0, 0}));
      return square({midX(F) + v.x * R.size.width / 2, midY(F) + v.y * R.size.height / 2});
    }
    default: return RectZero;
  }
}

Point ZCKSmartShapeInsetAfterDrag(int32_t type, Size size, Point in, Point d) {
  using namespace smartshape;
  if (!ZCKIsFinitePoint(in) || !ZCKIsFinitePoint(d) || !ZCKIsFiniteSize(size)) return in;
  const Rect B{{0, 0}, size};
  switch (type) {
    case Arrow: {
      // This handle sits on the maximum x side, so a drag towards larger x reduces the inset: 30
      // with a drag of 10 gives 20.
      const Point c{in.x - d.x, in.y + d.y};
      return contains(B, c) ? c : in;
    }
    case DoubleArrow: {
      Point c{in.x + d.x, in.y + d.y};
      if (!contains(B, c)) return in;
      // Held at the middle, the last position where ZCKSmartShapeHandleRect still shows the
      // handle.
      c.x = std::min(c.x, midX(B));
      c.y = std::min(c.y, midY(B));
      return c;
    }
    case Star: {
      const float a = float(in.x / 100);
      // The handle is tracked along the line from the box's maximum x, minimum y corner to its
      // centre: an inset of 40 in a 100 by 100 box starts at (80, 20).
      const Point P{maxX(B) - size.width * 0.5 * a + d.x, minY(B) + size.height * 0.5 * a + d.y};
      if (!contains(B, P)) return in;
      const Point c{std::max(midX(B), P.x), std::min(midY(B), P.y)};
      const Point corner{maxX(B), minY(B)};
      const float whole = float(ZVDistanceBetweenPoints({midX(B), midY(B)}, corner));
      if (!(whole > 0)) return in;
      // The distance from the corner, as a share of the corner-to-centre distance, is the new
      // percentage. Undragged, (80, 20) lies 28.3 from the corner and the centre 70.7, which gives
      // 40 again.
      const float r = 100.0f * float(ZVDistanceBetweenPoints(c, corner)) / whole;
      return r > 10 && r < 90 ? Point{r, in.y} : in;
    }
    // The remaining types, the rounded rectangle among them, stop at the edge or the middle
    // instead of refusing the drag.
    default: {
      Point c{in.x + d.x, in.y + d.y};
      if (c.x > midX(B)) c.x = midX(B);
      if (c.x < minX(B)) c.x = minX(B);
      return c;
    }
  }
}

}  // namespace vg
