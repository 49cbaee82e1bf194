/*
 * Checks a four-point cubic curve through its public calls, with the straight flag as the
 * recurring state: the factories decide it, and the cases then follow what splitting, bending,
 * transforming and deep copying do to it. Many cases share the arch {0, 0}, {0, 10}, {10, 10},
 * {10, 0}, whose values can be worked out by hand; at 0.5 it passes through {5, 7.5}. Results that
 * involve rounding are compared within a tolerance, while points that must be carried over
 * unchanged are compared exactly.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVFoundation/ZVObjectAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVCurveGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "PathTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

void expectPointNear(Point actual, Point expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Builds through the factory that checks straightness, so controls very near the chord come back
// moved to its thirds. Pick clearly bent points when a test needs its controls kept.
Ref<ZVBezierCurve> curve(Point a, Point b, Point c, Point d) {
  return ZVBezierCurve::bezierCurveWithPointFromTanFromTanToTo(a, b, c, d);
}

}  // namespace

TEST(ZVBezierCurve, StraightnessSnapsControlPointsNearTheChord) {
  // 0.03 off the chord (squared 0.0009) snaps to the thirds; 0.04 off stays curved.
  Ref<ZVBezierCurve> near = curve({0, 0}, {2, 0.03}, {7, -0.03}, {9, 0});
  EXPECT_TRUE(near->isStraight());
  EXPECT_EQ(near->tanFrom(), (Point{3, 0}));
  EXPECT_EQ(near->tanTo(), (Point{6, 0}));
  Ref<ZVBezierCurve> off = curve({0, 0}, {2, 0.04}, {7, 0}, {9, 0});
  EXPECT_FALSE(off->isStraight());
  EXPECT_EQ(off->tanFrom(), (Point{2, 0.04}));

  // A curve made without any points must not claim to be straight.
  EXPECT_FALSE(ZVBezierCurve::bezierCurve()->isStraight());
  EXPECT_FALSE(make<ZVBezierCurve>()->isStraight());

  Ref<ZVBezierCurve> line = ZVBezierCurve::bezierCurveWithStraightLineFromTo({0, 0}, {9, 3});
  EXPECT_TRUE(line->isStraight());
  EXPECT_EQ(line->tanFrom(), (Point{3, 1}));
  EXPECT_EQ(line->tanTo(), (Point{6, 2}));
  line->setFrom({-9, -3});  // still on the line, but no check is made
  EXPECT_FALSE(line->isStraight());
  // Setting all four points together does run the check. The controls {3, 1} and {6, 2} lie on the
  // chord from {-9, -3} to {9, 3}, so the flag returns.
  line->setPointFromTanFromTanToTo(line->from(), line->tanFrom(), line->tanTo(), line->to());
  EXPECT_TRUE(line->isStraight());

  // Non-finite points pass through untouched.
  Ref<ZVBezierCurve> nan = curve({0, 0}, {NAN, 0}, {7, 0}, {9, 0});
  EXPECT_FALSE(nan->isStraight());
  EXPECT_TRUE(std::isnan(nan->tanFrom().x));
}

TEST(ZVBezierCurve, EvaluationTangentAndNormal) {
  Ref<ZVBezierCurve> c = curve({0, 0}, {0, 10}, {10, 10}, {10, 0});
  expectPointNear(c->pointForParameter(0.5f), {5, 7.5});
  expectPointNear(pointForParameter(c.get(), 0.25), ZVPointOnCubicBezierCurve({0, 0}, {0, 10}, {10, 10}, {10, 0}, 0.25));
  // At 2 the four weights are -1, 6, -12 and 8, so x is -120 + 80 = -40 and y is 60 - 120 = -60.
  expectPointNear(c->pointForParameter(2), {-40, -60});  // not clamped
  // The tangent leaves out the factor 3 of the true derivative: at 0 it is tanFrom - from = {0,
  // 10}, not {0, 30}. Unlike the point, it clamps its parameter, so -1 answers as 0 and 5 answers
  // as 1.
  expectPointNear(c->tangentForParameter(0), {0, 10});
  expectPointNear(c->tangentForParameter(-1), {0, 10});
  expectPointNear(c->tangentForParameter(5), {0, -10});
  // The normal is the tangent turned by a quarter, {x, y} to {-y, x}, with its length kept: {0,
  // 10} gives {-10, 0}, and {5, 0} at the middle gives {0, 5}.
  expectPointNear(c->normalForParameter(0), {-10, 0});
  expectPointNear(c->normalForParameter(0.5f), {0, 5});
}

TEST(ZVBezierCurve, SplittingCasesAndClamping) {
  Ref<ZVBezierCurve> c = curve({0, 0}, {0, 10}, {10, 10}, {10, 0});
  struct Case {
    double t;
    Point m;
  } cases[] = {{0.5, {5, 7.5}}, {0.25, c->pointForParameter(0.25f)}, {-0.5, {0, 0}}, {2, {10, 0}}};
  for (const Case& k : cases) {
    std::vector<Ref<ZVBezierCurve>> pieces = c->splitAtParameter(k.t);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0]->from(), c->from()) << k.t;
    expectPointNear(pieces[0]->to(), k.m);
    expectPointNear(pieces[1]->from(), k.m);
    EXPECT_EQ(pieces[1]->to(), c->to());
    double t = std::clamp(k.t, 0.0, 1.0);
    // The pieces retrace the curve.
    for (double u : {0.2, 0.7}) {
      // Position u on the first piece is t * u on the whole curve, and on the second it is t + (1
      // - t) * u; with t = 0.25 and u = 0.2 these are 0.05 and 0.4. Both sides round u to float
      // first, so they evaluate the same position.
      expectPointNear(pieces[0]->pointForParameter(float(u)), pointForParameter(c.get(), t * double(float(u))), 1e-5);
      expectPointNear(pieces[1]->pointForParameter(float(u)), pointForParameter(c.get(), t + (1 - t) * double(float(u))),
                      1e-5);
    }
  }
  // Splitting outside [0, 1] gives a zero-length piece, itself straight, and a copy.
  std::vector<Ref<ZVBezierCurve>> before = c->splitAtParameter(-0.5);
  EXPECT_TRUE(before[0]->isStraight());
  EXPECT_EQ(before[1]->tanFrom(), c->tanFrom());
  EXPECT_TRUE(c->splitAtParameter(2)[1]->isStraight());

  Ref<ZVBezierCurve> line = ZVBezierCurve::bezierCurveWithStraightLineFromTo({0, 0}, {9, 0});
  // A part of a straight curve stays straight and has its own thirds: the head ends at {3, 0},
  // which puts its first control at {1, 0}.
  Ref<ZVBezierCurve> head = line->bezierCurveToParameter(1.0 / 3);
  EXPECT_TRUE(head->isStraight());
  expectPointNear(head->to(), {3, 0});
  expectPointNear(head->tanFrom(), {1, 0});
  expectPointNear(line->bezierCurveFromParameter(1.0 / 3)->from(), {3, 0});
  expectPointNear(c->splitAtMidpoint()[0]->to(), {5, 7.5});

  Ref<ZVBezierCurve> other = curve({10, 0}, {10, 10}, {20, 10}, {20, 0});
  // Each point is blended with its counterpart in the other curve. Halfway, from is (0 + 10) / 2 =
  // 5 in x, and tanTo is {(10 + 20) / 2, 10}.
  Ref<ZVBezierCurve> mid = c->intermediateBezierCurveParam(other.get(), 0.5);
  EXPECT_EQ(mid->from(), (Point{5, 0}));
  EXPECT_EQ(mid->tanTo(), (Point{15, 10}));
}

TEST(ZVBezierCurve, BendingMovesTheCurveThroughTheTarget) {
  Ref<ZVBezierCurve> c = curve({0, 0}, {3, 4}, {7, 4}, {10, 0});
  Ref<ZVBezierCurve> bent = c->bezierCurveByBendingParamToPoint(0.3, {4, 8});
  expectPointNear(bent->pointForParameter(0.3f), {4, 8}, 1e-4);
  EXPECT_EQ(c->tanFrom(), (Point{3, 4}));  // the original is unchanged
  // Bending at the ends bends at 0.1 and 0.9.
  Ref<ZVBezierCurve> start = c->bezierCurveByBendingParamToPoint(0, {1, 5});
  // At 0 and 1 the controls have no weight in the cubic, so moving them could not move the curve
  // there; that is why the target is looked for at 0.1, and below at 0.9.
  expectPointNear(start->pointForParameter(0.1f), {1, 5}, 1e-4);
  Ref<ZVBezierCurve> end = c->bezierCurveByBendingParamToPoint(1, {9, 5});
  expectPointNear(end->pointForParameter(0.9f), {9, 5}, 1e-4);
  Ref<ZVBezierCurve> line = ZVBezierCurve::bezierCurveWithStraightLineFromTo({0, 0}, {9, 0});
  // This call changes the receiver itself. Pulling the middle from {4.5, 0} up to {4.5, 3} has to
  // clear the straight flag.
  line->bendParamToPoint(0.5, {4.5, 3});
  EXPECT_FALSE(line->isStraight());
}

TEST(ZVBezierCurve, TransformsAndReversal) {
  Ref<ZVBezierCurve> line = ZVBezierCurve::bezierCurveWithStraightLineFromTo({0, 0}, {9, 3});
  Ref<ZVAffineTransform> shear = ZVAffineTransform::transform();
  shear->shearXBy(2);
  // The shear adds twice y to x, so {9, 3} becomes {15, 3}. An affine map keeps thirds as thirds,
  // which lets the curve remain straight with controls {5, 1} and {10, 2}.
  line->transformUsingAffineTransform(shear.get());
  EXPECT_TRUE(line->isStraight());
  expectPointNear(line->to(), {15, 3});
  expectPointNear(line->tanFrom(), {5, 1});
  expectPointNear(line->tanTo(), {10, 2});

  Ref<ZVBezierCurve> c = curve({0, 0}, {0, 10}, {10, 10}, {10, 0});
  c->scale({2, 0.5});
  EXPECT_EQ(c->tanTo(), (Point{20, 5}));

  // The length is asked for before reversing, and the reversed curve must answer exactly this
  // number, not just one close to it.
  double length = c->arcLength();
  Ref<ZVBezierCurve> reversed = c->bezierCurveByReversingBezierCurve();
  EXPECT_EQ(reversed->from(), c->to());
  EXPECT_EQ(reversed->tanFrom(), c->tanTo());
  EXPECT_EQ(reversed->arcLength(), length);
  expectPointNear(reversed->pointForParameter(0.25f), c->pointForParameter(0.75f));
}

TEST(ZVBezierCurve, CopyCodingPathAndDescription) {
  Ref<ZVBezierCurve> c = curve({1, 2}, {3, 8}, {7, 8}, {9, 2});
  double length = c->arcLength();
  Ref<ZVBezierCurve> copied = c->copyCurve();
  EXPECT_NE(copied.get(), c.get());
  EXPECT_EQ(copied->tanTo(), c->tanTo());
  EXPECT_EQ(copied->arcLength(), length);

  // The deep copy must come back as the same type, with its four points bit for bit equal and, for
  // the line below, with the straight flag intact.
  Ref<ZVBezierCurve> decoded = dynamicCast<ZVBezierCurve>(zvDeepCopy(c.get()));
  ASSERT_TRUE(decoded);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(decoded->points()[i], c->points()[i]);
  Ref<ZVBezierCurve> line = dynamicCast<ZVBezierCurve>(zvDeepCopy(ZVBezierCurve::bezierCurveWithStraightLineFromTo({0, 0}, {3, 0}).get()));
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->isStraight());

  expectElements(*c->bezierPath(), {M(1, 2), C({3, 8}, {7, 8}, {9, 2})});
  // A straight curve becomes a plain line element, so its controls do not appear in the path.
  expectElements(*line->bezierPath(), {M(0, 0), L(3, 0)});

  // Only the tail is compared, which leaves open what the description prints before the brace. The
  // straight form below omits both control points.
  EXPECT_TRUE(c->description().endsWith(
      QStringLiteral(" {\n\tfrom:\t{1, 2}\n\ttanFrom:\t{3, 8}\n\ttanTo:\t{7, 8}\n\tto:\t\t{9, 2}\n}")));
  EXPECT_TRUE(line->description().endsWith(QStringLiteral(" {\n\tfrom:\t{0, 0}\n\tto:\t\t{3, 0}\n}")));
}
