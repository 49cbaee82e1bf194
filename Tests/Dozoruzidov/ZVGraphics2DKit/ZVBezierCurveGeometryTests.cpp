#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierCurve.h"
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVCurveIntersections.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

using namespace vg;

namespace {

Ref<ZVBezierCurve> curve(Point a, Point b, Point c, Point d) {
  return ZVBezierCurve::bezierCurveWithPointFromTanFromTanToTo(a, b, c, d);
}

void expectPointNear(Point actual, Point expected, double tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// The nearest of many samples, to check the closest point against.
double sampledDistance(const ZVBezierCurve* c, Point p) {
  double best = INFINITY;
  for (int i = 0; i <= 20000; ++i) best = std::min(best, ZVDistanceBetweenPoints(p, pointForParameter(c, i / 20000.0)));
  return best;
}

}  // namespace

TEST(ZVBezierCurveGeometry, ZeroLengthHitTestAndBounds) {
  EXPECT_TRUE(curve({2, 2}, {2, 2}, {2, 2}, {2, 2})->hasZeroLength());
  EXPECT_FALSE(curve({2, 2}, {2, 2}, {2, 2}, {2, 2 + 1e-12})->hasZeroLength());

  Ref<ZVBezierCurve> arch = curve({0, 0}, {0, 1}, {1, 1}, {1, 0});
  // Exactly at the tolerance is no hit: P0 is passed over, P1 is hit.
  EXPECT_EQ(curve({0, 0}, {0, 0.8}, {1, 1}, {1, 0})->hitTestControlPointTolerance({0, 0.5}, 0.5f), 1);
  EXPECT_EQ(arch->hitTestControlPointTolerance({1, 0.1}, 0.5f), 3);
  EXPECT_EQ(arch->hitTestControlPointTolerance({5, 5}, 0.5f), -1);

  EXPECT_EQ(arch->bounds(), makeRect(0, 0, 1, 0.75));
  EXPECT_EQ(arch->controlBounds(), makeRect(0, 0, 1, 1));
  arch->setTo({2, 0});  // the cached bounds go with the change
  EXPECT_EQ(arch->bounds().size.width, 2);
  Ref<ZVBezierCurve> s = curve({0, 0}, {10, 10}, {-10, 10}, {0, 20});
  Rect b = s->bounds();
  EXPECT_NEAR(b.minX(), -2.886751, 1e-6);
  EXPECT_NEAR(b.maxX(), 2.886751, 1e-6);
  EXPECT_EQ(b.maxY(), 20);

  EXPECT_EQ(curve({3, 4}, {9, 9}, {-9, 9}, {3, 4})->distanceFromStartToEnd(), 0);
  EXPECT_EQ(curve({0, 0}, {9, 9}, {-9, 9}, {3, 4})->distanceFromStartToEnd(), 5);
}

TEST(ZVBezierCurveGeometry, ClosestPoints) {
  Ref<ZVBezierCurve> arch = curve({0, 0}, {0, 10}, {10, 10}, {10, 0});
  float parameter = -1, distance = -1;
  expectPointNear(arch->closestPointOnBezierCurveParameterDistance({5, 20}, &parameter, &distance), {5, 7.5}, 1e-5);
  EXPECT_NEAR(parameter, 0.5, 1e-6);
  EXPECT_NEAR(distance, 12.5, 1e-5);
  // On the axis, away from the bulge: both ends are equally near; the start wins.
  EXPECT_EQ(arch->closestPointOnBezierCurveParameterDistance({5, -10}, &parameter, &distance), (Point{0, 0}));
  EXPECT_EQ(parameter, 0);
  EXPECT_EQ(arch->closestPointOnBezierCurveParameterDistance({12, -3}, &parameter, nullptr), (Point{10, 0}));
  EXPECT_EQ(parameter, 1);
  const Point probes[] = {{3, 3}, {-4, 6}, {7, 9}, {5, 5}, {11, 2}, {0.5, 9}};
  for (Point p : probes) {
    arch->closestPointOnBezierCurveParameterDistance(p, nullptr, &distance);
    EXPECT_NEAR(distance, sampledDistance(arch.get(), p), 1e-3) << p.x << ", " << p.y;
  }
  // A curve of one point has only its ends to offer.
  Ref<ZVBezierCurve> dot = curve({1, 1}, {1, 1}, {1, 1}, {1, 1});
  EXPECT_EQ(dot->closestPointOnBezierCurveParameterDistance({4, 5}, &parameter, &distance), (Point{1, 1}));
  EXPECT_EQ(distance, 5);
}

TEST(ZVBezierCurveGeometry, CloserThan) {
  Ref<ZVBezierCurve> arch = curve({0, 0}, {0, 10}, {10, 10}, {10, 0});
  struct Case {
    Point p;
    float distance;
    bool closer;
  } cases[] = {
      {{5, 7.5}, 0, false},    // distance 0 never answers YES
      {{5, 8}, 1, true},       // just outside the curve
      {{5, 20}, 12, false},    // outside the control polygon and far from its sides
      {{5, 20}, 13, true},
      {{5, 5}, 2, false},      // inside the control polygon, under the arch
      {{5, 5}, 3, true},
      {{-0.5, 3}, 1, true},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(arch->pointIsCloserThan(k.p, k.distance), k.closer) << k.p.x << ", " << k.p.y << " within " << k.distance;
  }
  Ref<ZVBezierCurve> line = ZVBezierCurve::bezierCurveWithStraightLineFromTo({0, 0}, {10, 0});
  EXPECT_TRUE(line->pointIsCloserThan({5, 1}, 1.01f));
  EXPECT_FALSE(line->pointIsCloserThan({5, 1}, 0.99f));
  EXPECT_FALSE(line->pointIsCloserThan({12, 0}, 2));
}

// A curve said to run one way never crosses itself: checked on the named shapes and on
// random curves, on a polyline of 60 chords along each.
TEST(ZVBezierCurveGeometry, RunsOneWayOnlyWithoutLoops) {
  struct Case {
    Point a, b, c, d;
    bool oneWay;
  } cases[] = {
      {{0, 0}, {0, 10}, {10, 10}, {10, 0}, true},         // arch
      {{0, 0}, {100, 0}, {0, 100}, {100, 100}, true},     // S
      {{0, 0}, {100, 100}, {0, 100}, {100, 0}, false},    // loop
      {{0, 0}, {100, 0}, {100, 10}, {0, 10}, true},       // hairpin, rising throughout
      {{0, 0}, {100, 0}, {100, 10}, {-20, -5}, false},    // hairpin turning past half round
      {{5, 5}, {5, 5}, {5, 5}, {5, 5}, false},            // a point
      {{0, 0}, {0, 0}, {10, 10}, {20, 0}, true},          // first control on the start
  };
  for (const Case& k : cases) EXPECT_EQ(curve(k.a, k.b, k.c, k.d)->runsOneWay(), k.oneWay) << k.b.x << ", " << k.b.y;

  auto crossesItself = [](const ZVBezierCurve& c) {
    constexpr int steps = 60;
    Point line[steps + 1];
    for (int k = 0; k <= steps; ++k) line[k] = pointForParameter(&c, double(k) / steps);
    auto side = [](Point p, Point q, Point r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
    for (int i = 0; i < steps; ++i)
      for (int j = i + 2; j < steps; ++j) {
        const double d1 = side(line[i], line[i + 1], line[j]), d2 = side(line[i], line[i + 1], line[j + 1]);
        const double d3 = side(line[j], line[j + 1], line[i]), d4 = side(line[j], line[j + 1], line[i + 1]);
        if (d1 * d2 < 0 && d3 * d4 < 0) return true;
      }
    return false;
  };
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return double(seed >> 8) / double(1u << 24) * 100;
  };
  int loops = 0, oneWay = 0;
  for (int i = 0; i < 3000; ++i) {
    Ref<ZVBezierCurve> c = curve({next(), next()}, {next(), next()}, {next(), next()}, {next(), next()});
    const bool crosses = crossesItself(*c);
    loops += crosses;
    oneWay += c->runsOneWay();
    if (c->runsOneWay()) {
      EXPECT_FALSE(crosses) << c->description().toStdString();
    }
  }
  EXPECT_GT(loops, 100);
  EXPECT_GT(oneWay, 1000);
}

TEST(ZVBezierCurveIntersections, CurvePairs) {
  float a[9], b[9];
  Ref<ZVBezierCurve> line = ZVBezierCurve::bezierCurveWithStraightLineFromTo({0, 0}, {10, 10});
  EXPECT_EQ(line->intersectWithBezierCurveParamsBezParams(line.get(), a, b), 0);
  Ref<ZVBezierCurve> cross = ZVBezierCurve::bezierCurveWithStraightLineFromTo({0, 10}, {10, 0});
  ASSERT_EQ(line->intersectWithBezierCurveParamsBezParams(cross.get(), a, b), 1);
  EXPECT_EQ(a[0], 0.5f);
  EXPECT_EQ(b[0], 0.5f);
  EXPECT_EQ(line->intersectWithBezierCurveParamsBezParams(cross.get(), nullptr, nullptr), 1);

  // A curved curve with itself or with a copy runs along it: none.
  Ref<ZVBezierCurve> arch = curve({0, 0}, {0, 10}, {10, 10}, {10, 0});
  EXPECT_EQ(arch->intersectWithBezierCurveParamsBezParams(arch.get(), a, b), 0);
  EXPECT_EQ(arch->intersectWithBezierCurveParamsBezParams(arch->copyCurve().get(), a, b), 0);
  // Overlapping halves of one curve: also none.
  EXPECT_EQ(arch->bezierCurveToParameter(0.6)->intersectWithBezierCurveParamsBezParams(
                arch->bezierCurveFromParameter(0.4).get(), a, b),
            0);

  // A horizontal line touching the top of the arch: the tangent meeting is found once.
  Ref<ZVBezierCurve> tangent = ZVBezierCurve::bezierCurveWithStraightLineFromTo({-5, 7.5}, {15, 7.5});
  int n = arch->intersectWithBezierCurveParamsBezParams(tangent.get(), a, b);
  ASSERT_GE(n, 1);
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(a[i], 0.5, 1e-3);
    EXPECT_NEAR(b[i], 0.5, 1e-3);
  }

