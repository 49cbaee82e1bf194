// Plane-geometry queries of a curve: zero length, control-point hit test, tight and
// control bounds, the nearest point (roots of the quintic derivative of the squared
// distance) and a fast test whether a point lies within a distance of the curve.
#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierCurve.h"
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVCurveSolvers.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

namespace vg {

namespace {

float squaredDistanceFloat(Point a, Point b) {
  float dx = float(a.x - b.x), dy = float(a.y - b.y);
  return dx * dx + dy * dy;
}

double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }

// The range of one coordinate over t in [0, 1].
void coordinateRange(double p0, double p1, double p2, double p3, double* minimum, double* maximum) {
  // The coordinate is ((a t + b) t + c) t + p0. Its extremes lie at the ends or where the
  // derivative A t² + B t + C is zero. For 0, 10, 10, 0 this gives A = 0, B = -60 and C = 30, so t
  // = 0.5 and a maximum of 7.5.
  double a = 3 * (p1 - p2) - p0 + p3, b = 3 * (p0 - 2 * p1 + p2), c = 3 * (p1 - p0);
  double A = 3 * a, B = 2 * b, C = c;
  *minimum = std::min(p0, p3);
  *maximum = std::max(p0, p3);
  double roots[2];
  int count = 0;
  if (A != 0) {
    double d = B * B - 4 * A * C;
    if (d == 0) {
      roots[count++] = -B / (2 * A);
    } else if (d > 0) {
      double s = std::sqrt(d);
      roots[count++] = (-B - s) / (2 * A);
      roots[count++] = (-B + s) / (2 * A);
    }
  } else if (B != 0) {
    roots[count++] = -C / B;
  }
  for (int i = 0; i < count; ++i) {
    double t = roots[i];
    // Written so that a root that is not a number is skipped too.
    if (!(t >= 0 && t <= 1)) continue;
    double v = ((a * t + b) * t + c) * t + p0;
    *minimum = std::min(*minimum, v);
    *maximum = std::max(*maximum, v);
  }
}

}  // namespace

// All four points must coincide: a loop whose ends meet still has a length.
bool ZVBezierCurve::hasZeroLength() const {
  return m_point[1] == m_point[0] && m_point[2] == m_point[0] && m_point[3] == m_point[0];
}

int64_t ZVBezierCurve::hitTestControlPointTolerance(Point p, float tolerance) const {
  float r = tolerance * tolerance;
  for (int i = 0; i < 4; ++i) {
    // The comparison is strict, so a tolerance of 0 hits nothing. Where control points coincide,
    // the lowest index is answered.
    if (r > squaredDistanceFloat(p, m_point[i])) return i;
  }
  return -1;
}

Rect ZVBezierCurve::bounds() {
  // An empty rectangle means not computed yet. A curve whose bounds really equal it is simply
  // measured again at each call.
  if (m_cachedBounds != Rect{}) return m_cachedBounds;
  double minX, maxX, minY, maxY;
  coordinateRange(m_point[0].x, m_point[1].x, m_point[2].x, m_point[3].x, &minX, &maxX);
  coordinateRange(m_point[0].y, m_point[1].y, m_point[2].y, m_point[3].y, &minY, &maxY);
  m_cachedBounds = {{minX, minY}, {maxX - minX, maxY - minY}};
  return m_cachedBounds;
}

// Cheaper than bounds() and holds the whole curve, since a Bézier curve stays in the hull of its
// control points, but it may be larger: heights 0, 10, 10, 0 give 10 here and 7.5 there.
Rect ZVBezierCurve::controlBounds() const {
  double minX = m_point[0].x, maxX = minX, minY = m_point[0].y, maxY = minY;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, m_point[i].x);
    maxX = std::max(maxX, m_point[i].x);
    minY = std::min(minY, m_point[i].y);
    maxY = std::max(maxY, m_point[i].y);
  }
  return {{minX, minY}, {maxX - minX, maxY - minY}};
}

double ZVBezierCurve::distanceFromStartToEnd() const { return ZVDistanceBetweenPoints(m_point[0], m_point[3]); }

