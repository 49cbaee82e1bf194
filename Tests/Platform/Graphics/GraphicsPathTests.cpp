/*
 * Builds small paths through the public calls and compares the result with points worked out by
 * hand. The first half reads back the recorded elements one by one, since arcs, rounded corners
 * and ellipses are stored as plain moves, lines and cubic curves. The second half asks the
 * finished path about its bounds, about containment under both fill rules and about a transform.
 * Each test makes its own paths, so they share nothing but the constant and the two comparison
 * helpers and can run in any order.
 */
#include "Platform/Graphics/GraphicsPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Platform/Graphics/RectFunctions.h"

using namespace vg;

namespace {

// Handle length of a cubic that stands for a quarter of a unit circle: 4/3 · tan(sweep/4) with a
// sweep of π/2. Scale it by the radius: 5 gives handles of about 2.761.
constexpr double kK = 0.5522847498307936;  // 4/3 · tan(π/8)
using T = GraphicsPathElementType;

void expectPoint(Point actual, Point expected, double tolerance = 1e-12) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// The type is asserted before the points are read, because a move or a line has no three points to
// compare. A failed assertion leaves only this helper; the calling test carries on.
void expectCurve(const GraphicsPathElement& e, Point c1, Point c2, Point end, double tolerance = 1e-12) {
  ASSERT_EQ(e.type, T::AddCurveToPoint);
  expectPoint(e.points[0], c1, tolerance);
  expectPoint(e.points[1], c2, tolerance);
  expectPoint(e.points[2], end, tolerance);
}

}  // namespace

TEST(GraphicsPath, QuarterArcIsOneCurveWithTheCircleFactor) {
  GraphicsPath path;
  path.addArc({10, 20}, 5, 0, std::numbers::pi / 2, false);
  ASSERT_EQ(path.elementCount(), 2u);
  EXPECT_EQ(path.elementAt(0).type, T::MoveToPoint);
  expectPoint(path.elementAt(0).points[0], {15, 20});
  // The handles leave along the tangents: up from (15, 20) to about (15, 22.761), and right of the
  // end at about (12.761, 25).
  expectCurve(path.elementAt(1), {15, 20 + 5 * kK}, {10 + 5 * kK, 25}, {10, 25});
}

TEST(GraphicsPath, ArcsSplitIntoEqualPiecesOfAtMostNinetyDegrees) {
  struct Case {
    double start, end;
    bool clockwise;
    size_t curves;
    // Signed angle really covered, negative when clockwise. It is not end - start: from π/2 to 0
    // counter-clockwise it is 3π/2, and 7π is cut to 2π.
    double sweep;
  };
  const double pi = std::numbers::pi;
  const Case cases[] = {
      {0, pi, false, 2, pi},                  // half circle: two quarters
      {0, 3 * pi / 4, false, 2, 3 * pi / 4},  // 135 degrees: two pieces of 67.5
      {0, 2 * pi, false, 4, 2 * pi},          // full circle
      {0, 7 * pi, false, 4, 2 * pi},          // more than a turn is one turn
      {pi / 2, 0, false, 3, 3 * pi / 2},      // counter-clockwise the long way round
      {pi / 2, 0, true, 1, -pi / 2},          // clockwise the short way
      {0, pi / 6, false, 1, pi / 6},
  };
  for (const Case& c : cases) {
    GraphicsPath path;
    path.addArc({0, 0}, 2, c.start, c.end, c.clockwise);
    // One element more than the curves, for the opening move. Asserted, so that the loop below
    // can't index past the end.
    ASSERT_EQ(path.elementCount(), c.curves + 1) << c.start << " " << c.end;
    double step = c.sweep / double(c.curves);
    // Handle length for radius 2. A clockwise step makes it negative, which turns the handles
    // round, so the same formulas serve both directions. The tangent at angle a is (-sin a, cos
    // a), added at the start of a piece and subtracted at its end.
    double k = 4.0 / 3.0 * std::tan(step / 4) * 2;
    for (size_t i = 0; i < c.curves; ++i) {
      double a0 = c.start + step * double(i), a1 = a0 + step;
      Point p0{2 * std::cos(a0), 2 * std::sin(a0)}, p3{2 * std::cos(a1), 2 * std::sin(a1)};
      expectCurve(path.elementAt(i + 1), {p0.x - k * std::sin(a0), p0.y + k * std::cos(a0)},
                  {p3.x + k * std::sin(a1), p3.y - k * std::cos(a1)}, p3, 1e-9);
    }
  }
}

