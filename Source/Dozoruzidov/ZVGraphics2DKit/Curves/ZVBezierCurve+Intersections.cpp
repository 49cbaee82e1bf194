// Intersections of a curve with another curve and with horizontal and vertical lines.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierCurve.h"
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVCurveSolvers.h"
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVCurveIntersections.h"

namespace vg {

namespace {

// Coefficients of the power form, lowest power first. The cubic solver takes the highest first, so
// the caller passes them in reverse.
void monomial(double p0, double p1, double p2, double p3, double c[4]) {
  c[0] = p0;
  c[1] = 3 * (p1 - p0);
  c[2] = 3 * (p0 - 2 * p1 + p2);
  c[3] = p3 - p0 + 3 * (p1 - p2);
}

// The points where the coordinate `along` (0 for x, 1 for y) of the curve reaches value.
std::optional<std::vector<Point>> crossingsAt(const Point* p, int along, double value) {
  auto coordinate = [along](Point q) { return along == 0 ? q.x : q.y; };
  auto other = [along](Point q) { return along == 0 ? q.y : q.x; };
  double lo = coordinate(p[0]), hi = lo;
  for (int i = 1; i < 4; ++i) {
    lo = std::min(lo, coordinate(p[i]));
    hi = std::max(hi, coordinate(p[i]));
  }
  // The curve stays within the range of its control points, so a value outside it cannot be
  // reached.
  if (value < lo || value > hi) return std::nullopt;
  double c[4], o[4];
  monomial(coordinate(p[0]), coordinate(p[1]), coordinate(p[2]), coordinate(p[3]), c);
  monomial(other(p[0]), other(p[1]), other(p[2]), other(p[3]), o);
  double roots[3];
  int count = ZVSolveCubicEquation(c[3], c[2], c[1], c[0] - value, roots);
  if (count == 0) return std::nullopt;
  std::vector<Point> points;
  for (int i = 0; i < count; ++i) {
    double t = roots[i];
    // A crossing at the very start may come out slightly below 0 through rounding and still
    // counts.
    if (!(t > -1e-8 && t <= 1)) continue;
    double w = ((o[3] * t + o[2]) * t + o[1]) * t + o[0];
    points.push_back(along == 0 ? Point{value, w} : Point{w, value});
  }
  // The list can be empty when the equation has roots but none on the curve, so callers must
  // expect that as well as no list.
  return points;
}

}  // namespace

// Real roots of a t³ + b t² + c t + d, in no particular order. Leading coefficients that are
// exactly 0 lower it to a quadratic or linear equation. With a, b and c all 0 the answer is no
// roots, even when d is 0 too.
int ZVSolveCubicEquation(double a, double b, double c, double d, double roots[3]) {
  int count = 0;
  if (a != 0) {
    double b1 = b / a, c1 = c / a, d1 = d / a;
    double q = (b1 * b1 - 3 * c1) / 9;
    double r = (2 * b1 * b1 * b1 - 9 * b1 * c1 + 27 * d1) / 54;
    double q3 = q * q * q;
    // Three separate real roots, found through cosines. For t³ - t = 0, q is 1/3 and r is 0, so
    // theta is a quarter turn and the candidates are about -1, 1 and 0.
    if (q3 > r * r) {
      double theta = std::acos(r / std::sqrt(q3));
      double s = -2 * std::sqrt(q), k = -b1 / 3;
      const double candidates[3] = {s * std::cos(theta / 3) + k, s * std::cos((theta + 2 * std::numbers::pi) / 3) + k,
                                    s * std::cos((theta + 4 * std::numbers::pi) / 3) + k};
      for (double root : candidates) {
        if (std::find(roots, roots + count, root) == roots + count) roots[count++] = root;
      }
      return count;
    }
    double m = std::cbrt(std::fabs(r) + std::sqrt(r * r - q3));
    // A takes the sign opposite to r, and B is 0 when m is 0 to avoid dividing by zero.
    double A = r > 0 ? -m : m;
    double B = m == 0 ? 0 : q / A;
    roots[count++] = A + B - b1 / 3;
    // Equal A and B mean a double root besides the first. For t³ - 3t + 2 = 0 both are -1, which
    // gives -2 and then 1.
    if (std::fabs(A - B) < 1e-14) roots[count++] = -(A + B) / 2 - b1 / 3;
    return count;
  }
  if (b != 0) {
    double disc = c * c - 4 * b * d;
    if (disc < 0) return 0;
    if (disc == 0) {
      roots[count++] = -c / (2 * b);
      return count;
    }
    double s = std::sqrt(disc);
    roots[count++] = (-c - s) / (2 * b);
    roots[count++] = (-c + s) / (2 * b);
    return count;
  }
  if (c != 0) roots[count++] = -d / c;
  return count;
}

int ZVBezierCurve::intersectWithBezierCurveParamsBezParams(const ZVBezierCurve* other, float* params,
                                                           float* bezParams) const {
  // A straight curve meets itself along its whole length, which no list of single points could
  // express.
  if (!other || (m_straight && other == this)) return 0;
  const Point* q = other->m_point;
  const double ax[4] = {m_point[0].x, m_point[1].x, m_point[2].x, m_point[3].x};
  const double ay[4] = {m_point[0].y, m_point[1].y, m_point[2].y, m_point[3].y};
  const double bx[4] = {q[0].x, q[1].x, q[2].x, q[3].x};
  const double by[4] = {q[0].y, q[1].y, q[2].y, q[3].y};
  double aParams[10], bParams[10];
  int count = cubicBezierIntersectInter(ax, ay, bx, by, aParams, bParams, nullptr, nullptr);
  // Entry i of both arrays belongs to the same intersection. Either array may be null; otherwise
  // it needs room for as many entries as the returned count.
  for (int i = 0; i < count; ++i) {
    if (params) params[i] = float(aParams[i]);
    if (bezParams) bezParams[i] = float(bParams[i]);
  }
  return count;
}

std::optional<std::vector<Point>> ZVBezierCurve::intersectionPointsWithYCoordinate(float y) const {
  return crossingsAt(m_point, 1, y);
}

std::optional<std::vector<Point>> ZVBezierCurve::intersectionPointsWithXCoordinate(float x) const {
  return crossingsAt(m_point, 0, x);
}

}  // namespace vg
