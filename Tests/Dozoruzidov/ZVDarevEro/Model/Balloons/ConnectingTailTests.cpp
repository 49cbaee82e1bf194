/*
 * Checks the shapes that join two neighbouring bubbles of a balloon: a row of circles, a widening
 * band or a stroked line. Each test builds a spine between two points, lets one of the drawing
 * functions append to a bezier path, and then probes that path through its bounds, its subpaths or
 * single points. The automatic node, which bends a curved spine or gives a jagged one its corners,
 * is tested both alone and as input to the band. The last test covers the check whether two
 * bubbles overlap, which compares outlines and not just rectangles.
 */
#include <gtest/gtest.h>

#include "BalloonTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/ConnectingTailGeometry.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

using namespace vg;
using namespace vg::test;

namespace {

// The step is 10 + 5 = 15, so a spine of 50 takes centres at 15, 30 and 45. The start gets no
// circle, and the next centre, 60, would lie past the end.
TEST(ConnectingTails, CirclesAreSpacedByWidthPlusFive) {
  auto path = ZVBezierPath::bezierPath();
  addThoughtConnectingTailToPath(*path, TailSpine::make({0, 0}, {50, 0}, nullptr), 10, kTailTypeStraight);
  std::vector<double> centres;
  for (auto& circle : path->subpaths()) {
    Rect b = circle->bounds();
    EXPECT_NEAR(b.size.width, 10, 1e-3);
    centres.push_back(b.origin.x + b.size.width / 2);
  }
  // Sorting keeps the checks independent of the order in which the circles were appended.
  std::sort(centres.begin(), centres.end());
  ASSERT_EQ(centres.size(), 3u);
  EXPECT_NEAR(centres[0], 15, 1e-3);
  EXPECT_NEAR(centres[1], 30, 1e-3);
  EXPECT_NEAR(centres[2], 45, 1e-3);

  // A circle inside the bounds of the outline it joins is left out.
  auto withBubble = ZVBezierPath::bezierPathWithOvalInRect({{-20, -20}, {40, 40}});
  // The circle at 15 spans x 10 to 20 and just touches the right bound of the oval at 20, which
  // still counts as inside. The one at 30 starts at 25 and stays.
  addThoughtConnectingTailToPath(*withBubble, TailSpine::make({0, 0}, {50, 0}, nullptr), 10, kTailTypeStraight);
  EXPECT_EQ(withBubble->subpaths().size(), 3u);  // the bubble, the circles at 30 and 45
  // A spine of no length gets no circles.
  auto none = ZVBezierPath::bezierPath();
  addThoughtConnectingTailToPath(*none, TailSpine::make({0, 0}, {0, 0}, nullptr), 10, kTailTypeStraight);
  EXPECT_TRUE(none->isEmpty());
}

// The half-width grows from about 0.3 of the width at the first point to 0.7 at the second: 3 and
// 7 for a width of 10. Each pair of probes brackets the edge half a unit in from an end.
TEST(ConnectingTails, BandWidensFromTheBubbleToThePoint) {
  for (int type : {kTailTypeStraight, kTailTypeCurved}) {
    auto path = ZVBezierPath::bezierPath();
    addWideConnectingTailToPath(*path, TailSpine::make({0, 0}, {100, 0}, nullptr), 10, type);
    ASSERT_FALSE(path->isEmpty()) << type;
    EXPECT_TRUE(path->containsPoint({0.5, 2.9})) << type;
    EXPECT_FALSE(path->containsPoint({0.5, 3.3})) << type;
    EXPECT_TRUE(path->containsPoint({99.5, 6.9})) << type;
    EXPECT_FALSE(path->containsPoint({99.5, 7.3})) << type;
  }
  // The jagged band gets its spine with the automatic node for the same ends and width. Control 1
  // lies 20 off the line, so only points on the axis close to the two ends are probed.
  auto node = automaticConnectingTailNode({0, 0}, {100, 0}, kTailTypeJagged, 10, {}, nullptr);
  auto jagged = ZVBezierPath::bezierPath();
  addWideConnectingTailToPath(*jagged, TailSpine::make({0, 0}, {100, 0}, node.get()), 10, kTailTypeJagged);
  EXPECT_TRUE(jagged->containsPoint({99, 0}));
  EXPECT_TRUE(jagged->containsPoint({1, 0}));
}

TEST(ConnectingTails, KindsChooseTheirConnector) {
  TailSpine spine = TailSpine::make({0, 0}, {100, 0}, nullptr);
  // The grown outlines are passed as a function. An empty result is enough here, as the kinds
  // below draw their band without them.
  auto noGrown = [] { return GrownBubbleOutlines{}; };
  // These three kinds differ at the tip of a tail, but between bubbles they all give the same
  // plain band.
  for (int kind : {kTailKindTapered, kTailKindArrow, kTailKindBurst}) {
    auto path = ZVBezierPath::bezierPath();
    addConnectingTailToPath(*path, spine, 10, kTailTypeStraight, kind, noGrown);
    auto band = ZVBezierPath::bezierPath();
    addWideConnectingTailToPath(*band, spine, 10, kTailTypeStraight);
    EXPECT_TRUE(path->isEqualTolerance(band.get(), 1e-6f)) << kind;
  }
  auto other = ZVBezierPath::bezierPath();
  // Kind 5 leaves the path empty instead of falling back to the band.
  addConnectingTailToPath(*other, spine, 10, kTailTypeStraight, 5, noGrown);
  EXPECT_TRUE(other->isEmpty());
}

TEST(ConnectingTails, JaggedNodeSitsAtTheMidpoint) {
  auto node = automaticConnectingTailNode({0, 0}, {100, 0}, kTailTypeJagged, 10, {}, nullptr);
  EXPECT_EQ(node->location(), (Point{50, 0}));
  // Two widths off the line, 2 · 10 = 20. The side is left open, hence the absolute value.
  EXPECT_NEAR(std::fabs(node->controlPoint1().y), 20, 1e-9);
  auto curved = automaticConnectingTailNode({0, 0}, {60, 60}, kTailTypeCurved, 10, {}, nullptr);
  double d = ZVDistanceBetweenPoints({0, 0}, {60, 60});
  // The ends are about 84.85 apart, so the node lies about 8.49 from the midpoint.
  EXPECT_NEAR(ZVDistanceBetweenPoints(curved->location(), {30, 30}), 0.1 * d, 1e-4);
  // Control 1 lies towards this bubble (the first point).
  EXPECT_LT(ZVDistanceBetweenPoints(curved->controlPoint1(), {0, 0}),
            ZVDistanceBetweenPoints(curved->controlPoint2(), {0, 0}));
}

TEST(ConnectingTails, StraightLineRunsBetweenTheGrownOutlinesOnlyAcrossAGap) {
  auto grownAround = [](Point centre, double radius) {
    return ZVBezierPath::bezierPathWithOvalInRect({{centre.x - radius, centre.y - radius}, {2 * radius, 2 * radius}});
  };
  // With radius 30 around 0 and 100 the gap runs from x 30 to 70, so the line is 40 long and has
  // no height. With radius 60 the circles share x 40 to 60 and no gap is left.
  TailSpine spine = TailSpine::make({0, 0}, {100, 0}, nullptr);
  auto path = ZVBezierPath::bezierPath();
  addStrokedConnectingTailToPath(*path, spine, kTailTypeStraight, {grownAround({0, 0}, 30), grownAround({100, 0}, 30)});
  expectRectNear(path->bounds(), {{30, 0}, {40, 0}}, 1e-3);
  // Overlapping grown outlines: nothing.
  auto overlapping = ZVBezierPath::bezierPath();
  addStrokedConnectingTailToPath(*overlapping, spine, kTailTypeStraight,
                                 {grownAround({0, 0}, 60), grownAround({100, 0}, 60)});
  EXPECT_TRUE(overlapping->isEmpty());
  // The curved line runs from the receiving outline to the preceding one.
  auto curved = ZVBezierPath::bezierPath();
  addStrokedConnectingTailToPath(*curved, spine, kTailTypeCurved, {grownAround({0, 0}, 30), grownAround({100, 0}, 30)});
  ASSERT_FALSE(curved->isEmpty());
  EXPECT_NEAR(curved->bounds().origin.x, 30, 0.05);
  EXPECT_NEAR(curved->bounds().origin.x + curved->bounds().size.width, 70, 0.05);
}

TEST(ConnectingTails, OverlapNeedsCrossingOutlines) {
  auto a = ZVBezierPath::bezierPathWithOvalInRect({{0, 0}, {100, 100}});
  auto crossing = ZVBezierPath::bezierPathWithOvalInRect({{50, 0}, {100, 100}});
  auto inside = ZVBezierPath::bezierPathWithOvalInRect({{25, 25}, {50, 50}});
  EXPECT_TRUE(connectedBubblesOverlap(a->bounds(), crossing->bounds(), a.get(), crossing.get()));
  // The smaller circle lies wholly within the larger, so the rectangles intersect but the outlines
  // never cross, and that is no overlap.
  EXPECT_FALSE(connectedBubblesOverlap(a->bounds(), inside->bounds(), a.get(), inside.get()));
  auto apart = ZVBezierPath::bezierPathWithOvalInRect({{200, 0}, {100, 100}});
  EXPECT_FALSE(connectedBubblesOverlap(a->bounds(), apart->bounds(), a.get(), apart.get()));
}

}  // namespace