  // An S-curve crosses a line three times; the pairs stay aligned.
  Ref<ZVBezierCurve> s = curve({0, -5}, {10, 30}, {20, -30}, {30, 5});
  Ref<ZVBezierCurve> axis = ZVBezierCurve::bezierCurveWithStraightLineFromTo({-1, 0.5}, {31, 0.5});
  ASSERT_EQ(s->intersectWithBezierCurveParamsBezParams(axis.get(), a, b), 3);
  for (int i = 0; i < 3; ++i) {
    Point onS = s->pointForParameter(a[i]);
    Point onAxis = axis->pointForParameter(b[i]);
    EXPECT_NEAR(onS.x, onAxis.x, 1e-4);
    EXPECT_NEAR(onS.y, 0.5, 1e-4);
  }
  // Meeting at the end of the receiver (parameter 1) is not reported; at its start it is.
  Ref<ZVBezierCurve> after = ZVBezierCurve::bezierCurveWithStraightLineFromTo({10, 0}, {20, 5});
  EXPECT_EQ(arch->intersectWithBezierCurveParamsBezParams(after.get(), a, b), 0);
  ASSERT_EQ(after->intersectWithBezierCurveParamsBezParams(arch.get(), a, b), 0);
  Ref<ZVBezierCurve> before = ZVBezierCurve::bezierCurveWithStraightLineFromTo({0, 0}, {-10, 5});
  ASSERT_EQ(arch->intersectWithBezierCurveParamsBezParams(before.get(), a, b), 1);
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(b[0], 0);
}