TEST(GraphicsPath, ArcJoinsTheCurrentPointWithALine) {
  GraphicsPath path;
  path.moveToPoint({0, 0});
  path.addArc({10, 0}, 1, std::numbers::pi, 3 * std::numbers::pi / 2, false);
  ASSERT_EQ(path.elementCount(), 3u);
  EXPECT_EQ(path.elementAt(1).type, T::AddLineToPoint);
  expectPoint(path.elementAt(1).points[0], {9, 0});
  // No line when the arc starts at the current point.
  GraphicsPath joined;
  joined.moveToPoint({9, 0});
  // In doubles sin(π) is about 1.2e-16, so a start computed from the angle misses (9, 0) by a
  // rounding, and still no line may be added.
  joined.addArc({10, 0}, 1, std::numbers::pi, 3 * std::numbers::pi / 2, false);
  EXPECT_EQ(joined.elementCount(), 2u);
}

TEST(GraphicsPath, ArcToPointRoundsTheCorner) {
  GraphicsPath path;
  path.moveToPoint({50, 100});
  // At a right angle the tangent points lie one radius from the corner: (10, 100) and (0, 90),
  // around the centre (10, 90).
  path.addArcToPoint({0, 100}, {0, 0}, 10);  // top-left corner, turning left
  ASSERT_EQ(path.elementCount(), 3u);
  EXPECT_EQ(path.elementAt(1).type, T::AddLineToPoint);
  expectPoint(path.elementAt(1).points[0], {10, 100});
  expectCurve(path.elementAt(2), {10 - 10 * kK, 100}, {0, 90 + 10 * kK}, {0, 90}, 1e-9);
  EXPECT_EQ(path.elementAt(2).points[2], (Point{0, 90}));  // the tangent point exactly

  GraphicsPath right;  // turning right
  right.moveToPoint({0, 0});
  right.addArcToPoint({10, 0}, {10, -10}, 5);
  ASSERT_EQ(right.elementCount(), 3u);
  expectCurve(right.elementAt(2), {5 + 5 * kK, 0}, {10, -5 + 5 * kK}, {10, -5}, 1e-9);

  GraphicsPath straight;  // collinear points and a zero radius give a line to the first point
  straight.moveToPoint({0, 0});
  straight.addArcToPoint({5, 0}, {10, 0}, 3);
  // From (5, 0) this corner is a real one, so only the zero radius can make it a line.
  straight.addArcToPoint({5, 5}, {0, 0}, 0);
  ASSERT_EQ(straight.elementCount(), 3u);
  EXPECT_EQ(straight.elementAt(1).type, T::AddLineToPoint);
  EXPECT_EQ(straight.elementAt(2).points[0], (Point{5, 5}));
}

TEST(GraphicsPath, EllipseStartsAtTheRightAndTurnsCounterClockwise) {
  GraphicsPath path;
  // Centre (10, 5), radii 10 and 5: horizontal handles scale with 10, vertical ones with 5.
  path.addEllipseInRect(makeRect(0, 0, 20, 10));
  ASSERT_EQ(path.elementCount(), 6u);
  EXPECT_EQ(path.elementAt(0).points[0], (Point{20, 5}));
  expectCurve(path.elementAt(1), {20, 5 + 5 * kK}, {10 + 10 * kK, 10}, {10, 10});
  expectCurve(path.elementAt(2), {10 - 10 * kK, 10}, {0, 5 + 5 * kK}, {0, 5});
  expectCurve(path.elementAt(3), {0, 5 - 5 * kK}, {10 - 10 * kK, 0}, {10, 0});
  expectCurve(path.elementAt(4), {10 + 10 * kK, 0}, {20, 5 - 5 * kK}, {20, 5});
  EXPECT_EQ(path.elementAt(5).type, T::CloseSubpath);
}

TEST(GraphicsPath, SegmentsNeedACurrentPointAndRestartAfterAClose) {
  GraphicsPath path;
  path.addLineToPoint({1, 1});  // ignored: no current point
  EXPECT_TRUE(path.isEmpty());
  path.moveToPoint({0, 0});
  path.addLineToPoint({4, 0});
  path.closeSubpath();
  EXPECT_EQ(path.currentPoint(), (Point{0, 0}));
  path.addLineToPoint({0, 4});
  ASSERT_EQ(path.elementCount(), 5u);
  EXPECT_EQ(path.elementAt(3).type, T::MoveToPoint);  // implicit move to the subpath start
  EXPECT_EQ(path.elementAt(3).points[0], (Point{0, 0}));
}

TEST(GraphicsPath, BoundingBoxIncludesControlPoints) {
  GraphicsPath path;
  EXPECT_TRUE(RectIsNull(path.boundingBox()));
  path.moveToPoint({0, 0});
  // The curve itself rises only to y = 75 (3/8 · 100 twice, at its middle), so a height of 100
  // shows that the control points count.
  path.addCurveToPoint({0, 100}, {100, 100}, {100, 0});
  EXPECT_EQ(path.boundingBox(), makeRect(0, 0, 100, 100));
}

