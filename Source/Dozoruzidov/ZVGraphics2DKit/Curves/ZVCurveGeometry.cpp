/*
 * Evaluates, measures and flattens single quadratic and cubic Bezier curves given by their control
 * points. The functions keep no state. Distance lookups on a quadratic take the total from the
 * closed-form length and then walk sampled chords, while cubic lengths are chord sums throughout.
 * Flattening halves a cubic until each piece passes the flatness test, and quadratics are
 * flattened by first being rewritten as cubics.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVCurveGeometry.h"

#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

namespace vg {

namespace {

Point lerp(Point a, Point b, double t) { return {(1 - t) * a.x + t * b.x, (1 - t) * a.y + t * b.y}; }

// Beyond this many samples the sampled search gains nothing and only costs time.
constexpr double MaximumDistanceSamples = 1e6;

// Pieces deeper than this are leaves whatever their flatness: past it the point
// count (2^depth) could not be stored by any caller.
constexpr int MaximumFlatteningDepth = 20;

}  // namespace

Point ZVPointOnQuadraticBezier(Point p0, Point p1, Point p2, double t) {
  double u = 1 - t;
  return {u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y};
}

Point ZVTangentToQuadraticBezier(Point p0, Point p1, Point p2, double t) {
  return {2 * t * (p2.x - p1.x) + 2 * (1 - t) * (p1.x - p0.x), 2 * t * (p2.y - p1.y) + 2 * (1 - t) * (p1.y - p0.y)};
}

// The tangent turned a quarter turn, (1, 0) to (0, -1). It keeps the tangent's length and is not
// normalised.
Point ZVNormalToQuadraticBezier(Point p0, Point p1, Point p2, double t) {
  Point tangent = ZVTangentToQuadraticBezier(p0, p1, p2, t);
  return {tangent.y, -tangent.x};
}

// Integrates the speed, whose square is A*t^2 + B*t + C, in closed form. A is 0 when p1 is the
// midpoint of p0 and p2, and B and C are both 0 when p1 equals p0; the curve is then straight and
// the control polygon gives its exact length. The polygon also stands in where the logarithm has
// no finite result.
double ZVLengthOfQuadraticBezier(Point p0, Point p1, Point p2) {
  Point a{p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y};
  Point b{2 * (p1.x - p0.x), 2 * (p1.y - p0.y)};
  double A = 4 * ZVDotMultiplyPoint(a, a);
  double B = 4 * ZVDotMultiplyPoint(a, b);
  double C = ZVDotMultiplyPoint(b, b);
  double polygon = ZVDistanceBetweenPoints(p0, p1) + ZVDistanceBetweenPoints(p1, p2);
  if (A == 0 || (B == 0 && C == 0)) return polygon;
  double S = 2 * std::sqrt(A + B + C);
  double rootA = std::sqrt(A), rootC = std::sqrt(C);
  double BA = B / rootA;
  double q = (2 * rootA + BA + S) / (BA + 2 * rootC);
  if (q < 0) return polygon;
  double length = (2 * A * rootA * S + rootA * B * (S - 2 * rootC) + (4 * A * C - B * B) * std::log(q)) / (8 * A * rootA);
  return std::isfinite(length) ? length : polygon;
}

Point ZVPointOnQuadraticBezierAtDistance(Point p0, Point p1, Point p2, double distance) {
  double total = ZVLengthOfQuadraticBezier(p0, p1, p2);
  if (distance <= 0 || !(total > 0)) return p0;
  if (distance >= total) return p2;
  // About one sample per unit of length: a total of 10.7 gives 10 samples, and a total below 1
  // still gives one.
  double samples = std::clamp(std::trunc(total), 1.0, MaximumDistanceSamples);
  uint64_t n = uint64_t(samples);
  double covered = 0;
  double previousT = 0;
  Point previous = p0;
  for (uint64_t i = 1; i <= n; ++i) {
    double t = double(i) / double(n);
    Point point = ZVPointOnQuadraticBezier(p0, p1, p2, t);
    double chord = ZVDistanceBetweenPoints(previous, point);
    if (covered + chord > distance) {
      // covered never exceeds distance here, so the chord is longer than zero and the division is
      // defined. With 3 covered, a chord of 1 and a distance of 3.25, the result lies a quarter of
      // the way from previousT to t.
      double within = previousT + (t - previousT) * (distance - covered) / chord;
      return ZVPointOnQuadraticBezier(p0, p1, p2, within);
    }
    covered += chord;
    previousT = t;
    previous = point;
  }
  return p2;
}

Point ZVP1ForQuadraticBezierWithPoints(Point p0, Point m, Point p2, double t) {
  double u = 1 - t;
  double denominator = 2 * t * t - 2 * t;
  return {(u * u * p0.x + t * t * p2.x - m.x) / denominator, (u * u * p0.y + t * t * p2.y - m.y) / denominator};
}

Point ZVPointOnCubicBezierCurve(Point p0, Point p1, Point p2, Point p3, double t) {
  Point p01 = lerp(p0, p1, t), p12 = lerp(p1, p2, t), p23 = lerp(p2, p3, t);
  Point p012 = lerp(p01, p12, t), p123 = lerp(p12, p23, t);
  return lerp(p012, p123, t);
}

double ZVLengthOfCubicBezierCurve(unsigned steps, Point p0, Point p1, Point p2, Point p3) {
  double length = 0;
  Point previous = p0;
  for (unsigned i = 1; i <= steps; ++i) {
    Point point = i == steps ? p3 : ZVPointOnCubicBezierCurve(p0, p1, p2, p3, double(i) / double(steps));
    length += ZVDistanceBetweenPoints(previous, point);
    previous = point;
  }
  return length;
}

// u and v are three times the offsets of p1 and p2 from the points a third and two thirds along
// the chord. They are squared, so tolerance is in squared units: controls (1,1) and (2,1) over a
// chord from (0,0) to (3,0) give 9.
bool ZVCubicBezierIsFlat(Point p0, Point p1, Point p2, Point p3, double tolerance) {
  Point u{3 * p1.x - 2 * p0.x - p3.x, 3 * p1.y - 2 * p0.y - p3.y};
  Point v{3 * p2.x - 2 * p3.x - p0.x, 3 * p2.y - 2 * p3.y - p0.y};
  return tolerance >= std::max(u.x * u.x, v.x * v.x) + std::max(u.y * u.y, v.y * v.y);
}

namespace {

// Does the first half before the second, so points come out in curve order. Each leaf writes only
// its end point, and leaves is raised first because slot 0 holds the curve's start.
void flattenPiece(Point* out, uint64_t& leaves, Point p0, Point p1, Point p2, Point p3, double tolerance, int depth) {
  if (depth < MaximumFlatteningDepth && !ZVCubicBezierIsFlat(p0, p1, p2, p3, tolerance)) {
    Point p01 = lerp(p0, p1, 0.5), p12 = lerp(p1, p2, 0.5), p23 = lerp(p2, p3, 0.5);
    Point p012 = lerp(p01, p12, 0.5), p123 = lerp(p12, p23, 0.5);
    Point mid = lerp(p012, p123, 0.5);
    flattenPiece(out, leaves, p0, p01, p012, mid, tolerance, depth + 1);
    flattenPiece(out, leaves, mid, p123, p23, p3, tolerance, depth + 1);
    return;
  }
  ++leaves;
  if (out) out[leaves] = p3;
}

}  // namespace

// Returns the number of points, start included. A null out only counts, so a caller can size its
// buffer with one call and fill it with a second using the same arguments.
uint64_t ZVFlattenCubicBezierCurve(Point* out, Point p0, Point p1, Point p2, Point p3, double tolerance) {
  if (out) out[0] = p0;
  uint64_t leaves = 0;
  flattenPiece(out, leaves, p0, p1, p2, p3, tolerance, 0);
  return 1 + leaves;
}

uint64_t ZVFlattenQuadraticBezierCurve(Point* out, Point p0, Point p1, Point p2, double tolerance) {
  // Raising the degree leaves the curve's shape unchanged: coordinates 0, 3, 6 become 0, 2, 4, 6.
  Point c1{p0.x / 3 + 2 * p1.x / 3, p0.y / 3 + 2 * p1.y / 3};
  Point c2{p2.x / 3 + 2 * p1.x / 3, p2.y / 3 + 2 * p1.y / 3};
  return ZVFlattenCubicBezierCurve(out, p0, c1, c2, p2, tolerance);
}

}  // namespace vg
