/*
 * Exercises Bezier edges and the objects that tie edges together: intersections, overlap ranges
 * and closest-point locations. The edge tests build edges from points or a path, then measure,
 * split, copy and reverse them. The later tests make intersections, ranges and locations directly
 * from chosen parameters, with no search run, so the two edges need not really meet there. Pieces
 * cut from an edge are held by the intersection or range that made them, which is why some tests
 * ask for a piece twice, or once before and once after a merge.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdge.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeLocation.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierIntersectRange.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierIntersection.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

using namespace vg;

namespace {

// The curve is (3t² - 2t³, 3t(1 - t)). At t = 0.5 it is at its top, (0.5, 0.75), heading straight
// along +x, and those numbers are exact in binary, so several tests can compare them without a
// tolerance. Each call makes a new edge, so two humps are equal in shape but are different
// objects.
Ref<ZVBezierEdge> hump() { return make<ZVBezierEdge>(Point{0, 0}, Point{0, 1}, Point{1, 1}, Point{1, 0}); }

// The label is printed on failure to tell which row of a table went wrong; the tolerance applies
// to x and y separately, not to the distance.
void expectPoint(Point actual, Point expected, double tolerance, const std::string& what = "") {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

// A stand-in for the contour, which only the contour graph defines.
class TestContour : public Object {};

}  // namespace

TEST(ZVBezierEdge, StraightEdgeConstruction) {
  Ref<ZVBezierEdge> edge = ZVBezierEdge::bezierEdgeWithLineStartPointEndPoint({0, 0}, {3, 0});
  EXPECT_TRUE(edge->isStraightLine());
  // A straight edge still carries control points, placed at thirds of the chord: from (0, 0) to
  // (3, 0) they fall on (1, 0) and (2, 0).
  EXPECT_EQ(edge->controlPoint1(), (Point{1, 0}));
  EXPECT_EQ(edge->controlPoint2(), (Point{2, 0}));
  EXPECT_EQ(edge->length(), 3);
  EXPECT_FALSE(hump()->isStraightLine());

  Ref<ZVBezierEdge> point = ZVBezierEdge::bezierEdgeWithLineStartPointEndPoint({2, 2}, {2, 2});
  EXPECT_TRUE(point->isPoint());
  EXPECT_EQ(point->controlPoint1(), (Point{2, 2}));

  // An edge made without points answers zeros or null instead of failing. It is still not a point
  // edge, so a length of 0 alone does not imply isPoint().
  Ref<ZVBezierEdge> empty = make<ZVBezierEdge>();
  EXPECT_EQ(empty->endPoint2(), (Point{}));
  EXPECT_EQ(empty->bounds(), Rect{});
  EXPECT_EQ(empty->length(), 0);
  EXPECT_FALSE(empty->isPoint());
  EXPECT_EQ(empty->closestLocationToPoint({1, 1}), nullptr);
  EXPECT_EQ(empty->tangentFromLeftOffset(1), (Point{}));
}

TEST(ZVBezierEdge, PointsAndTangentsAtOffsets) {
  Ref<ZVBezierEdge> edge = ZVBezierEdge::bezierEdgeWithLineStartPointEndPoint({0, 0}, {10, 0});
  expectPoint(edge->pointFromLeftOffset(3), {3, 0}, 1e-12);
  expectPoint(edge->pointFromRightOffset(3), {7, 0}, 1e-12);
  // Offsets longer than the edge are clamped: 20 along an edge of length 10 stops at the far end,
  // whichever end it is measured from.
  expectPoint(edge->pointFromLeftOffset(20), {10, 0}, 1e-12);
  expectPoint(edge->pointFromRightOffset(20), {0, 0}, 1e-12);
  // On a straight edge the tangent is the whole chord, not a unit vector, and does not depend on
  // the offset, even one past the end. Measured from the right it points back toward the start,
  // hence the minus sign.
  for (double offset : {0.0, 1.0, 25.0}) {
    EXPECT_EQ(edge->tangentFromLeftOffset(offset), (Point{10, 0}));
    EXPECT_EQ(edge->tangentFromRightOffset(offset), (Point{-10, 0}));
  }

  Ref<ZVBezierEdge> h = hump();
  // At offset 0 a curve answers the vector from the end point to its neighbouring control point.
  // From the left that is (0, 1) - (0, 0); from the right it is (1, 1) - (1, 0), so both point
  // into the curve and both equal (0, 1).
  EXPECT_EQ(h->tangentFromLeftOffset(0), (Point{0, 1}));
  EXPECT_EQ(h->tangentFromRightOffset(0), (Point{0, 1}));
  // Past the start the tangent turns toward +x.
  Point away = h->tangentFromLeftOffset(0.5);
  EXPECT_GT(away.x, 0);
  EXPECT_GT(away.y, 0);

  // A control point on the start: offset 0 measures 1 unit along instead.
  Ref<ZVBezierEdge> flatStart = make<ZVBezierEdge>(Point{0, 0}, Point{0, 0}, Point{10, 10}, Point{10, 0});
  // An offset becomes a parameter by dividing it by the whole length, which is not true arc length
  // on a curve. The test repeats that arithmetic and takes the first handle of the right-hand
  // piece, so the comparison can be exact.
  double t = 1 / flatStart->length();
  ZVBezierEdgeSplitResult split = flatStart->pointAtParameter(t);
  Point expected = ZVSubtractPoint(split.right->controlPoint1(), split.right->endPoint1());
  EXPECT_EQ(flatStart->tangentFromLeftOffset(0), expected);
  EXPECT_GT(expected.x, 0);
}

TEST(ZVBezierEdge, SplitSubcurvesWithRange) {
  Ref<ZVBezierEdge> h = hump();
  // The left piece is absent when the range starts at 0, while the right piece is present even
  // when the range ends at 1. In the row without a left piece, leftEnd is only a filler and is not
  // compared. For 0.25 to 0.75 the cuts fall at (0.15625, 0.5625) and (0.84375, 0.5625).
  struct Case {
    ZVParameterRange range;
    bool hasLeft;
    Point leftEnd, middleStart, middleEnd, rightStart;
  } cases[] = {
      {{0, 1}, false, {}, {0, 0}, {1, 0}, {1, 0}},
      {{0.25, 0.75}, true, h->pointAtParameter(0.25).point, h->pointAtParameter(0.25).point,
       h->pointAtParameter(0.75).point, h->pointAtParameter(0.75).point},
      {{0.5, 1}, true, {0.5, 0.75}, {0.5, 0.75}, {1, 0}, {1, 0}},
  };
  for (const Case& c : cases) {
    Ref<ZVBezierEdge> left, middle, right;
    h->splitSubcurvesWithRange(c.range, true, true, true, &left, &middle, &right);
    std::string what = std::to_string(c.range.minimum) + "-" + std::to_string(c.range.maximum);
    ASSERT_EQ(bool(left), c.hasLeft) << what;
    if (left) expectPoint(left->endPoint2(), c.leftEnd, 1e-12, what);
    // Stops the test here, since the lines below dereference both pieces.
    ASSERT_TRUE(middle && right) << what;
    expectPoint(middle->endPoint1(), c.middleStart, 1e-12, what);
    expectPoint(middle->endPoint2(), c.middleEnd, 1e-12, what);
    expectPoint(right->endPoint1(), c.rightStart, 1e-12, what);
    expectPoint(right->endPoint2(), {1, 0}, 1e-12, what);
  }
  // The zero-length piece at the end when the range reaches 1.
  Ref<ZVBezierEdge> left, middle, right;
  h->splitSubcurvesWithRange({0, 1}, true, true, true, &left, &middle, &right);
  EXPECT_TRUE(right->isPoint());
  // (1, 1): no division by zero; the middle is the zero-length end piece.
  h->splitSubcurvesWithRange({1, 1}, false, true, false, nullptr, &middle, nullptr);
  EXPECT_TRUE(middle->isPoint());
  // Unwanted pieces keep what the out-arguments held.
  Ref<ZVBezierEdge> keep = hump();
  h->splitSubcurvesWithRange({0.2, 0.4}, false, true, false, &keep, &middle, nullptr);
  // The control point (0, 1) belongs to the full hump; a left piece cut at 0.2 would have a
  // shorter first handle, (0, 0.2).
  EXPECT_EQ(keep->controlPoint1(), (Point{0, 1}));
}

TEST(ZVBezierEdge, CloneSharesDataButNotBookkeeping) {
  Ref<ZVBezierEdge> edge = hump();
  Ref<TestContour> contour = make<TestContour>();
  edge->setContour(contour.get());
  edge->setIndex(3);
  edge->setStartShared(true);
  EXPECT_EQ(edge->contour<TestContour>().get(), contour.get());

  Ref<ZVBezierEdge> clone = edge->clone();
  // Compares pointers: the clone refers to the same data object, while index, shared flag and
  // contour start afresh.
  EXPECT_EQ(clone->data(), edge->data());
  EXPECT_EQ(clone->index(), 0u);
  EXPECT_FALSE(clone->isStartShared());
  EXPECT_EQ(clone->contour<TestContour>(), nullptr);
  // Sharing data does not make two edges equal, so equality cannot be used to ask whether they
  // have the same shape.
  EXPECT_FALSE(edge->isEqualToObject(clone.get()));

  // The contour reference is weak.
  contour = nullptr;
  // The local reference was the contour's only owner. Clearing it destroys the contour, and the
  // edge must then answer null, not a stale pointer.
  EXPECT_EQ(edge->contour<TestContour>(), nullptr);

  Ref<ZVBezierEdge> reversed = edge->reversedEdge();
  // Reversal swaps the control points along with the end points; swapping only the ends would
  // change the shape.
  EXPECT_EQ(reversed->endPoint1(), edge->endPoint2());
  EXPECT_EQ(reversed->controlPoint2(), edge->controlPoint1());
}

TEST(ZVBezierEdge, EdgesFromPathAndBack) {
  Ref<ZVBezierPath> path = ZVBezierPath::bezierPath();
  path->moveToPoint({0, 0});
  path->lineToPoint({4, 0});
  path->curveToPointControlPoint1ControlPoint2({4, 4}, {5, 1}, {5, 3});
  path->closePath();  // closing edge back to (0, 0)
  path->moveToPoint({10, 10});
  path->lineToPoint({11, 10});
  path->lineToPoint({10, 10});
  path->closePath();  // already at the start: nothing added
  std::vector<Ref<ZVBezierEdge>> edges = ZVBezierEdge::bezierEdgesFromBezierPath(path.get());
  // Three edges come from the first subpath (line, curve, closing line) and two from the second,
  // whose close adds none because the current point is already (10, 10).
  ASSERT_EQ(edges.size(), 5u);
  EXPECT_TRUE(edges[0]->isStraightLine());
  EXPECT_FALSE(edges[1]->isStraightLine());
  // The path call takes the end point first and then the two control points, so (5, 3) is the
  // second control point and (4, 4) the end.
  EXPECT_EQ(edges[1]->controlPoint2(), (Point{5, 3}));
  EXPECT_EQ(edges[2]->endPoint1(), (Point{4, 4}));
  EXPECT_EQ(edges[2]->endPoint2(), (Point{0, 0}));
  EXPECT_EQ(edges[4]->endPoint2(), (Point{10, 10}));
  EXPECT_TRUE(ZVBezierEdge::bezierEdgesFromBezierPath(nullptr).empty());

  Ref<ZVBezierPath> single = edges[0]->bezierPath();
  // One move and one curve: even a straight edge is written out as a curve element, whose end is
  // the third of its points, after the two control points.
  ASSERT_EQ(single->elementCount(), 2);
  Point points[3];
  EXPECT_EQ(single->elementAtIndexAssociatedPoints(1, points), uint64_t(ZVCurveToBezierPathElement));
  EXPECT_EQ(points[2], (Point{4, 0}));
  EXPECT_TRUE(edges[0]->debugDescription().startsWith("<ZVBezierCurve2 (0.000000000000000000, "));
}

TEST(ZVBezierIntersection, EndTestsTable) {
  Ref<ZVBezierEdge> a = hump(), b = hump();
  struct Case {
    double parameter;
    // The end tests allow a tolerance that lies between 0.00005 and 0.0002 at the start.
    // Parameters outside 0 to 1 count as the end they have passed, so -0.00005 is at the start and
    // 1.0001 at the stop.
    bool atStart, atStop;
  } cases[] = {{0.00005, true, false}, {0.99995, false, true}, {0.0002, false, false}, {-0.00005, true, false},
               {1.0001, false, true}};
  for (const Case& c : cases) {
    Ref<ZVBezierIntersection> i = ZVBezierIntersection::initWithEdge1Param1Edge2Param2(a.get(), c.parameter, b.get(), 0.5);
    EXPECT_EQ(i->isAtStartOfEdge1(), c.atStart) << c.parameter;
    EXPECT_EQ(i->isAtStopOfEdge1(), c.atStop) << c.parameter;
    EXPECT_FALSE(i->isAtLimitOfEdge2());
    // Edge 2 is held at 0.5, away from its ends, so the combined test depends on edge 1 alone.
    EXPECT_EQ(i->isAtEndPointOfEdge(), c.atStart || c.atStop);
  }
  Ref<ZVBezierEdge> point = ZVBezierEdge::bezierEdgeWithLineStartPointEndPoint({1, 1}, {1, 1});
  Ref<ZVBezierIntersection> onPoint = ZVBezierIntersection::initWithEdge1Param1Edge2Param2(a.get(), 0.5, point.get(), 0.5);
  // On a zero-length edge start and stop coincide, so both tests hold even at parameter 0.5.
  EXPECT_TRUE(onPoint->isAtStartOfEdge2());
  EXPECT_TRUE(onPoint->isAtStopOfEdge2());
}

TEST(ZVBezierIntersection, TangencyTable) {
  Ref<ZVBezierEdge> horizontal = ZVBezierEdge::bezierEdgeWithLineStartPointEndPoint({-1, 0.75}, {2, 0.75});
  Ref<ZVBezierEdge> backwards = ZVBezierEdge::bezierEdgeWithLineStartPointEndPoint({2, 0.75}, {-1, 0.75});
  Ref<ZVBezierEdge> cross1 = ZVBezierEdge::bezierEdgeWithLineStartPointEndPoint({0, 0}, {2, 2});
  Ref<ZVBezierEdge> cross2 = ZVBezierEdge::bezierEdgeWithLineStartPointEndPoint({0, 2}, {2, 0});
  Ref<ZVBezierEdge> h = hump();
  struct Case {
    const char* name;
    // Plain pointers that own nothing; the references declared above the table keep the edges
    // alive while the rows are used.
    ZVBezierEdge *e1, *e2;
    double t1, t2;
    bool tangent;
  } cases[] = {
      {"crossing lines", cross1.get(), cross2.get(), 0.5, 0.5, false},
      {"touching the top, same way", h.get(), horizontal.get(), 0.5, 0.5, true},
      {"touching the top, opposite way", h.get(), backwards.get(), 0.5, 0.5, true},
      {"at an end point", h.get(), horizontal.get(), 0.5, 0.0, false},
  };
  for (const Case& c : cases) {
    Ref<ZVBezierIntersection> i = ZVBezierIntersection::initWithEdge1Param1Edge2Param2(c.e1, c.t1, c.e2, c.t2);
    EXPECT_EQ(i->isTangent(), c.tangent) << c.name;
  }
}

TEST(ZVBezierIntersection, PiecesAreComputedPerEdgeOnFirstUse) {
  Ref<ZVBezierEdge> a = hump();
  Ref<ZVBezierEdge> b = ZVBezierEdge::bezierEdgeWithLineStartPointEndPoint({0, 0.7}, {1, 0.7});
  Ref<ZVBezierIntersection> i = ZVBezierIntersection::initWithEdge1Param1Edge2Param2(a.get(), 0.5, b.get(), 0.4);
  // The intersection keeps ownership of the piece, so this pointer is good only while the
  // intersection lives.
  ZVBezierEdge* left2 = i->edge2LeftBezier();
  expectPoint(left2->endPoint2(), {0.4, 0.7}, 1e-12);
  // The location is edge 1's point even though edge 2's point differs.
  EXPECT_EQ(i->location(), (Point{0.5, 0.75}));
  EXPECT_EQ(i->edge1RightBezier()->endPoint1(), (Point{0.5, 0.75}));
  EXPECT_EQ(i->edge2LeftBezier(), left2);  // kept, not recomputed
}

TEST(ZVBezierIntersectRange, EndTestsPiecesAndMerge) {
  Ref<ZVBezierEdge> a = hump(), b = hump();
  Ref<ZVBezierIntersectRange> range =
      ZVBezierIntersectRange::initWithEdge1ParameterRange1Edge2ParameterRange2Reversed(a.get(), {0.00005, 0.5}, b.get(),
                                                                                        {0.0002, 0.5}, true);
  // Uses a tolerance like that of the intersection's end tests: 0.00005 counts as the start,
  // 0.0002 does not.
  EXPECT_TRUE(range->isAtStartOfEdge1());
  EXPECT_FALSE(range->isAtStartOfEdge2());
  EXPECT_FALSE(range->isAtStopOfEdge1());
  EXPECT_TRUE(range->reversed());

  Ref<ZVBezierIntersectRange> a1 =
      ZVBezierIntersectRange::initWithEdge1ParameterRange1Edge2ParameterRange2Reversed(a.get(), {0.2, 0.5}, b.get(),
                                                                                        {0.1, 0.3}, false);
  // Asks for the piece before the merge on purpose, so that a kept piece exists. Its pointer is
  // not used after the merge, which replaces the range it was cut from.
  ZVBezierEdge* middleBefore = a1->edge1OverlappingBezier();
  expectPoint(middleBefore->endPoint2(), a->pointAtParameter(0.5).point, 1e-12);
  Ref<ZVBezierIntersectRange> a2 =
      ZVBezierIntersectRange::initWithEdge1ParameterRange1Edge2ParameterRange2Reversed(a.get(), {0.4, 0.9}, b.get(),
                                                                                        {0.0, 0.2}, false);
  a1->merge(a2.get());
  // Merging takes the smaller minimum and larger maximum for each edge separately: 0.2–0.5 with
  // 0.4–0.9 gives 0.2–0.9, and 0.1–0.3 with 0.0–0.2 gives 0.0–0.3.
  EXPECT_EQ(a1->parameterRange1(), (ZVParameterRange{0.2, 0.9}));
  EXPECT_EQ(a1->parameterRange2(), (ZVParameterRange{0.0, 0.3}));
  // A piece left over from before the merge would still end at parameter 0.5, so this fails if
  // merge does not drop the kept pieces.
  expectPoint(a1->edge1OverlappingBezier()->endPoint2(), a->pointAtParameter(0.9).point, 1e-12);
  EXPECT_EQ(a1->edge2LeftBezier(), nullptr);  // range 2 starts at 0: no left piece
  EXPECT_TRUE(a1->edge2RightBezier());

  Ref<ZVBezierIntersection> middle = a1->middleIntersection();
  // Both parameters are midpoints of the merged ranges, (0.2 + 0.9) / 2 and (0.0 + 0.3) / 2,
  // compared with allowance for rounding.
  EXPECT_DOUBLE_EQ(middle->parameter1(), 0.55);
  EXPECT_DOUBLE_EQ(middle->parameter2(), 0.15);
  EXPECT_EQ(middle->edge1(), a.get());
}

TEST(ZVBezierEdgeLocation, KeepsWhatItIsGiven) {
  Ref<ZVBezierEdge> edge = hump();
  // The distance is an arbitrary number measured from no point; the location stores it as given
  // and does not check it against the edge.
  Ref<ZVBezierEdgeLocation> location = ZVBezierEdgeLocation::initWithEdgeParameterDistance(edge.get(), 0.25, 2);
  EXPECT_EQ(location->edge(), edge.get());
  EXPECT_EQ(location->parameter(), 0.25);
  EXPECT_EQ(location->distance(), 2);
  EXPECT_EQ(location->contour<TestContour>(), nullptr);
  Ref<TestContour> contour = make<TestContour>();
  location->setContour(contour.get());
  EXPECT_EQ(location->contour<TestContour>(), contour.get());
}
