#include <gtest/gtest.h>

#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierCurve.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

using namespace vg;

namespace {

void expectPointNear(Point actual, Point expected, double tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

Ref<ZVBezierCurve> curve(Point a, Point b, Point c, Point d) {
  return ZVBezierCurve::bezierCurveWithPointFromTanFromTanToTo(a, b, c, d);
}

double sampledLength(const ZVBezierCurve* c, double from = 0, double to = 1) {
  double length = 0;
  Point previous = pointForParameter(c, from);
  for (int i = 1; i <= 200000; ++i) {
    Point p = pointForParameter(c, from + (to - from) * i / 200000.0);
    length += ZVDistanceBetweenPoints(previous, p);
    previous = p;
  }
  return length;
}

}  // namespace

TEST(ZVBezierCurveArcLength, StraightSegmentsMatchTheClosedForm) {
  Ref<ZVBezierCurve> line = ZVBezierCurve::bezierCurveWithStraightLineFromTo({1, 1}, {4, 5});
  EXPECT_DOUBLE_EQ(line->arcLength(), 5);
  EXPECT_DOUBLE_EQ(ZVBezierCurveArcLength(line.get()), 5);
  // A collinear curve without the straight flag goes through the adaptive estimate.
  Ref<ZVBezierCurve> flagless = curve({0, 0}, {0, 0}, {0, 0}, {0, 0});
  flagless->setPointFromTanFromTanToTo({0, 0}, {1, 0}, {9, 0}, {10, 0});
  flagless->setTanFrom({1, 0});
  ASSERT_FALSE(flagless->isStraight());
  EXPECT_NEAR(flagless->arcLength(), 10, 1e-12);
}

TEST(ZVBezierCurveArcLength, CurvesMatchFineSampling) {
  const Point cases[][4] = {
      {{0, 0}, {0, 10}, {10, 10}, {10, 0}},
      {{0, 0}, {100, 300}, {-200, 300}, {50, -20}},
      {{0, 0}, {30, 0}, {0, 0}, {30, 0}},  // doubles back on itself
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}},  // a cusp-like loop
      {{5, 5}, {5.2, 5.4}, {5.5, 5.1}, {5.3, 5.6}},
  };
  for (const auto& points : cases) {
    Ref<ZVBezierCurve> c = ZVBezierCurve::bezierCurveWithPoints(points);
    double expected = sampledLength(c.get());
    // The estimate takes pieces whose control polygon exceeds the chord by at most 0.02.
    EXPECT_NEAR(c->arcLength(), expected, 0.02 + expected * 2e-4) << points[1].x;
  }
}

TEST(ZVBezierCurveArcLength, FastArcLengthDoesNotFillTheCache) {
  Ref<ZVBezierCurve> c = curve({0, 0}, {0, 10}, {10, 10}, {10, 0});
  EXPECT_DOUBLE_EQ(c->fastArcLength(), 30);
  double exact = c->arcLength();
  EXPECT_LT(exact, 30);
  EXPECT_EQ(c->fastArcLength(), exact);
  Ref<ZVBezierCurve> line = ZVBezierCurve::bezierCurveWithStraightLineFromTo({0, 0}, {3, 4});
  EXPECT_DOUBLE_EQ(line->fastArcLength(), 5);
  // A change of a point drops the cached length.
  c->setTo({20, 0});
  EXPECT_GT(c->arcLength(), exact);
}

TEST(ZVBezierCurveArcLength, StraightCurveClampsPositions) {
  Ref<ZVBezierCurve> line = ZVBezierCurve::bezierCurveWithStraightLineFromTo({0, 0}, {10, 0});
  struct Case {
    float s;
    Point point;
    float parameter;
  } cases[] = {{4, {4, 0}, 0.4f}, {-3, {0, 0}, 0}, {12, {10, 0}, 1}, {NAN, {0, 0}, 0}};
  for (const Case& k : cases) {
    Point normal;
    float parameter = -1;
    expectPointNear(line->pointAtArcLengthNormalParameter(k.s, &normal, &parameter), k.point, 1e-6);
    EXPECT_FLOAT_EQ(parameter, k.parameter) << k.s;
    expectPointNear(normal, {0, 10.0 / 3}, 1e-9);
  }
}

