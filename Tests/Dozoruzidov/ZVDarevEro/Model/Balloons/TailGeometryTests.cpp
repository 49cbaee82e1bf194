#include <gtest/gtest.h>

#include <cmath>

#include "BalloonTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/TailGeometry.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

using namespace vg;
using namespace vg::test;

namespace {

TailSpine straightSpine(Point start, Point end) { return TailSpine::make(start, end, nullptr); }

TailSpine autoSpine(Point start, Point end, int type, float width) {
  auto node = automaticTailNode(start, end, type, width, false, {}, nullptr);
  return TailSpine::make(start, end, node.get());
}

TEST(TailGeometry, TailWidthIsASixthOfTheSmallerSideHeldToTheLimit) {
  EXPECT_FLOAT_EQ(tailWidthForBubbleSize({120, 60}, 0), 10);
  EXPECT_FLOAT_EQ(tailWidthForBubbleSize({120, 60}, 4), 4);
  EXPECT_FLOAT_EQ(tailWidthForBubbleSize({120, 60}, 25), 10);
  EXPECT_FLOAT_EQ(tailWidthForBubbleSize({60, 120}, 0), 10);
  EXPECT_FLOAT_EQ(tailWidthForBubbleSize({0, 0}, 0), 0);
}

TEST(TailGeometry, AutomaticBendFollowsTheSpineDirection) {
  // Horizontal and vertical spines do not bend.
  for (Point end : {Point{100, 0}, Point{0, 100}}) {
    auto node = automaticTailNode({0, 0}, end, kTailTypeCurved, 10, false, {}, nullptr);
    EXPECT_NEAR(ZVDistanceBetweenPoints(node->location(), ZVLineMidpoint({0, 0}, end)), 0, 1e-9);
    EXPECT_EQ(node->type(), PathNodeFullCurve);
  }
  // A diagonal one bends by a tenth of its length, control 1 towards the start and
  // control 2 mirrored.
  Point end{60, -60};
  double length = ZVDistanceBetweenPoints({0, 0}, end);
  auto node = automaticTailNode({0, 0}, end, kTailTypeCurved, 10, false, {}, nullptr);
  EXPECT_NEAR(ZVDistanceBetweenPoints(node->location(), {30, -30}), 0.1 * length, 1e-4);
  EXPECT_NEAR(ZVDistanceBetweenPoints(node->location(), node->controlPoint1()), 0.3 * length, 1e-4);
  EXPECT_NEAR(node->controlPoint1().x + node->controlPoint2().x, 2 * node->location().x, 1e-9);
  EXPECT_LT(node->controlPoint1().x, node->location().x);
  // Turning the balloon so that the spine is horizontal in its frame removes the bend.
  auto turned = automaticTailNode({0, 0}, end, kTailTypeCurved, 10, false, {-45, {0, 0}}, nullptr);
  EXPECT_NEAR(ZVDistanceBetweenPoints(turned->location(), {30, -30}), 0, 1e-4);
  // Jagged: 70 % of the way, control 1 2w off the line; a thought tail is never jagged.
  auto jagged = automaticTailNode({0, 0}, {100, 0}, kTailTypeJagged, 10, false, {}, nullptr);
  EXPECT_NEAR(jagged->location().x, 70, 1e-9);
  EXPECT_NEAR(std::fabs(jagged->controlPoint1().y), 20, 1e-9);
  EXPECT_NEAR(jagged->controlPoint2().y, -jagged->controlPoint1().y, 1e-9);
  auto thought = automaticTailNode({0, 0}, {100, 0}, kTailTypeJagged, 10, true, {}, nullptr);
  EXPECT_NEAR(thought->location().x, 50, 1e-9);
  // Coincident ends: the node sits there with its controls on it.
  auto point = automaticTailNode({5, 5}, {5, 5}, kTailTypeCurved, 10, false, {}, nullptr);
  EXPECT_EQ(point->location(), (Point{5, 5}));
  EXPECT_EQ(point->controlPoint1(), (Point{5, 5}));
}

TEST(TailGeometry, BendDistanceSignAndRatio) {
  EXPECT_FLOAT_EQ(adjustTailCurvature({0, 0}, {10, 10}, 4, {}), -4);
  EXPECT_FLOAT_EQ(adjustTailCurvature({0, 0}, {-10, -10}, 4, {}), -4);
  EXPECT_FLOAT_EQ(adjustTailCurvature({0, 0}, {10, -5}, 4, {}), 2);
  EXPECT_FLOAT_EQ(adjustTailCurvature({0, 0}, {10, 0}, 4, {}), 0);
}

TEST(TailGeometry, TaperedAndBluntWidths) {
  const float w = 10;
  for (int type : {kTailTypeCurved, kTailTypeStraight}) {
    auto tapered = tailOutlinePath(straightSpine({0, 0}, {100, 0}), w, type, kTailKindTapered, nullptr);
    expectRectNear(tapered->bounds(), {{0, -10}, {100, 20}}, 0.05);
    EXPECT_TRUE(tapered->containsPoint({2, 9}));
    EXPECT_FALSE(tapered->containsPoint({95, 2}));
    auto blunt = ZVBezierPath::bezierPath();
    addBluntTailToPath(*blunt, straightSpine({0, 0}, {100, 0}), w, type);
    blunt->closePath();
    EXPECT_TRUE(blunt->containsPoint({99.5, 1.5})) << type;
    EXPECT_FALSE(blunt->containsPoint({99.5, 2.5})) << type;
    EXPECT_EQ(tapered->miterLimit(), 25.0);
  }
  // The jagged outline keeps its half-width up to the second corner.
  auto jagged = tailOutlinePath(autoSpine({0, 0}, {100, 0}, kTailTypeJagged, w), w, kTailTypeJagged,
                                kTailKindTapered, nullptr);
  EXPECT_FALSE(jagged->isEmpty());
  EXPECT_TRUE(jagged->containsPoint({1, 0}));
  // No width, an unknown type or kind: nothing.
  EXPECT_TRUE(tailOutlinePath(straightSpine({0, 0}, {100, 0}), 0, 0, kTailKindTapered, nullptr)->isEmpty());
  EXPECT_TRUE(tailOutlinePath(straightSpine({0, 0}, {100, 0}), w, 7, kTailKindTapered, nullptr)->isEmpty());
  EXPECT_TRUE(tailOutlinePath(straightSpine({0, 0}, {100, 0}), w, 0, 9, nullptr)->isEmpty());
}

TEST(TailGeometry, BubblesGrowFromTheTip) {
  auto path = ZVBezierPath::bezierPath();
  addBubblesTailToPath(*path, straightSpine({0, 0}, {100, 0}), 10, kTailTypeStraight);
  auto circles = path->subpaths();
  ASSERT_GE(circles.size(), 3u);
  std::vector<Rect> bounds;
  for (auto& c : circles) bounds.push_back(c->bounds());
  std::sort(bounds.begin(), bounds.end(), [](const Rect& a, const Rect& b) { return a.origin.x > b.origin.x; });
  // First at the tip, diameter 5; the second 10 further in, diameter 10 · 90/70 / 2.
  expectRectNear(bounds[0], {{97.5, -2.5}, {5, 5}}, 0.05);
  double d2 = 10.0 * 90 / 70 / 2;
  expectRectNear(bounds[1], {{90 - d2 / 2, -d2 / 2}, {d2, d2}}, 0.05);
  // A width above a third of the length is held to 0.33 of it.
  auto shortTail = ZVBezierPath::bezierPath();
  addBubblesTailToPath(*shortTail, straightSpine({0, 0}, {30, 0}), 25, kTailTypeStraight);
  ASSERT_FALSE(shortTail->isEmpty());
  Rect tip{{0, 0}, {0, 0}};
  for (auto& c : shortTail->subpaths())
    if (c->bounds().origin.x > tip.origin.x) tip = c->bounds();
  EXPECT_NEAR(tip.size.width, 0.33 * 30 / 2, 0.05);
}

TEST(TailGeometry, HitTestReachesFiveFromTheTip) {
  auto outline = tailOutlinePath(straightSpine({0, 0}, {100, 0}), 10, kTailTypeStraight, kTailKindTapered, nullptr);
  EXPECT_TRUE(tailOutlineHitTest(outline.get(), {100, 0}, {104.9, 0}));
  EXPECT_FALSE(tailOutlineHitTest(outline.get(), {100, 0}, {105.0, 0}));
  EXPECT_TRUE(tailOutlineHitTest(outline.get(), {100, 0}, {10, 0}));
}

TEST(TailGeometry, ArrowheadPointsAlongTheLastStretchAndBurstSitsOnTheTip) {
  auto spine = straightSpine({0, 0}, {0, 100});
  auto arrow = tailOutlinePath(spine, 10, kTailTypeStraight, kTailKindArrow, nullptr);
  Rect b = arrow->bounds();
  EXPECT_NEAR(b.origin.y + b.size.height, 107.5, 0.05);  // the head's tip 7.5 beyond the tail's
  EXPECT_NEAR(b.origin.x + b.size.width / 2, 0, 0.05);
  auto burst = tailOutlinePath(spine, 10, kTailTypeStraight, kTailKindBurst, nullptr);
  EXPECT_TRUE(burst->containsPoint({0, 100}));
  EXPECT_GT(burst->bounds().origin.y + burst->bounds().size.height, 105);
}

TEST(TailGeometry, StrokedTailStopsAtTheGrownBubble) {
  Rect frame{{-50, -25}, {100, 50}};
  auto outline = ZVBezierPath::bezierPathWithRect(frame);
  StrokedTailSettings settings{grownBubbleOutline(outline.get(), frame, 0), {0, 0}, 0, 2};
  expectRectNear(settings.grownBubbleOutline->bounds(), {{-60, -35}, {120, 70}}, 1e-9);
  // Straight: from the tip in to the crossing with the grown outline.
  auto straight = tailOutlinePath(straightSpine({0, 0}, {0, 100}), 10, kTailTypeStraight, kTailKindStroked, &settings);
  expectRectNear(straight->bounds(), {{0, 35}, {0, 65}}, 1e-3);
  // Curved: from the crossing out to just short of the tip.
  auto curved = tailOutlinePath(straightSpine({0, 0}, {0, 100}), 10, kTailTypeCurved, kTailKindStroked, &settings);
  ASSERT_FALSE(curved->isEmpty());
  EXPECT_NEAR(curved->bounds().origin.y, 35, 0.05);
  EXPECT_GT(curved->bounds().origin.y + curved->bounds().size.height, 98);
  EXPECT_LT(curved->bounds().origin.y + curved->bounds().size.height, 100);
  // A tip inside the grown outline draws nothing.
  EXPECT_TRUE(tailOutlinePath(straightSpine({0, 0}, {0, 30}), 10, kTailTypeStraight, kTailKindStroked, &settings)
                  ->isEmpty());
  // An end decoration sits at the last node: the crossing for a straight stroke.
  settings.endpointType = 1;
  auto decorated =
      tailOutlinePath(straightSpine({0, 0}, {0, 100}), 10, kTailTypeStraight, kTailKindStroked, &settings);
  EXPECT_GT(decorated->subpaths().size(), 1u);
  EXPECT_LT(decorated->bounds().origin.y, 35 + 0.01);
}

TEST(TailGeometry, NewTailsTurnAwayFromExistingTips) {
  Rect frame{{0, 0}, {100, 50}};
  Point centre{50, 25};
  Point first = tipForNewTail(frame, {});
  Point expected = ZVAffineTransform::transformToRotateByDegreesAroundPoint(-30, centre)->transformPoint({-50, 25});
  EXPECT_NEAR(first.x, expected.x, 1e-9);
  EXPECT_NEAR(first.y, expected.y, 1e-9);
  Point second = tipForNewTail(frame, {first});
  Point mirrored = ZVAffineTransform::transformToRotateByDegreesAroundPoint(30, centre)->transformPoint({-50, 25});
  EXPECT_NEAR(second.x, mirrored.x, 1e-9);
  EXPECT_NEAR(second.y, mirrored.y, 1e-9);
}

}  // namespace

namespace {

// The simple form (sampled, appended) stands in for the exact one in bounds and hit tests.
TEST(TailGeometry, SimpleOutlinesMatchTheExactOnes) {
  TailSpine curved = autoSpine({0, 0}, {80, 90}, kTailTypeCurved, 10);
  for (int kind : {kTailKindTapered, kTailKindBubbles, kTailKindArrow, kTailKindBurst}) {
    auto exact = tailOutlinePath(curved, 10, kTailTypeCurved, kind, nullptr, OutlineForm::Exact);
    auto simple = tailOutlinePath(curved, 10, kTailTypeCurved, kind, nullptr, OutlineForm::Simple);
    expectRectNear(simple->bounds(), exact->bounds(), 0.5);
    Point mid = curved.pointAtDistance((curved.firstHalfLength() + curved.secondHalfLength()) / 3,
                                       curved.firstHalfLength());
    EXPECT_EQ(simple->containsPoint(mid), exact->containsPoint(mid)) << kind;
  }
}

}  // namespace
