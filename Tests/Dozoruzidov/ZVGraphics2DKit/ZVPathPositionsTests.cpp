/*
 * Checks the ways of naming a place on a path: by segment and parameter, by a fraction of the
 * element sequence, and by length travelled. The base is a walk over the segments of one subpath,
 * which must be initialized on a move and then advanced once before its first segment can be read.
 * On top come lookups of segment ends and points, offsets and normals, the arc length and
 * splitting of a cubic, and the conversions between length and segment position. Unanswerable
 * point lookups give a point of NaNs, while the length functions give 0.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathPositions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVCurveGeometry.h"

using namespace vg;

namespace {

void expectPointNear(Point actual, Point expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// NaN compares unequal to everything, itself included, so a missing point cannot be checked with
// ==.
bool isNaNPoint(Point p) { return std::isnan(p.x) && std::isnan(p.y); }

// 0 move (0,0), 1 line (10,0), 2 curve to (10,10), 3 line (0,10), 4 close,
// 5 move (100,100), 6 line (110,100).
Ref<ZVBezierPath> mixedPath() {
  auto path = ZVBezierPath::bezierPath();
  path->moveToPoint({0, 0});
  path->lineToPoint({10, 0});
  path->curveToPointControlPoint1ControlPoint2({10, 10}, {15, 0}, {15, 10});
  path->lineToPoint({0, 10});
  path->closePath();
  path->moveToPoint({100, 100});
  path->lineToPoint({110, 100});
  return path;
}

Ref<ZVBezierPath> polyline(std::initializer_list<Point> points, bool close = false) {
  auto path = ZVBezierPath::bezierPath();
  bool first = true;
  for (Point p : points) {
    if (first) path->moveToPoint(p);
    else path->lineToPoint(p);
    first = false;
  }
  if (close) path->closePath();
  return path;
}

// A copy of what the walk reports for one segment, needed because each advance overwrites the
// walk's state.
struct Step {
  int32_t index;
  uint64_t kind;
  Point start, end;
};

std::vector<Step> walkAll(const ZVBezierPath* path, int32_t start, bool implicitClose) {
  std::vector<Step> steps;
  subpathWalkingState walk;
  // A start that is refused gives an empty list, so the state is not read unless it was set up.
  if (!initializeSubpathWalkingState(&walk, path, start, implicitClose)) return steps;
  while (nextSubpathElement(&walk)) {
    // A curve keeps its end behind two control points; lines and closes have it in points[0],
    // which for a close is the subpath's start.
    Point end = walk.segmentKind == ZVCurveToBezierPathElement ? walk.points[2] : walk.points[0];
    steps.push_back({walk.elementIndex, walk.segmentKind, walk.segmentStart, end});
  }
  return steps;
}

}  // namespace

// The move only sets the starting point and is not a step itself, so elements 1 to 4 are visited.
// The walk stops before the move at 5, and each step starts where the one before it ended.
TEST(ZVPathPositions, WalkVisitsTheSegmentsOfOneSubpath) {
  auto path = mixedPath();
  std::vector<Step> steps = walkAll(path.get(), 0, false);
  ASSERT_EQ(steps.size(), 4u);
  const Step expected[4] = {{1, ZVLineToBezierPathElement, {0, 0}, {10, 0}},
                            {2, ZVCurveToBezierPathElement, {10, 0}, {10, 10}},
                            {3, ZVLineToBezierPathElement, {10, 10}, {0, 10}},
                            {4, ZVClosePathBezierPathElement, {0, 10}, {0, 0}}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(steps[i].index, expected[i].index);
    EXPECT_EQ(steps[i].kind, expected[i].kind);
    EXPECT_EQ(steps[i].start, expected[i].start);
    EXPECT_EQ(steps[i].end, expected[i].end);
  }
  // A subpath that ends with a close gets no extra one.
  EXPECT_EQ(walkAll(path.get(), 0, true).size(), 4u);
  std::vector<Step> second = walkAll(path.get(), 5, false);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].end, (Point{110, 100}));
}

TEST(ZVPathPositions, ImplicitCloseAddsAVirtualCloseToOpenSubpaths) {
  auto path = polyline({{0, 0}, {10, 0}, {10, 10}});
  path->moveToPoint({50, 50});
  path->lineToPoint({60, 60});
  std::vector<Step> first = walkAll(path.get(), 0, true);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[2].kind, uint64_t(ZVClosePathBezierPathElement));
  EXPECT_EQ(first[2].index, 3);  // stays at the move that ends the subpath
  EXPECT_EQ(first[2].start, (Point{10, 10}));
  EXPECT_EQ(first[2].end, (Point{0, 0}));
  std::vector<Step> last = walkAll(path.get(), 3, true);
  ASSERT_EQ(last.size(), 2u);
  // For the last subpath there is no following move, so the virtual close carries the element
  // count, 5, an index that holds no element.
  EXPECT_EQ(last[1].index, 5);
  EXPECT_EQ(last[1].end, (Point{50, 50}));
}

// Indices 1 and 6 are lines, −1 and 99 are out of range, and the lone move has nothing to walk.
// Failure is reported only through the result.
TEST(ZVPathPositions, WalkStartsOnlyOnAMoveWithSomethingAfterIt) {
  auto path = mixedPath();
  subpathWalkingState walk;
  EXPECT_FALSE(initializeSubpathWalkingState(&walk, path.get(), 1, false));
  EXPECT_FALSE(initializeSubpathWalkingState(&walk, path.get(), 6, false));
  EXPECT_FALSE(initializeSubpathWalkingState(&walk, path.get(), -1, false));
  EXPECT_FALSE(initializeSubpathWalkingState(&walk, path.get(), 99, false));
  EXPECT_FALSE(initializeSubpathWalkingState(&walk, ZVBezierPath::bezierPath().get(), 0, false));
  EXPECT_FALSE(initializeSubpathWalkingState(&walk, nullptr, 0, false));
  auto lonely = ZVBezierPath::bezierPath();
  lonely->moveToPoint({1, 1});
  EXPECT_FALSE(initializeSubpathWalkingState(&walk, lonely.get(), 0, false));
}

TEST(ZVPathPositions, HasNextAndReposition) {
  auto path = mixedPath();
  subpathWalkingState walk;
  ASSERT_TRUE(initializeSubpathWalkingState(&walk, path.get(), 0, false));
  EXPECT_TRUE(hasNextSubpathElement(&walk));
  // Jumps straight to an element and rebuilds the state as if the walk had come there, including
  // the start taken from the element before.
  repositionSubpathWalkingState(&walk, 2);
  EXPECT_EQ(walk.segmentKind, uint64_t(ZVCurveToBezierPathElement));
  EXPECT_EQ(walk.segmentStart, (Point{10, 0}));
  EXPECT_EQ(walk.points[2], (Point{10, 10}));
  repositionSubpathWalkingState(&walk, 4);
  EXPECT_EQ(walk.segmentKind, uint64_t(ZVClosePathBezierPathElement));
  EXPECT_EQ(walk.points[0], (Point{0, 0}));
  // The path goes on with a move at 5, but that begins another subpath, so this walk is over.
  EXPECT_FALSE(hasNextSubpathElement(&walk));
  EXPECT_FALSE(nextSubpathElement(&walk));
  // Outside the readable range nothing changes.
  repositionSubpathWalkingState(&walk, 40);
  EXPECT_EQ(walk.elementIndex, 4);
  // Going back works even after the walk has ended, and may land on the move itself.
  repositionSubpathWalkingState(&walk, 0);
  EXPECT_EQ(walk.elementIndex, 0);
  EXPECT_EQ(walk.segmentKind, uint64_t(ZVMoveToBezierPathElement));
}

TEST(ZVPathPositions, StartAndEndOfSegments) {
  auto path = mixedPath();
  EXPECT_EQ(currentpointForSegment(path.get(), 0), (Point{0, 0}));
  // The current point is where the pen stands before the element draws, so a line gives its start.
  EXPECT_EQ(currentpointForSegment(path.get(), 1), (Point{0, 0}));
  EXPECT_EQ(currentpointForSegment(path.get(), 3), (Point{10, 10}));
  // Element 5 is a move that follows a close, and the pen then stands at the start of the closed
  // subpath, (0, 0), not at the move's own target. Only element 0, with nothing before it, answers
  // with its own point.
  EXPECT_EQ(currentpointForSegment(path.get(), 5), (Point{0, 0}));
  EXPECT_TRUE(isNaNPoint(currentpointForSegment(path.get(), 7)));
  EXPECT_TRUE(isNaNPoint(currentpointForSegment(path.get(), -1)));
  EXPECT_TRUE(isNaNPoint(currentpointForSegment(nullptr, 0)));
  EXPECT_EQ(_endPointForSegment(path.get(), 2), (Point{10, 10}));
  EXPECT_EQ(_endPointForSegment(path.get(), 4), (Point{0, 0}));
  EXPECT_TRUE(isNaNPoint(_endPointForSegment(path.get(), 7)));

  auto noMove = ZVBezierPath::bezierPath();
  noMove->lineToPoint({5, 5});
  noMove->closePath();
  // A path that opens with a line has no current point to start from.
  EXPECT_TRUE(isNaNPoint(currentpointForSegment(noMove.get(), 0)));
}

// A position is a segment and a parameter within it. The close counts as a straight segment: from
// (0, 10) to (0, 0), 0.5 gives (0, 5).
TEST(ZVPathPositions, PointForPosition) {
  auto path = mixedPath();
  struct Case {
    int32_t segment;
    double parameter;
    Point expected;
  } cases[] = {
      {1, 0, {0, 0}},           {1, 1e-10, {0, 0}},     {1, 0.5, {5, 0}},
      {1, 0.9999999999, {10, 0}}, {2, 1, {10, 10}},      {3, 0.25, {7.5, 10}},
      {4, 0.5, {0, 5}},           {4, 1, {0, 0}},        {6, 0.5, {105, 100}},
  };
  for (const Case& c : cases)
    expectPointNear(getPointForPosition(path.get(), {c.segment, c.parameter}), c.expected);
  expectPointNear(getPointForPosition(path.get(), {2, 0.5}),
                  ZVPointOnCubicBezierCurve({10, 0}, {15, 0}, {15, 10}, {10, 10}, 0.5));
  // The parameter is used in single precision.
  expectPointNear(getPointForPosition(path.get(), {1, 0.1}), {10 * double(0.1f), 0}, 0);

  EXPECT_TRUE(isNaNPoint(getPointForPosition(path.get(), {7, 0.5})));
  EXPECT_TRUE(isNaNPoint(getPointForPosition(path.get(), {-3, 0.5})));
  auto noMove = ZVBezierPath::bezierPath();
  noMove->lineToPoint({5, 5});
  noMove->closePath();
  EXPECT_TRUE(isNaNPoint(getPointForPosition(noMove.get(), {1, 0.5})));
}

TEST(ZVPathPositions, PointInfoAtFractionsOfTheElementSequence) {
  auto five = polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 20}});
  // The fraction covers the steps between elements and ignores their lengths. Five elements make
  // four steps, so 0.5 falls on 2.0, the boundary at (10, 10). The tangent comes from the step
  // that begins there, towards (0, 10), hence −10 in x.
  pointInfo half = _getPointInfoForPosition(five.get(), 0.5f);
  EXPECT_EQ(half.point, (Point{10, 10}));
  EXPECT_EQ(half.tangentX, -10);
  // At the very end no step begins, so the tangent is that of the last one.
  pointInfo end = _getPointInfoForPosition(five.get(), 1.0f);
  EXPECT_EQ(end.point, (Point{0, 20}));
  EXPECT_EQ(end.tangentY, 10);
  // 0.125 × 4 = 0.5, halfway along the first line.
  pointInfo eighth = _getPointInfoForPosition(five.get(), 0.125f);
  EXPECT_EQ(eighth.point, (Point{5, 0}));
  EXPECT_EQ(eighth.tangentX, 10);
  // Fractions are limited to 0 to 1, and NaN counts as 0.
  EXPECT_EQ(_getPointInfoForPosition(five.get(), 7.0f).point, (Point{0, 20}));
  EXPECT_EQ(_getPointInfoForPosition(five.get(), -1.0f).point, (Point{0, 0}));
  EXPECT_EQ(_getPointInfoForPosition(five.get(), std::nanf("")).point, (Point{0, 0}));

  // A closing step runs back to the subpath's start.
  auto square = polyline({{0, 0}, {10, 0}, {10, 10}}, true);
  // Four elements make three steps, and 5/6 × 3 = 2.5 is halfway along the close from (10, 10) to
  // (0, 0).
  pointInfo closing = _getPointInfoForPosition(square.get(), 5.0f / 6.0f);
  expectPointNear(closing.point, {5, 5}, 1e-5);
  EXPECT_EQ(closing.tangentX, -10);
  EXPECT_EQ(closing.tangentY, -10);

  EXPECT_TRUE(isNaNPoint(_getPointInfoForPosition(ZVBezierPath::bezierPath().get(), 0.5f).point));
}

TEST(ZVPathPositions, OffsetPointsLieOnTheSameSideWhicheverWayTheSegmentRuns) {
  auto forward = polyline({{0, 0}, {10, 0}});
  auto backward = polyline({{10, 0}, {0, 0}});
  // A positive offset leads to the smaller y for both directions. An offset that simply followed
  // the tangent would change sides when the line is reversed.
  EXPECT_EQ(getPointForPositionAndOffset(forward.get(), 0.5f, 2), (Point{5, -2}));
  EXPECT_EQ(getPointForPositionAndOffset(backward.get(), 0.5f, 2), (Point{5, -2}));
  auto still = polyline({{3, 3}, {3, 3}});
  // Without a tangent there is no direction to offset in, so the point itself comes back.
  EXPECT_EQ(getPointForPositionAndOffset(still.get(), 0.5f, 2), (Point{3, 3}));

  // In degrees, a quarter turn on from the direction of travel: 0 gives 90, and straight up, 90,
  // gives 180.
  EXPECT_FLOAT_EQ(getNormalForPosition(forward.get(), 0.5f), 90);
  EXPECT_FLOAT_EQ(getNormalForPosition(polyline({{0, 0}, {0, 10}}).get(), 0.5f), 180);
}

TEST(ZVPathPositions, ArcLengthByHalving) {
  // Evenly spaced points on a line, so the length is exactly 3.
  EXPECT_DOUBLE_EQ(arclength({0, 0}, {1, 0}, {2, 0}, {3, 0}, 0.01), 3);
  // The usual cubic for a quarter circle of radius 100, with handles of about 0.5523 of the
  // radius; the true arc is 50π, about 157.08.
  const Point p0{0, 100}, p1{55.228475, 100}, p2{100, 55.228475}, p3{100, 0};
  double quarter = arclength(p0, p1, p2, p3, 0.001);
  // Compared with the same curve measured in 20000 steps, which is closer to its real length than
  // the circle's formula is.
  EXPECT_NEAR(quarter, ZVLengthOfCubicBezierCurve(20000, p0, p1, p2, p3), 1e-3);
  EXPECT_NEAR(quarter, 50 * M_PI, 0.1);
  // A tolerance that can never be met still ends.
  EXPECT_NEAR(arclength(p0, p1, p2, p3, 0), quarter, 1e-3);

  // Finds the parameter at which a given length is reached: 1.5 of 3 on an evenly run line is 0.5.
  ZVArcLengthAndParameter straight = arcLength_l({0, 0}, {1, 0}, {2, 0}, {3, 0}, 1.5, 0.01);
  EXPECT_DOUBLE_EQ(straight.length, 1.5);
  EXPECT_DOUBLE_EQ(straight.parameter, 0.5);
  // A length beyond the curve is cut to the whole curve, and the returned length says how much was
  // really covered.
  ZVArcLengthAndParameter beyond = arcLength_l(p0, p1, p2, p3, 1000, 0.001);
  EXPECT_DOUBLE_EQ(beyond.length, quarter);
  EXPECT_EQ(beyond.parameter, 1);
  ZVArcLengthAndParameter middle = arcLength_l(p0, p1, p2, p3, quarter / 2, 0.001);
  // The quarter arc is symmetric, so half its length lies at half its parameter.
  EXPECT_NEAR(middle.parameter, 0.5, 1e-3);
}

TEST(ZVPathPositions, SplitCurve) {
  const Point curve[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  Point first[4], second[4];
  splitBezierCurveTo(curve, first, second, 0.5f);
  EXPECT_EQ(first[0], curve[0]);
  EXPECT_EQ(second[3], curve[3]);
  // Exact equality: the halves must share the split point bit for bit, or a gap would open between
  // them.
  EXPECT_EQ(first[3], second[0]);
  expectPointNear(first[3], ZVPointOnCubicBezierCurve(curve[0], curve[1], curve[2], curve[3], 0.5));
  // The first inner point lies on the first control leg, halfway from (0, 0) to (0, 10).
  expectPointNear(first[1], {0, 5});
  splitBezierCurveTo(curve, first, second, 0.3f);
  // The parameter is a float, so the reference is evaluated at 0.3f too; plain 0.3 would be a
  // slightly different place.
  expectPointNear(first[3], ZVPointOnCubicBezierCurve(curve[0], curve[1], curve[2], curve[3], double(0.3f)));
}

TEST(ZVPathPositions, LengthToSegment) {
  auto path = polyline({{0, 0}, {10, 0}, {10, 10}}, true);
  path->moveToPoint({50, 50});
  path->lineToPoint({60, 50});
  // Two edges of 10 and the closing diagonal √200. The second subpath's 10 units are left out of
  // the total.
  const double whole = 20 + std::sqrt(200.0);
  double total = -1;
  EXPECT_EQ(lengthToSegmentParameterTotalLength(path.get(), 1, 0, &total), 0);
  EXPECT_DOUBLE_EQ(total, whole);
  EXPECT_DOUBLE_EQ(lengthToSegmentParameterTotalLength(path.get(), 1, 0.5, nullptr), 5);
  EXPECT_DOUBLE_EQ(lengthToSegmentParameterTotalLength(path.get(), 2, 0.5, nullptr), 15);
  EXPECT_DOUBLE_EQ(lengthToSegmentParameterTotalLength(path.get(), 3, 1, &total), total);
  // Segment 5 belongs to the second subpath, so the answer is the whole first subpath and the 0.5
  // has no effect.
  EXPECT_DOUBLE_EQ(lengthToSegmentParameterTotalLength(path.get(), 5, 0.5, nullptr), whole);
  EXPECT_EQ(lengthToSegmentParameterTotalLength(path.get(), -2, 0.5, nullptr), 0);
  EXPECT_EQ(lengthToSegmentParameterTotalLength(ZVBezierPath::bezierPath().get(), 1, 0.5, &total), 0);
  // The total is written even for an empty path and so does not keep its earlier value.
  EXPECT_EQ(total, 0);

  auto curved = mixedPath();
  // The tolerance is 0.5 divided by the path's seven elements. It has to match the one used
  // inside, or the halving could stop at another depth and the sums would miss the 1e-9 bound.
  double curveLength = arclength({10, 0}, {15, 0}, {15, 10}, {10, 10}, 0.5 / 7);
  EXPECT_NEAR(lengthToSegmentParameterTotalLength(curved.get(), 3, 0, &total), 10 + curveLength, 1e-9);
  EXPECT_NEAR(total, 30 + curveLength, 1e-9);
  double partial = lengthToSegmentParameterTotalLength(curved.get(), 2, 0.5, nullptr) - 10;
  // The curve is symmetric about y = 5, so half the parameter is half the length, within the
  // coarse tolerance.
  EXPECT_NEAR(partial, curveLength / 2, 0.05);
}

TEST(ZVPathPositions, SegmentAndParameterAfterLength) {
  auto path = polyline({{0, 0}, {10, 0}, {10, 10}}, true);
  path->moveToPoint({50, 50});
  path->lineToPoint({60, 50});
  const double whole = 20 + std::sqrt(200.0);
  double parameter = -1;
  EXPECT_EQ(segmentAndParameterAfterLengthFractional(path.get(), &parameter, 0, false), 0);
  EXPECT_EQ(parameter, 0);
  // The first line uses 10 of the 15, and the remaining 5 is half of segment 2.
  EXPECT_EQ(segmentAndParameterAfterLengthFractional(path.get(), &parameter, 15, false), 2);
  EXPECT_DOUBLE_EQ(parameter, 0.5);
  // A length that ends exactly on a joint stays with the earlier segment at parameter 1 and does
  // not move on to the next at 0.
  EXPECT_EQ(segmentAndParameterAfterLengthFractional(path.get(), &parameter, 10, false), 1);
  EXPECT_DOUBLE_EQ(parameter, 1);
  EXPECT_EQ(segmentAndParameterAfterLengthFractional(path.get(), nullptr, 25, false), 3);
  // Past the end of the first subpath: its last segment, parameter 1.
  EXPECT_EQ(segmentAndParameterAfterLengthFractional(path.get(), &parameter, 1000, false), 3);
  EXPECT_EQ(parameter, 1);

  // With the last argument true the length is a share of the first subpath's length: 0.25 × 34.14
  // is about 8.54, still on the first line, at 0.854.
  EXPECT_EQ(segmentAndParameterAfterLengthFractional(path.get(), &parameter, 0.25, true), 1);
  EXPECT_NEAR(parameter, 0.25 * whole / 10, 1e-12);
  EXPECT_EQ(segmentAndParameterAfterLengthFractional(path.get(), &parameter, 0.75, true), 3);
  // 0.75 × 34.14 is about 25.61, and the 5.61 past the two lines is about 0.396 of the diagonal.
  EXPECT_NEAR(parameter, (0.75 * whole - 20) / std::sqrt(200.0), 1e-12);
  EXPECT_EQ(segmentAndParameterAfterLengthFractional(path.get(), nullptr, 0.75, true), 3);
  // The full fraction gives the last element of the whole path, 5, whereas an absolute length past
  // the end stops at segment 3 of the first subpath.
  EXPECT_EQ(segmentAndParameterAfterLengthFractional(path.get(), &parameter, 1, true), 5);
  EXPECT_EQ(parameter, 1);

  auto curved = mixedPath();
  double curveLength = arclength({10, 0}, {15, 0}, {15, 10}, {10, 10}, 0.5 / 7);
  EXPECT_EQ(segmentAndParameterAfterLengthFractional(curved.get(), &parameter, 10 + curveLength / 2, false), 2);
  EXPECT_NEAR(parameter, 0.5, 0.01);

  auto still = polyline({{0, 0}, {0, 0}});
  // Both points coincide, so the path has no length to divide by; either way the answer is its
  // last segment at parameter 1.
  EXPECT_EQ(segmentAndParameterAfterLengthFractional(still.get(), &parameter, 5, false), 1);
  EXPECT_EQ(parameter, 1);
  EXPECT_EQ(segmentAndParameterAfterLengthFractional(still.get(), &parameter, 0.5, true), 1);
  EXPECT_EQ(parameter, 1);
  // With no elements both results are 0, so a caller cannot tell this from the start of a path by
  // the result alone.
  EXPECT_EQ(segmentAndParameterAfterLengthFractional(ZVBezierPath::bezierPath().get(), &parameter, 5, false), 0);
  EXPECT_EQ(parameter, 0);
}
