// Crossings, overlap runs, contours, graph construction and containment of the
// contour graph.
#include <gtest/gtest.h>

#include "BooleanTestSupport.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierContour.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeCrossing.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeOverlap.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierGraph.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierIntersectRange.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierIntersection.h"
#include "PathTestSupport.h"

namespace vg::test {
namespace {

// Builds a closed contour of straight edges, one for each point. Repeated or nearly equal
// neighbours are kept and give point edges, which several tests need.
Ref<ZVBezierContour> polygon(std::initializer_list<Point> points) {
  Ref<ZVBezierContour> contour = make<ZVBezierContour>();
  std::vector<Point> list(points);
  for (size_t i = 0; i < list.size(); ++i) {
    // The modulo leads the last edge back to the first point, so callers do not repeat it.
    Ref<ZVBezierEdge> edge = make<ZVBezierEdge>(list[i], list[(i + 1) % list.size()]);
    contour->addEdge(edge.get());
  }
  return contour;
}

// The corner order fixes the edge indices used below: 0 is the side at y, 1 the side at x + side,
// 2 the side at y + side and 3 the side at x.
Ref<ZVBezierContour> square(double x, double y, double side) {
  return polygon({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
}

// Puts a crossing on edge alone; other gets none and no counterpart is set. The parameter on other
// is fixed at 0.5, as these tests look at the order along edge.
Ref<ZVBezierEdgeCrossing> crossingOn(ZVBezierEdge* edge, double parameter, ZVBezierEdge* other, bool self = false) {
  Ref<ZVBezierIntersection> intersection = make<ZVBezierIntersection>(edge, parameter, other, 0.5);
  Ref<ZVBezierEdgeCrossing> crossing = ZVBezierEdgeCrossing::initWithIntersection(intersection.get());
  crossing->setSelfCrossing(self);
  edge->addCrossing(crossing.get());
  return crossing;
}

TEST(ZVBezierEdgeCrossingTests, SortingAndStepping) {
  Ref<ZVBezierContour> contour = square(0, 0, 10);
  ZVBezierEdge* edge = contour->edges()[0].get();
  ZVBezierEdge* other = contour->edges()[2].get();
  // Added in the order 0.8, 0.2, 0.5, so the checks below hold only if the edge keeps its
  // crossings sorted by parameter.
  Ref<ZVBezierEdgeCrossing> late = crossingOn(edge, 0.8, other);
  Ref<ZVBezierEdgeCrossing> early = crossingOn(edge, 0.2, other);
  Ref<ZVBezierEdgeCrossing> middle = crossingOn(edge, 0.5, other, true);
  ASSERT_EQ(edge->crossings().size(), 3u);
  EXPECT_EQ(edge->firstCrossing(), early.get());
  EXPECT_EQ(edge->lastCrossing(), late.get());
  EXPECT_EQ(middle->index(), 1u);
  EXPECT_EQ(early->next(), middle.get());
  // Steps over the self crossing at 0.5 and lands on 0.8.
  EXPECT_EQ(early->nextNonself(), late.get());
  EXPECT_EQ(late->previousNonself(), early.get());
  EXPECT_EQ(late->next(), nullptr);
  EXPECT_EQ(early->previous(), nullptr);
  EXPECT_TRUE(edge->hasNonselfCrossings());
  // A non-self crossing followed only by self crossings: the search stays on the edge.
  late->removeFromEdge();
  EXPECT_EQ(early->nextNonself(), nullptr);
  EXPECT_EQ(late->next(), nullptr);  // off its edge's list, its index is stale
  EXPECT_EQ(edge->crossings().size(), 2u);
  // Early is at 0 and middle at 1, as before, since the crossing removed was behind them.
  EXPECT_EQ(middle->index(), 1u);
  // Removing a crossing that is not on the edge changes nothing.
  edge->removeCrossing(late.get());
  EXPECT_EQ(edge->crossings().size(), 2u);
  edge->removeAllCrossings();
  EXPECT_FALSE(edge->hasCrossings());
  // Without an edge the neighbours are none.
  Ref<ZVBezierEdgeCrossing> loose = ZVBezierEdgeCrossing::initWithIntersection(
      make<ZVBezierIntersection>(edge, 0.5, other, 0.5).get());
  EXPECT_EQ(loose->next(), nullptr);
  EXPECT_EQ(loose->previousNonself(), nullptr);
  // Removing a crossing that belongs to no edge has to be harmless.
  loose->removeFromEdge();
}

TEST(ZVBezierEdgeCrossingTests, NeighbouringEdgesAndPointRings) {
  Ref<ZVBezierContour> contour = square(0, 0, 10);
  const auto& edges = contour->edges();
  EXPECT_EQ(edges[3]->next(), edges[0].get());
  EXPECT_EQ(edges[0]->previous(), edges[3].get());
  Ref<ZVBezierEdge> lone = make<ZVBezierEdge>(Point{0, 0}, Point{5, 0});
  // An edge without a contour is its own neighbour, the same answer as in a ring of one edge
  // below.
  EXPECT_EQ(lone->next(), lone.get());
  Ref<ZVBezierContour> single = ZVBezierContour::bezierContourWithBezierCurve2(lone.get());
  EXPECT_EQ(lone->next(), lone.get());
  EXPECT_EQ(lone->previousNonpoint(), lone.get());

  // A ring of point edges: the walks end after one round and the crossing test says NO.
  Ref<ZVBezierContour> points = polygon({{1, 1}, {1.0002, 1}, {1.0002, 1.0002}, {1, 1.0002}});
  // Sides of 0.0002 count as points. Asserted first, because the checks below mean nothing if an
  // edge has real length.
  for (const auto& edge : points->edges()) ASSERT_TRUE(edge->isPoint());
  EXPECT_EQ(points->edges()[0]->nextNonpoint(), nullptr);
  EXPECT_EQ(points->edges()[0]->previousNonpoint(), nullptr);
  Ref<ZVBezierEdge> through = make<ZVBezierEdge>(Point{0, 0}, Point{2, 2});
  Ref<ZVBezierIntersection> atStart = make<ZVBezierIntersection>(points->edges()[0].get(), 0.0, through.get(), 0.5);
  // The intersection is at the start of the edge, where the test needs the neighbouring edges that
  // have length. This ring has none.
  EXPECT_FALSE(points->edges()[0]->crossesEdgeAtIntersection(through.get(), atStart.get()));
  // A point edge between proper edges is skipped.
  Ref<ZVBezierContour> mixed = polygon({{0, 0}, {10, 0}, {10.0001, 0}, {10, 10}});
  // The edge from (10, 0) to (10.0001, 0) is short enough to count as a point, so both walks below
  // have to pass over it.
  EXPECT_TRUE(mixed->edges()[1]->isPoint());
  EXPECT_EQ(mixed->edges()[0]->nextNonpoint(), mixed->edges()[2].get());
  EXPECT_EQ(mixed->edges()[2]->previousNonpoint(), mixed->edges()[0].get());
}

TEST(ZVBezierEdgeCrossingTests, CrossingOrTouchingAtAVertex) {
  // The square's corner (10, 0) on a line that passes through it.
  Ref<ZVBezierContour> box = square(0, 0, 10);
  struct Case {
    const char* name;
    Point from, to;
    bool crosses;
  };
  // The corner joins edges from (0, 0) and to (10, 10). The first line is y = x - 10, with both
  // those ends on the same side, so it touches. The second is y = 10 - x, with one end on either
  // side, so it crosses.
  const Case cases[] = {
      {"touching the corner from outside", {5, -5}, {15, 5}, false},
      {"through the corner into the square", {20, -10}, {0, 10}, true},
  };
  for (const Case& c : cases) {
    // The third point is far away and merely closes the contour; edge 0 is the one under test.
    Ref<ZVBezierContour> line = polygon({c.from, c.to, {c.to.x + 100, c.to.y + 100}});
    ZVBezierEdge* edge = line->edges()[0].get();
    ZVBezierEdge* corner = box->edges()[1].get();  // starts at (10, 0)
    // Position of the corner along the line, taken from x: (10 - 5) / 10 = 0.5 in the first case
    // and (10 - 20) / -20 = 0.5 in the second.
    double t = (10 - c.from.x) / (c.to.x - c.from.x);
    // Parameter 0 places the hit on the start of the box's edge, so the edge before it has to be
    // taken into account too.
    Ref<ZVBezierIntersection> intersection = make<ZVBezierIntersection>(edge, t, corner, 0.0);
    EXPECT_EQ(edge->crossesEdgeAtIntersection(corner, intersection.get()), c.crosses) << c.name;
  }
  // In the middle of both edges, crossing unless tangent.
  Ref<ZVBezierEdge> a = make<ZVBezierEdge>(Point{0, 0}, Point{10, 10});
  Ref<ZVBezierEdge> b = make<ZVBezierEdge>(Point{0, 10}, Point{10, 0});
  Ref<ZVBezierIntersection> middle = make<ZVBezierIntersection>(a.get(), 0.5, b.get(), 0.5);
  EXPECT_TRUE(a->crossesEdgeAtIntersection(b.get(), middle.get()));
}

// Shorthand for an overlap of two edges given by a parameter range on each; reversed tells whether
// they run in opposite directions.
Ref<ZVBezierIntersectRange> range(ZVBezierEdge* e1, double min1, double max1, ZVBezierEdge* e2, double min2,
                                  double max2, bool reversed = false) {
  return make<ZVBezierIntersectRange>(e1, ZVParameterRange{min1, max1}, e2, ZVParameterRange{min2, max2}, reversed);
}

TEST(ZVBezierEdgeOverlapTests, RunsChainWithinTolerance) {
  Ref<ZVBezierContour> a = square(0, 0, 10), b = square(0, 0, 10);
  ZVBezierEdge* a0 = a->edges()[0].get();
  ZVBezierEdge* a1 = a->edges()[1].get();
  ZVBezierEdge* b0 = b->edges()[0].get();
  ZVBezierEdge* b1 = b->edges()[1].get();
  Ref<ZVBezierContourOverlap> chained = make<ZVBezierContourOverlap>();
  // The first overlap stops 0.005 before the corner and the next starts 0.008 after it. Both gaps
  // are within tolerance, so the two overlaps join into one run.
  chained->addOverlapForEdge1Edge2(range(a0, 0.3, 0.995, b0, 0.3, 0.995).get(), a0, b0);
  chained->addOverlapForEdge1Edge2(range(a1, 0.008, 0.5, b1, 0.008, 0.5).get(), a1, b1);
  EXPECT_EQ(chained->runs().size(), 1u);
  Ref<ZVBezierContourOverlap> apart = make<ZVBezierContourOverlap>();
  // On one edge a gap from 0.5 to 0.52 is too wide to bridge and starts a second run.
  apart->addOverlapForEdge1Edge2(range(a0, 0.3, 0.5, b0, 0.3, 0.5).get(), a0, b0);
  apart->addOverlapForEdge1Edge2(range(a0, 0.52, 0.7, b0, 0.52, 0.7).get(), a0, b0);
  EXPECT_EQ(apart->runs().size(), 2u);
  EXPECT_FALSE(apart->isComplete());
  // An open run contains parameters strictly inside its ends only.
  ZVBezierEdgeOverlapRun* run = chained->runs()[0].get();
  EXPECT_TRUE(run->doesContainParameterOnEdge(0.5, a0));
  // 0.3 is where the run begins, and an open run leaves out its ends.
  EXPECT_FALSE(run->doesContainParameterOnEdge(0.3, a0));
  // The parameter would fit, but this edge has no part in the run.
  EXPECT_FALSE(run->doesContainParameterOnEdge(0.5, a->edges()[2].get()));
  // A run of two overlaps gets its crossing pair in the second.
  run->addCrossings();
  // With two overlaps the middle index is 2 / 2 = 1, so the first edge gets nothing.
  EXPECT_EQ(a0->crossings().size(), 0u);
  ASSERT_EQ(a1->crossings().size(), 1u);
  EXPECT_TRUE(a1->crossings()[0]->fromCrossingOverlap());
  EXPECT_EQ(a1->crossings()[0]->counterpart()->edge(), b1);
  // The crossing sits at the centre of its overlap: (0.008 + 0.5) / 2 = 0.254.
  EXPECT_NEAR(a1->crossings()[0]->parameter(), 0.254, 1e-12);
  // The crossing pair is spread over two edges, so both have to be cleared.
  a1->removeAllCrossings();
  b1->removeAllCrossings();
  EXPECT_TRUE(make<ZVBezierContourOverlap>()->isEmpty());
  EXPECT_EQ(make<ZVBezierContourOverlap>()->contour1(), nullptr);
}

TEST(ZVBezierEdgeOverlapTests, IdenticalSquaresMakeOneClosedRun) {
  Ref<ZVBezierGraph> a = make<ZVBezierGraph>(rectPath(0, 0, 10, 10).get());
  Ref<ZVBezierGraph> b = make<ZVBezierGraph>(rectPath(0, 0, 10, 10).get());
  // Overlaps are recorded here; the contour checks below read those records.
  a->insertCrossingsWithBezierGraph(b.get());
  ZVBezierContour* ca = a->contours()[0].get();
  ZVBezierContour* cb = b->contours()[0].get();
  ASSERT_EQ(ca->overlaps().size(), 1u);
  ZVBezierContourOverlap* overlap = ca->overlaps()[0].get();
  ASSERT_EQ(overlap->runs().size(), 1u);
  // One overlap for each of the four coinciding sides, all chained into a single run around the
  // square.
  EXPECT_EQ(overlap->runs()[0]->overlaps().size(), 4u);
  EXPECT_TRUE(overlap->isComplete());
  // The contours are passed in the opposite order to show that the order does not matter.
  EXPECT_TRUE(overlap->isBetweenContourAndContour(cb, ca));
  EXPECT_TRUE(ca->isEquivalent(cb));
  EXPECT_TRUE(cb->isEquivalent(ca));
  // A closed run holds every parameter of its edges, the end points included.
  EXPECT_TRUE(ca->doesOverlapContainParameterOnEdge(0.0, ca->edges()[2].get()));
  EXPECT_TRUE(ca->doesOverlapContainParameterOnEdge(1.0, ca->edges()[0].get()));
  int overlaps = 0;
  // Visits every side's overlap once, although the run is closed and has no natural end.
  ca->forEachEdgeOverlapDo([&overlaps](ZVBezierEdgeOverlap*) { ++overlaps; });
  EXPECT_EQ(overlaps, 4);
  a->removeCrossings();
  b->removeCrossings();
  a->removeOverlaps();
  b->removeOverlaps();
  // The squares still coincide, but equivalence is read from the recorded overlaps, and those are
  // gone.
  EXPECT_FALSE(ca->isEquivalent(cb));
}

TEST(ZVBezierContourTests, ContainmentByRay) {
  Ref<ZVBezierContour> box = square(0, 0, 10);
  struct Case {
    Point p;
    bool inside;
  };
  // Includes points close to a side and one exactly on the side x = 10, which counts as outside.
  const Case cases[] = {
      {{5, 5}, true}, {{0.5, 5}, true}, {{9.5, 9.5}, true}, {{10, 5}, false}, {{15, 5}, false}, {{-1, 5}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(box->containsPoint(c.p), c.inside) << c.p.x << ", " << c.p.y;
  // A ray through a vertex shared by two edges counts once, also at the closing vertex.
  Ref<ZVBezierContour> diamond = polygon({{0, 5}, {5, 0}, {10, 5}, {5, 10}});
  EXPECT_TRUE(diamond->containsPoint({5, 5}));
  EXPECT_TRUE(diamond->containsPoint({2, 5}));
  Ref<ZVBezierEdge> ray = make<ZVBezierEdge>(Point{-5, 5}, Point{20, 5});
  // The ray passes through (0, 5) and (10, 5). Both are shared by two edges, so four edge hits are
  // reduced to two crossings.
  EXPECT_EQ(diamond->numberOfIntersectionsWithRay(ray.get()), 2u);
  // A ray that only touches a vertex counts nothing there.
  Ref<ZVBezierEdge> touching = make<ZVBezierEdge>(Point{-5, 0}, Point{20, 0});
  // At (5, 0) both edges lie on the same side of the ray, so it does not enter the diamond.
  EXPECT_EQ(diamond->numberOfIntersectionsWithRay(touching.get()), 0u);
}

TEST(ZVBezierContourTests, ClosingMeasuringAndNearestSpot) {
  Ref<ZVBezierContour> open = make<ZVBezierContour>();
  // The last edge stops 0.005 short of the start in x and y, leaving a small gap.
  for (auto [from, to] : {std::pair<Point, Point>{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0.005, 0.005}}})
    open->addEdge(make<ZVBezierEdge>(from, to).get());
  EXPECT_TRUE(open->isClosed());
  // Closing is stricter than the test for being closed: the gap passes the test above, but a
  // fourth edge is still added to fill it.
  open->close();
  EXPECT_EQ(open->edges().size(), 4u);
  Ref<ZVBezierContour> nearlyClosed = make<ZVBezierContour>();
  for (auto [from, to] : {std::pair<Point, Point>{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {5e-11, 5e-11}}})
    nearlyClosed->addEdge(make<ZVBezierEdge>(from, to).get());
  // A gap of 5e-11 counts as the same point, so no extra edge is made.
  nearlyClosed->close();
  EXPECT_EQ(nearlyClosed->edges().size(), 3u);

  Ref<ZVBezierContour> box = square(0, 0, 10);
  EXPECT_DOUBLE_EQ(box->length(), 40);
  EXPECT_EQ(box->pointAt(0), (Point{0, 0}));
  // A distance of 15 uses up the first side of 10 and goes 5 along the second, to (10, 5).
  EXPECT_NEAR(box->pointAt(15).x, 10, 1e-9);
  EXPECT_NEAR(box->pointAt(15).y, 5, 1e-9);
  EXPECT_NEAR(box->pointAt(100).x, 0, 1e-9);  // lowered to the length: the end of the last edge
  // The expected value is the direction of the first side, taken from points 0.01 either side of
  // the spot, less 90 degrees.
  EXPECT_NEAR(box->angleAt(5), ZVAngleBetweenPoints({4.99, 0}, {5.01, 0}) - 90, 1e-6);
  EXPECT_EQ(make<ZVBezierContour>()->pointAt(3), (Point{0, 0}));
  EXPECT_EQ(make<ZVBezierContour>()->bounds(), RectZero);
  EXPECT_TRUE(make<ZVBezierContour>()->bezierPath()->isEmpty());

  // Equally near two edges: the earlier one wins.
  Ref<ZVBezierEdgeLocation> location = box->closestLocationToPoint({5, 5});
  ASSERT_TRUE(location);
  EXPECT_EQ(location->edge(), box->edges()[0].get());
  EXPECT_NEAR(location->distance(), 5, 1e-9);
  EXPECT_EQ(location->contour(), box.get());
  EXPECT_EQ(make<ZVBezierContour>()->closestLocationToPoint({0, 0}), nullptr);
  // The last side is written as a line back to the start before the close, so the path has four
  // lines.
  expectElements(*box->bezierPath(), {M(0, 0), L(10, 0), L(10, 10), L(0, 10), L(0, 0), Z()});
}

TEST(ZVBezierGraphTests, BuildingFromAPath) {
  // Degenerate elements add nothing; a move does not close the previous contour; a
  // line after a close without a move starts at (0, 0) and joins the same contour.
  Ref<ZVBezierPath> path = pathOf({M(0, 0), L(0, 0), L(10, 0), C({10, 0}, {10, 0}, {10, 0}), L(10, 10), M(20, 20),
                                   L(30, 20), L(30, 30), Z(), L(5, 5)});
  Ref<ZVBezierGraph> graph = make<ZVBezierGraph>(path.get());
  ASSERT_EQ(graph->contours().size(), 2u);
  // Of the first contour's elements the zero-length line and the collapsed curve are dropped,
  // leaving the sides to (10, 0) and (10, 10).
  EXPECT_EQ(graph->contours()[0]->edges().size(), 2u);
  const auto& second = graph->contours()[1]->edges();
  // Two drawn lines, the side made by the close and the line after it.
  ASSERT_EQ(second.size(), 4u);
  EXPECT_EQ(second[2]->endPoint2(), (Point{20, 20}));
  EXPECT_EQ(second[3]->endPoint1(), (Point{0, 0}));
  // The stray line from (0, 0) to (5, 5) belongs to the second contour, and the bounds of both
  // together start at the origin.
  EXPECT_EQ(graph->bounds(), makeRect(0, 0, 30, 30));
  EXPECT_TRUE(make<ZVBezierGraph>(nullptr)->contours().empty());
  EXPECT_TRUE(make<ZVBezierGraph>(ZVBezierPath::bezierPath().get())->bezierPath()->isEmpty());
  EXPECT_EQ(make<ZVBezierGraph>()->bounds(), RectZero);
  // The nearest spot over two equally distant contours is on the earlier one.
  Ref<ZVBezierGraph> two = make<ZVBezierGraph>();
  two->addContour(square(0, 0, 10).get());
  two->addContour(square(20, 0, 10).get());
  // The point is 5 from the side at x = 10 of one square and 5 from the side at x = 20 of the
  // other.
  Ref<ZVBezierEdgeLocation> location = two->closestLocationToPoint({15, 5});
  ASSERT_TRUE(location);
  EXPECT_EQ(location->contour(), two->contours()[0].get());
  EXPECT_EQ(location->graph(), two.get());
}

TEST(ZVBezierGraphTests, InsideKindsAndDuplicateCrossings) {
  // Contours 0 to 2 are nested squares and contour 3 stands apart, so they lie inside 0, 1, 2 and
  // 0 others.
  Ref<ZVBezierPath> nested = rectPath(0, 0, 100, 100);
  nested->appendBezierPath(rectPath(10, 10, 80, 80).get());
  nested->appendBezierPath(rectPath(20, 20, 60, 60).get());
  nested->appendBezierPath(rectPath(200, 0, 10, 10).get());
  Ref<ZVBezierGraph> graph = make<ZVBezierGraph>(nested.get());
  // Has to run before the inside values are read below.
  graph->insertSelfCrossings();
  // The value follows whether the number of enclosing contours is even or odd: the innermost
  // square lies in two and gets 0 again.
  const uint64_t expected[] = {0, 1, 0, 0};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(graph->contours()[i]->inside(), expected[i]) << "contour " << i;
  // A contour crossing the classified one is left out of its count.
  Ref<ZVBezierPath> crossing = rectPath(0, 0, 100, 100);
  // Spans x 50 to 150 and so cuts the big square's side at x = 100. Its left part is inside, yet
  // it is classified as if the big square were not there.
  crossing->appendBezierPath(rectPath(50, 50, 100, 10).get());
  Ref<ZVBezierGraph> crossed = make<ZVBezierGraph>(crossing.get());
  crossed->insertSelfCrossings();
  EXPECT_EQ(crossed->contours()[1]->inside(), 0u);
  EXPECT_TRUE(crossed->contours()[1]->crossesOwnContour(crossed->contours()[0].get()));
  // A contour is not counted as crossing itself.
  EXPECT_FALSE(crossed->contours()[0]->crossesOwnContour(crossed->contours()[0].get()));
  EXPECT_EQ(crossed->contours()[0]->selfIntersectingContours().size(), 1u);
  crossed->removeCrossings();

  // A thin triangle whose vertical side runs through two joints of the diamond: each
  // joint crossing, found at the end of one edge and the start of the next, survives
  // once, on the earlier edge; the slanted side crosses two edges in their middles.
  Ref<ZVBezierGraph> diamond = make<ZVBezierGraph>(pathOf({M(0, 5), L(5, 0), L(10, 5), L(5, 10), Z()}).get());
  Ref<ZVBezierGraph> line = make<ZVBezierGraph>(pathOf({M(5, -5), L(5, 15), L(6, 15), Z()}).get());
  diamond->insertCrossingsWithBezierGraph(line.get());
  // Before this step a crossing at a joint is present on both edges that meet there; the cleanup
  // reduces it to one.
  diamond->cleanupCrossingsWithBezierGraph(line.get());
  size_t total = 0;
  for (const auto& edge : diamond->contours()[0]->edges()) total += edge->crossings().size();
  // Two joints, (5, 0) and (5, 10), plus the two places where the slanted side cuts the diamond.
  EXPECT_EQ(total, 4u);
  const auto& edges = diamond->contours()[0]->edges();
  ASSERT_EQ(edges[0]->crossings().size(), 1u);
  EXPECT_TRUE(edges[0]->crossings()[0]->isAtEnd());
  ASSERT_EQ(edges[1]->crossings().size(), 1u);
  // What is left on this edge is the slanted side's crossing near (5.3, 0.3), not the joint at its
  // start.
  EXPECT_FALSE(edges[1]->crossings()[0]->isAtStart());
  // The slanted side's crossing, and the joint at (5, 10) where this edge ends.
  EXPECT_EQ(edges[2]->crossings().size(), 2u);
  EXPECT_EQ(edges[3]->crossings().size(), 0u);
  diamond->removeCrossings();
  line->removeCrossings();
  diamond->removeOverlaps();
  line->removeOverlaps();
}

TEST(ZVBezierGraphTests, ContainsContour) {
  // The inner square makes a hole from 25 to 75, leaving a band 25 wide all round.
  Ref<ZVBezierPath> ringPath = rectPath(0, 0, 100, 100);
  ringPath->appendBezierPath(rectPath(25, 25, 50, 50).get());
  Ref<ZVBezierGraph> ring = make<ZVBezierGraph>(ringPath.get());
  struct Case {
    const char* name;
    Ref<ZVBezierContour> contour;
    bool contained;
  };
  // Three equal points give edges without length, so this contour has no area to place inside
  // anything.
  Ref<ZVBezierContour> flat = polygon({{5, 5}, {5, 5}, {5, 5}});
  // The cases cover the band, the hole and the outside. In the last one the top side lies at y =
  // 25, level with the hole's lower corners.
  const Case cases[] = {
      {"in the band", square(5, 5, 10), true},
      {"in the hole", square(40, 40, 10), false},
      {"far away", square(300, 300, 10), false},
      {"no extent", flat, false},
      {"odd size in the band", polygon({{5, 80}, {8.2, 80}, {8.2, 81.5}, {5, 81.5}}), true},
      {"on the hole's vertex line", square(10, 20, 5), true},
  };
  for (const Case& c : cases) EXPECT_EQ(ring->containsContour(c.contour.get()), c.contained) << c.name;
  // A diamond whose vertex lies on the middle ray of the test contour: that ray is
  // discarded and the vertical ray decides.
  Ref<ZVBezierGraph> diamond = make<ZVBezierGraph>(pathOf({M(50, 0), L(100, 50), L(50, 100), L(0, 50), Z()}).get());
  EXPECT_TRUE(diamond->containsContour(square(40, 40, 20).get()));
  // The bounding boxes overlap, but the nearest corner (85, 85) is 35 + 35 = 70 from the centre
  // measured along the axes, beyond the diamond's reach of 50.
  EXPECT_FALSE(diamond->containsContour(square(85, 85, 10).get()));
}

TEST(ZVBezierGraphTests, PointOnlyContoursEndTheWalks) {
  // A speck of point edges touching a square's side: every operation ends.
  Ref<ZVBezierPath> speck = pathOf({M(10, 5), L(10.0003, 5), L(10.0003, 5.0003), L(10, 5.0003), Z()});
  Ref<ZVBezierPath> box = rectPath(0, 0, 10, 10);
  // The speck covers less than a millionth of a unit, so the tolerance accepts a result with or
  // without it.
  EXPECT_NEAR(evenOddArea(*box->unionWith(speck.get())), 100, 0.01);
  EXPECT_NEAR(evenOddArea(*box->subtractWith(speck.get())), 100, 0.01);
  EXPECT_LT(evenOddArea(*box->intersectWith(speck.get())), 0.01);
  // The order is reversed here, and the result is still the whole box, since the two shapes share
  // next to nothing.
  EXPECT_NEAR(evenOddArea(*speck->differenceWith(box.get())), 100, 0.01);
}

}  // namespace
}  // namespace vg::test
