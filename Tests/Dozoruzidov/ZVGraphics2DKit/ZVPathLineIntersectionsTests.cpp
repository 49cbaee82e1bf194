/*
 * Checks a path against a straight line and against a point: winding number and edge hit, the
 * nearest meeting over all subpaths, the full record of the first meeting on the first subpath,
 * and the segment-level solvers for straight and curved segments. The path functions take the line
 * as start and end points, whereas the solvers take it as an origin and a delta. In both forms
 * meetings are ranked by their distance from the line's start, so reversing a line can change the
 * answer. Most cases use one square drawn counter-clockwise, whose edges are elements 1 to 4 with
 * the close as the left edge.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathLineIntersections.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

using namespace vg;

namespace {

void expectPointNear(Point actual, Point expected, double tolerance = 1e-6) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Runs bottom, right, top, then left. Without the close the left edge is not stored, which lets
// tests check whether a function adds it by itself.
Ref<ZVBezierPath> square(double x, double y, double side, bool close = true) {
  auto path = ZVBezierPath::bezierPath();
  path->moveToPoint({x, y});
  path->lineToPoint({x + side, y});
  path->lineToPoint({x + side, y + side});
  path->lineToPoint({x, y + side});
  if (close) path->closePath();
  return path;
}

std::pair<int32_t, uint32_t> windingAndHit(const ZVBezierPath* path, Point q) {
  // Neither 99 is a value the tests expect, so a function that leaves an output unwritten is
  // caught, also for degenerate paths, where both must be set to 0.
  int32_t winding = 99;
  uint32_t hit = 99;
  getWindingAndHitForPoint(path, &winding, &hit, q);
  return {winding, hit};
}

}  // namespace

TEST(ZVPathLineIntersections, WindingOfASquare) {
  auto ccw = square(0, 0, 10);
  // The sign convention: counter-clockwise with y up counts −1, clockwise +1.
  EXPECT_EQ(windingAndHit(ccw.get(), {5, 5}), std::make_pair(-1, 0u));
  EXPECT_EQ(windingAndHit(ccw->bezierPathByReversingPath().get(), {5, 5}), std::make_pair(1, 0u));
  EXPECT_EQ(windingAndHit(ccw.get(), {15, 5}), std::make_pair(0, 0u));
  EXPECT_EQ(windingAndHit(ccw.get(), {-5, 5}), std::make_pair(0, 0u));
  // On the left edge, and on the bottom edge.
  EXPECT_EQ(windingAndHit(ccw.get(), {0, 5}).second, 1u);
  EXPECT_EQ(windingAndHit(ccw.get(), {5, 0}).second, 1u);
}

TEST(ZVPathLineIntersections, WindingClosesOpenSubpathsAndCountsTheFirstOnly) {
  EXPECT_EQ(windingAndHit(square(0, 0, 10, false).get(), {5, 5}).first, -1);
  auto two = ZVBezierPath::bezierPath();
  two->appendBezierPath(square(100, 100, 10).get());
  two->appendBezierPath(square(0, 0, 10).get());
  // The point (5, 5) is inside the second square but outside the first, and only the first subpath
  // counts, so the winding is 0.
  EXPECT_EQ(windingAndHit(two.get(), {5, 5}).first, 0);
  EXPECT_EQ(windingAndHit(two.get(), {105, 105}).first, -1);
}

TEST(ZVPathLineIntersections, WindingOfDegeneratePathsIsZero) {
  EXPECT_EQ(windingAndHit(ZVBezierPath::bezierPath().get(), {0, 0}), std::make_pair(0, 0u));
  EXPECT_EQ(windingAndHit(nullptr, {0, 0}), std::make_pair(0, 0u));
  auto move = ZVBezierPath::bezierPath();
  move->moveToPoint({0, 0});
  EXPECT_EQ(windingAndHit(move.get(), {0, 0}), std::make_pair(0, 0u));
  auto noMove = ZVBezierPath::bezierPath();
  noMove->lineToPoint({10, 0});
  noMove->lineToPoint({10, 10});
  // The lines, closed, would bound an area near this point, but without a leading move there is no
  // subpath to wind around it.
  EXPECT_EQ(windingAndHit(noMove.get(), {5, 5}), std::make_pair(0, 0u));
  // Both outputs are optional; this call only has to return.
  getWindingAndHitForPoint(square(0, 0, 10).get(), nullptr, nullptr, {5, 5});
}

TEST(ZVPathLineIntersections, WindingOfCurvesAgreesWithLines) {
  // Drawn counter-clockwise like the square.
  auto oval = ZVBezierPath::bezierPathWithOvalInRect(makeRect(0, 0, 10, 10));
  auto reversed = oval->bezierPathByReversingPath();
  for (Point inside : {Point{5, 5}, Point{8, 5}, Point{2, 5}, Point{5, 8}, Point{5, 2}, Point{9, 6}}) {
    EXPECT_EQ(windingAndHit(oval.get(), inside).first, -1) << inside.x << "," << inside.y;
    EXPECT_EQ(windingAndHit(reversed.get(), inside).first, 1) << inside.x << "," << inside.y;
  }
  // The points (9.9, 9.9) and (0.2, 0.2) lie within the bounding square but nearly 7 from the
  // centre of a circle of radius 5, so a test against the bounds alone would get them wrong.
  for (Point outside : {Point{-1, 5}, Point{11, 5}, Point{9.9, 9.9}, Point{5, 12}, Point{0.2, 0.2}})
    EXPECT_EQ(windingAndHit(oval.get(), outside).first, 0) << outside.x << "," << outside.y;
}

TEST(ZVPathLineIntersections, NearestMeetingAcrossAllSubpaths) {
  Point point{-1, -1};
  ASSERT_TRUE(intersectionWithLine(square(0, 0, 10).get(), &point, {-5, 5}, {15, 5}));
  expectPointNear(point, {0, 5});
  // The same line reversed reaches the right edge first.
  ASSERT_TRUE(intersectionWithLine(square(0, 0, 10).get(), &point, {15, 5}, {-5, 5}));
  expectPointNear(point, {10, 5});

  auto two = ZVBezierPath::bezierPath();
  two->appendBezierPath(square(0, 0, 10).get());
  two->appendBezierPath(square(-20, 0, 10).get());
  // The line starts at x = −30 and reaches the square that was appended second first. Distance
  // along the line decides, not the order of the subpaths.
  ASSERT_TRUE(intersectionWithLine(two.get(), &point, {-30, 5}, {15, 5}));
  expectPointNear(point, {-20, 5});

  // A meeting exactly at the line's end does not count; no meeting at all neither.
  EXPECT_FALSE(intersectionWithLine(square(0, 0, 10).get(), &point, {-5, 5}, {0, 5}));
  EXPECT_FALSE(intersectionWithLine(square(0, 0, 10).get(), &point, {-5, 50}, {15, 50}));
  EXPECT_FALSE(intersectionWithLine(ZVBezierPath::bezierPath().get(), &point, {-5, 5}, {15, 5}));
  EXPECT_TRUE(intersectionWithLine(square(0, 0, 10).get(), nullptr, {-5, 5}, {15, 5}));

  ASSERT_TRUE(intersectionWithLine(ZVBezierPath::bezierPathWithOvalInRect(makeRect(0, 0, 10, 10)).get(), &point,
                                   {-5, 5}, {15, 5}));
  expectPointNear(point, {0, 5}, 1e-4);
}

TEST(ZVPathLineIntersections, CloseAfterAnOpenSubpathRunsToTheEarlierStart) {
  // The close follows an open subpath and a further move, so it closes to (0, 0).
  auto path = ZVBezierPath::bezierPath();
  path->moveToPoint({0, 0});
  path->lineToPoint({10, 0});
  path->moveToPoint({20, 0});
  path->lineToPoint({20, 10});
  path->closePath();
  Point point;
  // The close runs from (20, 10) to (0, 0) and passes (10, 5). Had it run to (20, 0), the line at
  // x = 10 would miss it. The first edge ends at (10, 0), which is the line's end and so does not
  // count.
  ASSERT_TRUE(intersectionWithLine(path.get(), &point, {10, 10}, {10, 0}));
  expectPointNear(point, {10, 5});
}

TEST(ZVPathLineIntersections, FirstMeetingWithTheFirstSubpath) {
  OABezierPathIntersection record;
  ASSERT_TRUE(firstIntersectionWithLine(square(0, 0, 10).get(), &record, {-5, 5}, {15, 5}));
  // The left side describes the path and the right side the line. Segment 4 is the close from (0,
  // 10) to (0, 0), so y = 5 is at 0.5; on the line, x = 0 is 5 of 20 units along, hence 0.25.
  EXPECT_EQ(record.left.segment, 4);
  EXPECT_DOUBLE_EQ(record.left.parameter, 0.5);
  // Equal entry and exit aspects mark a crossing, and the line's side carries the opposite sign.
  EXPECT_EQ(record.left.entryAspect, 1);
  EXPECT_EQ(record.left.exitAspect, 1);
  EXPECT_EQ(record.right.segment, 0);
  EXPECT_DOUBLE_EQ(record.right.parameter, 0.25);
  EXPECT_EQ(record.right.entryAspect, -1);
  expectPointNear(record.location, {0, 5});

  EXPECT_TRUE(firstIntersectionWithLine(square(0, 0, 10).get(), nullptr, {-5, 5}, {15, 5}));
  EXPECT_FALSE(firstIntersectionWithLine(square(0, 0, 10).get(), nullptr, {-5, 50}, {15, 50}));
  EXPECT_FALSE(firstIntersectionWithLine(ZVBezierPath::bezierPath().get(), &record, {-5, 5}, {15, 5}));

  auto two = ZVBezierPath::bezierPath();
  two->appendBezierPath(square(0, 0, 10).get());
  two->appendBezierPath(square(100, 0, 10).get());
  // This line crosses only the second square, and unlike the nearest-meeting search this function
  // looks at the first subpath alone.
  EXPECT_FALSE(firstIntersectionWithLine(two.get(), nullptr, {95, 5}, {115, 5}));
}

TEST(ZVPathLineIntersections, FirstMeetingOnTheImplicitClose) {
  auto open = ZVBezierPath::bezierPath();
  open->moveToPoint({0, 0});
  open->lineToPoint({10, 0});
  open->lineToPoint({10, 10});
  OABezierPathIntersection record;
  ASSERT_TRUE(firstIntersectionWithLine(open.get(), &record, {0, 10}, {10, 0}));
  // The path has elements 0 to 2, so 3 is one past the last: the number given to the closing edge
  // that is implied and not stored. A caller must not look it up as an element.
  EXPECT_EQ(record.left.segment, 3);
  EXPECT_NEAR(record.right.parameter, 0.5, 1e-12);
  expectPointNear(record.location, {5, 5});
}

TEST(ZVPathLineIntersections, FirstMeetingAlongAnEdgeIsTheOverlap) {
  OABezierPathIntersection record;
  ASSERT_TRUE(firstIntersectionWithLine(square(0, 0, 10).get(), &record, {-5, 0}, {15, 0}));
  // The closing edge also touches the line at (0, 0), at the same line parameter 0.25, but the
  // record names the bottom edge and its whole stretch. The line covers x = −5 to 15, so the
  // edge's 10 units are half of it.
  EXPECT_EQ(record.left.segment, 1);
  EXPECT_EQ(record.left.parameter, 0);
  EXPECT_EQ(record.left.parameterDistance, 1);
  EXPECT_DOUBLE_EQ(record.right.parameter, 0.25);
  EXPECT_DOUBLE_EQ(record.right.parameterDistance, 0.5);
  // Zero because the line runs along the edge and takes no side of it.
  EXPECT_EQ(record.left.entryAspect, 0);
  expectPointNear(record.location, {0, 0});
}

TEST(ZVPathLineIntersections, StraightSegmentAgainstALine) {
  float s = -1, t = -1;
  ZVLineForm segment{{10, 0}, {0.0005, 10}};
  // The segment is passed by pointer and may be changed: a tiny x delta is set to 0. It then meets
  // the line at (10, 5), halfway along both.
  ASSERT_TRUE(_straightLineIntersection(&s, &t, &segment, {{0, 5}, {20, 0}}));
  EXPECT_EQ(segment.delta.x, 0);  // made exactly vertical
  EXPECT_FLOAT_EQ(s, 0.5f);
  EXPECT_FLOAT_EQ(t, 0.5f);

  ZVLineForm vertical{{10, 0}, {0, 10}};
  EXPECT_FALSE(_straightLineIntersection(&s, &t, &vertical, {{5, 0}, {0.0001, 10}}));
  ZVLineForm point{{10, 0}, {0, 0}};
  // A segment without length has no meeting, even though its point (10, 0) lies on this line.
  EXPECT_FALSE(_straightLineIntersection(&s, &t, &point, {{0, 0}, {20, 0}}));
  ZVLineForm horizontal{{0, 0}, {10, 0}};
  EXPECT_FALSE(_straightLineIntersection(&s, &t, &horizontal, {{0, 1}, {10, 0}}));
  ZVLineForm diagonal{{0, 0}, {10, 10}};
  EXPECT_FALSE(_straightLineIntersection(&s, &t, &diagonal, {{0, 1}, {10, 10}}));  // parallel
  // The full lines would meet at (15, 15), at 1.5 on both, past the end of each.
  EXPECT_FALSE(_straightLineIntersection(&s, &t, &diagonal, {{30, 0}, {-10, 10}}));  // beyond the segment
}

TEST(ZVPathLineIntersections, CurveAgainstALineKeepsTheMeetingNearestTheStart) {
  ZVCurvePowerForm arch;
  _parameterizeCurve(&arch, {0, 0}, {3, 0}, {1, 1}, {2, 1});  // x = 3t, y = 3t(1 - t)
  // Solves 3t(1 − t) = 0.5, giving about 0.211 and 0.789.
  const double t0 = 0.5 - std::sqrt(3.0) / 6, t1 = 0.5 + std::sqrt(3.0) / 6;
  float s = -1, t = -1;
  ASSERT_TRUE(_curvedIntersection(&s, &t, arch, {{-1, 0.5}, {5, 0}}));
  EXPECT_NEAR(t, t0, 1e-6);
  // Here s is the place on the line and t the one on the curve: x = 3t0 must equal −1 + 5s.
  EXPECT_NEAR(s, (3 * t0 + 1) / 5, 1e-6);
  // From x = 4 leftwards the right-hand meeting, at x of about 2.37, comes first, so the larger
  // curve parameter is returned.
  ASSERT_TRUE(_curvedIntersection(&s, &t, arch, {{4, 0.5}, {-5, 0}}));
  EXPECT_NEAR(t, t1, 1e-6);
  // The arch rises only to 0.75, so y = 2 passes above it; the next line has no length and so no
  // direction.
  EXPECT_FALSE(_curvedIntersection(&s, &t, arch, {{-1, 2}, {5, 0}}));
  EXPECT_FALSE(_curvedIntersection(&s, &t, arch, {{1, 0.5}, {0, 0}}));
}
