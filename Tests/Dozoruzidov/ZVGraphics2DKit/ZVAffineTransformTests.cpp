/*
 * Pins down composition order, precision and edge cases of a mutable affine transform object, of
 * the free functions that do the same on plain matrices, and of the current-context queries. Most
 * tests build a transform step by step and send known points through it, with numbers chosen so
 * that a wrong order gives a different result. Results of exact arithmetic are compared exactly,
 * while most rotations get a tolerance. The current context is state shared between tests, so a
 * test that pushes one has to pop it again.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Geometry/AffineTransformZVAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGraphicsContextQueries.h"
#include "Platform/Foundation/UnifiedLog.h"
#include "Platform/Graphics/BitmapContext.h"

using namespace vg;

namespace {

// Compares x and y separately with an absolute tolerance; the default absorbs the rounding of
// sines and cosines in double precision.
void expectPointNear(Point actual, Point expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace

TEST(ZVAffineTransform, NewTransformIsTheIdentity) {
  auto t = ZVAffineTransform::transform();
  EXPECT_EQ(t->transformPoint({3, 4}), (Point{3, 4}));
  EXPECT_EQ(t->transformStruct(), AffineTransformIdentity);
  EXPECT_TRUE(t->isMemberOfClass(ZVAffineTransform::staticClass()));
}

TEST(ZVAffineTransform, TranslateScaleAndRotateApplyBeforeTheExistingTransform) {
  auto t = ZVAffineTransform::transform();
  t->translateXByYBy(10, 0);
  // The step added last reaches the point first: 1 * 2 + 10 = 12.
  t->scaleBy(2);
  EXPECT_EQ(t->transformPoint({1, 0}), (Point{12, 0}));

  auto u = ZVAffineTransform::transform();
  u->scaleBy(2);
  // Same steps in the other order: (1 + 10) * 2 = 22.
  u->translateXByYBy(10, 0);
  EXPECT_EQ(u->transformPoint({1, 0}), (Point{22, 0}));

  auto r = ZVAffineTransform::transform();
  r->translateXByYBy(5, 0);
  r->rotateByDegrees(90);
  // The rotation takes (1, 0) to (0, 1), then the earlier translation adds 5 to x.
  expectPointNear(r->transformPoint({1, 0}), {5, 1});
  auto s = ZVAffineTransform::transform();
  s->scaleXByYBy(2, 3);
  EXPECT_EQ(s->transformPoint({1, 1}), (Point{2, 3}));
  EXPECT_EQ(s->transformSize({1, 1}), (Size{2, 3}));
}

TEST(ZVAffineTransform, ShearAppliesAfterTheExistingTransform) {
  auto t = ZVAffineTransform::transform();
  t->translateXByYBy(0, 5);
  // Unlike the steps above, the shear sees the already translated point: (0, 5) becomes (0 + 1 *
  // 5, 5). Applied first, it would leave the origin alone and give (0, 5).
  t->shearXBy(1);
  EXPECT_EQ(t->transformPoint({0, 0}), (Point{5, 5}));
}

TEST(ZVAffineTransform, AppendAndPrependOrder) {
  auto translate = ZVAffineTransform::transform();
  translate->translateXByYBy(10, 0);
  auto scale = ZVAffineTransform::transform();
  scale->scaleBy(2);

  // Works on a copy so that the shared translation is unchanged for the cases below; the cast
  // restores the concrete type.
  auto appended = dynamicCast<ZVAffineTransform>(translate->copy());
  // Appending puts the scale after the translation: (1 + 10) * 2 = 22.
  appended->appendTransform(scale.get());
  EXPECT_EQ(appended->transformPoint({1, 0}), (Point{22, 0}));

  auto prepended = dynamicCast<ZVAffineTransform>(translate->copy());
  // Prepending puts the scale before the translation: 1 * 2 + 10 = 12.
  prepended->prependTransform(scale.get());
  EXPECT_EQ(prepended->transformPoint({1, 0}), (Point{12, 0}));

  // A missing transform composes as the all-zero matrix.
  auto zeroed = dynamicCast<ZVAffineTransform>(translate->copy());
  zeroed->appendTransform(nullptr);
  EXPECT_EQ(zeroed->transformPoint({7, 8}), (Point{0, 0}));
  // The same rule holds on construction: null gives the zero matrix, not the identity.
  EXPECT_EQ(ZVAffineTransform::createWithTransform(nullptr)->transformStruct(), (AffineTransform{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ZVAffineTransform::createWithTransform(translate.get())->transformStruct(), translate->transformStruct());
}

TEST(ZVAffineTransform, InvertLeavesSingularMatricesAlone) {
  auto t = ZVAffineTransform::transformToRotateByDegreesAroundPoint(30, {4, -2});
  // Uneven scaling on top of a rotation about a point fills all six matrix fields, so the round
  // trip tests the whole inverse.
  t->scaleXByYBy(2, 0.5);
  Point p = t->transformPoint({3, 7});
  t->invert();
  expectPointNear(t->transformPoint(p), {3, 7});

  auto singular = ZVAffineTransform::transform();
  // A zero x scale makes the determinant 0, so there is no inverse and invert has to keep the
  // matrix as it was.
  singular->scaleXByYBy(0, 1);
  AffineTransform before = singular->transformStruct();
  singular->invert();
  EXPECT_EQ(singular->transformStruct(), before);
}

TEST(ZVAffineTransform, ConstructorsAroundPointsAndBetweenRects) {
  // The point is 10 to the right of the centre; a quarter turn puts it 10 above, at (10, 20).
  expectPointNear(ZVAffineTransform::transformToRotateByDegreesAroundPoint(90, {10, 10})->transformPoint({20, 10}),
                  {10, 20});
  // The offset (1, 1) from the centre grows to (2, 3), giving (12, 13).
  expectPointNear(ZVAffineTransform::transformToScaleXByYByAroundPoint(2, 3, {10, 10})->transformPoint({11, 11}),
                  {12, 13});
  // The scale is 20 / 10 = 2 in x and 20 / 20 = 1 in y, so the far corner goes to (100 + 20, 100 +
  // 20) and the centre to (110, 110).
  auto fromTo = ZVAffineTransform::transformFromRectToRect(makeRect(0, 0, 10, 20), makeRect(100, 100, 20, 20));
  expectPointNear(fromTo->transformPoint({10, 20}), {120, 120});
  expectPointNear(fromTo->transformPoint({5, 10}), {110, 110});
  expectPointNear(fromTo->transformPoint({0, 0}), {100, 100});
}

TEST(ZVAffineTransform, TransformRectUsesEdgeMidpointsInSinglePrecision) {
  auto rotation = ZVAffineTransform::transformToRotateByDegreesAroundPoint(45, {5, 5});
  Rect r = rotation->transformRect(makeRect(0, 0, 10, 10));
  // The edge midpoints lie 5 from the centre, and after the turn about 3.54 from it along both
  // axes. The resulting box is about 7.07 wide, smaller than the 14.14 that the turned corners
  // span.
  const double half = 5 * std::sqrt(0.5);
  EXPECT_NEAR(r.origin.x, 5 - half, 1e-6);
  EXPECT_NEAR(r.origin.y, 5 - half, 1e-6);
  EXPECT_NEAR(r.size.width, 2 * half, 1e-6);
  // A value that survives the trip through float unchanged was already rounded to single
  // precision.
  EXPECT_EQ(float(r.origin.x), r.origin.x);
  EXPECT_EQ(float(r.size.width), r.size.width);

  // Even the identity rounds: 0.1 comes back as the float nearest to it.
  Rect exact = ZVAffineTransform::transform()->transformRect(makeRect(0.1, 0, 1, 1));
  EXPECT_EQ(exact.origin.x, 0.10000000149011612);

  auto flip = ZVAffineTransform::transform();
  flip->scaleXByYBy(1, -1);
  // The y range 2 to 8 turns into -8 to -2; the origin moves to the lower edge and the height
  // stays positive.
  Rect flipped = flip->transformRect(makeRect(0, 2, 4, 6));
  EXPECT_EQ(flipped, makeRect(0, -8, 4, 6));
}

TEST(ZVAffineTransform, RotatedBoundsUseTheCorners) {
  Rect box = ZVBoundsOfRotatedRect(45, makeRect(0, 0, 10, 10));
  // Half the diagonal, about 7.07: the turned corners reach that far from the centre, so this box
  // holds the whole rotated square.
  const double half = 5 * std::sqrt(2.0);
  EXPECT_NEAR(box.origin.x, 5 - half, 1e-9);
  EXPECT_NEAR(box.origin.y, 5 - half, 1e-9);
  EXPECT_NEAR(box.size.width, 2 * half, 1e-9);
  EXPECT_NEAR(box.size.height, 2 * half, 1e-9);
  // A quarter turn about the origin maps (x, y) to (-y, x): x 1 to 5 and y 0 to 2 become x -2 to 0
  // and y 1 to 5.
  Rect quarter = ZVBoundsOfRotatedRectAroundPoint(90, {0, 0}, makeRect(1, 0, 4, 2));
  EXPECT_NEAR(quarter.origin.x, -2, 1e-9);
  EXPECT_NEAR(quarter.origin.y, 1, 1e-9);
  EXPECT_NEAR(quarter.size.width, 2, 1e-9);
  EXPECT_NEAR(quarter.size.height, 4, 1e-9);
}

TEST(ZVAffineTransform, CopyAndEquality) {
  auto t = ZVAffineTransform::transformToRotateByDegreesAroundPoint(33, {1, 2});
  auto copy = dynamicCast<ZVAffineTransform>(t->copy());
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), t.get());
  EXPECT_TRUE(copy->isEqual(t.get()));
  // Equal objects must hash alike, or lookups in hashed collections would miss them.
  EXPECT_EQ(copy->hash(), t->hash());
  copy->translateXByYBy(1, 0);
  EXPECT_FALSE(copy->isEqual(t.get()));
  EXPECT_FALSE(t->isEqual(nullptr));
}

TEST(ZVAffineTransform, DumpWritesFourLines) {
  std::vector<QString> lines;
  UnifiedLog::setCaptureSink([&](const LogEntry& e) { lines.push_back(e.text); });
  auto t = ZVAffineTransform::transform();
  t->translateXByYBy(3, -4);
  t->dump();
  // The sink refers to the local vector, so it is taken off before the assertion below can leave
  // the test early.
  UnifiedLog::setCaptureSink(nullptr);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "transform dump:");
  EXPECT_EQ(lines[1], "m11: 1.000000 m12: 0.000000");
  EXPECT_EQ(lines[2], "m21: 0.000000 m22: 1.000000");
  EXPECT_EQ(lines[3], "tX: 3.000000 tY: -4.000000");
}

TEST(ZVAffineTransform, TransformBezierPathLeavesTheArgumentAlone) {
  auto path = ZVBezierPath::bezierPath();
  path->moveToPoint({1, 2});
  // The end point is passed first here, but reading the element back gives the two control points
  // first and the end point last.
  path->curveToPointControlPoint1ControlPoint2({7, 8}, {3, 4}, {5, 6});
  path->closePath();
  auto t = ZVAffineTransform::transform();
  t->translateXByYBy(10, 20);
  auto moved = t->transformBezierPath(path.get());
  ASSERT_TRUE(moved);
  ASSERT_EQ(moved->elementCount(), 3);
  Point p[3];
  EXPECT_EQ(moved->elementAtIndexAssociatedPoints(1, p), uint64_t(ZVCurveToBezierPathElement));
  // First control point: (3 + 10, 4 + 20). The end point in slot 2 moves in the same way, from (7,
  // 8) to (17, 28).
  EXPECT_EQ(p[0], (Point{13, 24}));
  EXPECT_EQ(p[2], (Point{17, 28}));
  // Reads the source path again to show that the move was made on a separate path.
  path->elementAtIndexAssociatedPoints(1, p);
  EXPECT_EQ(p[0], (Point{3, 4}));
  EXPECT_FALSE(t->transformBezierPath(nullptr));
}

TEST(ZVAffineTransform, ConcatAppliesToTheCurrentContextOnly) {
  auto t = ZVAffineTransform::transform();
  t->translateXByYBy(5, 6);
  t->concat();  // no current context: nothing happens
  auto context = BitmapContext::create(8, 8);
  ASSERT_TRUE(context);
  GraphicsContext::pushCurrent(context.get());
  t->concat();
  GraphicsContext::popCurrent();
  // The matrix equals the transform itself, so the earlier call without a context left nothing
  // behind to be applied here.
  EXPECT_EQ(context->getCTM(), t->transformStruct());
}

TEST(ZVGraphicsContextQueries, CurrentContextOfTheThread) {
  // Relies on every earlier test on this thread having popped what it pushed.
  EXPECT_EQ(ZVGetCurrentGraphicsContext(), nullptr);
  EXPECT_FALSE(ZVCurrentContextIsDrawingToScreen());
  auto context = BitmapContext::create(4, 4);
  GraphicsContext::pushCurrent(context.get());
  EXPECT_EQ(ZVGetCurrentGraphicsContext(), context.get());
  // A bitmap context is current, yet it does not count as drawing to the screen.
  EXPECT_FALSE(ZVCurrentContextIsDrawingToScreen());
  GraphicsContext::popCurrent();
  EXPECT_EQ(ZVGetCurrentGraphicsContext(), nullptr);
}

TEST(AffineTransformZVAdditions, ConstructorsMatchTheObject) {
  const Point p{10, 10};
  EXPECT_EQ(transformToScaleXByYByAroundPoint(2, 3, p),
            ZVAffineTransform::transformToScaleXByYByAroundPoint(2, 3, p)->transformStruct());
  EXPECT_EQ(transformToRotateByDegreesAroundPoint(90, p),
            ZVAffineTransform::transformToRotateByDegreesAroundPoint(90, p)->transformStruct());
  // Between rects the twin maps origin to origin: the same map for positive sizes.
  const Rect r = makeRect(0, 0, 10, 20), s = makeRect(100, 100, 20, 20);
  AffineTransform twin = transformFromRectToRect(r, s);
  auto object = ZVAffineTransform::transformFromRectToRect(r, s);
  // Far corner, centre and origin together fix both scale and offset.
  for (Point q : {Point{10, 20}, Point{5, 10}, Point{0, 0}})
    expectPointNear(PointApplyAffineTransform(q, twin), object->transformPoint(q));
  // With a negative size the two differ: the twin keeps the origins together.
  const Rect flipped = makeRect(10, 0, -10, 20);
  expectPointNear(PointApplyAffineTransform({10, 0}, transformFromRectToRect(flipped, s)), {100, 100});
}

TEST(AffineTransformZVAdditions, TransformRectReadsTheRawFields) {
  AffineTransform rotation = transformToRotateByDegreesAroundPoint(45, {5, 5});
  Rect r = transformRect(rotation, makeRect(0, 0, 10, 10));
  // As with the object, the box comes from edge midpoints: about 7.07 wide, not 14.14.
  EXPECT_NEAR(r.origin.x, 5 - 5 * std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(r.size.width, 10 * std::sqrt(0.5), 1e-6);
  EXPECT_EQ(transformRect(AffineTransformIdentity, makeRect(0.1, 0, 1, 1)).origin.x, 0.10000000149011612);
  // An origin of 10 with width -10 covers x 0 to 10, and the result describes that span with a
  // positive width.
  EXPECT_EQ(transformRect(AffineTransformIdentity, makeRect(10, 0, -10, 5)), makeRect(0, 0, 10, 5));
  dump(rotation);  // logged at DEBUG only
}
