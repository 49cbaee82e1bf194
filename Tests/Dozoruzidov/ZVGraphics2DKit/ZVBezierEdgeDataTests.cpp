/*
 * Checks the geometry of a single cubic edge: cached length, bounds, splitting, closest point,
 * tolerant equality and the refinement of a parameter. Most expectations rest on two shapes, a
 * straight edge with evenly spaced controls and a hump from {0, 0} to {1, 0} whose height is 3t(1
 * - t), so its top is 0.75 at 0.5. Unlike the points, the straight flag is given by the caller,
 * and several results depend on it.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeData.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeLocation.h"

using namespace vg;

namespace {

// The flag is passed as false whatever the points are, so even collinear points make an edge that
// counts as curved.
Ref<ZVBezierEdgeData> curve(Point p0, Point p1, Point p2, Point p3) {
  return ZVBezierEdgeData::initWithEndPoint1ControlPoint1ControlPoint2EndPoint2IsStraightLine(p0, p1, p2, p3, false);
}

// With the controls at the thirds, the parameter grows evenly with distance: 0.4 on a line of
// length 10 lies 4 from the start. The closest-point and length cases depend on this.
Ref<ZVBezierEdgeData> line(Point p0, Point p3) {
  Point p1 = {p0.x + (p3.x - p0.x) / 3, p0.y + (p3.y - p0.y) / 3};
  Point p2 = {p0.x + (p3.x - p0.x) * 2 / 3, p0.y + (p3.y - p0.y) * 2 / 3};
  return ZVBezierEdgeData::initWithEndPoint1ControlPoint1ControlPoint2EndPoint2IsStraightLine(p0, p1, p2, p3, true);
}

void expectPoint(Point actual, Point expected, double tolerance, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

}  // namespace

TEST(ZVBezierEdgeData, LengthIsCachedAtTheWholeEdgeOnly) {
  Ref<ZVBezierEdgeData> straight = line({0, 0}, {3, 4});
  // length() only reads the stored value, which is invalid until getLength() has computed it.
  // Asking for the length up to 0.5 must not store its partial 2.5 as the length of the edge.
  EXPECT_EQ(straight->length(), ZVBezierCurveDataInvalidLength);
  EXPECT_DOUBLE_EQ(straight->getLengthAtParameter(0.5), 2.5);
  EXPECT_EQ(straight->length(), ZVBezierCurveDataInvalidLength);
  EXPECT_DOUBLE_EQ(straight->getLength(), 5);
  EXPECT_EQ(straight->length(), 5);
  // A deliberately wrong 7 in place of 5 shows that the stored value is returned and not computed
  // again, and that a clone takes it along.
  straight->setLength(7);  // later whole-edge queries answer the cache
  EXPECT_EQ(straight->getLength(), 7);
  EXPECT_EQ(ZVBezierEdgeData::initByCloning(straight.get())->length(), 7);

  // A quarter circle approximation: the 12-point rule is close to the true length.
  double k = 0.5522847498;
  Ref<ZVBezierEdgeData> arc = curve({1, 0}, {1, k}, {k, 1}, {0, 1});
  EXPECT_NEAR(arc->getLength(), M_PI / 2, 1e-3);
  EXPECT_NEAR(arc->getLengthAtParameter(0.5) * 2, arc->getLength(), 1e-9);  // symmetric
}

TEST(ZVBezierEdgeData, PointFlag) {
  // The limit lies between 0.0009 and 0.0011 and applies to x and y separately: the last point is
  // about 0.00103 away from the first in a direct line, yet it passes.
  EXPECT_TRUE(curve({1, 1}, {1.0009, 1}, {1, 0.9991}, {1.0005, 1.0009})->isPoint());
  EXPECT_FALSE(curve({1, 1}, {1, 1}, {1, 1}, {1.0011, 1})->isPoint());
  EXPECT_TRUE(line({2, 2}, {2, 2})->isPoint());
}

TEST(ZVBezierEdgeData, Bounds) {
  Ref<ZVBezierEdgeData> hump = curve({0, 0}, {0, 1}, {1, 1}, {1, 0});
  Rect bounds = hump->bounds();
  // The tight bounds stop at the top of the curve, 0.75, while boundingRect() also takes in the
  // controls and reaches 1.
  EXPECT_NEAR(bounds.size.height, 0.75, 1e-12);
  EXPECT_NEAR(bounds.size.width, 1, 1e-12);
  EXPECT_EQ(hump->boundingRect(), makeRect(0, 0, 1, 1));

  // Interior extremes on both axes match a dense sampling of the curve.
  Ref<ZVBezierEdgeData> s = curve({0, 0}, {4, -2}, {-3, 3}, {1, 1});
  Point minimum = s->endPoint1(), maximum = s->endPoint1();
  for (int i = 0; i <= 10000; ++i) ZVExpandBoundsByPoint(&minimum, &maximum, s->pointAtParameter(i / 10000.0).point);
  Rect sb = s->bounds();
  // These two checks make sure the shape tests what it should: the lowest y and the largest x lie
  // beyond both end points, so bounds taken from the ends alone would fail below.
  EXPECT_LT(minimum.y, 0);
  EXPECT_GT(maximum.x, 1);
  EXPECT_NEAR(sb.minX(), minimum.x, 1e-6);
  EXPECT_NEAR(sb.minY(), minimum.y, 1e-6);
  EXPECT_NEAR(sb.maxX(), maximum.x, 1e-6);
  EXPECT_NEAR(sb.maxY(), maximum.y, 1e-6);
  EXPECT_EQ(line({3, 1}, {0, 4})->bounds(), makeRect(0, 1, 3, 3));
  // A cubic whose derivative is linear in x (the one-root branch).
  Rect quadratic = curve({0, 0}, {1, 2}, {2, 2}, {3, 0})->bounds();
  // Here y is 6t(1 - t), which peaks at 1.5 for t = 0.5.
  EXPECT_NEAR(quadratic.size.height, 1.5, 1e-12);
}

TEST(ZVBezierEdgeData, SplittingAndSubcurves) {
  Ref<ZVBezierEdgeData> hump = curve({0, 0}, {0, 1}, {1, 1}, {1, 0});
  ZVBezierEdgeDataSplitResult split = hump->pointAtParameter(0.5);
  // One call gives the point and both halves, and the halves share that point exactly, so no gap
  // opens between them.
  EXPECT_EQ(split.point, (Point{0.5, 0.75}));
  EXPECT_EQ(split.left->endPoint2(), split.point);
  EXPECT_EQ(split.right->endPoint1(), split.point);
  EXPECT_FALSE(split.left->isStraightLine());
  EXPECT_TRUE(line({0, 0}, {1, 0})->pointAtParameter(0.3).right->isStraightLine());
  // The parameter is not clamped: at 2, x is -12 + 8 = -4 and y is 3 * 2 * (1 - 2) = -6.
  expectPoint(hump->pointAtParameter(2).point, {-4, -6}, 1e-12, "extrapolates");

  struct Case {
    ZVParameterRange range;
    Point start, end;
  } cases[] = {
      {{0, 1}, {0, 0}, {1, 0}},
      {{1, 1}, {1, 0}, {1, 0}},
      {{0.25, 0.75}, hump->pointAtParameter(0.25).point, hump->pointAtParameter(0.75).point},
      {{0, 0.5}, {0, 0}, {0.5, 0.75}},
  };
  for (const Case& c : cases) {
    Ref<ZVBezierEdgeData> piece = hump->subcurveWithRange(c.range);
    expectPoint(piece->endPoint1(), c.start, 1e-12);
    expectPoint(piece->endPoint2(), c.end, 1e-12);
  }
  EXPECT_TRUE(hump->subcurveWithRange({0, 1})->isEqualWithOptionsThreshold(hump.get(), 1e-12));
  // An empty range at the very end still yields an edge, shrunk to a point at {1, 0}.
  EXPECT_TRUE(hump->subcurveWithRange({1, 1})->isPoint());
  // A middle piece evaluated at its own 0.5 is the whole curve's 0.5.
  expectPoint(hump->subcurveWithRange({0.25, 0.75})->pointAtParameter(0.5).point, {0.5, 0.75}, 1e-12);

  Ref<ZVBezierEdgeData> reversed = hump->reversed();
  EXPECT_EQ(reversed->endPoint1(), hump->endPoint2());
  EXPECT_EQ(reversed->controlPoint1(), hump->controlPoint2());
  // Reversing turns parameter t into 1 - t, so 0.3 here matches 0.7 on the hump.
  expectPoint(reversed->pointAtParameter(0.3).point, hump->pointAtParameter(0.7).point, 1e-12);
}

TEST(ZVBezierEdgeData, ClosestLocationTable) {
  Ref<ZVBezierEdgeData> straight = line({0, 0}, {10, 0});
  Ref<ZVBezierEdgeData> hump = curve({0, 0}, {0, 1}, {1, 1}, {1, 0});
  struct Case {
    const char* name;
    // A borrowed pointer: straight and hump above own the edges and must outlive the table.
    ZVBezierEdgeData* data;
    Point p;
    double parameter, distance;
  } cases[] = {
      {"beyond the end", straight.get(), {15, 0}, 1.0, 5},
      {"off the start", straight.get(), {-3, 4}, 0.0, 5},
      {"above the middle", straight.get(), {4, 2}, 0.4, 2},
      {"on the curve", hump.get(), {0.5, 0.75}, 0.5, 0},
      {"above the top", hump.get(), {0.5, 2}, 0.5, 1.25},
      {"below the chord", hump.get(), {0.5, -1}, 0.0, std::hypot(0.5, 1)},  // tie keeps the start
  };
  for (const Case& c : cases) {
    Ref<ZVBezierEdgeLocation> location = c.data->closestLocationToPoint(c.p);
    ASSERT_TRUE(location) << c.name;
    // A location found on bare edge data names no edge.
    EXPECT_EQ(location->edge(), nullptr) << c.name;
    EXPECT_NEAR(location->parameter(), c.parameter, 1e-7) << c.name;
    EXPECT_NEAR(location->distance(), c.distance, 1e-9) << c.name;
  }
}

TEST(ZVBezierEdgeData, TolerantEquality) {
  Ref<ZVBezierEdgeData> straight = line({0, 0}, {3, 0});
  Ref<ZVBezierEdgeData> sameEnds = curve({0, 0}, {1, 0}, {2, 0}, {3, 0});
  EXPECT_FALSE(straight->isEqualWithOptionsThreshold(sameEnds.get(), 1));  // straight flags differ
  // Edges shrunk to a point never compare equal here, not even with identical coordinates.
  EXPECT_FALSE(line({1, 1}, {1, 1})->isEqualWithOptionsThreshold(line({1, 1}, {1, 1}).get(), 1));  // points
  Ref<ZVBezierEdgeData> hump = curve({0, 0}, {0, 1}, {1, 1}, {1, 0});
  // The threshold is inclusive: a control moved by exactly 0.1 still matches, one moved by 0.11
  // does not.
  EXPECT_TRUE(hump->isEqualWithOptionsThreshold(curve({0, 0}, {0.1, 1}, {1, 0.9}, {1, 0}).get(), 0.1));
  EXPECT_FALSE(hump->isEqualWithOptionsThreshold(curve({0, 0}, {0.11, 1}, {1, 1}, {1, 0}).get(), 0.1));
  // Straight edges compare end points only.
  Ref<ZVBezierEdgeData> bentControls =
      ZVBezierEdgeData::initWithEndPoint1ControlPoint1ControlPoint2EndPoint2IsStraightLine({0, 0}, {5, 5}, {5, 5},
                                                                                           {3, 0}, true);
  // The controls {5, 5} are far from {1, 0} and {2, 0}, but with both flags set they are ignored.
  EXPECT_TRUE(straight->isEqualWithOptionsThreshold(bentControls.get(), 1e-10));
  EXPECT_TRUE(ZVBezierEdgeData::dataIsEqualOther(hump.get(), hump->subcurveWithRange({0, 1}).get()));
}

TEST(ZVBezierEdgeData, NewtonStepMovesTowardThePoint) {
  Ref<ZVBezierEdgeData> hump = curve({0, 0}, {0, 1}, {1, 1}, {1, 0});
  Point target = hump->pointAtParameter(0.3).point;
  double t = 0.4;
  // Each call makes one step, so the result is fed back in; four steps bring 0.4 to within 1e-9 of
  // 0.3.
  for (int i = 0; i < 4; ++i) t = pfRefineParameter(hump.get(), t, target);
  EXPECT_NEAR(t, 0.3, 1e-9);
  // On an evenly spaced line the squared distance is quadratic in t, so a single step lands on the
  // answer even from 0.9: {2, 3} projects to x = 2, which is 0.2 of the length.
  EXPECT_NEAR(pfRefineParameter(line({0, 0}, {10, 0}).get(), 0.9, {2, 3}), 0.2, 1e-12);
}
