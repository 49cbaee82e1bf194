/*
 * Checks free functions that evaluate, measure and flatten quadratic and cubic Bézier curves.
 * Expected values come from control points simple enough to work out by hand, or from a fine
 * polyline where a closed form is under test. Flattening is used in two passes, first with a null
 * buffer to get the point count and then with a buffer of that size. Degenerate input such as NaN,
 * coinciding points or a negative tolerance must still end with a bounded answer.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVCurveGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

using namespace vg;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

void expectPointNear(Point actual, Point expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// A fine polyline through the quadratic, to check the closed form against.
double sampledQuadraticLength(Point p0, Point p1, Point p2) {
  double length = 0;
  Point previous = p0;
  for (int i = 1; i <= 100000; ++i) {
    // Dividing the index afresh each time, instead of adding up a step, makes the last sample land
    // exactly on t = 1.
    Point p = ZVPointOnQuadraticBezier(p0, p1, p2, i / 100000.0);
    length += ZVDistanceBetweenPoints(previous, p);
    previous = p;
  }
  return length;
}

}  // namespace

TEST(ZVCurveGeometry, QuadraticPointTangentNormal) {
  const Point p0{0, 0}, p1{0, 10}, p2{10, 10};
  expectPointNear(ZVPointOnQuadraticBezier(p0, p1, p2, 0.5), {2.5, 7.5});
  // The tangent is the plain derivative, not a unit vector: at t = 0 it is 2 * (p1 - p0) = (0,
  // 20). The normal keeps that length and turns (x, y) into (y, -x), giving (20, 0).
  expectPointNear(ZVTangentToQuadraticBezier(p0, p1, p2, 0), {0, 20});
  expectPointNear(ZVTangentToQuadraticBezier(p0, p1, p2, 1), {20, 0});
  expectPointNear(ZVNormalToQuadraticBezier(p0, p1, p2, 0), {20, 0});
}

TEST(ZVCurveGeometry, QuadraticLengthClosedFormAndFallback) {
  EXPECT_DOUBLE_EQ(ZVLengthOfQuadraticBezier({0, 0}, {5, 0}, {10, 0}), 10);
  // A straight quadratic whose control lies beyond its end runs there and back.
  EXPECT_DOUBLE_EQ(ZVLengthOfQuadraticBezier({0, 0}, {10, 0}, {5, 0}), 15);
  EXPECT_EQ(ZVLengthOfQuadraticBezier({3, 3}, {3, 3}, {3, 3}), 0);
  double bent = ZVLengthOfQuadraticBezier({0, 0}, {0, 10}, {10, 10});
  EXPECT_NEAR(bent, 16.23, 0.005);
  EXPECT_NEAR(bent, sampledQuadraticLength({0, 0}, {0, 10}, {10, 10}), 1e-6);
  // An asymmetric curve, so that an error which cancels out on the symmetric one above would show.
  double skew = ZVLengthOfQuadraticBezier({-4, 2}, {7, 30}, {12, -5});
  EXPECT_NEAR(skew, sampledQuadraticLength({-4, 2}, {7, 30}, {12, -5}), 1e-6);
}

TEST(ZVCurveGeometry, QuadraticPointAtDistance) {
  const Point p0{0, 0}, p1{0, 10}, p2{10, 10};
  double length = ZVLengthOfQuadraticBezier(p0, p1, p2);
  // Distances at or below zero, and at or beyond the full length, return the end points
  // themselves, hence the exact comparisons.
  EXPECT_EQ(ZVPointOnQuadraticBezierAtDistance(p0, p1, p2, -1), p0);
  EXPECT_EQ(ZVPointOnQuadraticBezierAtDistance(p0, p1, p2, 0), p0);
  EXPECT_EQ(ZVPointOnQuadraticBezierAtDistance(p0, p1, p2, length), p2);
  EXPECT_EQ(ZVPointOnQuadraticBezierAtDistance(p0, p1, p2, 1000), p2);
  // The curve is symmetric, so half its length lies at t = 0.5.
  expectPointNear(ZVPointOnQuadraticBezierAtDistance(p0, p1, p2, length / 2), {2.5, 7.5}, 0.05);
  // Evenly spaced points on a line make x = 10t, so distance 3 is t = 0.3 and a much tighter
  // tolerance holds than on the bent curve.
  expectPointNear(ZVPointOnQuadraticBezierAtDistance({0, 0}, {5, 0}, {10, 0}, 3), {3, 0}, 1e-9);
  // Degenerate and enormous curves answer at once.
  EXPECT_TRUE(std::isnan(ZVPointOnQuadraticBezierAtDistance({NaN, 0}, p1, p2, 5).x));
  Point far = ZVPointOnQuadraticBezierAtDistance({0, 0}, {1e12, 0}, {2e12, 0}, 1e12);
  EXPECT_NEAR(far.x, 1e12, 1e7);
}

TEST(ZVCurveGeometry, ControlPointThroughAPoint) {
  const Point p0{0, 0}, p1{4, 9}, p2{10, 2};
  Point m = ZVPointOnQuadraticBezier(p0, p1, p2, 0.3);
  // The function inverts the evaluation: from the curve's point (2.58, 3.96) at t = 0.3 it
  // recovers p1. Solving for p1 divides by 2 * 0.3 * 0.7 = 0.42, so t must lie strictly between 0
  // and 1.
  expectPointNear(ZVP1ForQuadraticBezierWithPoints(p0, m, p2, 0.3), p1, 1e-9);
}

TEST(ZVCurveGeometry, CubicPointsAndPolylineLength) {
  const Point p0{0, 0}, p1{0, 10}, p2{10, 10}, p3{10, 0};
  EXPECT_EQ(ZVPointOnCubicBezierCurve(p0, p1, p2, p3, 0), p0);
  EXPECT_EQ(ZVPointOnCubicBezierCurve(p0, p1, p2, p3, 1), p3);
  expectPointNear(ZVPointOnCubicBezierCurve(p0, p1, p2, p3, 0.5), {5, 7.5});

  EXPECT_DOUBLE_EQ(ZVLengthOfCubicBezierCurve(3, {0, 0}, {1, 0}, {2, 0}, {3, 0}), 3);
  // The first argument is the number of chords. None gives 0, and one measures straight from p0 to
  // p3, which is 10 however far the curve bulges.
  EXPECT_EQ(ZVLengthOfCubicBezierCurve(0, p0, p1, p2, p3), 0);
  EXPECT_DOUBLE_EQ(ZVLengthOfCubicBezierCurve(1, p0, p1, p2, p3), 10);
  // Two chords: to the top point and down again.
  EXPECT_DOUBLE_EQ(ZVLengthOfCubicBezierCurve(2, p0, p1, p2, p3), 2 * std::sqrt(25 + 56.25));
}

TEST(ZVCurveGeometry, Flatness) {
  // Evenly spaced points on a line measure exactly 0, and tolerance 0 accepts them, so the
  // comparison includes equality. The same holds below, where a measure of 1000 passes at 1000 but
  // not at 999.9.
  EXPECT_TRUE(ZVCubicBezierIsFlat({0, 0}, {1, 0}, {2, 0}, {3, 0}, 0));
  EXPECT_FALSE(ZVCubicBezierIsFlat({0, 0}, {0, 10}, {10, 10}, {10, 0}, 1));
  // u = (-10, 30), v = (0, 30): 100 + 900.
  EXPECT_TRUE(ZVCubicBezierIsFlat({0, 0}, {0, 10}, {10, 10}, {10, 0}, 1000));
  EXPECT_FALSE(ZVCubicBezierIsFlat({0, 0}, {0, 10}, {10, 10}, {10, 0}, 999.9));
}

TEST(ZVCurveGeometry, FlattenStraightCubicGivesItsEnds) {
  for (double tolerance : {0.0, 0.5, 100.0}) {
    Point out[2];
    // A null buffer only counts. The count includes both ends, so a curve that needs no split
    // gives 2, which is just what out holds.
    EXPECT_EQ(ZVFlattenCubicBezierCurve(nullptr, {0, 0}, {1, 0}, {2, 0}, {3, 0}, tolerance), 2u);
    EXPECT_EQ(ZVFlattenCubicBezierCurve(out, {0, 0}, {1, 0}, {2, 0}, {3, 0}, tolerance), 2u);
    EXPECT_EQ(out[0], (Point{0, 0}));
    EXPECT_EQ(out[1], (Point{3, 0}));
  }
}

TEST(ZVCurveGeometry, FlattenCurveCountsThenFills) {
  const Point p0{0, 0}, p1{0, 100}, p2{100, 100}, p3{100, 0};
  uint64_t count = ZVFlattenCubicBezierCurve(nullptr, p0, p1, p2, p3, 0.1);
  ASSERT_GT(count, 8u);
  std::vector<Point> points(count);
  // The fill pass must repeat the arguments of the counting pass exactly; a smaller tolerance
  // could write past the end of the vector.
  EXPECT_EQ(ZVFlattenCubicBezierCurve(points.data(), p0, p1, p2, p3, 0.1), count);
  EXPECT_EQ(points.front(), p0);
  EXPECT_EQ(points.back(), p3);
  for (size_t i = 1; i < points.size(); ++i) {
    // Here x(t) = 300t² - 200t³ rises all the way from 0 to 100, so a repeated or misplaced point
    // would break the strict increase.
    EXPECT_GT(points[i].x, points[i - 1].x);
    EXPECT_GE(points[i].y, 0);
  }
  // A looser tolerance needs no more points.
  EXPECT_LE(ZVFlattenCubicBezierCurve(nullptr, p0, p1, p2, p3, 10), count);
}

TEST(ZVCurveGeometry, FlattenUnflattenableInputStaysBounded) {
  // Not-a-number points and negative tolerances never pass the flatness test.
  uint64_t nanCount = ZVFlattenCubicBezierCurve(nullptr, {0, 0}, {NaN, 1}, {2, 2}, {3, 0}, 1);
  uint64_t negative = ZVFlattenCubicBezierCurve(nullptr, {0, 0}, {1, 1}, {2, 2}, {3, 0}, -1);
  EXPECT_EQ(nanCount, negative);
  // Twenty rounds of halving give at most 2^20 pieces, plus one for the closing point. Without
  // such a limit, input that is never flat would be split forever.
  EXPECT_LE(nanCount, (uint64_t(1) << 20) + 1);
}

TEST(ZVCurveGeometry, FlattenQuadraticAsCubic) {
  // As a cubic, this line has its control points at 2 and 4, evenly spaced and therefore flat. The
  // tiny tolerance leaves room for rounding in the thirds.
  EXPECT_EQ(ZVFlattenQuadraticBezierCurve(nullptr, {0, 0}, {3, 0}, {6, 0}, 1e-9), 2u);
  Point out[64];
  uint64_t count = ZVFlattenQuadraticBezierCurve(nullptr, {0, 0}, {50, 100}, {100, 0}, 1);
  // The buffer has a fixed size, so the count must be asserted before the filling call, which is
  // not told how much room there is.
  ASSERT_LE(count, 64u);
  ZVFlattenQuadraticBezierCurve(out, {0, 0}, {50, 100}, {100, 0}, 1);
  EXPECT_EQ(out[count - 1], (Point{100, 0}));
}
