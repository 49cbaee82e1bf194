/*
 * Pins down the behaviour of the free functions for points, angles, lines, rects and sizes, with
 * weight on the inputs where they stop being obvious. Degenerate input tends to have a defined
 * answer instead of an error: a zero-length vector stays as it is, parallel lines give
 * ZVPointInvalid, and rect operations hand back a rect that fails ZVIsValidRect. Two helpers
 * compare results field by field. Apart from the random point test, which seeds the global C
 * generator itself, the tests depend on no shared state.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

using namespace vg;

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

void expectPointNear(Point actual, Point expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Compares origin and size as stored, without standardising, so a negative width does not equal
// the same area written with a positive one.
void expectRectEq(const Rect& actual, const Rect& expected) {
  EXPECT_DOUBLE_EQ(actual.origin.x, expected.origin.x);
  EXPECT_DOUBLE_EQ(actual.origin.y, expected.origin.y);
  EXPECT_DOUBLE_EQ(actual.size.width, expected.size.width);
  EXPECT_DOUBLE_EQ(actual.size.height, expected.size.height);
}

}  // namespace

TEST(ZVGeometry, InvalidPointNeedsBothCoordinatesAtFloatMax) {
  EXPECT_FALSE(ZVPointIsValid(ZVPointInvalid));
  // This is FLT_MAX widened to double. The marker lies in the range of real doubles, so validity
  // is decided by comparing with it.
  EXPECT_EQ(ZVPointInvalid.x, 3.4028234663852886e38);
  EXPECT_TRUE(ZVPointIsValid({FLT_MAX, 0}));
  EXPECT_TRUE(ZVPointIsValid({0, FLT_MAX}));
  // NaN equals nothing, so it does not match the marker and passes as valid. ZVPointIsValid
  // therefore cannot stand in for a finiteness check.
  EXPECT_TRUE(ZVPointIsValid({NaN, NaN}));
}

TEST(ZVGeometry, VectorsOfZeroLengthStayUnchanged) {
  expectPointNear(ZVNormalizePoint({3, 4}), {0.6, 0.8});
  EXPECT_EQ(ZVNormalizePoint({0, 0}), (Point{0, 0}));
  expectPointNear(ZVUnitScalePoint({3, 4}, 10), {6, 8});
  EXPECT_EQ(ZVUnitScalePoint({0, 0}, 10), (Point{0, 0}));
  // The direction's own length does not matter: (0, 5) becomes (0, 1), and distance 2 moves the
  // point to (1, 3).
  expectPointNear(ZVOffsetPointUsingDirectionAndDistance({1, 1}, {0, 5}, 2), {1, 3});
  EXPECT_EQ(ZVOffsetPointUsingDirectionAndDistance({1, 1}, {0, 0}, 2), (Point{1, 1}));
  EXPECT_EQ(ZVLineMidpoint({2, 2}, {2, 2}), (Point{2, 2}));
  expectPointNear(ZVLineMidpoint({0, 0}, {10, 4}), {5, 2});
  // The normal is the unit direction turned a quarter counter-clockwise, so +x gives +y.
  expectPointNear(ZVLineNormal({0, 0}, {10, 0}), {0, 1});
  EXPECT_EQ(ZVLineNormal({1, 1}, {1, 1}), (Point{0, 0}));
}

TEST(ZVGeometry, PointArithmetic) {
  EXPECT_EQ(ZVSubtractPoint({5, 7}, {1, 2}), (Point{4, 5}));
  // Second point minus first, the opposite sign of ZVSubtractPoint for the same arguments.
  EXPECT_EQ(ZVDeltaBetweenPoints({5, 7}, {1, 2}), (Point{-4, -5}));
  EXPECT_EQ(ZVOffsetPointByPoint({1, 2}, {3, 4}), (Point{4, 6}));
  EXPECT_EQ(ZVSwapPoint({1, 2}), (Point{2, 1}));
  // Halves round away from zero in both directions.
  EXPECT_EQ(ZVRoundPoint({0.5, -0.5}), (Point{1, -1}));
  EXPECT_DOUBLE_EQ(ZVDistanceBetweenPoints({1, 1}, {4, 5}), 5);
  // The tolerance applies to each axis on its own and includes its limit.
  EXPECT_TRUE(ZVEqualPoints({0, 0}, {0.1, -0.1}, 0.1));
  EXPECT_FALSE(ZVEqualPoints({0, 0}, {0.1, 0.2}, 0.1));
}

TEST(ZVGeometry, AngleBetweenPointsMeasuresFromPlusY) {
  struct Case {
    Point a, b;
    double degrees;
  } cases[] = {
      {{0, 10}, {0, 0}, 0}, {{-10, 0}, {0, 0}, 90}, {{0, -10}, {0, 0}, 180},
      {{10, 0}, {0, 0}, 270}, {{3, 3}, {3, 3}, 0}, {{6, 12}, {5, 11}, 315},
  };
  // The angle is that of a as seen from b, growing from +y toward -x. For (6, 12) and (5, 11) the
  // offset is (1, 1), 45 degrees the other way, hence 315. Equal points give 0.
  for (const Case& c : cases) EXPECT_NEAR(ZVAngleBetweenPoints(c.a, c.b), c.degrees, 1e-9) << c.a.x << "," << c.a.y;
}

TEST(ZVGeometry, AnglesBetweenLinesAndPolarAngles) {
  // The first argument is the shared vertex and the other two are the ends of the arms, whose
  // lengths do not affect the angle.
  EXPECT_NEAR(ZVAngleBetweenLines({0, 0}, {1, 0}, {0, 5}), 90, 1e-9);
  EXPECT_NEAR(ZVAngleBetweenLines({0, 0}, {1, 0}, {-3, 0}), 180, 1e-9);
  EXPECT_NEAR(ZVPolarAngle({1, 0}), 0, 1e-12);
  EXPECT_NEAR(ZVPolarAngle({0, 1}), Pi / 2, 1e-12);
  EXPECT_NEAR(ZVPolarAngle({-1, 0}), Pi, 1e-12);
  // Results lie in the range from 0 to 2π, where plain atan2 would give -3π/4 for this point.
  EXPECT_NEAR(ZVPolarAngle({-1, -1}), 5 * Pi / 4, 1e-12);
  EXPECT_NEAR(ZVPolarAngle({0, -1}), 3 * Pi / 2, 1e-12);
  EXPECT_EQ(ZVPolarAngle({0, 0}), 0);
}

TEST(ZVGeometry, NormalizeAngleTerminatesOnAnyInput) {
  EXPECT_NEAR(ZVNormalizeAngle(-Pi / 2), 3 * Pi / 2, 1e-12);
  EXPECT_NEAR(ZVNormalizeAngle(5 * Pi), Pi, 1e-9);
  EXPECT_EQ(ZVNormalizeAngle(0), 0);
  // Near 1e300 neighbouring doubles are much further apart than 2π, so subtracting one turn at a
  // time would never change the value and never end. Just the range of the result is checked.
  double huge = ZVNormalizeAngle(1e300);
  EXPECT_GE(huge, 0);
  EXPECT_LT(huge, 2 * Pi);
  // Infinity and NaN have no equivalent within one turn and come back as infinity and NaN.
  EXPECT_TRUE(std::isinf(ZVNormalizeAngle(Inf)));
  EXPECT_TRUE(std::isnan(ZVNormalizeAngle(NaN)));
}

TEST(ZVGeometry, AngleRangesExcludeTheirEndsAndWrapThroughZero) {
  // A start greater than the end means the range passes through 0: from 6 to 0.5 it holds 6.1, 2π
  // and 0.2 but not 3. The ends are excluded with a small tolerance, so 1 + 1e-13 still counts as
  // the end 1.
  struct Case {
    double start, end, angle;
    bool contains;
  } cases[] = {
      {1, 2, 1, false},   {1, 2, 2, false},   {1, 2, 1.5, true},  {1, 2, 1 + 1e-13, false},
      {6, 0.5, 0.2, true}, {6, 0.5, 6.1, true}, {6, 0.5, 3, false}, {6, 0.5, 2 * Pi, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZVAngleRangeContainsAngle(c.start, c.end, c.angle), c.contains) << c.start << " " << c.end << " " << c.angle;
}

TEST(ZVGeometry, TangentsCrossWhenDirectionsSeparate) {
  // The x axis through the point, and the y axis: they cross.
  EXPECT_TRUE(ZVTangentsCross({-1, 0}, {1, 0}, {0, -1}, {0, 1}));
  // Both directions of the second pair lie on the same side: a touch.
  EXPECT_FALSE(ZVTangentsCross({-1, 0}, {1, 0}, {1, 1}, {-1, 1}));
}

TEST(ZVGeometry, LerpAngleTakesTheShorterWay) {
  EXPECT_NEAR(ZVLerpAngle(0.1, 0.5, 0.5), 0.3, 1e-12);
  // From just below 2π to just above 0 passes through 0.
  double mid = ZVLerpAngle(2 * Pi - 0.2, 0.2, 0.5);
  // Rounding can land on either side of the wrap, so values just above 0 and just below 2π both
  // pass. A plain average of the two angles would give π, the far side of the circle.
  EXPECT_TRUE(mid < 1e-9 || mid > 2 * Pi - 1e-9) << mid;
}

TEST(ZVGeometry, DistanceToSegment) {
  EXPECT_DOUBLE_EQ(ZVDistanceToSegment({5, 5}, {0, 0}, {10, 0}, false), 5);
  // The flag asks for the squared distance, 25 instead of 5.
  EXPECT_DOUBLE_EQ(ZVDistanceToSegment({5, 5}, {0, 0}, {10, 0}, true), 25);
  // The foot of the perpendicular falls before the segment's start, so the distance is taken to
  // that end: √(9 + 16) = 5. The next line does the same past the far end.
  EXPECT_DOUBLE_EQ(ZVDistanceToSegment({-3, 4}, {0, 0}, {10, 0}, false), 5);
  EXPECT_DOUBLE_EQ(ZVDistanceToSegment({13, 4}, {0, 0}, {10, 0}, false), 5);
  // A segment without length is treated as a point, which avoids dividing by its zero length.
  EXPECT_DOUBLE_EQ(ZVDistanceToSegment({3, 4}, {0, 0}, {0, 0}, false), 5);
  EXPECT_DOUBLE_EQ(ZVDistanceToSegment(true, {5, 5}, {0, 0}, {10, 0}), 25);
}

TEST(ZVGeometry, ProjectionAndIntersectionOfLines) {
  expectPointNear(ZVProjectionOnLine({5, 5}, {0, 0}, {10, 0}), {5, 0});
  // The line is endless here, so the foot lies beyond (10, 0), unlike in ZVDistanceToSegment.
  expectPointNear(ZVProjectionOnLine({20, 5}, {0, 0}, {10, 0}), {20, 0});
  EXPECT_EQ(ZVProjectionOnLine({5, 5}, {1, 1}, {1, 1}), (Point{1, 1}));
  // Parallel lines have no single crossing. Callers can recognise this result with ZVPointIsValid.
  EXPECT_EQ(ZVIntersectionBetweenLines({0, 0}, {10, 0}, {0, 1}, {10, 1}), ZVPointInvalid);
  // Meets outside both segments.
  expectPointNear(ZVIntersectionBetweenLines({0, 0}, {1, 1}, {10, 0}, {9, 1}), {5, 5});
}

TEST(ZVGeometry, ColinearToleranceScalesWithDistance) {
  EXPECT_FALSE(ZVColinearPoints({0, 0}, {5, 0.002}, {10, 0}));
  EXPECT_TRUE(ZVColinearPoints({0, 0}, {5, 0.0005}, {10, 0}));
}

TEST(ZVGeometry, SnapToNearest45Line) {
  // The point is turned about the origin, not projected: its distance √101 is kept, while a
  // projection onto the x axis would give 10.
  expectPointNear(ZVSnapPointToNearest45Line({0, 0}, {10, 1}), {std::sqrt(101.0), 0});
  EXPECT_EQ(ZVSnapPointToNearest45Line({3, 4}, {3, 4}), (Point{3, 4}));
  // A point at -67.5 degrees lies half-way between the -90 and -45 degree lines.
  auto pointAt = [](double degrees) { return Point{10 * std::cos(degrees * Pi / 180), 10 * std::sin(degrees * Pi / 180)}; };
  Point toward45 = ZVSnapPointToNearest45Line({0, 0}, pointAt(-67.4));
  expectPointNear(toward45, {10 * std::sqrt(0.5), -10 * std::sqrt(0.5)}, 1e-9);
  expectPointNear(ZVSnapPointToNearest45Line({0, 0}, pointAt(-67.6)), {0, -10}, 1e-9);
  // Around another origin the distance is kept: (-3, 4) at 126.9 degrees snaps to 135.
  expectPointNear(ZVSnapPointToNearest45Line({100, 100}, {97, 104}),
                  {100 - 5 * std::sqrt(0.5), 100 + 5 * std::sqrt(0.5)}, 1e-9);
}

TEST(ZVGeometry, LineBoundsOverlapWithinThreshold) {
  // Rects that share just a corner count as overlapping. The threshold lets a gap of 5e-10 through
  // but not one of 0.001.
  EXPECT_TRUE(ZVLineBoundsMightOverlap(makeRect(0, 0, 10, 10), makeRect(10, 10, 5, 5)));
  EXPECT_TRUE(ZVLineBoundsMightOverlap(makeRect(0, 0, 10, 10), makeRect(10 + 5e-10, 0, 5, 5)));
  EXPECT_FALSE(ZVLineBoundsMightOverlap(makeRect(0, 0, 10, 10), makeRect(10.001, 0, 5, 5)));
  EXPECT_FALSE(ZVLineBoundsMightOverlap(makeRect(0, 0, 10, 10), makeRect(0, 10.001, 5, 5)));
  // A negative width is read standardised.
  EXPECT_TRUE(ZVLineBoundsMightOverlap(makeRect(20, 0, -10, 10), makeRect(12, 0, 1, 1)));
}

TEST(ZVGeometry, ValidRects) {
  EXPECT_TRUE(ZVIsValidRect(makeRect(-5, -5, 1, 1)));
  EXPECT_FALSE(ZVIsValidRect(makeRect(0, 0, 0, 10)));
  EXPECT_FALSE(ZVIsValidRect(makeRect(0, 0, -1, 10)));
  EXPECT_FALSE(ZVIsValidRect(makeRect(NaN, 0, 1, 1)));
  // 1e39 is a finite double but larger than FLT_MAX, and the rect is refused.
  EXPECT_FALSE(ZVIsValidRect(makeRect(0, 0, 1, 1e39)));
  EXPECT_FALSE(ZVIsValidRect(makeRect(Inf, Inf, 0, 0)));
  const double half = -std::numeric_limits<double>::max() / 2, big = std::numeric_limits<double>::max();
  // The far edges, at half the largest double, are finite as well, yet the rect is refused: being
  // finite is not enough.
  EXPECT_FALSE(ZVIsValidRect(makeRect(half, half, big, big)));
}

TEST(ZVGeometry, OperationsOnValidRectsOnlyLeaveOthersUnchanged) {
  // A width of 0 makes this rect invalid, and each operation below has to return it untouched.
  const Rect flat = makeRect(1, 2, 0, 5);
  expectRectEq(ZVSquareRect(flat), flat);
  expectRectEq(ZVSwapRect(flat), flat);
  expectRectEq(ZVScaleRect(2, 3, flat), flat);
  expectRectEq(ZVRoundRect(flat), flat);
  expectRectEq(ZVRoundRectWithDPIFactor(2, flat), flat);

  // The longer side wins and the origin stays.
  expectRectEq(ZVSquareRect(makeRect(1, 2, 3, 7)), makeRect(1, 2, 7, 7));
  // Swaps the axes of the origin as well as those of the size.
  expectRectEq(ZVSwapRect(makeRect(1, 2, 3, 7)), makeRect(2, 1, 7, 3));
  expectRectEq(ZVScaleRect(2, 3, makeRect(1, 2, 3, 4)), makeRect(2, 6, 6, 12));
  expectRectEq(ZVScaleRect(makeRect(1, 2, 3, 4), 2, 3), makeRect(2, 6, 6, 12));
  expectRectEq(ZVScaleRectByRatio(0.5, makeRect(2, 4, 6, 8)), makeRect(1, 2, 3, 4));
}

TEST(ZVGeometry, RoundRectGrowsSizeByWhatTheOriginLost) {
  // The origin rounds first and the size takes up the difference. In x, 0.4 is lost, so 10.2 + 0.4
  // = 10.6 gives 11; in y, 0.4 is gained, so 10.2 - 0.4 = 9.8 gives 10.
  expectRectEq(ZVRoundRect(makeRect(0.4, 0.6, 10.2, 10.2)), makeRect(0, 1, 11, 10));
  expectRectEq(ZVRoundRect(makeRect(-0.5, 2.5, 1, 1)), makeRect(-1, 3, 2, 1));
}

TEST(ZVGeometry, DevicePixelSnapping) {
  // In device pixels the origin 0.6 rounds to 1, and the size 20 - 0.4 = 19.6 rounds to 20.
  // Dividing by 2 gives 0.5 and 10.
  expectRectEq(ZVRoundRectWithDPIFactor(2, makeRect(0.3, 0.3, 10, 10)), makeRect(0.5, 0.5, 10, 10));
  expectRectEq(ZVRoundRectWithDPIFactor(makeRect(0.3, 0.3, 10, 10), 2), makeRect(0.5, 0.5, 10, 10));
  // A size that rounds to zero comes back in device units.
  expectRectEq(ZVRoundRectWithDPIFactor(2, makeRect(0.1, 0, 0.1, 1)), makeRect(0, 0, 0, 2));
  // Rounds outward instead: pixels 0.6 to 20.6 become 0 to 21, so the result covers the whole
  // input.
  expectRectEq(ZVIntegralRectWithDPIFactor(2, makeRect(0.3, 0.3, 10, 10)), makeRect(0, 0, 10.5, 10.5));
}

TEST(ZVGeometry, MakingAndMeasuringRects) {
  expectRectEq(ZVMakeRectFromCenterAndSize({10, 10}, {4, 6}), makeRect(8, 7, 4, 6));
  expectRectEq(ZVMakeRectFromPoints({5, 1}, {2, 7}), makeRect(2, 1, 3, 6));
  EXPECT_EQ(ZVCenterOfRect(makeRect(0, 0, 10, 20)), (Point{5, 10}));
  EXPECT_EQ(ZVCenterOfRect(makeRect(10, 0, -10, 20)), (Point{5, 10}));
  // Uses the size as stored, so one negative side gives a negative area, whereas ZVCenterOfRect
  // above finds the same centre for either form.
  EXPECT_EQ(ZVAreaOfRect(makeRect(0, 0, -2, 3)), -6);
  EXPECT_EQ(ZVCalcAspectRatio(makeRect(0, 0, 4, 2)), 2);
  EXPECT_TRUE(ZVEqualRects(makeRect(0, 0, 1, 1), makeRect(0.01, 0, 1, 0.995), 0.01));
  EXPECT_FALSE(ZVEqualRects(makeRect(0, 0, 1, 1), makeRect(0, 0, 1.1, 1), 0.01));
  // The second rect is centred in the first and its own origin is dropped: (10 - 4) / 2 = 3 and
  // (10 - 2) / 2 = 4.
  expectRectEq(ZVCenterInRect(makeRect(0, 0, 10, 10), makeRect(100, 100, 4, 2)), makeRect(3, 4, 4, 2));
  // The negative width covers x from 4 to 5, so the union ends at 5 and not at 6.
  expectRectEq(ZVUnionRect(makeRect(0, 0, 1, 1), makeRect(5, 5, -1, 1)), makeRect(0, 0, 5, 6));
  // A rect at infinity with no size is the null rect and adds nothing to the union.
  expectRectEq(ZVUnionRect(makeRect(Inf, Inf, 0, 0), makeRect(1, 2, 3, 4)), makeRect(1, 2, 3, 4));
}

TEST(ZVGeometry, FitAndFillKeepTheAspectRatio) {
  const Rect wide = makeRect(0, 0, 200, 100), square = makeRect(0, 0, 100, 100);
  // Fitting takes the smaller of the two scales, 100/200 = 0.5, and centres the rest. Filling
  // takes the larger, 1, so the result sticks out by 50 on the left and right.
  expectRectEq(ZVFitRectInRect(wide, square, false), makeRect(0, 25, 100, 50));
  expectRectEq(ZVFitRectInRect(wide, square, true), makeRect(-50, 0, 200, 100));
  expectRectEq(ZVFitRectInRect(false, wide, square), makeRect(0, 25, 100, 50));
  const Rect tall = makeRect(0, 0, 10, 40);
  expectRectEq(ZVFitRectInRect(tall, square, false), makeRect(37.5, 0, 25, 100));
  expectRectEq(ZVFitRectInRect(tall, square, true), makeRect(0, -150, 100, 400));
}

TEST(ZVGeometry, AspectRatioHelpers) {
  // A ratio of 2 keeps the full width and halves the height, with the spare 50 split evenly: y =
  // 10 + 25.
  expectRectEq(ZVMakeCenteredRectInRectWithAspectRatio(2, makeRect(10, 10, 100, 100)), makeRect(10, 35, 100, 50));
  expectRectEq(ZVMakeCenteredRectInRectWithAspectRatio(0.5, makeRect(10, 10, 100, 100)), makeRect(35, 10, 50, 100));
  // The new coordinate replaces the origin on the grown axis.
  expectRectEq(ZVMakeAspectRatioOfRect(makeRect(10, 10, 100, 50), makeRect(0, 0, 1, 1)), makeRect(10, -25, 100, 100));
  // The narrow side grows to reach the ratio and the longer side keeps its length. The new x is
  // (50 - 100) / 2 = -25.
  expectRectEq(ZVMakeAspectRatioOfRect(makeRect(10, 10, 50, 100), makeRect(0, 0, 1, 1)), makeRect(-25, 10, 100, 100));
  expectRectEq(ZVMakeAspectRatioOfRect(makeRect(10, 10, 50, 50), makeRect(0, 0, 3, 3)), makeRect(10, 10, 50, 50));
}

TEST(ZVGeometry, EnsureInside) {
  const Rect bounds = makeRect(0, 0, 100, 100);
  expectRectEq(ZVEnsureRectIsInsideRect(makeRect(90, 90, 20, 20), bounds), makeRect(80, 80, 20, 20));
  // A rect wider than the bounds cannot fit. It keeps its size, lines up with the left edge and
  // extends past the right one.
  expectRectEq(ZVEnsureRectIsInsideRect(makeRect(-10, 0, 200, 10), bounds), makeRect(0, 0, 200, 10));
  expectRectEq(ZVEnsureRectIsInsideRect(makeRect(10, -5, 20, 20), bounds), makeRect(10, 0, 20, 20));
  EXPECT_EQ(ZVEnsurePointIsInsideRect({-5, 150}, bounds), (Point{0, 100}));
  EXPECT_EQ(ZVEnsurePointIsInsideRect({50, 50}, bounds), (Point{50, 50}));
}

TEST(ZVGeometry, CornersBoundsAndGaps) {
  Point p1, p2, p3, p4;
  // The corners come row by row, not around the outline: p2 shares y with p1, and p3 shares x with
  // p1.
  ZVRectCornersAsPoints(makeRect(1, 2, 3, 4), &p1, &p2, &p3, &p4);
  EXPECT_EQ(p1, (Point{1, 2}));
  EXPECT_EQ(p2, (Point{4, 2}));
  EXPECT_EQ(p3, (Point{1, 6}));
  EXPECT_EQ(p4, (Point{4, 6}));

  // Starting with the bounds inside out lets the first point set both corners. The NaN point
  // changes neither, since comparisons with NaN are false.
  Point lo{FLT_MAX, FLT_MAX}, hi{-FLT_MAX, -FLT_MAX};
  ZVExpandBoundsByPoint(&lo, &hi, {3, -1});
  ZVExpandBoundsByPoint(&lo, &hi, {-2, 5});
  ZVExpandBoundsByPoint(&lo, &hi, {NaN, NaN});
  EXPECT_EQ(lo, (Point{-2, -1}));
  EXPECT_EQ(hi, (Point{3, 5}));

  const Rect a = makeRect(0, 0, 10, 10);
  EXPECT_EQ(ZVDistanceBetweenRects(a, makeRect(15, 0, 10, 10), false), 5);
  EXPECT_EQ(ZVDistanceBetweenRects(makeRect(15, 0, 10, 10), a, false), 5);
  // FLT_MAX means there is no gap along the axis asked for. These rects share the same y range,
  // and the touching pair below has a gap of 0, which counts as none.
  EXPECT_EQ(ZVDistanceBetweenRects(a, makeRect(15, 0, 10, 10), true), FLT_MAX);
  EXPECT_EQ(ZVDistanceBetweenRects(a, makeRect(10, 0, 10, 10), false), FLT_MAX);
}

TEST(ZVGeometry, RandomPointsFollowTheGeneratorsSequence) {
  std::srand(7);
  // The first draw belongs to x and the second to y. Seeding again before each call replays these
  // two draws, so an extra or reordered rand() call in the functions would break the equality.
  double u1 = std::rand() / 2147483647.0, u2 = std::rand() / 2147483647.0;
  std::srand(7);
  EXPECT_EQ(ZVRandomPointInRect(makeRect(10, 20, 100, 200)), (Point{10 + u1 * 100, 20 + u2 * 200}));
  std::srand(7);
  // With scale 2 and factor 1, a draw u becomes 2u - 1, between -1 and 1, so the point may also
  // fall before the rect's origin.
  EXPECT_EQ(ZVRandomPointInRectWithScaleAndFactor(2, 1, makeRect(10, 20, 100, 200)),
            (Point{10 + (2 * u1 - 1) * 100, 20 + (2 * u2 - 1) * 200}));
}

TEST(ZVGeometry, Numbers) {
  // Both ends are scaled by 10 to the number of digits and cut to whole numbers: 123456 and 123456
  // agree, while 0.1234577 gives 123457. Cutting goes toward zero, so with 0 digits -0.9 and 0.9
  // agree.
  EXPECT_TRUE(ZVParameterRangeHasConverged(6, 0.1234567, 0.1234569));
  EXPECT_FALSE(ZVParameterRangeHasConverged(6, 0.1234567, 0.1234577));
  EXPECT_TRUE(ZVParameterRangeHasConverged(0, -0.9, 0.9));
  // NaN never counts as converged, even against itself, so a loop that waits for convergence needs
  // a limit of its own.
  EXPECT_FALSE(ZVParameterRangeHasConverged(6, NaN, NaN));
  EXPECT_FALSE(ZVParameterRangeHasConverged(6, 1e300, -1e300));

  struct Case {
    uint64_t n, power;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {5, 8}, {8, 8}, {9, 16}, {uint64_t(1) << 32, uint64_t(1) << 32}};
  for (const Case& c : cases) EXPECT_EQ(ZVClosestPowerOfTwoThatFits(c.n), c.power) << c.n;
  // The next power would be 2 to the 64th, which does not fit in uint64_t, so the result is 0, the
  // same as for input 0.
  EXPECT_EQ(ZVClosestPowerOfTwoThatFits(~uint64_t(0)), 0u);
}

TEST(ZVGeometry, Sizes) {
  // The limit is included here as well: a difference of exactly 0.5 passes and 0.6 does not.
  EXPECT_TRUE(ZVEqualSizes({1, 2}, {1.5, 2.5}, 0.5));
  EXPECT_FALSE(ZVEqualSizes({1, 2}, {1.5, 2.6}, 0.5));
  EXPECT_EQ(ZVRoundSize({1.5, 2.49}), (Size{2, 2}));
  EXPECT_EQ(ZVSwapSize({1, 2}), (Size{2, 1}));
}
