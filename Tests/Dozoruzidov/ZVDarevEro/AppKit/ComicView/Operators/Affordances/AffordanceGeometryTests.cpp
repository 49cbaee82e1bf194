// The handles' arithmetic: resizing by a handle, aspect ratios, handle swapping,
// rotation angles and snapping, cursor sectors, node-path edits and the smart handle.
#include <gtest/gtest.h>

#include <cmath>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordanceGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKReshapeEditing.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKSmartShapeGeometry.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {
namespace {

// Deltas are measured with y growing downward, so the top handle 1 adds height on a negative y:
// -10 turns 50 into 60. A side handle ignores the other axis, while a corner applies both. Handle
// 3 moved by -500 would give a width of -400 and stops at 1. Handle 0 and a delta that isn't
// finite leave the size as it was.
TEST(ZCKAffordanceGeometry, EachHandleResizesItsOwnSidesAndNeverBelowOnePoint) {
  struct Case {
    int64_t handle;
    Point delta;
    Size expected;
  } cases[] = {
      {1, {5, -10}, {100, 60}}, {2, {10, 7}, {90, 50}},  {3, {10, 7}, {110, 50}},  {4, {3, 10}, {100, 60}},
      {5, {10, 10}, {90, 40}},  {6, {10, 10}, {110, 40}}, {7, {10, 10}, {90, 60}},  {8, {10, 10}, {110, 60}},
      {3, {-500, 0}, {1, 50}},  {4, {0, -80}, {100, 1}},  {0, {10, 10}, {100, 50}}, {8, {NAN, INFINITY}, {100, 50}},
  };
  for (const Case& c : cases) {
    const Size s = ZCKResizeSizeByDelta({100, 50}, c.delta, c.handle);
    EXPECT_EQ(s.width, c.expected.width) << "handle " << c.handle;
    EXPECT_EQ(s.height, c.expected.height) << "handle " << c.handle;
  }
}

TEST(ZCKAffordanceGeometry, AspectRatioIsKeptByTheSideTheHandleDecides) {
  // A wide element derives the width from the height at a corner; a tall one the height.
  Size wide = ZCKSizeWithAspectRatio({260, 150}, 2.0, 8);
  // The height of 150 stays and the width becomes 150 * 2 = 300. The derived side is compared
  // through the ratio with a tolerance, the kept side exactly.
  EXPECT_NEAR(wide.width / wide.height, 2.0, 1e-6);
  EXPECT_EQ(wide.height, 150);
  // With a ratio below 1 the same kind of corner keeps the width: 130 / 0.5 = 260 replaces the
  // height of 320.
  Size tall = ZCKSizeWithAspectRatio({130, 320}, 0.5, 7);
  EXPECT_NEAR(tall.width / tall.height, 0.5, 1e-6);
  EXPECT_EQ(tall.width, 130);
  EXPECT_EQ(ZCKSizeWithAspectRatio({90, 10}, 3.0, 3).height, 30);  // side handle: height from width
  EXPECT_EQ(ZCKSizeWithAspectRatio({90, 10}, 3.0, 1).width, 30);   // top handle: width from height
  // A ratio that is zero, negative or not finite can't be divided by or multiplied with usefully,
  // so the size comes back unchanged.
  for (double bad : {0.0, -1.0, double(NAN), double(INFINITY)}) {
    const Size s = ZCKSizeWithAspectRatio({90, 10}, bad, 8);
    EXPECT_EQ(s.width, 90);
    EXPECT_EQ(s.height, 10);
  }
}

TEST(ZCKAffordanceGeometry, AHandleDraggedAcrossItsOppositeHandsOverToIt) {
  // The rectangle is one point wide, the least a resize leaves, so its edges lie at x 100 and 101.
  // A pointer at 60 is beyond the left edge and handle 2 takes over.
  const Rect r{{100, 100}, {1, 50}};  // the right side dragged onto the left edge
  EXPECT_EQ(ZCKBestResizeHandleForPoint({60, 125}, 3, r), 2);
  EXPECT_EQ(ZCKBestResizeHandleForPoint({100.6, 125}, 3, r), 3);  // between the two: stays
  const Rect box{{0, 0}, {100, 100}};
  // The axes are judged separately: (-20, -20) crosses both and turns bottom right into top left,
  // while (120, -30) crosses only vertically and gives top right.
  EXPECT_EQ(ZCKBestResizeHandleForPoint({-20, -20}, 8, box), 5);
  EXPECT_EQ(ZCKBestResizeHandleForPoint({120, -30}, 8, box), 6);
  EXPECT_EQ(ZCKBestResizeHandleForPoint({90, 95}, 8, box), 8);
  EXPECT_EQ(ZCKBestResizeHandleForPoint({NAN, 0}, 8, box), 8);
}

TEST(ZCKAffordanceGeometry, RotationFollowsThePointerAndSnapsIn15DegreeSteps) {
  const Point c{100, 100};
  // The cosine is subtracted because y grows downward: at(90) is (150, 100), directly right of the
  // centre.
  auto at = [&](double degrees) {  // a point at that angle clockwise from straight up
    const double r = degrees * M_PI / 180;
    return Point{c.x + 50 * std::sin(r), c.y - 50 * std::cos(r)};
  };
  EXPECT_NEAR(ZCKRotationHandleAngle(c, at(90), false), 90, 1e-4);
  EXPECT_NEAR(ZCKRotationHandleAngle(c, at(37), false), 37, 1e-4);
  // The rotation handle truncates; Command-corner rotation rounds.
  EXPECT_EQ(ZCKRotationHandleAngle(c, at(359), true), 345);
  // Truncation drops to the step below even just short of the next one: 14.9 gives 0 and 44.9
  // gives 30.
  EXPECT_EQ(ZCKRotationHandleAngle(c, at(14.9), true), 0);
  EXPECT_EQ(ZCKRotationHandleAngle(c, at(44.9), true), 30);
  EXPECT_EQ(ZCKRotationHandleAngle(c, at(52), true), 45);
  // A pointer on the centre has no direction, and one that isn't finite has no usable angle; both
  // give 0.
  EXPECT_EQ(ZCKRotationHandleAngle(c, c, true), 0);
  EXPECT_EQ(ZCKRotationHandleAngle(c, {NAN, 3}, false), 0);
  // 52 / 15 is about 3.47 and rounds to 3 steps, 53 / 15 about 3.53 and rounds to 4.
  EXPECT_EQ(ZCKHandleRotationAngle(c, at(52), 0, true), 45);
  EXPECT_EQ(ZCKHandleRotationAngle(c, at(53), 0, true), 60);
  // The result is the turn from the corner's own angle, brought into 0 to 360: 100 - 135 = -35
  // becomes 325.
  EXPECT_NEAR(ZCKHandleRotationAngle(c, at(100), 135, false), 325, 1e-3);  // a corner at 135° turned to 100°
  // 358 rounds to 360, which must wrap to 0.
  EXPECT_EQ(ZCKHandleRotationAngle(c, at(358), 0, true), 0);
}

TEST(ZCKAffordanceGeometry, CursorsFollowTheHandleAndTheElementsAngle) {
  using K = ZCKResizeCursorKind;
  EXPECT_EQ(ZCKResizeCursorKindForHandle(1, 0), K::Vertical);
  EXPECT_EQ(ZCKResizeCursorKindForHandle(3, 0), K::Horizontal);
  EXPECT_EQ(ZCKResizeCursorKindForHandle(6, 0), K::DiagonalUp);
  EXPECT_EQ(ZCKResizeCursorKindForHandle(8, 0), K::DiagonalDown);
  EXPECT_EQ(ZCKResizeCursorKindForHandle(1, 90), K::Horizontal);
  // 67.5 lies halfway between the directions at 45 and 90 and belongs to neither sector.
  EXPECT_EQ(ZCKResizeCursorKindForHandle(1, 67.5), K::None);  // on a sector boundary
  EXPECT_EQ(ZCKResizeCursorKindForHandle(9, 0), K::Arrow);
  EXPECT_EQ(ZCKRotateCursorQuarter(44.9), 0);
  // The quarters don't share one rule for their edges: 45 already belongs to 90, but 225 still
  // belongs to 180.
  EXPECT_EQ(ZCKRotateCursorQuarter(45), 90);
  EXPECT_EQ(ZCKRotateCursorQuarter(225), 180);
  EXPECT_EQ(ZCKRotateCursorQuarter(300), 270);
  EXPECT_EQ(ZCKRotateCursorQuarter(316), 0);
  // Bit 1 stands for an edge that moves vertically and bit 2 for one that moves horizontally,
  // after the element's rotation. A quarter turn swaps them, a half turn doesn't, and a corner
  // sets both.
  EXPECT_EQ(ZCKSnapDirectionMaskForHandle(1, 0), 1u);
  EXPECT_EQ(ZCKSnapDirectionMaskForHandle(1, 90), 2u);
  EXPECT_EQ(ZCKSnapDirectionMaskForHandle(3, 180), 2u);
  EXPECT_EQ(ZCKSnapDirectionMaskForHandle(7, 90), 3u);
}

// Nodes run from (0, 0) to the right, then down and back left. Closing adds a fourth segment, from
// (0, 100) to (0, 0), without adding a node.
Ref<MutablePath> square(bool closed) {
  Ref<MutablePath> path = make<MutablePath>();
  for (Point p : {Point{0, 0}, Point{100, 0}, Point{100, 100}, Point{0, 100}}) path->addNode(MutablePathNode::nodeWithPoint(p).get());
  path->setClosed(closed);
  return path;
}

TEST(ZCKReshapeEditing, APressOnTheStrokeInsertsOneCornerNodeBetweenTheSegmentsEnds) {
  Ref<MutablePath> path = square(true);
  // The press is one point off the segment between nodes 0 and 1, so it still hits, and the
  // returned index is that of the new node. The node takes the pressed location and isn't moved
  // onto the line.
  ASSERT_EQ(ZCKReshapeEditing::insertNodeOnStroke(path.get(), {50, 1}), std::optional<size_t>(1));
  ASSERT_EQ(path->nodes().size(), 5u);
  EXPECT_EQ(path->nodes()[1]->location(), (Point{50, 1}));
  EXPECT_EQ(path->nodes()[1]->type(), PathNodeCorner);
  EXPECT_EQ(path->nodes()[2]->location(), (Point{100, 0}));
  // The closing segment puts the node after the last one.
  EXPECT_EQ(ZCKReshapeEditing::insertNodeOnStroke(path.get(), {0, 40}), std::optional<size_t>(5));
  EXPECT_EQ(path->nodes().back()->location(), (Point{0, 40}));
  // The middle is far from the outline, so nothing is inserted; the final count of 6 is the four
  // original nodes and the two hits.
  EXPECT_FALSE(ZCKReshapeEditing::insertNodeOnStroke(path.get(), {50, 50}));
  EXPECT_FALSE(ZCKReshapeEditing::insertNodeOnStroke(path.get(), {NAN, 0}));
  EXPECT_EQ(path->nodes().size(), 6u);
}

TEST(ZCKReshapeEditing, DeletionKeepsTwoNodesOfAnOpenPathAndThreeOfAClosedOne) {
  Ref<MutablePath> open = square(false);
  open->deleteNode(open->nodes().back().get());  // three nodes
  // A deletion is refused as a whole: removing two of three nodes would leave one, so neither
  // goes.
  EXPECT_FALSE(ZCKReshapeEditing::deleteNodes(open.get(), {0, 2}));
  EXPECT_EQ(open->nodes().size(), 3u);
  EXPECT_TRUE(ZCKReshapeEditing::deleteNodes(open.get(), {1}));
  EXPECT_EQ(open->nodes().size(), 2u);
  EXPECT_EQ(open->nodes()[1]->location(), (Point{100, 100}));
  Ref<MutablePath> closed = square(true);
  EXPECT_FALSE(ZCKReshapeEditing::deleteNodes(closed.get(), {1, 2}));
  // An index past the last node is refused too, although the path has a node to spare.
  EXPECT_FALSE(ZCKReshapeEditing::deleteNodes(closed.get(), {7}));
  EXPECT_TRUE(ZCKReshapeEditing::deleteNodes(closed.get(), {3}));
  EXPECT_EQ(closed->nodes().size(), 3u);
}

TEST(ZCKReshapeEditing, ADoubleClickCyclesCornerFullCurveSmoothAndBack) {
  Ref<MutablePath> path = square(true);
  // The pointer is kept across the calls, so the checks below rely on the kind changing in place,
  // not on a replaced node.
  auto* node = dynamic_cast<MutablePathNode*>(path->nodes()[1].get());
  ZCKReshapeEditing::cycleNodeKind(path.get(), 1);
  EXPECT_EQ(node->type(), PathNodeFullCurve);
  // Both curve stages have the same type and differ in colinearity. Clearing it here makes the
  // next step's change visible, and the step after that returns to a corner.
  node->changeColinear(false);
  ZCKReshapeEditing::cycleNodeKind(path.get(), 1);
  EXPECT_EQ(node->type(), PathNodeFullCurve);
  EXPECT_TRUE(node->colinear());
  ZCKReshapeEditing::cycleNodeKind(path.get(), 1);
  EXPECT_EQ(node->type(), PathNodeCorner);
  ZCKReshapeEditing::cycleNodeKind(path.get(), 9);  // outside the path: nothing
}

TEST(ZCKSmartShapeGeometry, HandlesStayInsideTheFrameAndStarsBetween10And90Percent) {
  const Rect frame{{10, 20}, {100, 60}};
  // Rounded rectangle: radius past the middle stops there, left of the edge at 0.
  EXPECT_EQ(ZCKSmartShapeInsetAfterDrag(1, frame.size, {10, 0}, {80, 0}).x, 50);
  EXPECT_EQ(ZCKSmartShapeInsetAfterDrag(1, frame.size, {10, 0}, {-30, 0}).x, 0);
  // The handle's origin is 3.5 left of and above the point it marks: 10 + 10 - 3.5 and 20 - 3.5
  // both give 16.5.
  EXPECT_EQ(ZCKSmartShapeHandleRect(1, frame, {10, 0}, 0).origin, (Point{16.5, 16.5}));
  // A stored radius past the middle has no handle, though a drag can't produce one.
  EXPECT_EQ(ZCKSmartShapeHandleRect(1, frame, {60, 0}, 0), RectZero);
  // Arrow: a drag out of the frame keeps the inset; dragging right shortens the head.
  EXPECT_EQ(ZCKSmartShapeInsetAfterDrag(5, frame.size, {30, 10}, {0, -20}), (Point{30, 10}));
  // The x inset shrinks as the pointer moves right, 30 - 5 = 25, while y follows the pointer, 10 +
  // 2 = 12.
  EXPECT_EQ(ZCKSmartShapeInsetAfterDrag(5, frame.size, {30, 10}, {5, 2}), (Point{25, 12}));
  // Star: towards the centre the depth stops below 90, towards the corner above 10.
  const Point inner = ZCKSmartShapeInsetAfterDrag(8, frame.size, {50, 0}, {-10, 6});
  EXPECT_GT(inner.x, 50);
  EXPECT_LT(inner.x, 90);
  // A drag that would leave the range is dropped and the old depth of 80 stays, unlike the rounded
  // rectangle, which stops at its limit.
  EXPECT_EQ(ZCKSmartShapeInsetAfterDrag(8, frame.size, {80, 0}, {-40, 30}).x, 80);
  EXPECT_EQ(ZCKSmartShapeInsetAfterDrag(8, frame.size, {20, 0}, {8, -5}).x, 20);
  EXPECT_EQ(ZCKSmartShapeHandleRect(8, frame, {50, 0}, 0), RectZero);  // no points: no handle
  EXPECT_EQ(ZCKSmartShapeHandleRect(2, frame, {50, 0}, 5), RectZero);  // ovals have none
  // One coordinate that isn't finite discards the whole drag, so y stays 10 as well.
  EXPECT_EQ(ZCKSmartShapeInsetAfterDrag(6, frame.size, {10, 10}, {NAN, 1}), (Point{10, 10}));
}

}  // namespace
}  // namespace vg
