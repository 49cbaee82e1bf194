/*
 * Checks where two Bezier paths, or a path and itself, meet, and then the curve-level steps of
 * cutting a cubic into pieces, finding its loop, merging sorted records and bounding it. The path
 * tests build small paths, copy the resulting records out through one helper, and compare
 * segments, parameters, locations and aspects with values worked out by hand. Another helper
 * evaluates both paths again at the recorded parameters, so a record must agree with the geometry
 * as well as with the expected numbers. Expected meetings are listed in the order of travel along
 * the first path, so swapping the paths of a case can change what it must expect.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathIntersections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVCurvePairIntersections.h"
#include "PathTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

// The call below takes both end points before the control points. This wrapper reorders them so
// that tests can list the four points in drawing order.
ZVCurvePowerForm curve(Point p0, Point c1, Point c2, Point p3) {
  ZVCurvePowerForm f;
  _parameterizeCurve(&f, p0, p3, c1, c2);
  return f;
}

// The point of a path's segment (the element that ends it) at a parameter.
Point pointOnSegment(const ZVBezierPath& path, int32_t segment, double t) {
  // An element stores where it ends but not where it starts, so the start comes from the element
  // before it. The segment must therefore be at least 1. A curve ends at its third point, any
  // other element at its first; for a close, end[0] is read as the point it runs back to.
  Point end[3], previous[3];
  uint64_t type = path.elementAtIndexAssociatedPoints(segment, end);
  uint64_t previousType = path.elementAtIndexAssociatedPoints(segment - 1, previous);
  Point start = previousType == ZVCurveToBezierPathElement ? previous[2] : previous[0];
  if (type == ZVCurveToBezierPathElement) return ZVPowerFormPoint(curve(start, end[0], end[1], end[2]), t);
  return {start.x + t * (end[0].x - start.x), start.y + t * (end[0].y - start.y)};
}

// Copies the records out while the list that holds them is still alive. With no meetings the
// pointer must be null, and the null-to-null range then gives an empty vector.
std::vector<OABezierPathIntersection> records(const ZVBezierPath& a, const ZVBezierPath& b) {
  OABezierPathIntersectionList list = a.allIntersectionsWithPath(&b);
  if (list.count == 0) {
    EXPECT_EQ(list.intersections, nullptr);
  }
  return {list.intersections.get(), list.intersections.get() + list.count};
}

// Every record's location lies on both paths at the parameters it names.
void expectOnBothPaths(const ZVBezierPath& a, const ZVBezierPath& b, const std::vector<OABezierPathIntersection>& list,
                       double tolerance) {
  for (const OABezierPathIntersection& r : list) {
    Point onA = pointOnSegment(a, r.left.segment, r.left.parameter);
    Point onB = pointOnSegment(b, r.right.segment, r.right.parameter);
    // The location is held to the left path within 1e-9, while the two paths need only agree
    // within the caller's tolerance. The location is thus the left path's point and not an average
    // of the two.
    EXPECT_NEAR(r.location.x, onA.x, 1e-9);
    EXPECT_NEAR(r.location.y, onA.y, 1e-9);
    EXPECT_NEAR(onA.x, onB.x, tolerance);
    EXPECT_NEAR(onA.y, onB.y, tolerance);
  }
}

// Parameters here are of (0, 0) (0, 10) (10, 10) (10, 0): y = 30t − 30t², top 7.5 at t = 0.5.
const Point kArch[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};

Ref<ZVBezierPath> archPath() { return pathOf({M(0, 0), C(kArch[1], kArch[2], kArch[3])}); }
// Ten times larger: stretches run together are told apart from the noise of the
// line-and-curve coefficients at this size (coordinates of tens of units and up).
Ref<ZVBezierPath> bigArch() { return pathOf({M(0, 0), C({0, 100}, {100, 100}, {100, 0})}); }

}  // namespace

TEST(ZVPathIntersections, KnownMeetingsOfPathPairs) {
  struct Case {
    const char* name;
    Ref<ZVBezierPath> a, b;
    // Ordered along path a, because they are compared with the records index by index.
    std::vector<Point> points;
  };
  // The circles have radius 5 and centres (5, 5) and (10, 5), so they meet at x = 7.5, 2.5 from
  // each centre. The height above or below the centres is √(5² − 2.5²), about 4.33.
  const double r = std::sqrt(25 - 6.25);
  // The arch reaches y = 5 where 30t − 30t² = 5, that is t² − t + 1/6 = 0, so t is about 0.211 and
  // 0.789. Its x is 30t² − 20t³, which gives about 1.15 and 8.85 for the expected points.
  const double t1 = (1 - std::sqrt(1.0 / 3)) / 2, t2 = (1 + std::sqrt(1.0 / 3)) / 2;
  const Case cases[] = {
      {"crossing lines", pathOf({M(0, 0), L(10, 10)}), pathOf({M(0, 10), L(10, 0)}), {{5, 5}}},
      {"lines meeting at their ends", pathOf({M(0, 0), L(10, 0)}), pathOf({M(10, 0), L(10, 10)}), {{10, 0}}},
      {"squares offset by half", ZVBezierPath::bezierPathWithRect({{0, 0}, {1, 1}}),
       ZVBezierPath::bezierPathWithRect({{0.5, 0.5}, {1, 1}}), {{1, 0.5}, {0.5, 1}}},
      {"arch and a straight cubic", archPath(), pathOf({M(-5, 5), C({0, 5}, {10, 5}, {15, 5})}),
       {{30 * t1 * t1 - 20 * t1 * t1 * t1, 5}, {30 * t2 * t2 - 20 * t2 * t2 * t2, 5}}},
      {"overlapping circles", ZVBezierPath::bezierPathWithOvalInRect({{0, 0}, {10, 10}}),
       ZVBezierPath::bezierPathWithOvalInRect({{5, 0}, {10, 10}}), {{7.5, 5 + r}, {7.5, 5 - r}}},
      {"disjoint", pathOf({M(0, 0), L(1, 0)}), pathOf({M(0, 1), L(1, 1)}), {}},
      {"second subpaths are ignored", pathOf({M(0, 0), L(1, 0), M(0, -1), L(1, 1)}),
       pathOf({M(0, 1), L(1, 1), M(0.5, -1), L(0.5, 1)}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<OABezierPathIntersection> list = records(*c.a, *c.b);
    // Has to stop the test on a mismatch, since the loop below indexes the expected points by the
    // record count.
    ASSERT_EQ(list.size(), c.points.size());
    std::vector<Point> points = c.a->intersectionsWithPath(c.b.get());
    ASSERT_EQ(points.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      // Records are in the order of the first path; the expected points are listed so.
      EXPECT_NEAR(list[i].location.x, c.points[i].x, 0.01) << i;
      // The 0.01 leaves room for the ovals, whose expected points come from true circles, which
      // cubic curves only approximate.
      EXPECT_NEAR(list[i].location.y, c.points[i].y, 0.01) << i;
      // Exact equality: the plain point list must hold the very locations of the records, in the
      // same order.
      EXPECT_EQ(points[i], list[i].location);
      // A zero distance marks a meeting at a point; a stretch the paths share has a non-zero one.
      EXPECT_EQ(list[i].left.parameterDistance, 0);
      // A crossing shows opposite aspects on its two halves.
      EXPECT_NE(list[i].left.entryAspect, 0);
      EXPECT_EQ(list[i].right.entryAspect, -list[i].left.entryAspect);
      EXPECT_EQ(list[i].right.exitAspect, -list[i].left.exitAspect);
    }
    expectOnBothPaths(*c.a, *c.b, list, 0.01);
  }
}

// Element 0 of a rectangle is the move, so its edges are numbered from 1: bottom, right, top, and
// the close as the left edge. A segment number is the index of the element that ends the segment.
TEST(ZVPathIntersections, RecordsNameSegmentsAndParameters) {
  Ref<ZVBezierPath> a = ZVBezierPath::bezierPathWithRect({{0, 0}, {1, 1}});
  Ref<ZVBezierPath> b = ZVBezierPath::bezierPathWithRect({{0.5, 0.5}, {1, 1}});
  std::vector<OABezierPathIntersection> list = records(*a, *b);
  ASSERT_EQ(list.size(), 2u);
  // (1, 0.5): a's right edge (element 2) halfway, b's bottom edge (element 1) at its start + 0.5.
  EXPECT_EQ(list[0].left.segment, 2);
  EXPECT_NEAR(list[0].left.parameter, 0.5, 1e-12);
  EXPECT_EQ(list[0].right.segment, 1);
  // The bottom edge of b runs from x = 0.5 to 1.5, so x = 1 is at 0.5.
  EXPECT_NEAR(list[0].right.parameter, 0.5, 1e-12);
  // (0.5, 1): a's top edge (element 3), b's closing edge (element 4).
  EXPECT_EQ(list[1].left.segment, 3);
  EXPECT_EQ(list[1].right.segment, 4);
  // The closing edge of b runs down from y = 1.5 to 0.5, so y = 1 is at 0.5.
  EXPECT_NEAR(list[1].right.parameter, 0.5, 1e-12);
  // Along a's outline the walk enters b at one and leaves it at the other.
  EXPECT_EQ(list[0].left.entryAspect, -list[1].left.entryAspect);
}

// The line y = 7.5 is tangent to the arch at its top, (5, 7.5). The line stays on one side of the
// curve, so the aspect flips between entry and exit instead of keeping its sign. Both parameters
// are 0.5: the arch by symmetry, the line because x = 5 is halfway from −5 to 15.
TEST(ZVPathIntersections, LineTouchingACurveHasOppositeAspects) {
  std::vector<OABezierPathIntersection> curveFirst = records(*archPath(), *pathOf({M(-5, 7.5), L(15, 7.5)}));
  ASSERT_EQ(curveFirst.size(), 1u);
  // A tangency is a double root, where small coefficient errors move the parameter far more than
  // at a plain crossing, hence 1e-6 and not 1e-12.
  EXPECT_NEAR(curveFirst[0].left.parameter, 0.5, 1e-6);
  EXPECT_NEAR(curveFirst[0].right.parameter, 0.5, 1e-6);
  EXPECT_EQ(curveFirst[0].left.entryAspect, -curveFirst[0].left.exitAspect);
  EXPECT_NE(curveFirst[0].left.entryAspect, 0);

  // The line first: its records are the curve's, reversed.
  std::vector<OABezierPathIntersection> lineFirst = records(*pathOf({M(-5, 7.5), L(15, 7.5)}), *archPath());
  ASSERT_EQ(lineFirst.size(), 1u);
  EXPECT_EQ(lineFirst[0].left.segment, 1);
  EXPECT_NEAR(lineFirst[0].left.parameter, 0.5, 1e-6);
  EXPECT_NEAR(lineFirst[0].location.x, 5, 1e-6);
  EXPECT_NEAR(lineFirst[0].location.y, 7.5, 1e-6);
  EXPECT_EQ(lineFirst[0].left.entryAspect, -lineFirst[0].left.exitAspect);
}

// Paths that share a whole stretch must give one record with a start and a signed distance on each
// side, not a string of point meetings. For the first case the lines share x = 5 to 10, which is
// 0.5 to 1 on a and 0 to 0.5 on b.
TEST(ZVPathIntersections, StretchesRunTogether) {
  struct Case {
    const char* name;
    Ref<ZVBezierPath> a, b;
    double first, firstDistance, second, secondDistance;
  };
  const Case cases[] = {
      {"collinear lines", pathOf({M(0, 0), L(10, 0)}), pathOf({M(5, 0), L(15, 0)}), 0.5, 0.5, 0, 0.5},
      {"collinear lines running against each other", pathOf({M(0, 0), L(10, 0)}), pathOf({M(15, 0), L(5, 0)}), 0.5,
       0.5, 0.5, 0.5},
      {"a curve with itself", bigArch(), bigArch(), 0, 1, 0, 1},
      {"a curve with its reverse", bigArch(), pathOf({M(100, 0), C({100, 100}, {0, 100}, {0, 0})}), 0, 1, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<OABezierPathIntersection> list = records(*c.a, *c.b);
    ASSERT_EQ(list.size(), 1u);
    const OABezierPathIntersection& r = list[0];
    EXPECT_NEAR(r.left.parameter, c.first, 1e-6);
    EXPECT_NEAR(r.left.parameterDistance, c.firstDistance, 1e-6);
    // The second stretch, whichever way it is written.
    double low = std::min(r.right.parameter, r.right.parameter + r.right.parameterDistance);
    // A stretch may be written from either end, so the lower end and the absolute length are
    // compared. The reversed curve, written as 1 with distance −1, has its lower end at 0. The
    // sign of the second distance is therefore not tested here.
    double expectedLow = std::min(c.second, c.second + c.secondDistance);
    EXPECT_NEAR(low, expectedLow, 1e-6);
    EXPECT_NEAR(std::fabs(r.right.parameterDistance), std::fabs(c.secondDistance), 1e-6);
  }
}

// Same shape, different parameters: the whole of the second curve must map onto 0.5 to 1 of the
// first. The control points of the half come from halving the arch, whose midpoint is (50, 75).
TEST(ZVPathIntersections, CurveRunningTogetherWithAPieceOfItself) {
  // The arch's half from t = 0.5 to 1, as its own curve.
  Ref<ZVBezierPath> half = pathOf({M(50, 75), C({75, 75}, {100, 50}, {100, 0})});
  std::vector<OABezierPathIntersection> list = records(*bigArch(), *half);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_NEAR(list[0].left.parameter, 0.5, 1e-4);
  EXPECT_NEAR(list[0].left.parameterDistance, 0.5, 1e-4);
  EXPECT_NEAR(list[0].right.parameter, 0, 1e-4);
  EXPECT_NEAR(list[0].right.parameterDistance, 1, 1e-4);
}

TEST(ZVPathIntersections, PathWithItself) {
  // Joints between consecutive segments and the closing joint are not meetings.
  Ref<ZVBezierPath> square = ZVBezierPath::bezierPathWithRect({{0, 0}, {10, 10}});
  EXPECT_EQ(square->allIntersectionsWithPath(square.get()).count, 0u);
  Ref<ZVBezierPath> circle = ZVBezierPath::bezierPathWithOvalInRect({{0, 0}, {10, 10}});
  EXPECT_EQ(circle->allIntersectionsWithPath(circle.get()).count, 0u);

  // A bow tie crosses itself once.
  Ref<ZVBezierPath> bowTie = pathOf({M(0, 0), L(10, 10), L(10, 0), L(0, 10), Z()});
  std::vector<OABezierPathIntersection> ties = records(*bowTie, *bowTie);
  ASSERT_EQ(ties.size(), 1u);
  EXPECT_EQ(ties[0].left.segment, 1);
  EXPECT_EQ(ties[0].right.segment, 3);
  EXPECT_NEAR(ties[0].location.x, 5, 1e-9);
  EXPECT_NEAR(ties[0].location.y, 5, 1e-9);

  // A cubic with a loop reports the loop once, at two parameters of the same point.
  Ref<ZVBezierPath> loop = pathOf({M(0, 0), C({20, 10}, {-10, 10}, {10, 0})});
  std::vector<OABezierPathIntersection> loops = records(*loop, *loop);
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_EQ(loops[0].left.segment, 1);
  EXPECT_EQ(loops[0].right.segment, 1);
  // Both sides name segment 1, so only the order of the parameters tells them apart; the smaller
  // one is on the left.
  EXPECT_LT(loops[0].left.parameter, loops[0].right.parameter);
  expectOnBothPaths(*loop, *loop, loops, 1e-9);
}

// A null path, an empty one and a lone move have no segment to meet. The last path would cross the
// line at (5, 5), but it starts without a move and so yields nothing either.
TEST(ZVPathIntersections, DegeneratePathsHaveNone) {
  Ref<ZVBezierPath> line = pathOf({M(0, 0), L(10, 10)});
  EXPECT_EQ(line->allIntersectionsWithPath(nullptr).count, 0u);
  EXPECT_EQ(line->allIntersectionsWithPath(ZVBezierPath::bezierPath().get()).count, 0u);
  EXPECT_EQ(line->allIntersectionsWithPath(pathOf({M(0, 10)}).get()).count, 0u);
  EXPECT_EQ(ZVBezierPath::bezierPath()->allIntersectionsWithPath(line.get()).count, 0u);
  EXPECT_EQ(pathOf({L(0, 10), L(10, 0)})->allIntersectionsWithPath(line.get()).count, 0u);
}

TEST(ZVCurvePairIntersections, PiecesAndLoops) {
  // Each coordinate of a cubic has at most two interior turning points, so four cuts and five
  // pieces are the most there can be.
  ZVParameterPiece pieces[5];
  // The cuts fall where x or y turns. The arch turns only in y, at t = 0.5, since x' = 60t(1 − t)
  // is zero just at the ends.
  ASSERT_EQ(computeCurveSegments(curve(kArch[0], kArch[1], kArch[2], kArch[3]), pieces), 2);
  EXPECT_NEAR(pieces[0].start, 0, 1e-12);
  EXPECT_NEAR(pieces[0].length, 0.5, 1e-12);
  EXPECT_NEAR(pieces[1].start, 0.5, 1e-12);
  EXPECT_NEAR(pieces[1].length, 0.5, 1e-12);
  EXPECT_EQ(computeCurveSegments(curve({0, 0}, {1, 1}, {2, 2}, {3, 3}), pieces), 1);
  // An S in both directions turns four times.
  EXPECT_EQ(computeCurveSegments(curve({0, 0}, {20, 20}, {-10, -10}, {10, 10}), pieces), 3);

  intersectionInfo loop;
  EXPECT_EQ(intersectionsBetweenCurveAndSelf(curve(kArch[0], kArch[1], kArch[2], kArch[3]), &loop), 0);
  // Crosses itself at (5, 3) at the parameters 0.5 ∓ √0.15.
  const ZVCurvePowerForm looped = curve({0, 0}, {20, 10}, {-10, 10}, {10, 0});
  ASSERT_EQ(intersectionsBetweenCurveAndSelf(looped, &loop), 1);
  Point p = ZVPowerFormPoint(looped, loop.firstParameter), q = ZVPowerFormPoint(looped, loop.secondParameter);
  EXPECT_NEAR(p.x, q.x, 1e-9);
  EXPECT_NEAR(p.y, q.y, 1e-9);
  EXPECT_NEAR(p.x, 5, 1e-9);
  EXPECT_NEAR(loop.firstParameter, 0.5 - std::sqrt(0.15), 1e-12);
  EXPECT_NEAR(loop.secondParameter, 0.5 + std::sqrt(0.15), 1e-12);
}

TEST(ZVCurvePairIntersections, MergeKeepsOrderAndDropsDuplicates) {
  // The first two records and the last three are two runs, each already sorted by first parameter,
  // lying one after the other in the same array.
  intersectionInfo run[5] = {{0.1, 0.5, 0, 0, 1, 1}, {0.6, 0.2, 0, 0, 1, 1},
                             {0.1, 0.5 + 1e-9, 0, 0, 1, 1}, {0.3, 0.3, 0, 0, -1, -1}, {0.6, 0.9, 0, 0, 1, 1}};
  // Merges in place and returns the count left. The record at 0.1 whose second parameter differs
  // by only 1e-9 is dropped, and the first run's copy stays. The two at 0.6 share just the first
  // parameter (0.2 against 0.9), so both survive.
  ASSERT_EQ(mergeSortIntersectionInfo(run, 2, 3), 4);
  EXPECT_EQ(run[0].secondParameter, 0.5);
  EXPECT_EQ(run[1].firstParameter, 0.3);
  // On a tie the first run's record goes first.
  EXPECT_EQ(run[2].secondParameter, 0.2);
  EXPECT_EQ(run[3].secondParameter, 0.9);
}

TEST(ZVCurvePairIntersections, TightBounds) {
  Rect box{{0, 0}, {0, 0}};
  // The box is grown in place and the result tells whether it changed, so the same call repeated
  // below returns false. The height is 7.5, the true top of the curve, although the control points
  // reach 10.
  ASSERT_TRUE(tightBoundsOfCurveTo(&box, kArch[0], kArch[1], kArch[2], kArch[3], 0));
  EXPECT_NEAR(box.origin.x, 0, 1e-12);
  EXPECT_NEAR(box.origin.y, 0, 1e-12);
  EXPECT_NEAR(box.size.width, 10, 1e-12);
  EXPECT_NEAR(box.size.height, 7.5, 1e-12);
  EXPECT_FALSE(tightBoundsOfCurveTo(&box, kArch[0], kArch[1], kArch[2], kArch[3], 0));
  // The margin widens the box at the interior extreme only.
  Rect wide{{0, 0}, {0, 0}};
  ASSERT_TRUE(tightBoundsOfCurveTo(&wide, kArch[0], kArch[1], kArch[2], kArch[3], 1));
  EXPECT_NEAR(wide.size.height, 8.5, 1e-12);
  EXPECT_NEAR(wide.origin.y, 0, 1e-12);
  // Control points well inside add nothing.
  Rect big{{-5, -5}, {20, 20}};
  EXPECT_FALSE(tightBoundsOfCurveTo(&big, kArch[0], kArch[1], kArch[2], kArch[3], 1));
}
