/*
 * Checks how straight lines and cubic curves are brought into parameter form and where they meet.
 * The helpers line and curve turn points into those forms, which the intersection functions take
 * in pairs; the functions return a count and fill that many intersectionInfo records with
 * parameters, distances and aspects. A plain crossing of two lines has a parameter distance of 0,
 * whereas a collinear overlap is one record with a start and signed distances. The cubic solver is
 * tested by itself through sortedRoots.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVSegmentIntersections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vg;

namespace {

ZVLineForm line(Point from, Point to) {
  ZVLineForm l;
  _parameterizeLine(&l, from, to);
  return l;
}

ZVCurvePowerForm curve(Point p0, Point c1, Point c2, Point p3) {
  ZVCurvePowerForm f;
  // _parameterizeCurve wants both end points before the control points, unlike this helper's own
  // order.
  _parameterizeCurve(&f, p0, p3, c1, c2);
  return f;
}

// Coefficients run from the constant term up, so {-6, 11, -6, 1} is t³ - 6t² + 11t - 6, and k may
// hold at most four. Roots are sorted together with their multiplicities, which makes the result
// independent of the solver's order. Multiplicities are appended, so a reused vector must be
// cleared first.
std::vector<double> sortedRoots(std::initializer_list<double> k, std::vector<int>* multiplicities = nullptr) {
  double coefficients[4];
  std::copy(k.begin(), k.end(), coefficients);
  double roots[3];
  int32_t m[3];
  int count = _solveCubic(coefficients, roots, m);
  std::vector<std::pair<double, int>> pairs;
  for (int i = 0; i < count; ++i) pairs.push_back({roots[i], m[i]});
  std::sort(pairs.begin(), pairs.end());
  std::vector<double> result;
  for (auto& [r, mult] : pairs) {
    result.push_back(r);
    if (multiplicities) multiplicities->push_back(mult);
  }
  return result;
}

}  // namespace

TEST(ZVSegmentIntersections, PowerFormMatchesTheCurve) {
  ZVCurvePowerForm f = curve({0, 0}, {0, 10}, {10, 10}, {10, 0});
  EXPECT_EQ(ZVPowerFormPoint(f, 0), (Point{0, 0}));
  EXPECT_EQ(ZVPowerFormPoint(f, 1), (Point{10, 0}));
  // At t = 0.5, y is 3 × 0.125 × 10 taken twice, 7.5. The derivative at 0 is three times the first
  // control leg, (0, 30).
  EXPECT_EQ(ZVPowerFormPoint(f, 0.5), (Point{5, 7.5}));
  EXPECT_EQ(ZVPowerFormDerivative(f, 0), (Point{0, 30}));
}

TEST(ZVSegmentIntersections, SolveCubicRootsAndMultiplicities) {
  std::vector<double> three = sortedRoots({-6, 11, -6, 1});
  ASSERT_EQ(three.size(), 3u);
  EXPECT_NEAR(three[0], 1, 1e-9);
  EXPECT_NEAR(three[1], 2, 1e-9);
  EXPECT_NEAR(three[2], 3, 1e-9);

  std::vector<int> m;
  std::vector<double> doubled = sortedRoots({2, -3, 0, 1}, &m);  // (t - 1)²(t + 2)
  ASSERT_EQ(doubled.size(), 2u);
  EXPECT_NEAR(doubled[0], -2, 1e-9);
  EXPECT_NEAR(doubled[1], 1, 1e-9);
  EXPECT_EQ(m, (std::vector<int>{1, 2}));

  m.clear();
  std::vector<double> tripled = sortedRoots({-1, 3, -3, 1}, &m);  // (t - 1)³
  ASSERT_EQ(tripled.size(), 1u);
  EXPECT_NEAR(tripled[0], 1, 1e-9);
  EXPECT_EQ(m, (std::vector<int>{3}));

  std::vector<double> single = sortedRoots({-2, 0, 0, 1});  // t³ = 2
  ASSERT_EQ(single.size(), 1u);
  EXPECT_NEAR(single[0], std::cbrt(2.0), 1e-9);

  // With a zero leading coefficient the solver falls back to lower degrees: t² - 1 has two roots,
  // (t - 1)² one double root, t² + 1 none, 2t - 4 one, and a bare constant none.
  EXPECT_EQ(sortedRoots({-1, 0, 1, 0}), (std::vector<double>{-1, 1}));
  m.clear();
  EXPECT_EQ(sortedRoots({1, -2, 1, 0}, &m), (std::vector<double>{1}));
  EXPECT_EQ(m, (std::vector<int>{2}));
  EXPECT_TRUE(sortedRoots({1, 0, 1, 0}).empty());
  EXPECT_EQ(sortedRoots({-4, 2, 0, 0}), (std::vector<double>{2}));
  EXPECT_TRUE(sortedRoots({5, 0, 0, 0}).empty());
}

TEST(ZVSegmentIntersections, LinesCrossWithAspectFromTheirTurn) {
  intersectionInfo info;
  ASSERT_EQ(intersectionsBetweenLineAndLine(line({0, 0}, {10, 0}), line({5, -5}, {5, 5}), &info), 1);
  EXPECT_DOUBLE_EQ(info.firstParameter, 0.5);
  EXPECT_DOUBLE_EQ(info.secondParameter, 0.5);
  EXPECT_EQ(info.firstParameterDistance, 0);
  // The first line runs right and the second up, a positive cross product, hence 1; the downward
  // line in the next case gives -1.
  EXPECT_EQ(info.entryAspect, 1);
  EXPECT_EQ(info.exitAspect, 1);

  ASSERT_EQ(intersectionsBetweenLineAndLine(line({0, 0}, {10, 0}), line({2, 5}, {2, -5}), &info), 1);
  EXPECT_DOUBLE_EQ(info.firstParameter, 0.2);
  EXPECT_EQ(info.entryAspect, -1);

  // Meeting at an end point still counts; beyond it does not.
  EXPECT_EQ(intersectionsBetweenLineAndLine(line({0, 0}, {10, 0}), line({10, -5}, {10, 5}), &info), 1);
  EXPECT_DOUBLE_EQ(info.firstParameter, 1);
  EXPECT_EQ(intersectionsBetweenLineAndLine(line({0, 0}, {10, 0}), line({11, -5}, {11, 5}), &info), 0);
  EXPECT_EQ(intersectionsBetweenLineAndLine(line({0, 0}, {10, 0}), line({5, 1}, {5, 5}), &info), 0);
  // Parallel, not collinear.
  EXPECT_EQ(intersectionsBetweenLineAndLine(line({0, 0}, {10, 0}), line({0, 1}, {10, 1}), &info), 0);
}

TEST(ZVSegmentIntersections, CollinearOverlaps) {
  intersectionInfo info;
  ASSERT_EQ(intersectionsBetweenLineAndLine(line({0, 0}, {10, 0}), line({0, 0}, {10, 0}), &info), 1);
  EXPECT_EQ(info.firstParameter, 0);
  EXPECT_EQ(info.secondParameter, 0);
  EXPECT_EQ(info.firstParameterDistance, 1);
  EXPECT_EQ(info.secondParameterDistance, 1);
  EXPECT_EQ(info.entryAspect, 0);
  EXPECT_EQ(info.exitAspect, 0);

  ASSERT_EQ(intersectionsBetweenLineAndLine(line({0, 0}, {10, 0}), line({10, 0}, {0, 0}), &info), 1);
  EXPECT_EQ(info.firstParameter, 0);
  EXPECT_EQ(info.secondParameter, 1);
  // The shared stretch is followed in the first line's direction, so on the reversed second line
  // it runs from 1 down to 0, a distance of -1.
  EXPECT_EQ(info.firstParameterDistance, 1);
  EXPECT_EQ(info.secondParameterDistance, -1);

  ASSERT_EQ(intersectionsBetweenLineAndLine(line({0, 0}, {10, 0}), line({5, 0}, {15, 0}), &info), 1);
  // The overlap spans x = 5 to 10: parameters 0.5 to 1 on the first line and 0 to 0.5 on the
  // second.
  EXPECT_DOUBLE_EQ(info.firstParameter, 0.5);
  EXPECT_DOUBLE_EQ(info.secondParameter, 0);
  EXPECT_DOUBLE_EQ(info.firstParameterDistance, 0.5);
  EXPECT_DOUBLE_EQ(info.secondParameterDistance, 0.5);

  EXPECT_EQ(intersectionsBetweenLineAndLine(line({0, 0}, {10, 0}), line({12, 0}, {15, 0}), &info), 0);
}

TEST(ZVSegmentIntersections, DegenerateLines) {
  intersectionInfo info;
  ASSERT_EQ(intersectionsBetweenLineAndLine(line({3, 3}, {3, 3}), line({3, 3}, {3, 3}), &info), 1);
  // A line without length that lies on the other counts as covered over its full range, so its
  // distance is 1 although its end points coincide.
  EXPECT_EQ(info.firstParameterDistance, 1);
  EXPECT_EQ(intersectionsBetweenLineAndLine(line({3, 3}, {3, 3}), line({3, 4}, {3, 4}), &info), 0);

  ASSERT_EQ(intersectionsBetweenLineAndLine(line({0, 0}, {10, 0}), line({4, 0}, {4, 0}), &info), 1);
  EXPECT_DOUBLE_EQ(info.firstParameter, 0.4);
  EXPECT_EQ(info.secondParameter, 0);
  EXPECT_EQ(info.secondParameterDistance, 1);
}

TEST(ZVSegmentIntersections, CurveCrossingALine) {
  // y = 3t(1 - t), x = 3t.
  ZVCurvePowerForm arch = curve({0, 0}, {1, 1}, {2, 1}, {3, 0});
  intersectionInfo records[3];
  ASSERT_EQ(intersectionsBetweenCurveAndLine(arch, line({-1, 0.5}, {4, 0.5}), records), 2);
  // Setting 3t(1 - t) = 0.5 gives t = 0.5 ± √(1/12), about 0.211 and 0.789, and x = 3t lies (3t +
  // 1) / 5 of the way along a line from -1 to 4.
  const double t0 = 0.5 - std::sqrt(3.0) / 6, t1 = 0.5 + std::sqrt(3.0) / 6;
  EXPECT_NEAR(records[0].firstParameter, t0, 1e-6);
  EXPECT_NEAR(records[1].firstParameter, t1, 1e-6);
  // Curve parameters come back already rounded to single precision, so a float round trip leaves
  // them unchanged.
  EXPECT_EQ(records[0].firstParameter, double(float(records[0].firstParameter)));
  EXPECT_NEAR(records[0].secondParameter, (3 * t0 + 1) / 5, 1e-6);
  EXPECT_EQ(records[0].entryAspect, -1);
  EXPECT_EQ(records[0].exitAspect, -1);
  EXPECT_EQ(records[1].entryAspect, 1);
  EXPECT_EQ(records[1].exitAspect, 1);

  // A line too short to reach the second crossing.
  EXPECT_EQ(intersectionsBetweenCurveAndLine(arch, line({-1, 0.5}, {1.5, 0.5}), records), 1);
  // A line of no length meets nothing.
  EXPECT_EQ(intersectionsBetweenCurveAndLine(arch, line({1, 0.5}, {1, 0.5}), records), 0);
}

TEST(ZVSegmentIntersections, CurveTouchingALineHasOppositeAspects) {
  ZVCurvePowerForm arch = curve({0, 0}, {1, 1}, {2, 1}, {3, 0});
  intersectionInfo records[3];
  // The arch peaks at 0.75 for t = 0.5, a double root that yields one record: rising before it
  // gives -1, falling after it gives 1.
  ASSERT_EQ(intersectionsBetweenCurveAndLine(arch, line({-1, 0.75}, {4, 0.75}), records), 1);
  EXPECT_NEAR(records[0].firstParameter, 0.5, 1e-6);
  EXPECT_EQ(records[0].entryAspect, -1);
  EXPECT_EQ(records[0].exitAspect, 1);
  // From below the line, the touching point bends the other way.
  ZVCurvePowerForm bowl = curve({0, 0}, {1, -1}, {2, -1}, {3, 0});
  ASSERT_EQ(intersectionsBetweenCurveAndLine(bowl, line({-1, -0.75}, {4, -0.75}), records), 1);
  EXPECT_EQ(records[0].entryAspect, 1);
  EXPECT_EQ(records[0].exitAspect, -1);
}
