/*
 * Numerical tools for Bezier curves: quadrature tables, curve splitting, root finding, a convex
 * hull for four points, and small line and cubic helpers. Root finding works on control points
 * whose y values are the coefficients and whose x values are the parameter. It counts sign
 * changes, drops spans without one, solves spans with one directly and halves the rest, using the
 * splitting code. Arc length reads the quadrature tables, which are computed once and then stay
 * constant. Many helpers hand back NaN or out-of-range values for degenerate input, so callers
 * have to filter the results.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVEdgeMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vg {

namespace {

// Row n holds the n-point rule in its first n slots; rows 0 and 1 and the unused slots stay zero.
struct GaussLegendreTables {
  double abscissae[25][24] = {};
  double weights[25][24] = {};

  GaussLegendreTables() {
    for (int n = 2; n <= 24; ++n) {
      int slot = 0;
      // Rules with an odd number of points have a root at 0, which has no mirror image and so is
      // entered once.
      if (n % 2 == 1) {
        abscissae[n][slot] = 0;
        weights[n][slot] = weightAt(n, 0);
        ++slot;
      }
      // Positive roots by Newton's method on P_n, largest first; each goes in as -x, x.
      for (int i = 1; i <= n / 2; ++i) {
        // This start lies close to the i-th largest root, so Newton's method settles on that root
        // and not on a neighbour.
        double x = std::cos(std::numbers::pi * (i - 0.25) / (n + 0.5));
        for (int step = 0; step < 100; ++step) {
          double p, dp;
          legendre(n, x, &p, &dp);
          double dx = p / dp;
          x -= dx;
          // Rounding can keep the step above this limit, in which case the cap of 100 steps ends
          // the loop.
          if (std::fabs(dx) < 1e-17) break;
        }
        double w = weightAt(n, x);
        abscissae[n][slot] = -x;
        weights[n][slot] = w;
        abscissae[n][slot + 1] = x;
        weights[n][slot + 1] = w;
        slot += 2;
      }
    }
  }

  // Three-term recurrence for P_n, with the derivative taken from P_n and P_(n-1). For n = 2 and x
  // = 0.5 it gives p = -0.125 and dp = 1.5. The derivative divides by x * x - 1, so x must not be
  // 1 or -1.
  static void legendre(int n, double x, double* p, double* dp) {
    double p0 = 1, p1 = x;
    for (int k = 2; k <= n; ++k) {
      double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
      p0 = p1;
      p1 = p2;
    }
    *p = p1;
    *dp = n * (x * p1 - p0) / (x * x - 1);
  }

  // For n = 2 the root has x * x = 1/3 and dp * dp = 3, so the weight is 2 / (2/3 * 3) = 1.
  static double weightAt(int n, double x) {
    double p, dp;
    legendre(n, x, &p, &dp);
    return 2 / ((1 - x * x) * dp * dp);
  }
};

const GaussLegendreTables& gaussLegendreTables() {
  static const GaussLegendreTables tables;
  return tables;
}

// Zero counts as positive. When a span is split exactly where the function crosses zero, both
// halves see the same sign at that point, so one of them reports the root and not both.
bool isPositive(double y) { return 0 <= y; }

// The curve has no more crossings of zero than its coefficients have sign changes, so 0 rules a
// root out.
uint64_t signChanges(const Point* points, uint64_t degree) {
  uint64_t changes = 0;
  for (uint64_t i = 1; i <= degree; ++i)
    if (isPositive(points[i].y) != isPositive(points[i - 1].y)) ++changes;
  return changes;
}

// Degree 0 stands for any degree; a fixed degree lets the compiler unroll the steps.
template <uint64_t Fixed>
double bernsteinValue(const Point* points, uint64_t degree, double s) {
  if constexpr (Fixed != 0) degree = Fixed;
  // The buffer is fixed, so callers must keep the degree within ZVBezierSplitStackDegree.
  double w[ZVBezierSplitStackDegree + 1];
  for (uint64_t i = 0; i <= degree; ++i) w[i] = points[i].y;
  for (uint64_t i = 1; i <= degree; ++i)
    for (uint64_t j = 0; j <= degree - i; ++j) w[j] = (1 - s) * w[j] + s * w[j + 1];
  return w[0];
}

// The root of a polynomial in Bernstein form whose coefficients change sign once (so
// its end values differ in sign, or one is zero): regula falsi with the Illinois
// step, ending where the bracket no longer narrows.
template <uint64_t Fixed>
double isolatedRoot(const Point* points, uint64_t degree) {
  if constexpr (Fixed != 0) degree = Fixed;
  const double x0 = points[0].x, x1 = points[degree].x;
  double a = 0, b = 1, fa = points[0].y, fb = points[degree].y;
  // An end value of exactly zero is the root itself; the loop below needs ends of opposite sign.
  if (fa == 0) return x0;
  if (fb == 0) return x1;
  int side = 0;
  double s = 0.5;
  for (int i = 0; i < 100; ++i) {
    // Where the chord crosses zero: values -1 at 0 and 3 at 1 give s = 1/4.
    s = (a * fb - b * fa) / (fb - fa);
    // Written as a negation so that NaN also falls back to the midpoint.
    if (!(s > a && s < b)) s = (a + b) / 2;
    if (s <= a || s >= b) break;  // the bracket is as narrow as doubles allow
    const double fs = bernsteinValue<Fixed>(points, degree, s);
    if (fs == 0) break;
    if ((fs > 0) == (fb > 0)) {
      b = s, fb = fs;
      // The same end has moved twice running, so the value kept for the other end is halved. That
      // pulls the next guess towards the end that is stuck, which plain regula falsi would leave
      // in place.
      if (side == -1) fa /= 2;
      side = -1;
    } else {
      a = s, fa = fs;
      if (side == 1) fb /= 2;
      side = 1;
    }
    if (b - a < 1e-15) break;
  }
  // Maps s back to the x range of this span, which may be a small piece of the full curve. This
  // relies on x running evenly over the control points.
  return x0 + (x1 - x0) * s;
}

}  // namespace

const double (&ZVLegendreGaussAbscissaeValues)[25][24] = gaussLegendreTables().abscissae;
const double (&ZVLegendreGaussWeightValues)[25][24] = gaussLegendreTables().weights;

// ---- de Casteljau

ZVBezierNode::ZVBezierNode(uint64_t degree)
    : degree(degree), leftCurve(degree + 1), rightCurve(degree + 1) {}

// De Casteljau's scheme; either half may be null when it is not wanted. The halves share the split
// point: values 0 and 10 at t = 0.25 give left 0, 2.5 and right 2.5, 10.
Point ZVBezierSplitAtParameter(uint64_t degree, const Point* points, double t, Point* left, Point* right) {
  if (degree == 3) return ZVSplitCubicAtParameter(points, t, left, right);
  Point small[ZVBezierSplitStackDegree + 1];
  std::vector<Point> large;
  Point* w = small;
  if (degree > ZVBezierSplitStackDegree) {
    large.resize(degree + 1);
    w = large.data();
  }
  // Works on a copy, since each round overwrites the points of the one before.
  std::copy(points, points + degree + 1, w);
  if (left) left[0] = w[0];
  if (right) right[degree] = w[degree];
  for (uint64_t i = 1; i <= degree; ++i) {
    for (uint64_t j = 0; j <= degree - i; ++j) {
      w[j].x = (1 - t) * w[j].x + t * w[j + 1].x;
      w[j].y = (1 - t) * w[j].y + t * w[j + 1].y;
    }
    // After round i the first remaining point belongs to the left half and the last one to the
    // right half, which is therefore filled from its end.
    if (left) left[i] = w[0];
    if (right) right[degree - i] = w[degree - i];
  }
  return w[0];
}

// The node allocates both halves either way; without storeHalves they keep their initial points.
ZVBezierNode ZVBezierNodeWithPoints(uint64_t degree, const Point* points, bool storeHalves, double t) {
  ZVBezierNode node(degree);
  node.point = ZVBezierSplitAtParameter(degree, points, t, storeHalves ? node.leftCurve.data() : nullptr,
                                        storeHalves ? node.rightCurve.data() : nullptr);
  return node;
}

// ---- Roots of a function in Bernstein form

namespace {

// Reports the crossings of one span through the block, left half before right, so they arrive in
// order of x. Coefficients that merely touch zero from above show no sign change and report
// nothing.
template <typename Sink>
void findBezierRoots(const Point* points, uint64_t degree, uint64_t depth, Sink& block) {
  if (degree == 0) return;
  // A coefficient that is not finite stays so in every half and would keep its sign
  // changes at every level: there is no root to find.
  for (uint64_t i = 0; i <= degree; ++i)
    if (!std::isfinite(points[i].y) || !std::isfinite(points[i].x)) return;
  uint64_t changes = signChanges(points, degree);
  if (changes == 0) return;
  // Below the depth limit the span is narrower than a double can tell apart; the
  // limit ends several changes there too (they stand for one cluster of roots).
  if (depth >= ZVFindBezierRootsMaximumDepth) {
    block((points[0].x + points[degree].x) * 0.5);
    return;
  }
  if (changes == 1) {
    Point crossing;
    if (ZVIsControlPolygonFlatEnough(points, degree, &crossing)) {
      block(crossing.x);
      return;
    }
    // One sign change: exactly one root lies in the span, found by bracketing rather
    // than by halving down to the flatness limit.
    if (degree == 5) {
      block(isolatedRoot<5>(points, degree));
      return;
    }
    if (degree <= ZVBezierSplitStackDegree) {
      block(isolatedRoot<0>(points, degree));
      return;
    }
  }
  // Fixed arrays spare two allocations at every level of the recursion; higher degrees take the
  // vectors of a node.
  if (degree <= ZVBezierSplitStackDegree) {
    Point left[ZVBezierSplitStackDegree + 1], right[ZVBezierSplitStackDegree + 1];
    ZVBezierSplitAtParameter(degree, points, 0.5, left, right);
    findBezierRoots(left, degree, depth + 1, block);
    findBezierRoots(right, degree, depth + 1, block);
    return;
  }
  ZVBezierNode node = ZVBezierNodeWithPoints(degree, points, true, 0.5);
  findBezierRoots(node.leftCurve.data(), degree, depth + 1, block);
  findBezierRoots(node.rightCurve.data(), degree, depth + 1, block);
}

}  // namespace

void ZVFindBezierRoots(const Point* points, uint64_t degree, const ZVBezierRootBlock& block) {
  findBezierRoots(points, degree, 0, block);
}

void ZVFindBezierRootsWithDepth(const Point* points, uint64_t degree, uint64_t depth, const ZVBezierRootBlock& block) {
  findBezierRoots(points, degree, depth, block);
}

void ZVFindBezierRootsWithDepth(const Point* points, uint64_t degree, uint64_t depth, ZVBezierRootFunction function,
                                void* context) {
  // Adapts a plain function to the shared template; the context is passed on untouched.
  auto block = [function, context](double t) { function(context, t); };
  findBezierRoots(points, degree, depth, block);
}

bool ZVIsControlPolygonFlatEnough(const Point* points, uint64_t degree, Point* out) {
  // 2^(1 - maximum depth).
  constexpr double epsilon = 0x1p-63;
  static_assert(ZVFindBezierRootsMaximumDepth == 64);
  ZVNormalizedLine line = ZVNormalizedLine::initWithPoint1Point2(points[0], points[degree]);
  // Both start at 0 because the end points lie on the line itself, so the band always contains the
  // chord.
  double maxDistance = 0, minDistance = 0;
  for (uint64_t i = 1; i < degree; ++i) {
    double d = line.distanceFromPoint(points[i]);
    if (d > maxDistance) maxDistance = d;
    if (d < minDistance) minDistance = d;
  }
  ZVNormalizedLine xAxis = ZVNormalizedLine::initWithABC(0, 1, 0);
  // The control points lie between two lines parallel to the chord. Where these cut the x axis
  // bounds the root, and once that stretch is narrower than epsilon the chord's own crossing
  // stands in for it.
  double x1 = xAxis.intersectionWith(line.copyWithOffset(-maxDistance)).x;
  double x2 = xAxis.intersectionWith(line.copyWithOffset(-minDistance)).x;
  if (std::max(x1, x2) - std::min(x1, x2) < epsilon) {
    if (out) *out = xAxis.intersectionWith(line);
    return true;
  }
  return false;
}

// ---- Convex hull of a distance curve

bool ZVConvexHullDoPointsTurnWrongDirection(Point a, Point b, Point c) {
  // Collinear points count as a wrong turn, so a point in the middle of a straight edge does not
  // stay in the hull.
  double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  return cross < 0 || std::fabs(cross) <= ZVDistanceClosenessThreshold;
}

// The hull runs counter-clockwise with y up and repeats its first point at the end, which the
// returned count leaves out. Points (0,0), (1,1), (2,1), (3,0) give the first, fourth, third,
// second and first again, and the count 4. The branches write seven entries at most, so eight are
// enough.
uint64_t ZVConvexHullBuildFromPoints(const Point points[4], std::array<Point, 8>& hull) {
  Point p[4] = {points[0], points[1], points[2], points[3]};
  auto outOfOrder = [](Point a, Point b) {
    return a.x > b.x || (std::fabs(a.x - b.x) <= ZVDistanceClosenessThreshold && a.y > b.y);
  };
  // Bubble sort by x, ties within the threshold by y; distance curves come in order.
  uint64_t last = outOfOrder(p[0], p[1]) || outOfOrder(p[1], p[2]) || outOfOrder(p[2], p[3]) ? 4 : 0;
  while (last > 1) {
    uint64_t lastSwap = 0;
    for (uint64_t i = 1; i < last; ++i) {
      if (outOfOrder(p[i - 1], p[i])) {
        std::swap(p[i - 1], p[i]);
        lastSwap = i;
      }
    }
    // Points from the last swap onwards are already in place, so the next pass can stop there.
    last = lastSwap;
  }
  auto isLeftTurn = [](Point a, Point b, Point c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > ZVDistanceClosenessThreshold;
  };
  // Andrew's monotone chain over the four sorted points, its pops written out: the
  // lower chain from p[0] to p[3], then the upper chain back to p[0].
  uint64_t count = 0;
  hull[count++] = p[0];
  // p[1] is tried first. If p[2] then makes no left turn towards p[3] it is dropped, and p[1] has
  // to prove itself against p[3] directly, or its slot is given back.
  if (isLeftTurn(p[0], p[1], p[2])) {
    hull[count++] = p[1];
    if (isLeftTurn(p[1], p[2], p[3]))
      hull[count++] = p[2];
    else if (!isLeftTurn(p[0], p[1], p[3]))
      --count;
  } else if (isLeftTurn(p[0], p[2], p[3])) {
    hull[count++] = p[2];
  }
  hull[count++] = p[3];
  // The same steps in mirror order for the way back, with p[2] tried before p[1].
  if (isLeftTurn(p[3], p[2], p[1])) {
    hull[count++] = p[2];
    if (isLeftTurn(p[2], p[1], p[0]))
      hull[count++] = p[1];
    else if (!isLeftTurn(p[3], p[2], p[0]))
      --count;
  } else if (isLeftTurn(p[3], p[1], p[0])) {
    hull[count++] = p[1];
  }
  hull[count++] = p[0];
  return count - 1;
}

// ---- Small helpers

double ZVParameterOfPointOnLine(Point start, Point end, Point p) {
  double length = ZVDistanceBetweenPoints(end, start);
  double fromStart = ZVDistanceBetweenPoints(p, start);
  double r = fromStart / length;
  // Zero exactly when p lies behind the start, on the far side from the end. For a line from 0 to
  // 4 and p at -1 this is 4 + 1 - 5 = 0, so the result is -0.25; p at 1 gives 2 and the result
  // 0.25.
  double behind = length + fromStart - ZVDistanceBetweenPoints(p, end);
  if (behind >= -ZVDistanceClosenessThreshold && behind <= ZVDistanceClosenessThreshold) return -r;
  return r;
}

// Treats both pairs as endless lines, so the crossing may lie outside the given points. The output
// is written even on failure and then holds NaN, so the result must be checked first.
bool ZVLinesIntersect(Point p1, Point p2, Point q1, Point q2, Point* out) {
  ZVNormalizedLine first = ZVNormalizedLine::initWithPoint1Point2(p1, p2);
  ZVNormalizedLine second = ZVNormalizedLine::initWithPoint1Point2(q1, q2);
  Point crossing = first.intersectionWith(second);
  bool numbers = !std::isnan(crossing.x) && !std::isnan(crossing.y);
  if (numbers) crossing.y = -crossing.y;
  if (out) *out = crossing;
  return numbers;
}

// Twice the signed area of the triangle, positive for a counter-clockwise turn with y up: (0,0),
// (1,0), (0,1) gives 1.
double CounterClockwiseTurn(Point a, Point b, Point c) {
  return (c.y - a.y) * (b.x - a.x) - (c.x - a.x) * (b.y - a.y);
}

bool LineIntersectsHorizontalLine(Point p1, Point p2, double y, Point* out) {
  double low = std::min(p1.y, p2.y), high = std::max(p1.y, p2.y);
  if (low - y > ZVDistanceClosenessThreshold || y - high > ZVDistanceClosenessThreshold) return false;
  // From (0,0) to (4,2) at y = 1 the slope is 0.5, so x = 0 + 1 / 0.5 = 2. A vertical segment has
  // no finite slope and uses its own x.
  double x = p1.x == p2.x ? p1.x : p1.x + (y - p1.y) / ((p2.y - p1.y) / (p2.x - p1.x));
  if (out) *out = {x, y};
  return true;
}

// Solves the derivative as a quadratic and returns how many entries of roots were written. They
// are not limited to 0..1, and without real roots the count is still 2 with NaN in both. The
// values 0, 1, -1, 0 give a = 6, b = 3, s = 1.732 and the roots 0.211 and 0.789.
uint64_t ZVComputeCubicFirstDerivativeRoots(double p0, double p1, double p2, double p3, double roots[2]) {
  double a = -p0 + 3 * p1 - 3 * p2 + p3;
  // The squared term vanishes and dividing by a would blow up, so the remaining linear equation is
  // solved: 0, 1, 1, 0 gives -1 / -2 = 0.5.
  if (std::fabs(a) <= ZVDistanceClosenessThreshold) {
    roots[0] = (p0 - p1) / ((p0 - 2 * p1 + p2) * 2);
    return 1;
  }
  double s = std::sqrt(p1 * p1 - p0 * (p2 - p3) - p1 * (p3 + p2) + p2 * p2);
  double b = 2 * p1 - p0 - p2;
  roots[0] = (b - s) / a;
  roots[1] = (b + s) / a;
  return 2;
}

double ZVGaussQuadratureBaseForCubic(double t, double p0, double p1, double p2, double p3) {
  return 3 * (p1 - p0) + t * (6 * p0 - 12 * p1 + 6 * p2) + t * t * (-3 * p0 + 9 * p1 - 9 * p2 + 3 * p3);
}

// The speed of the curve at t, which is what arc length integrates.
double ZVGaussQuadratureFOfTForCubic(double t, Point p0, Point p1, Point p2, Point p3) {
  double dx = ZVGaussQuadratureBaseForCubic(t, p0.x, p1.x, p2.x, p3.x);
  double dy = ZVGaussQuadratureBaseForCubic(t, p0.y, p1.y, p2.y, p3.y);
  return std::sqrt(dx * dx + dy * dy);
}

// Length from the curve's start to t. The rule is defined on -1..1, so h * x + h moves its points
// to 0..t and h scales the sum. Evenly spaced points on a line of length 3 have speed 3, the
// weights add up to 2, and with t = 1 the result is 0.5 * 6 = 3. Rule sizes without a table row
// give 0.
double ZVGaussQuadratureComputeCurveLengthForCubic(uint64_t n, double t, Point p0, Point p1, Point p2, Point p3) {
  if (n < 2 || n > 24) return 0;
  double h = t / 2;
  double sum = 0;
  for (uint64_t i = 0; i < n; ++i)
    sum += ZVLegendreGaussWeightValues[n][i] *
           ZVGaussQuadratureFOfTForCubic(h * ZVLegendreGaussAbscissaeValues[n][i] + h, p0, p1, p2, p3);
  return h * sum;
}

// Zero counts as 1, so the result is never 0 and a coefficient of zero does not add a crossing of
// its own.
double ZVSign(double x) { return x < 0 ? -1 : 1; }

uint64_t ZVCountBezierCrossings(const Point* points, uint64_t degree) {
  uint64_t count = 0;
  for (uint64_t i = 1; i <= degree; ++i)
    if (ZVSign(points[i].y) != ZVSign(points[i - 1].y)) ++count;
  return count;
}

// Cuts 0..1 where the derivative is zero and returns the number of stretches, 1 to 3; stretch i
// runs from splits[i] to splits[i + 1]. The values 0, 1, -1, 0 give the splits 0, 0.211, 0.789, 1
// and the count 3.
int ZVCubicMonotoneStretches(const double c[4], double splits[4]) {
  splits[0] = 0;
  splits[1] = splits[2] = splits[3] = 1;
  int count = 1;
  const double d0 = c[1] - c[0], d1 = c[2] - c[1], d2 = c[3] - c[2];
  const double qa = d0 - 2 * d1 + d2, qb = 2 * (d1 - d0), qc = d0;
  auto addSplit = [&](double t) {
    // Roots at 0 or 1 would cut off an empty stretch, and NaN fails both comparisons.
    if (t > 0 && t < 1) splits[count++] = t;
  };
  // The limit scales with the values, so large and small curves are judged alike.
  if (std::fabs(qa) <= 1e-12 * (std::fabs(d0) + std::fabs(d1) + std::fabs(d2))) {
    if (qb != 0) addSplit(-qc / qb);
  } else {
    const double disc = qb * qb - 4 * qa * qc;
    if (disc >= 0) {
      // Adding the square root with the sign of qb avoids subtracting two nearly equal numbers;
      // the second root then follows from the product of the roots, qc / qa.
      const double root = std::sqrt(disc), q = -0.5 * (qb + (qb < 0 ? -root : root));
      addSplit(q / qa);
      if (q != 0) addSplit(qc / q);
    }
  }
  // Which root comes out first depends on the signs of the coefficients, so the inner splits are
  // sorted before the closing 1 is put behind them.
  std::sort(splits + 1, splits + count);
  splits[count] = 1;
  return count;
}

}  // namespace vg