Point ZVBezierCurve::closestPointOnBezierCurveParameterDistance(Point p, float* parameter, float* distance) const {
  const Point* q = m_point;
  Point a{3 * (q[1].x - q[2].x) - q[0].x + q[3].x, 3 * (q[1].y - q[2].y) - q[0].y + q[3].y};
  Point b{3 * (q[0].x - 2 * q[1].x + q[2].x), 3 * (q[0].y - 2 * q[1].y + q[2].y)};
  Point c{3 * (q[1].x - q[0].x), 3 * (q[1].y - q[0].y)};
  Point d{q[0].x - p.x, q[0].y - p.y};
  // With the curve written as a t³ + b t² + c t and d the start minus p, these are the
  // coefficients of the derivative of the squared distance, highest power first. The nearest point
  // is at one of its roots or at an end of the curve.
  const double coefficients[6] = {6 * dot(a, a),
                                  10 * dot(a, b),
                                  8 * dot(a, c) + 4 * dot(b, b),
                                  6 * (dot(a, d) + dot(b, c)),
                                  2 * dot(c, c) + 4 * dot(b, d),
                                  2 * dot(c, d)};
  double re[5], im[5];
  int count = rpoly(coefficients, 5, re, im);

  float toStart = squaredDistanceFloat(p, q[0]), toEnd = squaredDistanceFloat(p, q[3]);
  Point best = q[0];
  float bestSquared = toStart, bestParameter = 0;
  // The ends are compared separately because the distance can be smallest there without its
  // derivative being zero. On a tie the start is kept.
  if (toStart > toEnd) {
    best = q[3];
    bestSquared = toEnd;
    bestParameter = 1;
  }
  for (int i = 0; i < count; ++i) {
    // Roots come back as complex numbers. A tiny imaginary part counts as rounding of a real root,
    // and roots outside 0 to 1 are not on the curve.
    if (!(std::fabs(im[i]) < 1e-7) || !(re[i] >= 0 && re[i] <= 1)) continue;
    float t = float(re[i]);
    Point candidate = pointForParameter(t);
    float squared = squaredDistanceFloat(p, candidate);
    if (bestSquared > squared) {
      best = candidate;
      bestSquared = squared;
      bestParameter = t;
    }
  }
  // Candidates are compared by squared distance, so a single square root at the end is enough.
  if (distance) *distance = std::sqrt(bestSquared);
  if (parameter) *parameter = bestParameter;
  return best;
}

bool ZVBezierCurve::pointIsCloserThan(Point p, float distance) const {
  float r = distance * distance;
  const Point* q = m_point;
  // Both sides are squared distances; a straight curve needs no root search.
  if (m_straight) return double(r) > ZVDistanceToSegment(p, q[0], q[3], true);
  if (r > 0) {
    // Even-odd test against the control polygon, which holds the curve.
    const Point polygon[5] = {q[0], q[1], q[2], q[3], q[0]};
    bool inside = false;
    for (int i = 0; i < 4; ++i) {
      Point s = polygon[i], e = polygon[i + 1];
      if ((p.y < s.y) != (p.y < e.y) && p.x < (p.y - s.y) * (e.x - s.x) / (e.y - s.y) + s.x) inside = !inside;
    }
    if (!inside) {
      float nearest = float(ZVDistanceToSegment(p, polygon[0], polygon[1], true));
      for (int i = 1; i < 4; ++i) nearest = std::min(nearest, float(ZVDistanceToSegment(p, polygon[i], polygon[i + 1], true)));
      // A point outside the polygon whose nearest edge is already too far is answered without
      // solving the quintic.
      if (nearest > r) return false;
    }
  }
  float found = 0;
  closestPointOnBezierCurveParameterDistance(p, nullptr, &found);
  // Strict, so a point exactly at the distance is not closer.
  return distance > found;
}

bool ZVBezierCurve::runsOneWay() const {
  // The derivative is a blend of these three with weights positive inside the curve:
  // when none points against a direction and one points along it, the curve advances
  // along that direction throughout.
  Point unit[3];
  int count = 0;
  for (int i = 0; i < 3; ++i) {
    const Point d{m_point[i + 1].x - m_point[i].x, m_point[i + 1].y - m_point[i].y};
    const double length = std::hypot(d.x, d.y);
    // A leg of zero length has no direction and adds nothing to the derivative; dividing by its
    // length would give values that are not numbers.
    if (length > 0 && std::isfinite(length)) unit[count++] = {d.x / length, d.y / length};
  }
  if (count == 0) return false;
  auto advancesAlong = [&](Point w) {
    bool along = false;
    for (int i = 0; i < count; ++i) {
      const double d = unit[i].x * w.x + unit[i].y * w.y;
      // A leg square to w is allowed, one pointing against it is not. At least one leg must point
      // along w by more than rounding, hence the 1e-9.
      if (!(d >= 0)) return false;
      along = along || d > 1e-9;
    }
    return along;
  };
  // The halfway direction of the two vectors farthest apart, or one of them, is the one
  // to try.
  for (int i = 0; i < count; ++i) {
    if (advancesAlong(unit[i])) return true;
    // For legs along (1, 0) and (-0.5, 0.87) neither direction works, as their product is -0.5,
    // but their sum (0.5, 0.87) gives about 0.5 with both. Opposite legs sum to nothing and fail.
    for (int j = i + 1; j < count; ++j)
      if (advancesAlong({unit[i].x + unit[j].x, unit[i].y + unit[j].y})) return true;
  }
  return false;
}

}  // namespace vg
