// The mapping of points from a lettering's glyph frame into its envelope, with the
// four edge curves read once so that whole outlines map quickly.
#pragma once
#include <array>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

class Lettering;

using Cubic = std::array<Point, 4>;

inline Point cubicPoint(const Cubic& c, double t) {
  double u = 1 - t, a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
  return {a * c[0].x + b * c[1].x + d * c[2].x + e * c[3].x, a * c[0].y + b * c[1].y + d * c[2].y + e * c[3].y};
}

// The curve's derivative divided by 3.
inline Point cubicTangentThird(const Cubic& c, double t) {
  double u = 1 - t, a = u * u, b = 2 * u * t, d = t * t;
  return {a * (c[1].x - c[0].x) + b * (c[2].x - c[1].x) + d * (c[3].x - c[2].x),
          a * (c[1].y - c[0].y) + b * (c[2].y - c[1].y) + d * (c[3].y - c[2].y)};
}

class LetteringEnvelopeMap {
 public:
  explicit LetteringEnvelopeMap(const Lettering& lettering);
  // The point carried from the glyph frame into the envelope, relative to the centre.
  Point map(Point p) const;
  // Every segment becomes a cubic, its control points and end mapped.
  Ref<ZVBezierPath> mapPath(const ZVBezierPath& path) const;

 private:
  bool m_identity = true;
  double m_minX = 0, m_minY = 0;
  float m_width = 0, m_height = 0;
  Point m_center;
  // Left and right halves of the top and bottom edges.
  Cubic m_top[2], m_bottom[2];
};

}  // namespace vg