TEST(GraphicsPath, ContainmentUnderBothRules) {
  GraphicsPath sameDirection;  // two concentric squares drawn the same way
  sameDirection.addRect(makeRect(0, 0, 100, 100));
  sameDirection.addRect(makeRect(25, 25, 50, 50));
  // The inner square runs clockwise, so its turn cancels the outer one: 1 - 1 = 0 at the centre.
  // This relies on addRect running counter-clockwise.
  GraphicsPath holed;  // the inner square drawn the other way
  holed.addRect(makeRect(0, 0, 100, 100));
  holed.moveToPoint({25, 25});
  holed.addLineToPoint({25, 75});
  holed.addLineToPoint({75, 75});
  holed.addLineToPoint({75, 25});
  holed.closeSubpath();
  GraphicsPath star;  // a self-intersecting pentagram
  for (int i = 0; i < 5; ++i) {
    // Steps of 144 degrees from the top skip a vertex each time, so the outline goes round the
    // centre twice: inside by winding, outside by even-odd.
    double a = std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
    Point p{50 + 40 * std::cos(a), 50 + 40 * std::sin(a)};
    if (i == 0) star.moveToPoint(p);
    else star.addLineToPoint(p);
  }
  star.closeSubpath();
  GraphicsPath circle;
  circle.addEllipseInRect(makeRect(0, 0, 100, 100));
  GraphicsPath openTriangle;  // an open subpath fills as if closed
  openTriangle.moveToPoint({0, 0});
  openTriangle.addLineToPoint({10, 0});
  openTriangle.addLineToPoint({0, 10});
  GraphicsPath lens;  // a figure-eight of two curves crossing themselves
  lens.moveToPoint({0, 0});
  // Crosses the closing line y = 0 at (50, 0). The lobes turn opposite ways, -1 and +1, and both
  // are non-zero. At x = 25 the curve is about 23 high, so 15 is inside and 60 is not.
  lens.addCurveToPoint({0, 100}, {100, -100}, {100, 0});
  lens.closeSubpath();

  struct Case {
    const char* name;
    const GraphicsPath* path;
    Point p;
    bool winding, evenOdd;
  };
  // The circle's near points lie 0.1 either side of radius 50, so a coarser approximation of the
  // curve fails here.
  const Case cases[] = {
      {"same-direction centre", &sameDirection, {50, 50}, true, false},
      {"same-direction ring", &sameDirection, {10, 50}, true, true},
      {"holed centre", &holed, {50, 50}, false, false},
      {"holed ring", &holed, {90, 90}, true, true},
      {"outside", &holed, {150, 50}, false, false},
      {"star centre", &star, {50, 50}, true, false},
      {"star point", &star, {50, 85}, true, true},
      {"star between points", &star, {20, 80}, false, false},
      {"circle inside near the curve", &circle, {50 + 49.9 * std::cos(0.3), 50 + 49.9 * std::sin(0.3)}, true, true},
      {"circle outside near the curve", &circle, {50 + 50.1 * std::cos(0.3), 50 + 50.1 * std::sin(0.3)}, false, false},
      {"circle corner", &circle, {3, 3}, false, false},
      {"open triangle", &openTriangle, {2, 2}, true, true},
      {"open triangle beyond the open side", &openTriangle, {6, 6}, false, false},
      {"lens upper lobe", &lens, {25, 15}, true, true},
      {"lens lower lobe", &lens, {75, -15}, true, true},
      {"lens above", &lens, {25, 60}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.path->containsPoint(c.p, FillRule::Winding), c.winding) << c.name;
    EXPECT_EQ(c.path->containsPoint(c.p, FillRule::EvenOdd), c.evenOdd) << c.name;
  }
  EXPECT_FALSE(GraphicsPath().containsPoint({0, 0}, FillRule::Winding));
  // NaN fails every ordered comparison, so a bounds check that rejects by "less than" or "greater
  // than" would let it through.
  EXPECT_FALSE(circle.containsPoint({NAN, 50}, FillRule::Winding));
}

TEST(GraphicsPath, QuadraticCurvesCountInContainment) {
  GraphicsPath path;
  path.moveToPoint({0, 0});
  // Both points tested below lie inside the control triangle and above the chord, so neither of
  // those shapes can stand in for the curve.
  path.addQuadCurveToPoint({50, 100}, {100, 0});
  path.closeSubpath();
  EXPECT_TRUE(path.containsPoint({50, 45}, FillRule::Winding));  // the apex is at y = 50
  EXPECT_FALSE(path.containsPoint({50, 55}, FillRule::Winding));
}

TEST(GraphicsPath, TransformMapsEveryPoint) {
  GraphicsPath path;
  path.moveToPoint({1, 2});
  path.addCurveToPoint({3, 4}, {5, 6}, {7, 8});
  path.applyTransform(AffineTransformMakeTranslation(10, 0));
  EXPECT_EQ(path.elementAt(1).points[2], (Point{17, 8}));
  // The current point has to move with the elements, or the next segment would start from the old
  // place.
  EXPECT_EQ(path.currentPoint(), (Point{17, 8}));
}
