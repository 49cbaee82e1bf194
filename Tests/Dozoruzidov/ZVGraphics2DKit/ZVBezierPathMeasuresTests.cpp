/*
 * Checks what can be measured on a path or derived from it: pieces between two positions, area,
 * fitting and flipping, tolerant equality, stroked outlines, length, and points, fractions and
 * angles along the path. Expected values are worked out from simple shapes, so most checks compare
 * numbers rather than stored results. Two kinds of position occur and must not be mixed:
 * bezierPathFromTo counts elements plus a fraction, while pointAt and angleAt take a distance.
 * Length, distance and closest-point queries look at the first subpath only.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "PathTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

// Move (0, 0), line (100, 0), curve to (100, 100), line (0, 100), close.
Ref<ZVBezierPath> closedPiecePath() {
  return pathOf({M(0, 0), L(100, 0), C({150, 25}, {150, 75}, {100, 100}), L(0, 100), Z()});
}

// Adds nothing to its base; it exists so that equality can be asked between two objects of
// different classes.
class TolerancePath : public ZVBezierPath {
  VG_OBJECT(TolerancePath, ZVBezierPath)
};

void expectRect(const Rect& r, double x, double y, double w, double h, double tolerance) {
  EXPECT_NEAR(r.origin.x, x, tolerance);
  EXPECT_NEAR(r.origin.y, y, tolerance);
  EXPECT_NEAR(r.size.width, w, tolerance);
  EXPECT_NEAR(r.size.height, h, tolerance);
}

}  // namespace

VG_DEFINE_CLASS(TolerancePath)

TEST(ZVBezierPathMeasures, QuadraticBecomesTheEqualCubic) {
  Ref<ZVBezierPath> path = pathOf({M(0, 0)});
  // Each cubic control point lies two thirds of the way from an end to the quadratic one: (0, 0)
  // gives (10, 20) and (30, 0) gives (20, 20).
  path->quadraticCurveToPointControlPoint({30, 0}, {15, 30});
  expectElements(*path, {M(0, 0), C({10, 20}, {20, 20}, {30, 0})}, 1e-12);
}

TEST(ZVBezierPathMeasures, PiecesBetweenPositions) {
  // The whole part of a position names the element and the fraction is the way along it. So 1.5 is
  // halfway along the line to (100, 0), at (50, 0), and 3.5 is halfway along the line to (0, 100),
  // at (50, 100).
  Ref<ZVBezierPath> path = closedPiecePath();
  expectElements(*path->bezierPathFromTo(1.5f, 3.5f),
                 {M(50, 0), L(100, 0), C({150, 25}, {150, 75}, {100, 100}), L(50, 100)}, 1e-9);
  // Backwards wraps past the close, which becomes a line.
  expectElements(*path->bezierPathFromTo(3.5f, 1.5f), {M(50, 100), L(0, 100), L(0, 0), L(50, 0)}, 1e-9);
  // A fraction of exactly 0 at the end stops at the start of that element.
  expectElements(*path->bezierPathFromTo(1.0f, 2.0f), {M(0, 0), L(100, 0)}, 1e-9);
  // Within one curve: the part between the parameters 0.25 and 0.75.
  Ref<ZVBezierPath> inner = path->bezierPathFromTo(2.25f, 2.75f);
  ASSERT_EQ(inner->elementCount(), 2);
  // A curve element writes three points, so both buffers have room for three even though a move
  // fills only the first.
  Point start[3], curve[3];
  inner->elementAtIndexAssociatedPoints(0, start);
  inner->elementAtIndexAssociatedPoints(1, curve);
  // Evaluates the whole curve of the path directly from its four points, giving reference points
  // that do not depend on the splitting code.
  auto cubic = [](double t) {
    double s = 1 - t;
    return Point{s * s * s * 100 + 3 * s * s * t * 150 + 3 * s * t * t * 150 + t * t * t * 100,
                 3 * s * s * t * 25 + 3 * s * t * t * 75 + t * t * t * 100};
  };
  expectNear(start[0], cubic(0.25), 1e-4, "start", 0);
  expectNear(curve[2], cubic(0.75), 1e-4, "end", 1);
  // Midway along the piece is midway between the parameters on the whole curve.
  Point mid{0.125 * (start[0].x + 3 * curve[0].x + 3 * curve[1].x + curve[2].x),
            0.125 * (start[0].y + 3 * curve[0].y + 3 * curve[1].y + curve[2].y)};
  expectNear(mid, cubic(0.5), 1e-4, "middle", 1);

  EXPECT_TRUE(ZVBezierPath::bezierPath()->bezierPathFromTo(0, 1)->isEmpty());
  // A range wholly before the path and a NaN position give an empty path, not a null one.
  EXPECT_TRUE(path->bezierPathFromTo(-3.0f, -2.0f)->isEmpty());
  EXPECT_TRUE(path->bezierPathFromTo(NAN, 2.0f)->isEmpty());
  // A position far past the path is held to two rounds of it.
  EXPECT_LE(path->bezierPathFromTo(1.0f, 1e30f)->elementCount(), 20);
}

// The sign is the opposite of ZVBezierPathEdge::area: going (0, 0), (1, 0), (1, 1) is negative
// here and positive there. Subpaths add up, so the squares of side 1 and 2 give -1 - 4 = -5.
TEST(ZVBezierPathMeasures, AreaOfTheControlPolygon) {
  EXPECT_FLOAT_EQ(pathOf({M(0, 0), L(1, 0), L(1, 1), L(0, 1), Z()})->area(), -1.0f);
  EXPECT_FLOAT_EQ(pathOf({M(0, 0), L(0, 1), L(1, 1), L(1, 0), Z()})->area(), 1.0f);
  // A curve counts its control polygon: the same square drawn as one curve.
  EXPECT_FLOAT_EQ(pathOf({M(0, 0), C({1, 0}, {1, 1}, {0, 1}), Z()})->area(), -1.0f);
  EXPECT_FLOAT_EQ(ZVBezierPath::bezierPath()->area(), 0.0f);
  // Each subpath closes to its own start.
  EXPECT_FLOAT_EQ(pathOf({M(0, 0), L(1, 0), L(1, 1), L(0, 1), Z(), M(5, 5), L(7, 5), L(7, 7), L(5, 7), Z()})->area(),
                  -5.0f);
}

TEST(ZVBezierPathMeasures, FitAndFlip) {
  Ref<ZVBezierPath> path = pathOf({M(0, 0), L(10, 0), L(10, 5), L(0, 5), Z()});
  // Each axis is scaled on its own, 20 / 10 = 2 across and 20 / 5 = 4 up, so proportions are not
  // kept. The corner (10, 5) lands on (120, 120), and the point of the close moves along too.
  path->fitPathToRect({{100, 100}, {20, 20}});
  expectElements(*path, {M(100, 100), L(120, 100), L(120, 120), L(100, 120), Z(100, 100)}, 1e-9);
  expectRect(path->bounds(), 100, 100, 20, 20, 1e-9);

  // A line has no height: that axis is moved, not scaled.
  Ref<ZVBezierPath> line = pathOf({M(0, 3), L(10, 3)});
  line->fitPathToRect({{0, 0}, {20, 20}});
  expectElements(*line, {M(0, 0), L(20, 0)}, 1e-9);

  Ref<ZVBezierPath> point = pathOf({M(2, 3), L(4, 3)});
  // Mirrors y about the middle of the rectangle, so 3 becomes 10 - 3 = 7, and leaves x as it is.
  point->flipWithinRect({{0, 0}, {10, 10}});
  expectElements(*point, {M(2, 7), L(4, 7)}, 1e-12);

  Ref<ZVBezierPath> own = pathOf({M(0, 0), L(10, 2), L(4, 10)});
  // Without a rectangle the path's own extent is used. It spans y from 0 to 10 here, so 2 becomes
  // 8 and the extremes trade places.
  own->flip();
  expectElements(*own, {M(0, 10), L(10, 8), L(4, 0)}, 1e-12);
}

TEST(ZVBezierPathMeasures, EqualityWithinATolerance) {
  Ref<ZVBezierPath> a = pathOf({M(0, 0), L(1, 1), C({2, 2}, {3, 3}, {4, 4}), Z()});
  // No coordinate differs from a by more than 0.5, so a tolerance of exactly 0.5 passes and 0.25
  // fails.
  Ref<ZVBezierPath> b = pathOf({M(0.5, 0), L(1, 1.5), C({2, 2}, {3.5, 3}, {4, 4.5}), Z()});
  EXPECT_TRUE(a->isEqualTolerance(a.get(), 0));
  EXPECT_TRUE(a->isEqualTolerance(b.get(), 0.5f));
  EXPECT_FALSE(a->isEqualTolerance(b.get(), 0.25f));
  // Tolerance covers coordinates only. A different number of elements, or a line where the other
  // path has a curve, is refused even at 10.
  EXPECT_FALSE(a->isEqualTolerance(pathOf({M(0, 0), L(1, 1)}).get(), 10));
  EXPECT_FALSE(a->isEqualTolerance(pathOf({M(0, 0), L(1, 1), L(4, 4), Z()}).get(), 10));
  EXPECT_FALSE(a->isEqualTolerance(nullptr, 10));
  EXPECT_TRUE(ZVBezierPath::bezierPath()->isEqualTolerance(ZVBezierPath::bezierPath().get(), 0));
  // The subclass object receives the same elements, so its class is what makes the comparison
  // fail.
  Ref<TolerancePath> sub = make<TolerancePath>();
  sub->appendBezierPath(a.get());
  EXPECT_FALSE(a->isEqualTolerance(sub.get(), 1));
}

TEST(ZVBezierPathMeasures, StrokedBoundsOfKnownStrokes) {
  struct Case {
    const char* name;
    Ref<ZVBezierPath> path;
    double width;
    int cap, join;
    Rect expected;
  };
  // The stroke reaches half the width to each side, so width 2 turns a flat line into a height of
  // 2, and square caps add 1 at each end. Bevel joins cut the corners of the rectangle but not its
  // sides, so the bounds match those of miter joins.
  const Case cases[] = {
      {"butt line", pathOf({M(0, 0), L(10, 0)}), 2, 0, 0, {{0, -1}, {10, 2}}},
      {"zero width strokes 0.01", pathOf({M(0, 0), L(10, 0)}), 0, 0, 0, {{0, -0.005}, {10, 0.01}}},
      {"square caps", pathOf({M(0, 0), L(10, 0)}), 2, 2, 0, {{-1, -1}, {12, 2}}},
      {"rect with miter joins", ZVBezierPath::bezierPathWithRect({{0, 0}, {10, 20}}), 4, 0, 0, {{-2, -2}, {14, 24}}},
      {"rect with bevel joins", ZVBezierPath::bezierPathWithRect({{0, 0}, {10, 20}}), 4, 0, 2, {{-2, -2}, {14, 24}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.path->setLineWidth(c.width);
    c.path->setLineCapStyle(c.cap);
    c.path->setLineJoinStyle(c.join);
    expectRect(c.path->strokedBounds(), c.expected.origin.x, c.expected.origin.y, c.expected.size.width,
               c.expected.size.height, 1e-6);
    Ref<ZVBezierPath> outline = c.path->strokedPath();
    ASSERT_TRUE(outline);
    expectRect(outline->controlPointBounds(), c.expected.origin.x, c.expected.origin.y, c.expected.size.width,
               c.expected.size.height, 1e-6);
  }
}

TEST(ZVBezierPathMeasures, StrokedOutlineFollowsTheStroke) {
  Ref<ZVBezierPath> line = pathOf({M(0, 0), L(10, 0)});
  line->setLineWidth(2);
  Ref<ZVBezierPath> outline = line->strokedPath();
  ASSERT_TRUE(outline);
  EXPECT_TRUE(outline->isClosed());
  EXPECT_TRUE(outline->containsPoint({5, 0.5}));
  EXPECT_FALSE(outline->containsPoint({5, 1.5}));
  EXPECT_FALSE(outline->containsPoint({-0.5, 0}));

  // Round caps reach half the width past the ends.
  line->setLineCapStyle(1);
  expectRect(line->strokedBounds(), -1, -1, 12, 2, 0.05);

  // Dashes leave gaps: 2 on, 2 off along the line.
  line->setLineCapStyle(0);
  const double dashes[] = {2, 2};
  line->setLineDashCountPhase(dashes, 2, 0);
  Ref<ZVBezierPath> dashed = line->strokedPath();
  ASSERT_TRUE(dashed);
  EXPECT_TRUE(dashed->containsPoint({1, 0}));
  EXPECT_FALSE(dashed->containsPoint({3, 0}));
  EXPECT_TRUE(dashed->containsPoint({5, 0}));
  // A pattern with nothing to draw strokes solid.
  const double zeros[] = {0, 0};
  line->setLineDashCountPhase(zeros, 2, 0);
  EXPECT_TRUE(line->strokedPath()->containsPoint({3, 0}));

  // A sharp miter beyond the limit is bevelled.
  Ref<ZVBezierPath> spike = pathOf({M(0, 0), L(10, 1), L(0, 2)});
  // The half angle at the tip has a tangent of 1 / 10, which makes the miter ratio about 10.05,
  // just over the limit of 10. With the limit at 100 the miter stays and reaches 0.5 * 10.05 past
  // x = 10, to about 15.02.
  spike->setLineWidth(1);
  spike->setMiterLimit(10);
  EXPECT_LT(spike->strokedBounds().size.width, 12);
  spike->setMiterLimit(100);
  EXPECT_GT(spike->strokedBounds().size.width, 15);

  // An empty path has no outline at all, so strokedPath gives null, whereas strokedBounds still
  // answers with a zero rectangle.
  EXPECT_FALSE(ZVBezierPath::bezierPath()->strokedPath());
  expectRect(ZVBezierPath::bezierPath()->strokedBounds(), 0, 0, 0, 0, 0);
}

TEST(ZVBezierPathMeasures, LengthOfTheFirstSubpath) {
  EXPECT_DOUBLE_EQ(pathOf({M(0, 0), L(3, 4), M(10, 10), L(100, 100)})->length(), 5.0);
  // Rounded at the third decimal.
  EXPECT_DOUBLE_EQ(pathOf({M(0, 0), L(12.3456, 0)})->length(), 12.346);
  // The close counts as a side: 10 + 10 + 14.1421, rounded to 34.142.
  EXPECT_DOUBLE_EQ(pathOf({M(0, 0), L(10, 0), L(10, 10), Z()})->length(), 34.142);
  // A quarter circle of radius 100 drawn as one cubic.
  const double k = 55.2284749831;
  EXPECT_NEAR(pathOf({M(100, 0), C({100, k}, {k, 100}, {0, 100})})->length(), 157.08, 0.01);
  EXPECT_EQ(ZVBezierPath::bezierPath()->length(), 0);
}

TEST(ZVBezierPathMeasures, PositionsAlongThePath) {
  Ref<ZVBezierPath> path = pathOf({M(0, 0), L(10, 0), L(10, 10), M(50, 50), L(60, 50)});
  // Distances are held to the first subpath, which is 20 long: -5 gives its start and 500 gives
  // (10, 10), not a point on the second subpath. A distance of 15 uses up the first line and goes
  // 5 along the next.
  struct Case {
    double distance;
    Point expected;
  } cases[] = {
      {-5, {0, 0}}, {0, {0, 0}}, {4, {4, 0}}, {10, {10, 0}}, {15, {10, 5}}, {20, {10, 10}}, {500, {10, 10}},
  };
  // The case number in the message comes from the address of c inside the array, so c has to stay
  // a reference.
  for (const Case& c : cases) expectNear(path->pointAt(c.distance), c.expected, 1e-9, "pointAt", size_t(&c - cases));
  // Half the length of the quarter circle is at 45 degrees, where both coordinates are 100 *
  // 0.7071.
  Point onArc = pathOf({M(100, 0), C({100, 55.2284749831}, {55.2284749831, 100}, {0, 100})})->pointAt(157.08 / 2);
  EXPECT_NEAR(onArc.x, 70.71, 0.05);
  EXPECT_NEAR(onArc.y, 70.71, 0.05);
  expectNear(ZVBezierPath::bezierPath()->pointAt(3), {0, 0}, 0, "empty", 0);
}

TEST(ZVBezierPathMeasures, ClosestPointsAndFractions) {
  Ref<ZVBezierPath> path = pathOf({M(0, 0), L(10, 0), L(10, 10), M(50, 0), L(50, 10)});
  // The fraction is the distance along the first subpath over its length of 20: (14, 5) is closest
  // to (10, 5), which is 15 along, giving 0.75. For (49, 5) the second subpath is only 1 away, yet
  // the answer is 39.
  struct Case {
    Point query, closest;
    double distance, fraction;
  } cases[] = {
      {{5, 3}, {5, 0}, 3, 0.25},
      {{0, 0}, {0, 0}, 0, 0},
      {{14, 5}, {10, 5}, 4, 0.75},
      {{-3, -4}, {0, 0}, 5, 0},
      // The second subpath is ignored.
      {{49, 5}, {10, 5}, 39, 0.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.query.x << ", " << c.query.y);
    float distance = -1;
    expectNear(path->closestPointDistance(c.query, &distance), c.closest, 1e-4, "closest", 0);
    EXPECT_NEAR(distance, c.distance, 1e-4);
    EXPECT_NEAR(path->parameterAtPoint(c.query), c.fraction, 1e-4);
  }
  // With no elements there is nothing to measure, so the caller's distance must keep its old value
  // of 7.
  float untouched = 7;
  expectNear(ZVBezierPath::bezierPath()->closestPointDistance({1, 1}, &untouched), {0, 0}, 0, "empty", 0);
  EXPECT_EQ(untouched, 7);
  EXPECT_EQ(ZVBezierPath::bezierPath()->parameterAtPoint({1, 1}), 0);
  // A first subpath without length answers 0.
  EXPECT_EQ(pathOf({M(3, 3), L(3, 3)})->parameterAtPoint({1, 1}), 0);
}

TEST(ZVBezierPathMeasures, DirectionAlongTheFirstContour) {
  // Angles are in degrees at a distance along the path: 5 is on the horizontal line, and 15 is on
  // the vertical one, which points to 90.
  Ref<ZVBezierPath> path = pathOf({M(0, 0), L(10, 0), L(10, 10), M(50, 50), L(50, 0)});
  EXPECT_NEAR(path->angleAt(0), 0, 1e-6);
  EXPECT_NEAR(path->angleAt(5), 0, 1e-6);
  EXPECT_NEAR(path->angleAt(15), 90, 1e-6);
  EXPECT_EQ(ZVBezierPath::bezierPath()->angleAt(3), 0);
}
