/*
 * Checks how a chain of cubic curves is built, addressed by parameter, cut into pieces,
 * intersected and measured. Small polygons built from straight curves keep the expected values
 * simple: the whole part of a parameter picks the curve and the fraction the position on it. The
 * intersection tests follow the order a caller needs: intersect two subpaths, which leaves records
 * on both, sort the records where their order matters, then walk them and mark them visited.
 * Looking for unvisited records also prunes the lists it searches, so the later assertions in such
 * a test depend on the earlier calls.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierSubpath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BooleanTestSupport.h"
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierPath+BezierCurve.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

using namespace vg;

namespace {

void expectPointNear(Point actual, Point expected, double tolerance = 1e-6) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

Ref<ZVBezierCurve> line(Point a, Point b) { return ZVBezierCurve::bezierCurveWithStraightLineFromTo(a, b); }

// A closed polygon of straight curves.
Ref<ZVBezierSubpath> polygon(std::initializer_list<Point> points) {
  std::vector<Point> p(points);
  ZVBezierCurveArray curves;
  // The modulo leads the last edge back to the first point, so n points give n curves, and curve i
  // starts at point i. Parameter 2.5 is therefore halfway between points 2 and 3.
  for (size_t i = 0; i < p.size(); ++i) curves.push_back(line(p[i], p[(i + 1) % p.size()]));
  return ZVBezierSubpath::bezierSubpathWithBezierCurveArray(curves);
}

Ref<ZVBezierSubpath> square(double x, double y, double side) {
  // The edge order fixes every parameter used below: 0 to 1 runs along y, 1 to 2 along x + side, 2
  // to 3 back along y + side, and 3 to 4 down to the start. On square(0, 0, 10), 1.5 is (10, 5).
  return polygon({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
}

// Three curves (0,0)→(10,0)→(10,10)→(0,10).
Ref<ZVBezierSubpath> threeLines() {
  return ZVBezierSubpath::bezierSubpathWithBezierCurveArray({line({0, 0}, {10, 0}), line({10, 0}, {10, 10}),
                                                             line({10, 10}, {0, 10})});
}

void expectPieces(const ZVBezierSubpath* s, std::initializer_list<std::pair<Point, Point>> ends) {
  // A failed ASSERT leaves only this helper, which keeps the loop from indexing past the curves;
  // the calling test carries on.
  ASSERT_EQ(s->bezierCurveCount(), ends.size());
  size_t i = 0;
  for (const auto& [from, to] : ends) {
    expectPointNear(s->bezierCurveAtIndex(i)->from(), from);
    expectPointNear(s->bezierCurveAtIndex(i)->to(), to);
    ++i;
  }
}

}  // namespace

TEST(ZVBezierSubpath, CurvesAreSharedOrCopied) {
  ZVBezierCurveArray curves{line({0, 0}, {1, 0})};
  Ref<ZVBezierSubpath> shared = ZVBezierSubpath::bezierSubpathWithBezierCurveArray(curves);
  // Building from an array keeps the very same curve objects, so the pointers match, whereas
  // addBezierCurve below stores a copy. An index past the end gives a null reference.
  EXPECT_EQ(shared->bezierCurveAtIndex(0).get(), curves[0].get());
  EXPECT_FALSE(shared->bezierCurveAtIndex(1));

  Ref<ZVBezierSubpath> s = make<ZVBezierSubpath>();
  s->addBezierCurve(curves[0].get());
  EXPECT_NE(s->bezierCurveAtIndex(0).get(), curves[0].get());
  // A start 0.005 away is kept; 0.5 away is moved onto the previous end.
  s->addBezierCurve(line({1.005, 0}, {2, 0}).get());
  EXPECT_EQ(s->bezierCurveAtIndex(1)->from(), (Point{1.005, 0}));
  s->addBezierCurve(line({2.5, 0}, {3, 0}).get());
  EXPECT_EQ(s->bezierCurveAtIndex(2)->from(), (Point{2, 0}));
  // A curve whose four points coincide is not appended.
  s->addBezierCurve(ZVBezierCurve::bezierCurveWithPointFromTanFromTanToTo({3, 0}, {3, 0}, {3, 0}, {3, 0}).get());
  EXPECT_EQ(s->bezierCurveCount(), 3u);

  Ref<ZVBezierSubpath> joined = make<ZVBezierSubpath>();
  joined->appendBezierSubPath(s.get());
  // Appending a subpath to itself must take only the three curves present at the start and not
  // chase its own growing list: 3 + 3 = 6. The fourth curve began at (0, 0) and is moved to the
  // end reached so far, (3, 0).
  joined->appendBezierSubPath(joined.get());
  EXPECT_EQ(joined->bezierCurveCount(), 6u);
  EXPECT_EQ(joined->bezierCurveAtIndex(3)->from(), (Point{3, 0}));  // joined onto the end

  Ref<ZVBezierSubpath> deep = make<ZVBezierSubpath>();
  deep->addBezierSubPath(s.get());
  ASSERT_EQ(deep->bezierCurveCount(), 3u);
  // Adding a subpath copies its curves, so the pointers differ while the geometry, including the
  // start moved to (2, 0), stays the same.
  EXPECT_NE(deep->bezierCurveAtIndex(2).get(), s->bezierCurveAtIndex(2).get());
  EXPECT_EQ(deep->bezierCurveAtIndex(2)->from(), (Point{2, 0}));
}

TEST(ZVBezierSubpath, ParametersWrapOnce) {
  Ref<ZVBezierSubpath> s = square(0, 0, 10);
  // Four curves give a range of 0 to 4. A parameter outside it is shifted by 4 a single time, so
  // -0.5 becomes 3.5, halfway down the last edge.
  expectPointNear(s->pointForParameter(0.5f), {5, 0});
  expectPointNear(s->pointForParameter(-0.5f), {0, 5});   // 3.5
  expectPointNear(s->pointForParameter(4.25f), {2.5, 0});  // 0.25
  expectPointNear(s->pointForParameter(4), {0, 0});
  // The tangent is not of unit length: the edge vector is (0, 10) and a third of it is expected.
  expectPointNear(s->tangentForParameter(1.5f), {0, 10.0 / 3});
  // One shift leaves -5 at -1 and 9 at 5, both still out of range. The answer is then the fixed
  // point (1, 1), which is not on this outline and so cannot be mistaken for a real position. NaN
  // and an empty subpath get the same answer.
  EXPECT_EQ(s->pointForParameter(-5), (Point{1, 1}));
  EXPECT_EQ(s->pointForParameter(9), (Point{1, 1}));
  EXPECT_EQ(s->pointForParameter(NAN), (Point{1, 1}));
  EXPECT_EQ(s->tangentForParameter(-5), (Point{1, 1}));
  EXPECT_EQ(make<ZVBezierSubpath>()->pointForParameter(0), (Point{1, 1}));
}

TEST(ZVBezierSubpath, PiecesBetweenParameters) {
  Ref<ZVBezierSubpath> s = threeLines();
  // The result is the rest of curve 0 from its middle, the whole of curve 1, and curve 2 up to its
  // middle.
  expectPieces(s->subpathFromParameterToParameter(0.5f, 2.5f).get(),
               {{{5, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {5, 10}}});
  // Wrapping joins the first curve onto the end of the last piece.
  expectPieces(s->subpathFromParameterToParameter(2.5f, 0.5f).get(), {{{5, 10}, {0, 10}}, {{0, 10}, {5, 0}}});
  expectPieces(s->subpathFromParameterToParameter(1.25f, 1.75f).get(), {{{10, 2.5}, {10, 7.5}}});
  // With the start after the end on the same curve, the walk goes all the way round. The chain is
  // open between (0, 10) and (0, 0), so curve 0 has its start pulled to (0, 10) and runs from
  // there to (10, 0).
  expectPieces(s->subpathFromParameterToParameter(1.75f, 1.25f).get(),
               {{{10, 7.5}, {10, 10}}, {{10, 10}, {0, 10}}, {{0, 10}, {10, 0}}, {{10, 0}, {10, 2.5}}});
  // Whole parameters fall on joints and must not add zero-length pieces on either side.
  expectPieces(s->subpathFromParameterToParameter(1, 2).get(), {{{10, 0}, {10, 10}}});
  // The end parameter has to stay below the curve count: 3 is refused here, although
  // pointForParameter accepts the count and wraps it.
  EXPECT_FALSE(s->subpathFromParameterToParameter(0, 3));
  EXPECT_FALSE(s->subpathFromParameterToParameter(-0.5f, 1));
  EXPECT_FALSE(s->subpathFromParameterToParameter(NAN, 1));
}

TEST(ZVBezierSubpath, IntersectionRecords) {
  Ref<ZVBezierSubpath> other = square(0, 0, 1), another = square(5, 5, 1);
  auto a = ZVBezierSubpathIntersection::pathIntersectionWithParameterOtherParameterOtherSubpath(1.5f, 0.25f, other.get());
  auto b = ZVBezierSubpathIntersection::pathIntersectionWithParameterOtherParameterOtherSubpath(1.5f, 0.25f, other.get());
  auto c = ZVBezierSubpathIntersection::pathIntersectionWithParameterOtherParameterOtherSubpath(1.5f, 0.25f, another.get());
  EXPECT_TRUE(a->isEqual(b.get()));
  EXPECT_EQ(a->hash(), b->hash());
  EXPECT_FALSE(a->isEqual(c.get()));
  EXPECT_FALSE(a->visited());
  EXPECT_EQ(a->otherSubpath().get(), other.get());
  // The comparison orders records by position only, so it gives 0 for two records that isEqual
  // tells apart by their subpath.
  EXPECT_EQ(a->compareWithIntersection(c.get()), 0);

  Ref<ZVBezierSubpath> s = square(2, 2, 1);
  // These values differ from those in a by 5e-5 and 3e-5, both under the 1e-4 limit for treating
  // two records as one.
  s->addIntersectionForParameterWithSubpathAndParameter(1.50005f, other.get(), 0.25003f);
  s->addIntersection(a);  // within 1e-4 of the one present: dropped
  EXPECT_EQ(s->intersections().size(), 1u);
  s->addIntersection(c);  // another subpath: appended
  EXPECT_EQ(s->intersections().size(), 2u);
  EXPECT_TRUE(s->description().contains(QStringLiteral("parameter on parent: 1.500050")));
}

TEST(ZVBezierSubpath, WalkingIntersections) {
  Ref<ZVBezierSubpath> other = square(0, 0, 1);
  Ref<ZVBezierSubpath> s = square(2, 2, 1);
  // The records go in unsorted, so the searches below cannot rely on insertion order. The three
  // parameters are exact in binary, which allows EXPECT_EQ on the floats.
  for (float p : {3.0f, 0.5f, 2.25f}) s->addIntersectionForParameterWithSubpathAndParameter(p, other.get(), 0);
  // The search is strict: from 2.25 it skips the record at 2.25 itself and finds 3.0. Past the
  // last record it wraps to the smallest, 0.5.
  EXPECT_EQ(s->nextIntersectionFromParameter(2.25f)->param(), 3.0f);
  EXPECT_EQ(s->nextIntersectionFromParameter(3.0f)->param(), 0.5f);
  EXPECT_EQ(s->nextIntersectionFromParameter(-1)->param(), 0.5f);

  s->nextIntersectionFromParameter(0)->setVisited(true);
  EXPECT_EQ(s->nextUnvisitedIntersectionFromParameter(0)->param(), 2.25f);
  EXPECT_EQ(s->intersections().size(), 2u);  // the visited one left the list

  std::vector<Ref<ZVBezierSubpath>> array{other, s};
  // The array is changed in place: subpaths with no unvisited record left are erased from it, so a
  // caller can repeat the call until it returns null.
  EXPECT_EQ(ZVBezierSubpath::findUnvisitedIntersectionInSubpathArray(array)->param(), 2.25f);
  ASSERT_EQ(array.size(), 1u);  // `other` had none
  EXPECT_EQ(array[0].get(), s.get());

  // Marking a record does not remove it. The list is emptied by the next unvisited search, and the
  // array search after that erases the subpath too.
  for (auto& r : s->intersections()) r->setVisited(true);
  EXPECT_FALSE(s->nextUnvisitedIntersectionFromParameter(0));
  EXPECT_TRUE(s->intersections().empty());
  EXPECT_FALSE(ZVBezierSubpath::findUnvisitedIntersectionInSubpathArray(array));
  EXPECT_TRUE(array.empty());
}

TEST(ZVBezierSubpath, IntersectingSubpaths) {
  Ref<ZVBezierSubpath> a = square(0, 0, 10), b = square(5, 5, 10);
  ZVBezierSubpath::intersectSubpathWithSubpath(a.get(), b.get());
  ASSERT_EQ(a->intersections().size(), 2u);
  ASSERT_EQ(b->intersections().size(), 2u);
  // The assertions below go by index, so both lists are put in parameter order first.
  a->_sortIntersections();
  b->_sortIntersections();
  // (10, 5) is 1.5 on a and 0.5 on b; (5, 10) is 2.5 on a and 3.5 on b.
  EXPECT_NEAR(a->intersections()[0]->param(), 1.5, 1e-6);
  EXPECT_NEAR(a->intersections()[0]->otherParam(), 0.5, 1e-6);
  EXPECT_NEAR(a->intersections()[1]->param(), 2.5, 1e-6);
  EXPECT_NEAR(a->intersections()[1]->otherParam(), 3.5, 1e-6);
  EXPECT_NEAR(b->intersections()[0]->param(), 0.5, 1e-6);
  EXPECT_NEAR(b->intersections()[0]->otherParam(), 1.5, 1e-6);
  EXPECT_EQ(a->intersections()[0]->otherSubpath().get(), b.get());

  // a still holds its records from the first call, so only the list of the distant square is
  // checked.
  Ref<ZVBezierSubpath> apart = square(50, 50, 10);
  ZVBezierSubpath::intersectSubpathWithSubpath(a.get(), apart.get());
  EXPECT_TRUE(apart->intersections().empty());
  // Touching at one corner without crossing records nothing: a lone meeting never is.
  Ref<ZVBezierSubpath> corner = polygon({{10, 10}, {15, 12}, {17, 17}, {12, 15}});
  // A fresh square is needed, because a already carries records and its list could not be expected
  // to be empty.
  Ref<ZVBezierSubpath> c = square(0, 0, 10);
  ZVBezierSubpath::intersectSubpathWithSubpath(c.get(), corner.get());
  EXPECT_TRUE(c->intersections().empty());
  EXPECT_TRUE(corner->intersections().empty());
}

TEST(ZVBezierSubpath, CrossingsWhereTheTangentsDifferStraightUpOrDown) {
  // Equal circles on one horizontal line: at each crossing the tangents' difference
  // points straight up or down, and both crossings count.
  for (double x : {160.0, 195.0}) {
    auto circle = [](double cx) {
      return ZVBezierSubpath::bezierSubpathWithBezierCurveArray(bezierCurveArray(test::circlePath(cx, 100, 50).get()));
    };
    Ref<ZVBezierSubpath> a = circle(100), b = circle(x);
    ZVBezierSubpath::intersectSubpathWithSubpath(a.get(), b.get());
    EXPECT_EQ(a->intersections().size(), 2u) << x;
    EXPECT_EQ(b->intersections().size(), 2u) << x;
    // Circles of equal size cross on the line midway between their centres, so for centres at 100
    // and 160 both crossings have x = 130.
    for (const auto& r : a->intersections()) EXPECT_NEAR(a->pointForParameter(r->param()).x, (100 + x) / 2, 1e-2) << x;
  }
}

TEST(ZVBezierSubpath, CollinearEdgesMeetingAtACorner) {
  // Squares touching corner to corner: at the corner each edge meets the other
  // square's edge along the same line. Such end meetings cannot be polished (the
  // tangents are parallel) and are reported a few 1e-6 inside both edges, so the two
  // subpaths record a pair of meetings next to the corner.
  Ref<ZVBezierSubpath> c = square(0, 0, 10), corner = square(10, 10, 5);
  ZVBezierSubpath::intersectSubpathWithSubpath(c.get(), corner.get());
  ASSERT_EQ(c->intersections().size(), 2u);
  for (const auto& r : c->intersections()) {
    expectPointNear(c->pointForParameter(r->param()), {10, 10}, 1e-4);
    // On c the corner is exactly 2.0, the joint of curves 1 and 2. The records must lie beside it,
    // not on it.
    EXPECT_NE(r->param(), 2.0f);
  }
}

TEST(ZVBezierSubpath, CurvesRunningAlongEachOtherDropTheirCrossings) {
  // A square sharing part of an edge with another: the shared stretch has more
  // meetings than one curve pair can report, so that pair answers none and only the
  // crossings of the other edges are recorded.
  Ref<ZVBezierSubpath> a = square(0, 0, 10);
  Ref<ZVBezierSubpath> b = polygon({{5, 0}, {15, 0}, {15, 5}, {5, 5}});
  // Two cubics cross in at most nine points unless they overlap, hence room for nine parameters on
  // each side.
  float ta[9], tb[9];
  EXPECT_EQ(a->bezierCurveAtIndex(0)->intersectWithBezierCurveParamsBezParams(b->bezierCurveAtIndex(0).get(), ta, tb), 0);
  ZVBezierSubpath::intersectSubpathWithSubpath(a.get(), b.get());
  a->_sortIntersections();
  EXPECT_EQ(a->intersections().size(), 2u);
  // Edge 0 of a, which holds the shared stretch from (5, 0) to (10, 0), covers the parameters
  // below 1. The crossing with the top edge of b at (10, 5) is 1.5 on a.
  for (const auto& r : a->intersections()) EXPECT_GE(r->param(), 1.0f) << r->param();
}

TEST(ZVBezierSubpath, AreaAndPlatformPath) {
  // The area is signed by direction: going from (0, 0) to (1, 0) first gives -1, and the same
  // square walked the other way gives +1.
  Ref<ZVBezierSubpath> ccw = square(0, 0, 1);
  EXPECT_EQ(ccw->area(), -1);
  Ref<ZVBezierSubpath> cw = polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  EXPECT_EQ(cw->area(), 1);

  // The gaps of 0.6 and 0.4 lie on either side of the limit at which the platform path starts a
  // new contour instead of running on.
  Ref<ZVBezierSubpath> gap6 = ZVBezierSubpath::bezierSubpathWithBezierCurveArray(
      {line({0, 0}, {10, 0}), line({10.6, 0}, {10, 10})});
  Ref<ZVBezierSubpath> gap4 = ZVBezierSubpath::bezierSubpathWithBezierCurveArray(
      {line({0, 0}, {10, 0}), line({10.4, 0}, {10, 10})});
  auto moves = [](const GraphicsPath& p) {
    return std::count_if(p.elements().begin(), p.elements().end(),
                         [](const GraphicsPathElement& e) { return e.type == GraphicsPathElementType::MoveToPoint; });
  };
  EXPECT_EQ(moves(gap6->_quartzPath()), 2);
  EXPECT_EQ(moves(gap4->_quartzPath()), 1);
  EXPECT_TRUE(make<ZVBezierSubpath>()->_quartzPath().isEmpty());
  EXPECT_FALSE(make<ZVBezierSubpath>()->containsPoint({0, 0}));
  EXPECT_TRUE(ccw->containsPoint({0.5, 0.5}));
  EXPECT_FALSE(ccw->containsPoint({1.5, 0.5}));
}

TEST(ZVBezierSubpath, ContainmentAndClosestPoint) {
  Ref<ZVBezierSubpath> big = square(0, 0, 100);
  EXPECT_TRUE(big->containsBezierSubpath(square(40, 40, 10).get()));
  EXPECT_FALSE(big->containsBezierSubpath(square(200, 200, 10).get()));
  EXPECT_TRUE(big->pointIsCloserThan({50, -1}, 2));
  // Distance is measured to the outline, not to the filled area: the centre is inside but 50 away
  // from every edge.
  EXPECT_FALSE(big->pointIsCloserThan({50, 50}, 2));

  float distance = -1, length = -1;
  // The length runs along the path from its start to the closest point: 100 for the first edge
  // plus 30 up the second gives 130.
  expectPointNear(big->closestPointDistanceLength({103, 30}, &distance, &length), {100, 30}, 1e-4);
  EXPECT_NEAR(distance, 3, 1e-4);
  EXPECT_NEAR(length, 130, 1e-3);
  expectPointNear(big->closestPointDistance({20, -5}, &distance), {20, 0}, 1e-4);
  EXPECT_NEAR(distance, 5, 1e-4);

  Ref<ZVBezierSubpath> empty = make<ZVBezierSubpath>();
  // An empty subpath still writes both outputs, replacing the values left by the calls above; the
  // huge distance loses any comparison for the nearest path.
  EXPECT_EQ(empty->closestPointDistanceLength({3, 3}, &distance, &length), (Point{0, 0}));
  EXPECT_EQ(distance, 1e10f);
  EXPECT_EQ(length, 0);
}