TEST(ZVBezierCurveIntersections, HorizontalAndVerticalLines) {
  Ref<ZVBezierCurve> arch = curve({0, 0}, {0, 10}, {10, 10}, {10, 0});
  std::optional<std::vector<Point>> points = arch->intersectionPointsWithYCoordinate(3);
  ASSERT_TRUE(points);
  ASSERT_EQ(points->size(), 2u);
  for (Point p : *points) {
    EXPECT_EQ(p.y, 3);
    float d = 1;
    arch->closestPointOnBezierCurveParameterDistance(p, nullptr, &d);
    EXPECT_LT(d, 1e-4);
  }
  EXPECT_FALSE(arch->intersectionPointsWithYCoordinate(11));
  std::optional<std::vector<Point>> vertical = arch->intersectionPointsWithXCoordinate(5);
  ASSERT_TRUE(vertical);
  ASSERT_EQ(vertical->size(), 1u);
  EXPECT_NEAR((*vertical)[0].y, 7.5, 1e-9);

  // y(t) = -8t³ + 12t² - 3t leaves 0 falling by 3 per unit of t: a line a little
  // above 0 meets it just before the start; within 1e-8 of t counts.
  Ref<ZVBezierCurve> wave = curve({0, 0}, {1, -1}, {2, 2}, {3, 1});
  EXPECT_EQ(wave->intersectionPointsWithYCoordinate(1.5e-8f)->size(), 2u);
  EXPECT_EQ(wave->intersectionPointsWithYCoordinate(6e-8f)->size(), 1u);
  // Inside the control range but missing the curve: empty for a true cubic, none for a quadratic.
  Ref<ZVBezierCurve> cubicHump = curve({0, 0}, {1, 3}, {2, 3}, {3, 0.5});
  std::optional<std::vector<Point>> missed = cubicHump->intersectionPointsWithYCoordinate(2.8f);
  ASSERT_TRUE(missed);
  EXPECT_TRUE(missed->empty());
  EXPECT_FALSE(curve({0, 0}, {1, 3}, {2, 3}, {3, 0})->intersectionPointsWithYCoordinate(2.5f));
}

TEST(ZVBezierCurveIntersections, CubicEquation) {
  double roots[3];
  EXPECT_EQ(ZVSolveCubicEquation(0, 0, 0, 5, roots), 0);
  ASSERT_EQ(ZVSolveCubicEquation(1, -3, 3, -1, roots), 2);
  EXPECT_EQ(roots[0], 1);
  EXPECT_EQ(roots[1], 1);
  ASSERT_EQ(ZVSolveCubicEquation(1, -6, 11, -6, roots), 3);
  std::sort(roots, roots + 3);
  EXPECT_NEAR(roots[0], 1, 1e-12);
  EXPECT_NEAR(roots[1], 2, 1e-12);
  EXPECT_NEAR(roots[2], 3, 1e-12);
  ASSERT_EQ(ZVSolveCubicEquation(0, 1, -5, 6, roots), 2);
  EXPECT_DOUBLE_EQ(roots[0], 2);
  EXPECT_EQ(ZVSolveCubicEquation(0, 1, 0, 1, roots), 0);
  ASSERT_EQ(ZVSolveCubicEquation(0, 0, 2, -1, roots), 1);
  EXPECT_EQ(roots[0], 0.5);
}