TEST(ZVBezierCurveArcLength, CurvesExtrapolateAlongTheEndTangents) {
  Ref<ZVBezierCurve> c = curve({0, 0}, {0, 10}, {10, 10}, {10, 0});
  double length = c->arcLength();
  float parameter = -1;
  Point normal;
  expectPointNear(c->pointAtArcLengthNormalParameter(-3, &normal, &parameter), {0, -3}, 1e-6);
  EXPECT_EQ(parameter, 0);
  expectPointNear(normal, {-10, 0}, 1e-12);
  expectPointNear(c->pointAtArcLengthNormalParameter(float(length + 2), nullptr, &parameter), {10, -2}, 1e-4);
  EXPECT_EQ(parameter, 1);
  // Without a start direction the derivative at 0.001 gives it.
  Ref<ZVBezierCurve> cornered = curve({0, 0}, {0, 0}, {10, 10}, {10, 0});
  Point d = cornered->tangentForParameter(0.001f);
  Point expected = ZVScalePoint(ZVNormalizePoint(d), -2);
  expectPointNear(cornered->pointAtArcLengthNormalParameter(-2, nullptr, nullptr), expected, 1e-5);
  // A curve of one point answers its start for every length.
  Ref<ZVBezierCurve> dot = curve({3, 3}, {3, 3}, {3, 3}, {3, 3});
  EXPECT_EQ(dot->arcLength(), 0);
  for (float s : {-1.0f, 0.0f, 5.0f}) {
    EXPECT_EQ(dot->pointAtArcLengthNormalParameter(s, &normal, &parameter), (Point{3, 3}));
    EXPECT_EQ(normal, (Point{0, 1}));
    EXPECT_EQ(parameter, 0);
  }
}

TEST(ZVBezierCurveArcLength, PositionsInsideTheCurve) {
  Ref<ZVBezierCurve> c = curve({0, 0}, {0, 100}, {100, 100}, {100, 0});
  double length = c->arcLength();
  // Without a parameter the coarse table answers a point on a chord near the curve.
  Point coarse = c->pointAtArcLengthNormalParameter(float(length / 2), nullptr, nullptr);
  expectPointNear(coarse, {50, 75}, 0.05);
  // With a parameter the fine table answers a point on the curve, with its parameter.
  for (double fraction : {0.1, 0.37, 0.5, 0.9}) {
    float s = float(length * fraction);
    float parameter = -1;
    Point normal;
    Point p = c->pointAtArcLengthNormalParameter(s, &normal, &parameter);
    expectPointNear(p, c->pointForParameter(parameter), 1e-9);
    EXPECT_NEAR(sampledLength(c.get(), 0, parameter), s, 0.05) << fraction;
    expectPointNear(normal, c->normalForParameter(parameter), 1e-12);
    // The fine table now serves calls without a parameter as well.
    EXPECT_EQ(c->pointAtArcLengthNormalParameter(s, nullptr, nullptr), p);
  }
  // A curve shorter than half a unit still gets a table of one slot.
  Ref<ZVBezierCurve> tiny = curve({0, 0}, {0, 0.1}, {0.2, 0.1}, {0.2, 0});
  float parameter = -1;
  Point p = tiny->pointAtArcLengthNormalParameter(float(tiny->arcLength() / 2), nullptr, &parameter);
  EXPECT_GE(parameter, 0);
  EXPECT_LE(parameter, 1);
  expectPointNear(p, tiny->pointForParameter(parameter), 1e-12);
}

TEST(ZVBezierCurveArcLength, LongAndBrokenCurvesStayInsideTheTable) {
  // Single-precision sums over a long curve drift from the estimate; no slot beyond
  // the table is written and positions still land near the right place.
  Ref<ZVBezierCurve> longCurve = curve({0, 0}, {0, 200000}, {200000, 200000}, {200000, 0});
  double length = longCurve->arcLength();
  float parameter = -1;
  Point p = longCurve->pointAtArcLengthNormalParameter(float(length - 0.5), nullptr, &parameter);
  EXPECT_GT(parameter, 0.99f);
  EXPECT_LE(parameter, 1);
  EXPECT_LT(ZVDistanceBetweenPoints(p, {200000, 0}), 50);

  // Too long for a table per unit: the coarse table answers, parameter included.
  Ref<ZVBezierCurve> huge = curve({0, 0}, {0, 1e9}, {1e9, 1e9}, {1e9, 0});
  p = huge->pointAtArcLengthNormalParameter(float(huge->arcLength() / 2), nullptr, &parameter);
  EXPECT_NEAR(parameter, 0.5, 0.01);
  expectPointNear(p, {5e8, 7.5e8}, 1e7);

  // Not-a-number lengths and coordinates answer the start without touching a table.
  Ref<ZVBezierCurve> c = curve({0, 0}, {0, 10}, {10, 10}, {10, 0});
  EXPECT_EQ(c->pointAtArcLengthNormalParameter(NAN, nullptr, &parameter), (Point{0, 0}));
  EXPECT_EQ(parameter, 0);
  Ref<ZVBezierCurve> broken = curve({0, 0}, {NAN, 10}, {10, 10}, {10, 0});
  EXPECT_TRUE(std::isnan(broken->arcLength()));
  EXPECT_EQ(broken->pointAtArcLengthNormalParameter(3, nullptr, &parameter), (Point{0, 0}));
  Ref<ZVBezierCurve> infinite = curve({0, 0}, {INFINITY, 10}, {10, 10}, {10, 0});
  EXPECT_EQ(infinite->pointAtArcLengthNormalParameter(3, nullptr, &parameter), (Point{0, 0}));
  EXPECT_EQ(infinite->binarySearch(2), 0u);
}
