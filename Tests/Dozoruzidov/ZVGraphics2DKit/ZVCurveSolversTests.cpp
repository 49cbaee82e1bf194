/*
 * Checks the solvers for polynomial roots, linear systems and cubic Bézier crossings against
 * answers that can be worked out by hand. The solvers write into arrays the caller owns, and their
 * return value tells how many entries count or whether the call succeeded. For that reason most
 * tests assert the return value before they index the output. The tests share no state, so they
 * can run in any order; one of them also runs rpoly on several threads at once.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVCurveSolvers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

using namespace vg;

namespace {

// Coefficients run from the highest power down, so {0, 0, 1, -3} means x - 3. The raw result of
// rpoly goes to count, complex roots included, while the returned list holds just the real ones. A
// count of -1 skips the loop and leaves the list empty.
std::vector<double> sortedRealRoots(const std::vector<double>& coefficients, int* count) {
  int degree = int(coefficients.size()) - 1;
  // A lone constant has degree 0; the max keeps one slot in each array, so data() still points at
  // storage.
  std::vector<double> re(size_t(std::max(degree, 1)), 0), im(size_t(std::max(degree, 1)), 0);
  *count = rpoly(coefficients.data(), degree, re.data(), im.data());
  std::vector<double> roots;
  for (int i = 0; i < *count; ++i) {
    if (std::fabs(im[size_t(i)]) < 1e-9) roots.push_back(re[size_t(i)]);
  }
  std::sort(roots.begin(), roots.end());
  return roots;
}

// True when t lies on a grid of 1e-7: 0.5 scales to 5000000, a whole number, and passes. The slack
// of 1e-6 is in grid steps and absorbs rounding in the multiplication.
bool isMultipleOfStep(double t) { return std::fabs(t * 1e7 - std::round(t * 1e7)) < 1e-6; }

}  // namespace

TEST(ZVCurveSolvers, RPolyCases) {
  int count = 0;
  // Leading zeros lower the degree: of the nominal cubic just x - 3 is left, with one root.
  EXPECT_EQ(sortedRealRoots({0, 0, 1, -3}, &count), std::vector<double>{3});
  EXPECT_EQ(count, 1);
  // With no nonzero coefficient there is no polynomial to solve, which is reported as -1. The
  // nonzero constant below is a valid polynomial with 0 roots.
  sortedRealRoots({0, 0, 0}, &count);
  EXPECT_EQ(count, -1);
  sortedRealRoots({5}, &count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(sortedRealRoots({1, 0, 0, 0}, &count), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(count, 3);
  // Degree 50 without zero roots is beyond the work arrays; 49 is not.
  std::vector<double> fifty(51, 1.0);
  sortedRealRoots(fifty, &count);
  EXPECT_EQ(count, -1);
  std::vector<double> fortyNine(50, 1.0);
  sortedRealRoots(fortyNine, &count);
  EXPECT_EQ(count, 49);
  // (x - 1)(x - 2)(x - 3)(x - 4)(x + 0.5) and x(x² + 1).
  std::vector<double> roots = sortedRealRoots({1, -9.5, 30, -32.5, -1, 12}, &count);
  ASSERT_EQ(count, 5);
  ASSERT_EQ(roots.size(), 5u);
  const double expected[] = {-0.5, 1, 2, 3, 4};
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(roots[i], expected[i], 1e-9);
  double re[3], im[3];
  ASSERT_EQ(rpoly(std::vector<double>{1, 0, 1, 0}.data(), 3, re, im), 3);
  // The root at 0 comes first, then the pair ±i. The two checks on im accept either sign order
  // within the pair.
  EXPECT_EQ(re[0], 0);
  EXPECT_NEAR(std::fabs(im[1]), 1, 1e-12);
  EXPECT_NEAR(im[1], -im[2], 1e-12);
}

TEST(ZVCurveSolvers, RPolyAnswersTheSameOnEveryThread) {
  const std::vector<double> quintic{6, -21, 8.5, 3, -1.25, 0.1};
  double re0[5], im0[5];
  ASSERT_EQ(rpoly(quintic.data(), 5, re0, im0), 5);
  // Other calls in between and other threads do not change the answer.
  std::vector<std::thread> threads;
  // One slot per thread, sized before the threads start. Each thread writes just its own element,
  // so no lock is needed.
  std::vector<int> same(8, 0);
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] {
      for (int round = 0; round < 50; ++round) {
        double re[9], im[9];
        // The second coefficient depends on i, so each thread solves a different degree 9
        // polynomial between the quintics. Working state kept across calls or shared by threads
        // would show up in the quintic's roots.
        const double other[] = {1, -3.0 - i, 2, 7, -1, 0.5, 3, -2, 1, 0.25};
        rpoly(other, 9, re, im);
        int n = rpoly(quintic.data(), 5, re, im);
        bool equal = n == 5;
        // Compares with == and no tolerance: the same input has to give identical doubles in the
        // same order.
        for (int k = 0; k < 5 && equal; ++k) equal = re[k] == re0[k] && im[k] == im0[k];
        if (equal) ++same[size_t(i)];
      }
    });
  }
  // The counters may be read only after the joins; before that the threads still write to them.
  for (std::thread& t : threads) t.join();
  for (int s : same) EXPECT_EQ(s, 50);
}

TEST(ZVCurveSolvers, QuadOrdersItsRoots) {
  double sr, si, lr, li;
  quad(1, -3, 2, &sr, &si, &lr, &li);
  EXPECT_DOUBLE_EQ(sr, 1);
  EXPECT_DOUBLE_EQ(lr, 2);
  quad(1, 0, 4, &sr, &si, &lr, &li);
  EXPECT_DOUBLE_EQ(sr, 0);
  EXPECT_DOUBLE_EQ(si, 2);
  EXPECT_DOUBLE_EQ(li, -2);
  // A zero leading coefficient leaves 2x - 4 = 0, and its single root 2 arrives in the first pair
  // of outputs.
  quad(0, 2, -4, &sr, &si, &lr, &li);
  EXPECT_DOUBLE_EQ(sr, 2);
}

TEST(ZVCurveSolvers, GaussJordan) {
  double r0[] = {2, 1, -1}, r1[] = {-3, -1, 2}, r2[] = {-2, 1, 2};
  double* rows[] = {r0, r1, r2};
  double b[] = {8, -11, -3};
  // b goes in as the right-hand side and comes back as the solution; 2·2 + 3 - (-1) = 8 confirms
  // the first row.
  ASSERT_EQ(ZVGaussJordanSolver(rows, b, 3), 1);
  EXPECT_NEAR(b[0], 2, 1e-12);
  EXPECT_NEAR(b[1], 3, 1e-12);
  EXPECT_NEAR(b[2], -1, 1e-12);
  // The rows now hold the inverse.
  EXPECT_NEAR(r0[0] * 2 + r0[1] * -3 + r0[2] * -2, 1, 1e-12);

  double i0[] = {1, 0}, i1[] = {0, 1};
  double* identity[] = {i0, i1};
  double v[] = {4, 5};
  ASSERT_EQ(ZVGaussJordanSolver(identity, v, 2), 1);
  EXPECT_EQ(v[0], 4);
  EXPECT_EQ(v[1], 5);
  EXPECT_EQ(i0[0], 1);
  EXPECT_EQ(i0[1], 0);

  // Equal rows have determinant 0, so there is no unique solution and the solver returns 0, as it
  // does for null rows.
  double s0[] = {1, 2}, s1[] = {1, 2};
  double* singular[] = {s0, s1};
  double w[] = {1, 1};
  EXPECT_EQ(ZVGaussJordanSolver(singular, w, 2), 0);
  EXPECT_EQ(ZVGaussJordanSolver(nullptr, w, 2), 0);
}

TEST(ZVCurveSolvers, SplittingPoints) {
  // x = t, y = 4t(1 - t)·3/4 ... a parabola-like cubic with its y extreme at 0.5.
  const double x[4] = {0, 1, 0, 0}, y[4] = {0, 3, -3, 0};
  double out[6];
  // The arrays hold power coefficients from the constant up: y = 3t - 3t², whose slope 3 - 6t is
  // zero at 0.5. The ends 0 and 1 are part of the list.
  ASSERT_EQ(_findSplittingPoints(x, y, out), 3);
  EXPECT_EQ(out[0], 0);
  EXPECT_DOUBLE_EQ(out[1], 0.5);
  EXPECT_EQ(out[2], 1);
  const double line[4] = {0, 1, 0, 0};
  EXPECT_EQ(_findSplittingPoints(line, line, out), 2);
}

TEST(ZVCurveSolvers, CubicIntersectionCases) {
  double a[10], b[10], xs[10], ys[10];
  // Two straight segments in an X.
  {
    // Control points spaced by thirds make each coordinate linear in t, so x = 10t on both
    // segments and they meet at t = 0.5.
    const double ax[] = {0, 10.0 / 3, 20.0 / 3, 10}, ay[] = {0, 10.0 / 3, 20.0 / 3, 10};
    const double bx[] = {0, 10.0 / 3, 20.0 / 3, 10}, by[] = {10, 20.0 / 3, 10.0 / 3, 0};
    ASSERT_EQ(cubicBezierIntersectInter(ax, ay, bx, by, a, b, xs, ys), 1);
    EXPECT_NEAR(a[0], 0.5, 1e-7);
    EXPECT_NEAR(b[0], 0.5, 1e-7);
    EXPECT_TRUE(isMultipleOfStep(a[0]));
    EXPECT_NEAR(xs[0], 5, 1e-5);
    EXPECT_NEAR(ys[0], 5, 1e-5);
  }
  // Meeting where one ends or both end: nothing; where both start: (0, 0).
  {
    const double ax[] = {0, 1, 2, 3}, ay[] = {0, 1, 1, 0};
    const double bx[] = {3, 4, 5, 6}, by[] = {0, 1, 1, 0};
    EXPECT_EQ(cubicBezierIntersectInter(ax, ay, bx, by, a, b, nullptr, nullptr), 0);
    const double cx[] = {6, 5, 4, 3}, cy[] = {0, 1, 1, 0};
    EXPECT_EQ(cubicBezierIntersectInter(ax, ay, cx, cy, a, b, nullptr, nullptr), 0);
    const double dx[] = {0, -1, -2, -3}, dy[] = {0, 1, 1, 0};
    ASSERT_EQ(cubicBezierIntersectInter(ax, ay, dx, dy, a, b, nullptr, nullptr), 1);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(b[0], 0);
  }
  // A curve against a copy of itself runs along it: no intersections at all.
  {
    const double x[] = {0, 0, 10, 10}, y[] = {0, 10, 10, 0};
    EXPECT_EQ(cubicBezierIntersectInter(x, y, x, y, a, b, nullptr, nullptr), 0);
  }
  // An arch and a line across it: two crossings, in the order found.
  {
    const double ax[] = {0, 0, 10, 10}, ay[] = {0, 10, 10, 0};
    const double bx[] = {-5, 5, 10, 15}, by[] = {3, 3, 3, 3};
    // The arch has y = 30t(1 - t) with its peak at 7.5, so it passes y = 3 at t ≈ 0.113 and t ≈
    // 0.887.
    int n = cubicBezierIntersectInter(ax, ay, bx, by, a, b, xs, ys);
    ASSERT_EQ(n, 2);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(ys[i], 3, 1e-5);
  }
  // Non-finite coordinates find nothing.
  {
    const double ax[] = {0, NAN, 10, 10}, ay[] = {0, 10, 10, 0};
    const double bx[] = {-5, 5, 10, 15}, by[] = {3, 3, 3, 3};
    EXPECT_EQ(cubicBezierIntersectInter(ax, ay, bx, by, a, b, nullptr, nullptr), 0);
  }
}
