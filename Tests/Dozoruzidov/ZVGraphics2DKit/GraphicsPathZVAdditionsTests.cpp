/*
 * Compares free functions that build platform paths with the ZVBezierPath methods of the same
 * names, and pins down where the two differ. Shapes that agree are walked side by side with their
 * kit versions; the other tests state coordinates worked out by hand. The shape tests use kRect,
 * which spans x 10 to 210 and y 20 to 120 with its centre at (110, 70). Curves, flips and sharp
 * lines follow at the end.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/GraphicsPathZVAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/RectFunctions.h"

using namespace vg;

namespace {

const Rect kRect{{10, 20}, {200, 100}};

// A curve lists its two control points first and its end last; a move or a line has just the one
// point. A closing element has no end of its own, so callers check for it first.
Point endOf(const GraphicsPathElement& e) {
  return e.type == GraphicsPathElementType::AddCurveToPoint ? e.points[2] : e.points[0];
}

void expectPoint(Point actual, Point expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// The kit path's elements as the platform path lists them.
void expectSameAsKit(const GraphicsPath& twin, const ZVBezierPath& kit) {
  // A failed ASSERT leaves this helper at once, which keeps the loop from reading past the end of
  // the shorter path; the calling test carries on.
  ASSERT_EQ(int64_t(twin.elementCount()), kit.elementCount()) << kit.description().toStdString();
  for (size_t i = 0; i < twin.elementCount(); ++i) {
    Point pts[3];
    uint64_t type = kit.elementAtIndexAssociatedPoints(int64_t(i), pts);
    const GraphicsPathElement& e = twin.elementAt(i);
    if (type == ZVClosePathBezierPathElement) {
      EXPECT_EQ(e.type, GraphicsPathElementType::CloseSubpath) << i;
      continue;
    }
    // Only end points are compared here. Control points, and whether a segment is a line or a
    // curve, can differ without a failure.
    expectPoint(endOf(e), type == ZVCurveToBezierPathElement ? pts[2] : pts[0]);
  }
}

}  // namespace

TEST(GraphicsPathZVAdditions, TwinsOfTheKitShapes) {
  expectSameAsKit(bezierPathWithInsetRoundedRectRadius(kRect, 10), *ZVBezierPath::bezierPathWithInsetRoundedRectRadius(kRect, 10));
  expectSameAsKit(bezierPathWithDiamondInRect(kRect), *ZVBezierPath::bezierPathWithDiamondInRect(kRect));
  expectSameAsKit(bezierPathWithArrowInRectInset(kRect, {150, 20}),
                  *ZVBezierPath::bezierPathWithArrowInRectInset(kRect, {150, 20}));
  expectSameAsKit(bezierPathWithPolygonInRectCount(kRect, 7), *ZVBezierPath::bezierPathWithPolygonInRectCount(kRect, 7));
  expectSameAsKit(bezierPathWithBulgingRectBulge(kRect, 90), *ZVBezierPath::bezierPathWithBulgingRectBulge(kRect, 90));
  expectSameAsKit(bezierPathWithCogInRectOffsetCount(kRect, 30, 4),
                  *ZVBezierPath::bezierPathWithCogInRectOffsetCount(kRect, 30, 4));

  // Appending keeps what the path holds.
  GraphicsPath both = bezierPathWithTriangleInRect(kRect);
  appendBezierPathWithDiamondInRect(both, kRect);
  EXPECT_EQ(both.elementCount(), 9u);
}

TEST(GraphicsPathZVAdditions, WhereTheTwinsDiffer) {
  // The beveled rect runs forwards from (midX, minY).
  GraphicsPath beveled = bezierPathWithBeveledRectRadius(kRect, 90);
  // The radius of 90 is cut to 48: the first bevel leaves the lower edge at x = 210 - 48 = 162 and
  // meets the right side at y = 20 + 48 = 68.
  ASSERT_EQ(beveled.elementCount(), 10u);
  expectPoint(endOf(beveled.elementAt(0)), {110, 20});
  expectPoint(endOf(beveled.elementAt(1)), {162, 20});
  expectPoint(endOf(beveled.elementAt(2)), {210, 68});

  // The star is not reversed, and its inner corners mirror through the centre past 100 percent.
  GraphicsPath star = bezierPathWithStarInRectOffsetCount(kRect, 40, 5);
  ASSERT_EQ(star.elementCount(), 11u);
  expectPoint(endOf(star.elementAt(0)), {110, 20});
  // Element 2 is the second outer point, 360 / 5 = 72 degrees on from the start, on an ellipse
  // with half axes 100 and 50: about (205.1, 54.5).
  expectPoint(endOf(star.elementAt(2)), {110 + 100 * std::sin(72 * M_PI / 180), 70 - 50 * std::cos(72 * M_PI / 180)});
  // Two points put a corner at every 90 degrees, so element 1 is the first inner one: x = 110 +
  // (-100 / 2) × sin 90° = 60, and y stays at 70 because the cosine is 0.
  GraphicsPath mirrored = bezierPathWithStarInRectOffsetCount(kRect, 150, 2);
  // Inner size (200 - 300, 100 - 150) = (-100, -50): the 90-degree corner lands left of the centre.
  expectPoint(endOf(mirrored.elementAt(1)), {60, 70});
  GraphicsPath cog = bezierPathWithCogInRectOffsetCount(kRect, 150, 2);
  expectPoint(endOf(cog.elementAt(2)), {160, 57.5});  // the first inner tooth, at 270 degrees

  // The rounded rect keeps its radius even when too large.
  GraphicsPath rounded = bezierPathWithRoundedRectRadius(kRect, 90);
  expectPoint(endOf(rounded.elementAt(0)), {100, 20});
  Rect kitStart = ZVBezierPath::bezierPathWithRoundedRectRadius(kRect, 90)->bounds();
  EXPECT_NEAR(RectGetMinX(kitStart), 10, 1e-6);
}

TEST(GraphicsPathZVAdditions, RoundedRectWithChosenCorners) {
  GraphicsPath plain = bezierPathWithRoundedRectCornerRadiusInCorners(kRect, 10, 0);
  ASSERT_EQ(plain.elementCount(), 5u);
  expectPoint(endOf(plain.elementAt(0)), {10, 20});
  expectPoint(endOf(plain.elementAt(1)), {210, 20});
  expectPoint(endOf(plain.elementAt(2)), {210, 120});
  expectPoint(endOf(plain.elementAt(3)), {10, 120});
  EXPECT_EQ(plain.elementAt(4).type, GraphicsPathElementType::CloseSubpath);

  // Mask 5 rounds the corners at maxY only.
  GraphicsPath bottom = bezierPathWithRoundedRectCornerRadiusInCorners(kRect, 10, 5);
  expectPoint(endOf(bottom.elementAt(0)), {10, 20});
  expectPoint(endOf(bottom.elementAt(1)), {210, 20});
  EXPECT_TRUE(bottom.containsPoint({209.5, 21}, FillRule::Winding));
  EXPECT_FALSE(bottom.containsPoint({209.5, 119.5}, FillRule::Winding));
  EXPECT_FALSE(bottom.containsPoint({10.5, 119.5}, FillRule::Winding));

  // A radius of 90 in a 200 × 100 rect becomes 50: the first arc starts at (10, 70).
  GraphicsPath all = bezierPathWithRoundedRectCornerRadius(kRect, 90);
  expectPoint(all.elementAt(0).points[0], {10, 70});
  Rect box = ZVBezierPath::bezierPathWithCGPath(all)->bounds();
  EXPECT_NEAR(RectGetMinX(box), 10, 1e-6);
  EXPECT_NEAR(RectGetMaxY(box), 120, 1e-6);
}

TEST(GraphicsPathZVAdditions, CurvesAndEdits) {
  GraphicsPath straight = bezierPathWithCurveFromPointToPointMidPoint({0, 0}, {100, 0}, {50, 0});
  ASSERT_EQ(straight.elementCount(), 2u);
  // The expected values go through 0.33f and 0.66f because 100 × 0.33f differs from 33 by about
  // 1.3e-6, more than the 1e-9 that expectPoint allows.
  expectPoint(straight.elementAt(1).points[0], {100 * double(0.33f), 0});
  expectPoint(straight.elementAt(1).points[1], {100 * double(0.66f), 0});
  GraphicsPath bent = bezierPathWithCurveFromPointToPointMidPoint({0, 0}, {100, 0}, {50, 30});
  const GraphicsPathElement& c = bent.elementAt(1);
  // A cubic at its halfway parameter weighs its four points by 1/8, 3/8, 3/8 and 1/8. Both ends
  // have y = 0, so the controls alone must lift the curve to 30.
  double yHalf = 0.125 * 0 + 0.375 * c.points[0].y + 0.375 * c.points[1].y + 0.125 * 0;
  EXPECT_NEAR(yHalf, 30, 1e-5);

  GraphicsPath quadratic;
  quadratic.moveToPoint({0, 0});
  quadraticCurveToPointControlPoint(quadratic, {30, 0}, {15, 30});
  const GraphicsPathElement& q = quadratic.elementAt(1);
  Point control;
  // The cubic's controls lie two thirds of the way from each end to (15, 30), at (10, 20) and (20,
  // 20), so extending both by half again meets in one point. For (0, 10) and (30, 10) the
  // extensions end at (0, 15) and (30, 15): no single control exists, and the output becomes (0,
  // 0).
  EXPECT_TRUE(controlPointsAreQudraticFromToCp1Cp2QuadraticControlPoint({0, 0}, {30, 0}, q.points[0], q.points[1],
                                                                         &control));
  expectPoint(control, {15, 30});
  EXPECT_FALSE(controlPointsAreQudraticFromToCp1Cp2QuadraticControlPoint({0, 0}, {30, 0}, {0, 10}, {30, 10},
                                                                          &control));
  EXPECT_EQ(control, (Point{0, 0}));

  GraphicsPath flipped;
  flipped.moveToPoint({2, 3});
  flipped.addLineToPoint({5, 5});
  // Mirroring maps y to minY + maxY - y, here 10 - 3 = 7. The second flip starts from that result,
  // with bounds from 5 to 7, so 7 becomes 12 - 7 = 5.
  flipWithinRect(flipped, {{0, 0}, {10, 10}});
  expectPoint(flipped.elementAt(0).points[0], {2, 7});
  flip(flipped);  // within its own bounds (2, 5)-(5, 7)
  expectPoint(flipped.elementAt(0).points[0], {2, 5});
  expectPoint(flipped.elementAt(1).points[0], {5, 7});
}

TEST(GraphicsPathZVAdditions, SharpLinesLandOnPixelCentres) {
  Ref<BitmapContext> bitmap = BitmapContext::create(60, 50);
  {
    CurrentGraphicsContextScope scope(bitmap.get());
    // The coordinate across the line is rounded and then moved by half a unit: 10.2 gives 10.5 and
    // 7.6 gives 8.5. The strokes name no context, so they need the scope.
    strokeSharpLineFromPointToPoint({10.2, 3}, {10.2, 40});
    strokeSharpLineFromPointToPoint({0, 7.6}, {50, 7.6});
  }
  EXPECT_EQ(bitmap->pixelAt(10, 20).alpha, 255);  // x = 10.5 covers column 10 alone
  EXPECT_EQ(bitmap->pixelAt(9, 20).alpha, 0);
  EXPECT_EQ(bitmap->pixelAt(11, 20).alpha, 0);
  EXPECT_EQ(bitmap->pixelAt(30, 8).alpha, 255);  // y = 8.5
  EXPECT_EQ(bitmap->pixelAt(30, 7).alpha, 0);
}
