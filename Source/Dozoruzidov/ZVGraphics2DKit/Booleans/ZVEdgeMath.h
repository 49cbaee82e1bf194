// Numeric building blocks of the contour-graph edges: implicit lines with a unit
// normal, de Casteljau evaluation of control polygons of any degree, a root finder
// for functions in Bernstein form, the convex hull of a distance curve, the shared
// closeness thresholds and the Gauss-Legendre quadrature tables.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

namespace vg {

// Equal distances, collinearity, hull turns and fat-line bound tests.
inline constexpr double ZVDistanceClosenessThreshold = 1e-10;
// ZVTangentClosenessThreshold (1e-12) and ZVBoundsClosenessThreshold (1e-9) live in ZVGeometry.h.
inline constexpr uint64_t ZVFindBezierRootsMaximumDepth = 64;
// An edge's cached length before it is computed.
inline constexpr double ZVBezierCurveDataInvalidLength = -1.0;
inline constexpr double ZVPointCloseThreshold = 1e-7;
inline constexpr double ZVParameterCloseThreshold = 1e-4;

// Row n (2 to 24) holds the n nodes (abscissae on [-1, 1]) and weights of the n-point
// Gauss-Legendre rule, nodes in pairs of opposite sign (0 first when n is odd); rows 0
// and 1 and the slots after the n entries are 0.
extern const double (&ZVLegendreGaussAbscissaeValues)[25][24];
extern const double (&ZVLegendreGaussWeightValues)[25][24];

// A parameter range of an edge: two doubles, narrowed in place by the clipping.
struct ZVParameterRange {
  double minimum = 0;
  double maximum = 0;
  friend bool operator==(const ZVParameterRange&, const ZVParameterRange&) = default;
};

inline ZVParameterRange ZVParameterRangeMake(double minimum, double maximum) { return {minimum, maximum}; }
inline double ZVParameterRangeWidth(const ZVParameterRange& r) { return r.maximum - r.minimum; }
inline double ZVParameterRangeMiddle(const ZVParameterRange& r) { return (r.minimum + r.maximum) * 0.5; }

// The line a·x + b·y + c = 0. Built from two distinct points, (a, b) is a unit normal
// and distanceFromPoint is the signed distance.
struct ZVNormalizedLine {
  double a = 0, b = 0, c = 0;

  ZVNormalizedLine() = default;
  static ZVNormalizedLine initWithABC(double a, double b, double c);
  // Equal points give the all-zero line.
  static ZVNormalizedLine initWithPoint1Point2(Point p1, Point p2);

  // The parallel line whose distance function is shifted by `offset`.
  ZVNormalizedLine copyWithOffset(double offset) const;
  double distanceFromPoint(Point p) const;
  // The crossing with its y negated (callers negate it back); non-finite for
  // parallel lines.
  Point intersectionWith(const ZVNormalizedLine& other) const;
};

inline ZVNormalizedLine ZVNormalizedLine::initWithABC(double a, double b, double c) {
  ZVNormalizedLine line;
  line.a = a;
  line.b = b;
  line.c = c;
  return line;
}

inline ZVNormalizedLine ZVNormalizedLine::initWithPoint1Point2(Point p1, Point p2) {
  ZVNormalizedLine line;
  line.a = p1.y - p2.y;
  line.b = p2.x - p1.x;
  line.c = p1.x * p2.y - p2.x * p1.y;
  double length = std::sqrt(line.b * line.b + line.a * line.a);
  if (length != 0) {
    line.a /= length;
    line.b /= length;
    line.c /= length;
  } else {
    line.a = line.b = line.c = 0;
  }
  return line;
}

inline ZVNormalizedLine ZVNormalizedLine::copyWithOffset(double offset) const { return initWithABC(a, b, c + offset); }

inline double ZVNormalizedLine::distanceFromPoint(Point p) const { return a * p.x + b * p.y + c; }

inline Point ZVNormalizedLine::intersectionWith(const ZVNormalizedLine& other) const {
  double denominator = a * other.b - other.a * b;
  return {(b * other.c - other.b * c) / denominator, (a * other.c - other.a * c) / denominator};
}

// One de Casteljau evaluation of a control polygon, with both halves when asked.
struct ZVBezierNode {
  uint64_t degree = 0;
  Point point;
  // Control polygons over [0, t] and [t, 1] (degree + 1 points each; zero when the
  // halves were not asked for).
  std::vector<Point> leftCurve;
  std::vector<Point> rightCurve;

