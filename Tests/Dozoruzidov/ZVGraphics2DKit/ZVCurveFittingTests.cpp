/*
 * Fits chains of cubic curves to rows of sample points and checks the result against the samples.
 * Each fit takes an inclusive index range and a unit tangent at each end, both pointing into the
 * data, and yields cubics that share their joints exactly. Closeness is judged by sampling the
 * fitted chain densely, and the last test ties the curve-object form to the plain-point form.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVCurveFitting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierCurve.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVVector2.h"

using namespace vg;

namespace {

Point cubicPoint(const Point p[4], double t) {
  const double s = 1 - t;
  return {s * s * s * p[0].x + 3 * s * s * t * p[1].x + 3 * s * t * t * p[2].x + t * t * t * p[3].x,
          s * s * s * p[0].y + 3 * s * s * t * p[1].y + 3 * s * t * t * p[2].y + t * t * t * p[3].y};
}

Point unit(Point from, Point to) {
  Point v{to.x - from.x, to.y - from.y};
  // Dereferencing copies the normalized value into the result before the local v goes away.
  // Coinciding points give (0, 0), not a division by zero.
  return *V2Normalize(&v);
}

// The distance from the point to the chain of fitted cubics, by dense sampling.
double distanceToChain(const std::vector<ZVFittedCubic>& chain, Point p) {
  // An empty chain leaves the distance infinite, so any upper bound checked against it fails.
  double best = INFINITY;
  for (const ZVFittedCubic& c : chain)
    for (int k = 0; k <= 2000; ++k) {
      // Sampling can only overestimate the true distance, which is why the tests allow 1.01 for a
      // limit of one unit.
      Point q = cubicPoint(c.points, k / 2000.0);
      best = std::min(best, std::hypot(q.x - p.x, q.y - p.y));
    }
  return best;
}

void expectChained(const std::vector<ZVFittedCubic>& chain, Point start, Point end) {
  ASSERT_FALSE(chain.empty());
  EXPECT_EQ(chain.front().points[0], start);
  EXPECT_EQ(chain.back().points[3], end);
  // Joints are compared exactly: each cubic must begin with the very point that ended the one
  // before it, so no gap can open through rounding.
  for (size_t i = 1; i < chain.size(); ++i) EXPECT_EQ(chain[i].points[0], chain[i - 1].points[3]);
}

}  // namespace

TEST(ZVCurveFitting, VectorHelpers) {
  Point v{3, 4};
  EXPECT_EQ(V2SquaredLength(&v), 25);
  EXPECT_EQ(V2Length(&v), 5);
  // The helpers change the vector they are given, so the order counts: v becomes (6, 8) here, and
  // the next line normalizes that value, not (3, 4).
  EXPECT_EQ(*V2Scale(&v, 10), (Point{6, 8}));
  EXPECT_EQ(*V2Normalize(&v), (Point{0.6, 0.8}));
  Point zero{0, 0};
  EXPECT_EQ(*V2Normalize(&zero), (Point{0, 0}));
  EXPECT_EQ(*V2Scale(&zero, 3), (Point{0, 0}));
  Point a{1, 2}, b{3, 5}, sum;
  EXPECT_EQ(*V2Add(&a, &b, &sum), (Point{4, 7}));
  EXPECT_EQ(V2Dot(&a, &b), 13);
  EXPECT_EQ(V2DistanceBetween2Points(&a, &b), std::sqrt(13.0));
}

TEST(ZVCurveFitting, TwoPointsAndStraightRuns) {
  const Point two[2] = {{0, 0}, {30, 0}};
  std::vector<ZVFittedCubic> out;
  // With only two points, each control point lies a third of their distance along its tangent: 30
  // / 3 = 10, giving (0, 10) and (30, 10).
  FitCubicPoints(two, 0, 1, {0, 1}, {0, 1}, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].points[1], (Point{0, 10}));
  EXPECT_EQ(out[0].points[2], (Point{30, 10}));

  std::vector<Point> line;
  for (int i = 0; i <= 20; ++i) line.push_back({i * 5.0, i * 2.0});
  out.clear();
  // The end tangent points backwards, from the last sample to the one before it.
  FitCubicPoints(line.data(), 0, 20, unit(line[0], line[1]), unit(line[20], line[19]), out);
  ASSERT_EQ(out.size(), 1u);
  expectChained(out, line.front(), line.back());
  for (const Point& p : line) EXPECT_LT(distanceToChain(out, p), 1e-6);

  // Zero tangents put the control points on their end points.
  out.clear();
  FitCubicPoints(two, 0, 1, {0, 0}, {0, 0}, out);
  EXPECT_EQ(out[0].points[1], two[0]);
  EXPECT_EQ(out[0].points[2], two[1]);

  // Too few points give nothing.
  out.clear();
  FitCubicPoints(two, 0, 0, {1, 0}, {-1, 0}, out);
  EXPECT_TRUE(out.empty());
}

TEST(ZVCurveFitting, SampledCubicIsFollowedWithinOneUnit) {
  const Point known[4] = {{0, 0}, {40, 120}, {160, -60}, {200, 40}};
  std::vector<Point> samples;
  for (int i = 0; i <= 80; ++i) samples.push_back(cubicPoint(known, i / 80.0));
  std::vector<ZVFittedCubic> out;
  FitCubicPoints(samples.data(), 0, 80, unit(samples[0], samples[1]), unit(samples[80], samples[79]), out);
  expectChained(out, samples.front(), samples.back());
  EXPECT_LE(out.size(), 6u);
  for (const Point& p : samples) EXPECT_LE(distanceToChain(out, p), 1.01);
}

TEST(ZVCurveFitting, HalfCircleIsSplitAtASamplePoint) {
  std::vector<Point> arc;
  const double step = 3.0 / 100;  // every 3 units on a radius of 100
  // An angle step of 0.03 does not divide pi evenly, so the last of the 105 samples lies at 3.12,
  // just short of the half circle.
  for (double a = 0; a <= std::numbers::pi + 1e-9; a += step) arc.push_back({100 * std::cos(a), 100 * std::sin(a)});
  const int last = int(arc.size()) - 1;
  std::vector<ZVFittedCubic> out;
  FitCubicPoints(arc.data(), 0, last, unit(arc[0], arc[1]), unit(arc[last], arc[last - 1]), out);
  ASSERT_GE(out.size(), 2u);
  expectChained(out, arc.front(), arc.back());
  for (size_t i = 1; i < out.size(); ++i) {
    const Point joint = out[i].points[0];
    bool isSample = false;
    // Exact equality is right here, since a split reuses an input point as the joint and does not
    // compute a new one.
    for (const Point& p : arc) isSample = isSample || p == joint;
    EXPECT_TRUE(isSample) << i;
  }
  for (const Point& p : arc) EXPECT_LE(distanceToChain(out, p), 1.01);
}

TEST(ZVCurveFitting, CurveObjectsCarryTheFittedPoints) {
  std::vector<Point> arc;
  for (int i = 0; i <= 60; ++i) arc.push_back({100 * std::cos(i * 0.05), 100 * std::sin(i * 0.05)});
  std::vector<ZVFittedCubic> points;
  FitCubicPoints(arc.data(), 0, 60, unit(arc[0], arc[1]), unit(arc[60], arc[59]), points);
  std::vector<Ref<ZVBezierCurve>> curves;
  // The 0.01 given to FitCubic has no counterpart in FitCubicPoints, yet both must produce the
  // same number of cubics with identical points.
  FitCubic(arc.data(), 0, 60, unit(arc[0], arc[1]), unit(arc[60], arc[59]), 0.01, curves);
  ASSERT_EQ(curves.size(), points.size());
  for (size_t i = 0; i < curves.size(); ++i)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(curves[i]->points()[k], points[i].points[k]);
}
