/*
 * Turns a run of points into a chain of cubics by least squares and recursive splitting.
 * FitCubicPoints spaces parameters by chord length, has GenerateBezier fit one cubic, and measures
 * how far that cubic lies from the inner points. A fit that is too far off is split at its worst
 * point and both sides are fitted anew, sharing that point. FitCubic runs the same process and
 * wraps the results as curve objects.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVCurveFitting.h"

#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierCurve.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVVector2.h"

namespace vg {

namespace {

// Fits whose largest squared distance to a point stays below this are kept.
constexpr double MaximumSquaredError = 1.0;

Point scaled(Point v, double length) { return *V2Scale(&v, length); }
Point sub(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point add(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point times(Point a, double s) { return {a.x * s, a.y * s}; }
Point unitFromTo(Point from, Point to) {
  Point v = sub(to, from);
  return *V2Normalize(&v);
}

Point bezierPoint(const ZVFittedCubic& c, double t) {
  const double s = 1 - t;
  const double b0 = s * s * s, b1 = 3 * t * s * s, b2 = 3 * t * t * s, b3 = t * t * t;
  const Point* p = c.points;
  return {b0 * p[0].x + b1 * p[1].x + b2 * p[2].x + b3 * p[3].x, b0 * p[0].y + b1 * p[1].y + b2 * p[2].y + b3 * p[3].y};
}

}  // namespace

// The end points are fixed, so only the two handle lengths along the tangents are unknown. The
// sums build the 2 by 2 normal equations for them, with tmp as the part of each point that the end
// points do not explain, and Cramer's rule solves them.
ZVFittedCubic GenerateBezier(const Point* d, int first, int last, const double* u, Point tHat1, Point tHat2) {
  const int n = last - first + 1;
  double c00 = 0, c01 = 0, c11 = 0, x0 = 0, x1 = 0;
  for (int i = 0; i < n; ++i) {
    const double t = u[i], s = 1 - t;
    const double b0 = s * s * s, b1 = 3 * t * s * s, b2 = 3 * t * t * s, b3 = t * t * t;
    const Point a0 = scaled(tHat1, b1), a1 = scaled(tHat2, b2);
    c00 += V2Dot(&a0, &a0);
    c01 += V2Dot(&a0, &a1);
    c11 += V2Dot(&a1, &a1);
    const Point tmp = sub(d[first + i], add(times(d[first], b0 + b1), times(d[last], b2 + b3)));
    x0 += V2Dot(&a0, &tmp);
    x1 += V2Dot(&a1, &tmp);
  }
  const double det = c00 * c11 - c01 * c01;
  double alphaLeft = 0, alphaRight = 0;
  // A nearly singular system leaves both lengths at 0, which the epsilon test below turns into the
  // chord fallback. One unusable length replaces both: a chord of 9 gives 3 and 3.
  if (!(std::fabs(det) < 1e-6)) {
    alphaLeft = (x0 * c11 - x1 * c01) / det;
    alphaRight = (c00 * x1 - c01 * x0) / det;
  }
  const double segLength = V2DistanceBetween2Points(&d[last], &d[first]);
  const double epsilon = float(1e-6 * segLength);
  // Alphas too small (or not numbers) fall back to a third of the chord.
  if (!(alphaLeft >= epsilon) || !(alphaRight >= epsilon)) alphaLeft = alphaRight = segLength / 3;
  return {{d[first], add(d[first], scaled(tHat1, alphaLeft)), add(d[last], scaled(tHat2, alphaRight)), d[last]}};
}

void FitCubicPoints(const Point* d, int first, int last, Point tHat1, Point tHat2, std::vector<ZVFittedCubic>& out) {
  const int n = last - first + 1;
  if (n < 2) return;
  if (n == 2) {
    const double dist = V2DistanceBetween2Points(&d[last], &d[first]) / 3;
    out.push_back({{d[first], add(d[first], scaled(tHat1, dist)), add(d[last], scaled(tHat2, dist)), d[last]}});
    return;
  }

  std::vector<double> u(static_cast<size_t>(n));
  u[0] = 0;
  // Running distances, then scaled to 0..1: gaps of 1 and 3 give the parameters 0, 0.25 and 1.
  for (int i = 1; i < n; ++i) u[size_t(i)] = u[size_t(i - 1)] + V2DistanceBetween2Points(&d[first + i], &d[first + i - 1]);
  const double total = u[size_t(n - 1)];
  for (int i = 1; i < n; ++i) u[size_t(i)] /= total;

  const ZVFittedCubic bez = GenerateBezier(d, first, last, u.data(), tHat1, tHat2);
  double maxError = 0;
  int split = first + n / 2;  // kept when no error is a number
  for (int i = first + 1; i < last; ++i) {
    const Point diff = sub(bezierPoint(bez, u[size_t(i - first)]), d[i]);
    const double e = V2SquaredLength(&diff);
    // Only inner points are tested, so the split lies strictly between first and last. Both
    // recursive runs are therefore shorter, and the recursion ends at two points at the latest.
    if (e >= maxError) {
      maxError = e;
      split = i;
    }
  }
  if (maxError < MaximumSquaredError) {
    out.push_back(bez);
    return;
  }
  // Each tangent points from the split point into its own run, as GenerateBezier expects. The left
  // run goes first so that out stays in order along the points.
  FitCubicPoints(d, first, split, tHat1, unitFromTo(d[split], d[split - 1]), out);
  FitCubicPoints(d, split, last, unitFromTo(d[split], d[split + 1]), tHat2, out);
}

void FitCubic(const Point* d, int first, int last, Point tHat1, Point tHat2, double,
              std::vector<Ref<ZVBezierCurve>>& curves) {
  std::vector<ZVFittedCubic> fitted;
  FitCubicPoints(d, first, last, tHat1, tHat2, fitted);
  for (const ZVFittedCubic& c : fitted) curves.push_back(ZVBezierCurve::bezierCurveWithPoints(c.points));
}

}  // namespace vg