  ZVBezierNode() = default;
  explicit ZVBezierNode(uint64_t degree);
};

ZVBezierNode ZVBezierNodeWithPoints(uint64_t degree, const Point* points, bool storeHalves, double t);
// The same de Casteljau step into the caller's buffers (degree + 1 points each, either
// may be null); answers the point at t. Works without allocating up to this degree.
constexpr uint64_t ZVBezierSplitStackDegree = 7;
Point ZVBezierSplitAtParameter(uint64_t degree, const Point* points, double t, Point* left, Point* right);

// The cubic case of the split, written out for the callers that split cubics by the
// thousand.
inline Point ZVSplitCubicAtParameter(const Point* points, double t, Point* left, Point* right) {
  const double s = 1 - t;
  auto mix = [s, t](Point a, Point b) { return Point{s * a.x + t * b.x, s * a.y + t * b.y}; };
  const Point a = mix(points[0], points[1]), b = mix(points[1], points[2]), c = mix(points[2], points[3]);
  const Point ab = mix(a, b), bc = mix(b, c), m = mix(ab, bc);
  if (left) left[0] = points[0], left[1] = a, left[2] = ab, left[3] = m;
  if (right) right[0] = m, right[1] = bc, right[2] = c, right[3] = points[3];
  return m;
}

// The roots in [0, 1] of a function in Bernstein form: x of each control point is its
// abscissa, y its coefficient. Roots arrive in ascending order.
using ZVBezierRootBlock = std::function<void(double)>;
void ZVFindBezierRoots(const Point* points, uint64_t degree, const ZVBezierRootBlock& block);
void ZVFindBezierRootsWithDepth(const Point* points, uint64_t degree, uint64_t depth, const ZVBezierRootBlock& block);
// The same with a plain function and its context, for callers on a hot path.
using ZVBezierRootFunction = void (*)(void* context, double root);
void ZVFindBezierRootsWithDepth(const Point* points, uint64_t degree, uint64_t depth, ZVBezierRootFunction function,
                                void* context);
// Whether the polygon is flat enough to take its chord's crossing with y = 0 as the
// root; writes that crossing (its x is the root) to `out`.
bool ZVIsControlPolygonFlatEnough(const Point* points, uint64_t degree, Point* out);

// The convex hull of exactly four points, counter-clockwise from the leftmost point,
// with that point repeated after the last vertex. Answers the vertex count (without
// the repeat); four collinear points give 2.
uint64_t ZVConvexHullBuildFromPoints(const Point points[4], std::array<Point, 8>& hull);
// Clockwise or collinear within ZVDistanceClosenessThreshold.
bool ZVConvexHullDoPointsTurnWrongDirection(Point a, Point b, Point c);

// Signed parameter of p along start→end: negative when start lies between p and end.
double ZVParameterOfPointOnLine(Point start, Point end, Point p);
// The crossing of the infinite lines p1p2 and q1q2; NO when it is not a number.
bool ZVLinesIntersect(Point p1, Point p2, Point q1, Point q2, Point* out);
double CounterClockwiseTurn(Point a, Point b, Point c);
bool LineIntersectsHorizontalLine(Point p1, Point p2, double y, Point* out);
// Roots of the derivative of one coordinate of a cubic: 1 or 2 of them (not clamped).
uint64_t ZVComputeCubicFirstDerivativeRoots(double p0, double p1, double p2, double p3, double roots[2]);
// One coordinate of a cubic's derivative at t.
double ZVGaussQuadratureBaseForCubic(double t, double p0, double p1, double p2, double p3);
// The speed of a cubic at t.
double ZVGaussQuadratureFOfTForCubic(double t, Point p0, Point p1, Point p2, Point p3);
// Arc length over [0, t] by the n-point rule (n from 2 to 24; other n give 0).
double ZVGaussQuadratureComputeCurveLengthForCubic(uint64_t n, double t, Point p0, Point p1, Point p2, Point p3);
double ZVSign(double x);
uint64_t ZVCountBezierCrossings(const Point* points, uint64_t degree);

// Cuts a cubic with Bernstein coefficients c where its derivative has a root inside
// (0, 1): splits[0] = 0 < splits[1] < ... < splits[n] = 1, each stretch running one way.
// Answers n (1 to 3).
int ZVCubicMonotoneStretches(const double c[4], double splits[4]);

}  // namespace vg
