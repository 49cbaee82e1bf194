/*
 * Checks the geometry behind the boolean operations: normalized lines, Bézier subdivision and root
 * finding, convex hulls and Gauss-Legendre quadrature. The root tests describe a function as a
 * control polygon whose x values are evenly spaced over 0 to 1, so a root is a place where the
 * curve crosses y = 0. Two helpers build such polygons and collect the reported roots in the order
 * they arrive. Larger groups of inputs sit in tables whose name field labels a failing row.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVEdgeMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vg;

namespace {

// The polygon needs at least one point, because the degree passed on is size() - 1 and would wrap
// around for an empty vector. Roots are kept in callback order, unsorted, so callers can check
// that order too.
std::vector<double> roots(std::vector<Point> polygon) {
  std::vector<double> found;
  ZVFindBezierRoots(polygon.data(), polygon.size() - 1, [&](double t) { found.push_back(t); });
  return found;
}

// A function in Bernstein form of the given coefficients (abscissae i / n).
std::vector<Point> bernstein(std::initializer_list<double> ys) {
  std::vector<Point> polygon;
  // Both n and i are doubles, so i++ / n is no integer division: four values get x = 0, 1/3, 2/3
  // and 1. A single value would divide 0 by 0, so at least two are needed.
  double n = double(ys.size() - 1), i = 0;
  for (double y : ys) polygon.push_back({i++ / n, y});
  return polygon;
}

}  // namespace

TEST(ZVEdgeMath, NormalizedLine) {
  ZVNormalizedLine line = ZVNormalizedLine::initWithPoint1Point2({0, 0}, {2, 0});
  // The distance is signed: for this line along +x, points above it are positive and points below
  // negative.
  EXPECT_DOUBLE_EQ(line.distanceFromPoint({1, 3}), 3);
  EXPECT_DOUBLE_EQ(line.distanceFromPoint({1, -2}), -2);
  // An offset of 1 adds 1 to the signed distance, so 3 becomes 4.
  EXPECT_DOUBLE_EQ(line.copyWithOffset(1).distanceFromPoint({1, 3}), 4);

  ZVNormalizedLine degenerate = ZVNormalizedLine::initWithPoint1Point2({4, 5}, {4, 5});
  EXPECT_EQ(degenerate.a, 0);
  EXPECT_EQ(degenerate.b, 0);
  EXPECT_EQ(degenerate.c, 0);

  // The second coordinate comes back with its sign inverted.
  Point crossing = ZVNormalizedLine::initWithPoint1Point2({0, 0}, {2, 2})
                       .intersectionWith(ZVNormalizedLine::initWithPoint1Point2({0, 2}, {2, 0}));
  EXPECT_NEAR(crossing.x, 1, 1e-12);
  EXPECT_NEAR(crossing.y, -1, 1e-12);
  Point out;
  // Same two lines as above, but here y has its usual sign: y = x and x + y = 2 meet at (1, 1).
  ASSERT_TRUE(ZVLinesIntersect({0, 0}, {2, 2}, {0, 2}, {2, 0}, &out));
  EXPECT_NEAR(out.y, 1, 1e-12);

  // Parallel lines yield a non-finite x instead of an error, so a caller of intersectionWith has
  // to test the result before using it.
  Point parallel = line.intersectionWith(ZVNormalizedLine::initWithPoint1Point2({0, 1}, {2, 1}));
  EXPECT_FALSE(std::isfinite(parallel.x));
  EXPECT_FALSE(ZVLinesIntersect({0, 0}, {1, 0}, {0, 0}, {2, 0}, &out));  // coincident: NaN
}

TEST(ZVEdgeMath, DeCasteljauSplitsAtT) {
  Point cubic[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  ZVBezierNode node = ZVBezierNodeWithPoints(3, cubic, true, 0.5);
  // At t = 0.5 the inner control points, both with y = 1, weigh 3/8 each, giving y = 0.75. Both
  // halves must contain this point, as the last of the left and the first of the right, so that
  // they join without a gap.
  EXPECT_EQ(node.point, (Point{0.5, 0.75}));
  EXPECT_EQ(node.leftCurve[0], cubic[0]);
  EXPECT_EQ(node.leftCurve[3], node.point);
  EXPECT_EQ(node.rightCurve[0], node.point);
  EXPECT_EQ(node.rightCurve[3], cubic[3]);
  EXPECT_EQ(node.leftCurve[1], (Point{0, 0.5}));
  EXPECT_EQ(node.rightCurve[2], (Point{1, 0.5}));

  // With false the two halves stay default-constructed and just the point is computed, here y =
  // 0.5625.
  ZVBezierNode pointOnly = ZVBezierNodeWithPoints(3, cubic, false, 0.25);
  EXPECT_EQ(pointOnly.leftCurve[3], (Point{}));
  EXPECT_NEAR(pointOnly.point.y, 3 * 0.25 * 0.75 * 0.75 + 3 * 0.25 * 0.25 * 0.75, 1e-15);
}

TEST(ZVEdgeMath, BezierRootTable) {
  // Roots are found through sign changes of the coefficients, so a function that starts at exactly
  // 0 and then stays positive reports none. The expected list of index 5 is assigned after the
  // table; a row inserted before it would shift that index.
  struct Case {
    const char* name;
    std::vector<Point> polygon;
    std::vector<double> expected;
  } cases[] = {
      {"degree 0", {{0, -1}}, {}},
      {"no sign change", bernstein({1, 2, 3, 4}), {}},
      {"zero counts as positive", bernstein({0, 0, 1, 2}), {}},
      {"straight chord, no split", bernstein({-1, 1}), {0.5}},
      {"linear in cubic form", bernstein({-3, -1, 1, 3}), {0.5}},
      {"two roots in order", bernstein({1, -2, -2, 1}), {}},  // filled below
      {"(t - 0.25)(t - 0.75) in degree 2", bernstein({0.1875, -0.3125, 0.1875}), {0.25, 0.75}},
      {"not finite", bernstein({-1, NAN, 1}), {}},
  };
  // 1 - 9t + 9t² (the cubic above in power form) has roots (9 ∓ √45) / 18.
  cases[5].expected = {(9 - std::sqrt(45.0)) / 18, (9 + std::sqrt(45.0)) / 18};
  for (const Case& c : cases) {
    std::vector<double> found = roots(c.polygon);
    // The sizes must agree before the loop indexes both lists, and the order of the roots is
    // compared as well.
    ASSERT_EQ(found.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], c.expected[i], 1e-9) << c.name;
  }
}

TEST(ZVEdgeMath, DoubleRootEndsAtTheDepthLimit) {
  // (t - 1/3)² touches zero: the halves around the root keep two sign changes at every
  // level, so the depth limit ends the subdivision and reports the cluster.
  double r = 1.0 / 3;
  // The Bernstein values of (t - r)² are r², r(r - 1) and (1 - r)², here about 0.11, -0.22 and
  // 0.44: two sign changes although the curve never goes below zero.
  std::vector<double> found = roots(bernstein({r * r, r * (r - 1), (1 - r) * (1 - r)}));
  ASSERT_FALSE(found.empty());
  ASSERT_LE(found.size(), 2u);
  for (double t : found) EXPECT_NEAR(t, r, 1e-6);
}

TEST(ZVEdgeMath, FlatPolygonReportsTheChordCrossing) {
  Point out;
  std::vector<Point> flat = bernstein({-1, 0, 1});
  // These points lie exactly on the chord from (0, -1) to (1, 1), which crosses zero at x = 0.5.
  // In the bent polygon the middle point is 1 above its chord.
  ASSERT_TRUE(ZVIsControlPolygonFlatEnough(flat.data(), 2, &out));
  EXPECT_DOUBLE_EQ(out.x, 0.5);
  std::vector<Point> bent = bernstein({-1, 1, 1});
  EXPECT_FALSE(ZVIsControlPolygonFlatEnough(bent.data(), 2, &out));
}

TEST(ZVEdgeMath, ConvexHullTable) {
  struct Case {
    const char* name;
    Point points[4];
    // Hulls are listed counter-clockwise from the leftmost point. A difference of 1e-11 in x
    // counts as a tie, so the lower point goes first, and points in the middle of a straight edge
    // are dropped.
    std::vector<Point> hull;
  } cases[] = {
      {"collinear", {{0, 0}, {1.0 / 3, 1}, {2.0 / 3, 2}, {1, 3}}, {{0, 0}, {1, 3}}},
      {"convex position", {{0, 0}, {1.0 / 3, 1}, {2.0 / 3, 1}, {1, 0}}, {{0, 0}, {1, 0}, {2.0 / 3, 1}, {1.0 / 3, 1}}},
      {"one inside", {{0, 0}, {1.0 / 3, 0.1}, {2.0 / 3, 2}, {1, 0}}, {{0, 0}, {1, 0}, {2.0 / 3, 2}}},
      {"x ties ordered by y", {{0, 1}, {1e-11, 0}, {1, 0}, {1, 1}}, {{1e-11, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {"all equal", {{2, 2}, {2, 2}, {2, 2}, {2, 2}}, {{2, 2}, {2, 2}}},
  };
  for (const Case& c : cases) {
    // The count leaves out the closing repeat of the first point, so four corners fill five slots.
    std::array<Point, 8> hull;
    uint64_t count = ZVConvexHullBuildFromPoints(c.points, hull);
    ASSERT_EQ(count, c.hull.size()) << c.name;
    for (size_t i = 0; i < count; ++i) {
      EXPECT_NEAR(hull[i].x, c.hull[i].x, 1e-15) << c.name << " " << i;
      EXPECT_NEAR(hull[i].y, c.hull[i].y, 1e-15) << c.name << " " << i;
    }
    EXPECT_EQ(hull[count], hull[0]) << c.name;  // closed by the repeat
  }
}

TEST(ZVEdgeMath, SmallHelpers) {
  EXPECT_DOUBLE_EQ(ZVParameterOfPointOnLine({0, 0}, {4, 0}, {1, 0}), 0.25);
  // The parameter is not clamped: points beyond the ends give values below 0 or above 1.
  EXPECT_DOUBLE_EQ(ZVParameterOfPointOnLine({0, 0}, {4, 0}, {-2, 0}), -0.5);
  EXPECT_DOUBLE_EQ(ZVParameterOfPointOnLine({0, 0}, {4, 0}, {6, 0}), 1.5);

  EXPECT_GT(CounterClockwiseTurn({0, 0}, {1, 0}, {1, 1}), 0);
  // Points in a straight line count as a wrong turn too, which agrees with the collinear hull
  // above keeping just its two ends.
  EXPECT_TRUE(ZVConvexHullDoPointsTurnWrongDirection({0, 0}, {1, 0}, {2, 0}));
  EXPECT_TRUE(ZVConvexHullDoPointsTurnWrongDirection({0, 0}, {1, 0}, {1, -1}));
  EXPECT_FALSE(ZVConvexHullDoPointsTurnWrongDirection({0, 0}, {1, 0}, {1, 1}));

  Point out;
  ASSERT_TRUE(LineIntersectsHorizontalLine({0, 0}, {2, 4}, 1, &out));
  EXPECT_DOUBLE_EQ(out.x, 0.5);
  // A vertical line has no finite slope, yet x = 3 must still come out. The height 5 below fails
  // because the segment ends at y = 4.
  ASSERT_TRUE(LineIntersectsHorizontalLine({3, 0}, {3, 4}, 1, &out));
  EXPECT_DOUBLE_EQ(out.x, 3);
  EXPECT_FALSE(LineIntersectsHorizontalLine({0, 0}, {2, 4}, 5, &out));

  double r[2];
  // The values 0, 1, 1, 0 describe 3t(1 - t). The quadratic term of its derivative vanishes,
  // leaving 3 - 6t with one root.
  ASSERT_EQ(ZVComputeCubicFirstDerivativeRoots(0, 1, 1, 0, r), 1u);
  EXPECT_DOUBLE_EQ(r[0], 0.5);
  ASSERT_EQ(ZVComputeCubicFirstDerivativeRoots(0, 3, -3, 0, r), 2u);
  Point signs[4] = {{0, 1}, {0, -1}, {0, 0}, {0, -2}};
  // Zero counts as positive, so the signs read + - + - and change three times. The second argument
  // is the degree; degree 0 has one point and nothing to compare.
  EXPECT_EQ(ZVCountBezierCrossings(signs, 3), 3u);
  EXPECT_EQ(ZVCountBezierCrossings(signs, 0), 0u);
}

TEST(ZVEdgeMath, GaussLegendreTables) {
  // A rule with n nodes is exact up to degree 2n - 1, so from n = 2 on the weights must sum to 2,
  // the length of [-1, 1], and the second moment must be 2/3. Unused slots of a row are zero.
  for (int n = 2; n <= 24; ++n) {
    double weights = 0, moment2 = 0;
    for (int i = 0; i < n; ++i) {
      weights += ZVLegendreGaussWeightValues[n][i];
      moment2 += ZVLegendreGaussWeightValues[n][i] * std::pow(ZVLegendreGaussAbscissaeValues[n][i], 2);
    }
    EXPECT_NEAR(weights, 2, 1e-13) << n;
    EXPECT_NEAR(moment2, 2.0 / 3, 1e-13) << n;
    for (int i = n; i < 24; ++i) EXPECT_EQ(ZVLegendreGaussWeightValues[n][i], 0) << n;
  }
  EXPECT_EQ(ZVLegendreGaussAbscissaeValues[3][0], 0);
  // The length of a straight cubic is exact; rows outside the table give 0.
  EXPECT_NEAR(ZVGaussQuadratureComputeCurveLengthForCubic(12, 1, {0, 0}, {1, 0}, {2, 0}, {3, 0}), 3, 1e-13);
  EXPECT_EQ(ZVGaussQuadratureComputeCurveLengthForCubic(25, 1, {0, 0}, {1, 0}, {2, 0}, {3, 0}), 0);
  EXPECT_EQ(ZVGaussQuadratureComputeCurveLengthForCubic(0, 1, {0, 0}, {1, 0}, {2, 0}, {3, 0}), 0);
}
