// The balloon shapes the boolean benchmarks combine: ellipses, a 12-spike burst, a
// speech tail, the 12 puffs of a cloud and lobed blobs. The tests check the unions of the same shapes.
#pragma once
#include <cmath>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg::balloons {

inline constexpr double kKappa = 0.5522847498307936;
inline constexpr double kPi = 3.14159265358979323846;

inline Ref<ZVBezierPath> ellipse(double cx, double cy, double rx, double ry) {
  Ref<ZVBezierPath> p = ZVBezierPath::bezierPath();
  double kx = rx * kKappa, ky = ry * kKappa;
  p->moveToPoint({cx + rx, cy});
  p->curveToPointControlPoint1ControlPoint2({cx, cy + ry}, {cx + rx, cy + ky}, {cx + kx, cy + ry});
  p->curveToPointControlPoint1ControlPoint2({cx - rx, cy}, {cx - kx, cy + ry}, {cx - rx, cy + ky});
  p->curveToPointControlPoint1ControlPoint2({cx, cy - ry}, {cx - rx, cy - ky}, {cx - kx, cy - ry});
  p->curveToPointControlPoint1ControlPoint2({cx + rx, cy}, {cx + kx, cy - ry}, {cx + rx, cy - ky});
  p->closePath();
  return p;
}

inline Ref<ZVBezierPath> burst() {
  Ref<ZVBezierPath> p = ZVBezierPath::bezierPath();
  for (int i = 0; i < 24; ++i) {
    double angle = 2 * kPi * i / 24, r = i % 2 == 0 ? 100 : 70;
    Point pt{r * std::cos(angle), r * std::sin(angle)};
    if (i == 0)
      p->moveToPoint(pt);
    else
      p->lineToPoint(pt);
  }
  p->closePath();
  return p;
}

inline Ref<ZVBezierPath> tail() {
  Ref<ZVBezierPath> p = ZVBezierPath::bezierPath();
  p->moveToPoint({-15, 60});
  p->curveToPointControlPoint1ControlPoint2({40, 160}, {-10, 110}, {20, 140});
  p->curveToPointControlPoint1ControlPoint2({15, 60}, {30, 130}, {20, 100});
  p->closePath();
  return p;
}

inline std::vector<Ref<ZVBezierPath>> ellipses() {
  std::vector<Ref<ZVBezierPath>> list;
  for (int i = 0; i < 50; ++i) list.push_back(ellipse(i * 12, 20 * std::sin(i * 0.5), 20, 12));
  return list;
}

// A closed smooth blob of `lobes` lobes round (cx, cy): radius r(1 + depth cos(lobes θ)),
// through 4 × lobes points (at least 8) joined by Catmull-Rom cubics, turning
// counter-clockwise with y up.
inline Ref<ZVBezierPath> blob(double cx, double cy, double r, int lobes, double depth, double phase = 0) {
  const int n = lobes * 4 < 8 ? 8 : lobes * 4;
  std::vector<Point> at(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double angle = 2 * kPi * i / n + phase, radius = r * (1 + depth * std::cos(lobes * (angle - phase)));
    at[size_t(i)] = {cx + radius * std::cos(angle), cy + radius * std::sin(angle)};
  }
  Ref<ZVBezierPath> p = ZVBezierPath::bezierPath();
  p->moveToPoint(at[0]);
  for (int i = 0; i < n; ++i) {
    const Point p0 = at[size_t((i + n - 1) % n)], p1 = at[size_t(i)], p2 = at[size_t((i + 1) % n)],
                p3 = at[size_t((i + 2) % n)];
    p->curveToPointControlPoint1ControlPoint2(p2, {p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6},
                                              {p2.x - (p3.x - p1.x) / 6, p2.y - (p3.y - p1.y) / 6});
  }
  p->closePath();
  return p;
}

// Twelve puffs round a ring, each overlapping its neighbours.
inline std::vector<Ref<ZVBezierPath>> puffs() {
  std::vector<Ref<ZVBezierPath>> list;
  for (int i = 0; i < 12; ++i) list.push_back(ellipse(70 * std::cos(i * kPi / 6), 70 * std::sin(i * kPi / 6), 28, 28));
  return list;
}

}  // namespace vg::balloons
