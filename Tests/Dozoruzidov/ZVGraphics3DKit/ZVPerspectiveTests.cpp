/*
 * Checks the geometry that carries points between a flat page and a perspective view. Four matched
 * corners give a homography for points and paths, while three vanishing points, set directly or
 * found from hint lines, give a camera once calibrate() has run. The 4x4 matrix helpers and the
 * page grid then project points into a window and back again. Input without a solution is expected
 * to be reported by a flag or a false answer, together with a neutral result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics3DKit/Perspective/ZVCameraCalibration.h"
#include "Dozoruzidov/ZVGraphics3DKit/Perspective/ZVPerspectiveGrid.h"
#include "Dozoruzidov/ZVGraphics3DKit/Perspective/ZVProjectiveTransform.h"

using namespace vg;

namespace {

// Corner i of the source is paired with corner i of the target, so both arrays must run round
// their shapes in the same order.
const std::array<Point, 4> UnitSquare{Point{0, 0}, Point{1, 0}, Point{1, 1}, Point{0, 1}};
// The angle that sees a width of 1 from a distance of 1, in degrees.
const double OnePointFov = 2 * std::atan(0.5) * 180 / M_PI;  // 53.13

}  // namespace

TEST(ZVProjectiveTransform, MapsCornersExactlyAndPointsThroughTheHomography) {
  auto identity = ZVProjectiveTransform::projectiveTransformFromCornersToCorners(UnitSquare, UnitSquare);
  ASSERT_TRUE(identity->isValid());
  Point p = identity->mapSourcePoint({0.25, 0.75});
  EXPECT_NEAR(p.x, 0.25, 1e-12);
  EXPECT_NEAR(p.y, 0.75, 1e-12);

  // The bottom edge is 100 wide and the top edge 50, as a square looks when it tilts away.
  std::array<Point, 4> trapezoid{Point{0, 0}, Point{100, 0}, Point{75, 50}, Point{25, 50}};
  auto t = ZVProjectiveTransform::projectiveTransformFromCornersToCorners(UnitSquare, trapezoid);
  ASSERT_TRUE(t->isValid());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t->mapSourcePoint(UnitSquare[size_t(i)]), trapezoid[size_t(i)]);
  // The square's centre goes to the crossing of the trapezoid's diagonals, not its average.
  Point centre = t->mapSourcePoint({0.5, 0.5});
  // The diagonals y = 2x/3 and y = 2(100 − x)/3 cross at x = 50, y = 33.3; the average of the
  // corners would give y = 25.
  EXPECT_NEAR(centre.x, 50, 1e-9);
  EXPECT_NEAR(centre.y, 100.0 / 3, 1e-9);

  Ref<ZVBezierPath> path = ZVBezierPath::bezierPath();
  path->moveToPoint({0, 0});
  // The end point comes first in the call but is stored last: points[0] is the first control point
  // and points[2] the end. Each is mapped by itself, so the curve stays a single element.
  path->curveToPointControlPoint1ControlPoint2({1, 1}, {1, 0}, {0.5, 0.5});
  path->closePath();
  Ref<ZVBezierPath> mapped = t->mapBezierPath(path);
  ASSERT_EQ(mapped->elementCount(), 3);
  EXPECT_EQ(mapped->elements()[1].points[0], (Point{100, 0}));
  EXPECT_EQ(mapped->elements()[1].points[2], (Point{75, 50}));
  EXPECT_EQ(mapped->elementAtIndex(2), uint64_t(ZVClosePathBezierPathElement));
}

TEST(ZVProjectiveTransform, SingularCornersLeavePointsAndPathsUnchanged) {
  // Four equal source corners span no area, so no homography can be solved from them.
  std::array<Point, 4> collapsed{Point{1, 1}, Point{1, 1}, Point{1, 1}, Point{1, 1}};
  auto t = ZVProjectiveTransform::projectiveTransformFromCornersToCorners(collapsed, UnitSquare);
  EXPECT_FALSE(t->isValid());
  EXPECT_EQ(t->mapSourcePoint({3, 4}), (Point{3, 4}));
  Ref<ZVBezierPath> path = ZVBezierPath::bezierPathWithRect(makeRect(0, 0, 2, 2));
  // The very same path object comes back, not a copy, so a caller that edits the result also edits
  // its input.
  EXPECT_EQ(t->mapBezierPath(path).get(), path.get());
}

TEST(ZVCameraCalibration, OnePointCaseTakesTheNearVanishingPointAsCentre) {
  Ref<ZVCameraCalibration> c = ZVCameraCalibration::create(makeRect(0, 0, 1000, 800));
  c->setVanishingPointForAxis({-200000, 0}, 0);
  c->setVanishingPointForAxis({200000, 0}, 1);
  c->setVanishingPointForAxis({510, 390}, 2);
  // The frame's middle is (500, 400), so the camera centre (510, 390) gives the translation (10,
  // −10). The two vanishing points 200000 away count as parallel directions and cannot fix a focal
  // length; the field of view is then the one for a focal length of one frame width.
  ASSERT_TRUE(c->calibrate());
  EXPECT_NEAR(c->fov(), OnePointFov, 1e-4);
  EXPECT_NEAR(c->fov(), 53.13, 0.01);
  EXPECT_EQ(c->cameraCenter(), (Point{510, 390}));
  EXPECT_NEAR(c->translation().x, 10, 1e-9);
  EXPECT_NEAR(c->translation().y, -10, 1e-9);
}

TEST(ZVCameraCalibration, GeneralCaseClampsTheFieldOfView) {
  // Orthocentre (500, 600); relative Fu = (−6, 0), Fv = (6, 0), P = (0, 0.1): f ≈ 6,
  // 2·atan(0.5 / f) ≈ 9.5 degrees, clamped to 10.
  Ref<ZVCameraCalibration> c = ZVCameraCalibration::create(makeRect(0, 0, 1000, 1000));
  // Relative points are measured from the frame's middle and divided by its width: (−5500 − 500) /
  // 1000 = −6. The focal length is then sqrt(6·6 − 0.1·0.1), just under 6.
  c->setVanishingPointForAxis({-5500, 500}, 0);
  c->setVanishingPointForAxis({6500, 500}, 1);
  c->setVanishingPointForAxis({500, 360500}, 2);
  ASSERT_TRUE(c->calibrate());
  EXPECT_FLOAT_EQ(c->fov(), 10);
  EXPECT_NEAR(c->cameraCenter().x, 500, 1e-6);
  EXPECT_NEAR(c->cameraCenter().y, 600, 1e-6);
  for (float angle : c->rotation()) EXPECT_TRUE(std::isfinite(angle));
  EXPECT_GE(c->rotation()[2], -M_PI / 2 - 1e-6);
  EXPECT_LE(c->rotation()[2], M_PI / 2 + 1e-6);
}

TEST(ZVCameraCalibration, VanishingPointsFromHintLines) {
  Ref<ZVCameraCalibration> c = ZVCameraCalibration::create(makeRect(0, 0, 1000, 1000));
  // Axis 0: two parallel lines; axes 1 and 2 meet at (500, −1000) and (2000, 2000).
  c->addAxisHintForAxisFromTo(0, {0, 0}, {3, 4});
  c->addAxisHintForAxisFromTo(0, {10, 0}, {13, 4});
  c->addAxisHintForAxisFromTo(1, {400, 0}, {450, -500});
  c->addAxisHintForAxisFromTo(1, {600, 0}, {550, -500});
  c->addAxisHintForAxisFromTo(2, {0, 2000}, {1000, 2000});
  c->addAxisHintForAxisFromTo(2, {2000, 0}, {2000, 1000});
  // The answer is not checked, because this test is about the vanishing points that calibrate()
  // derives from the hints before it looks for a camera.
  c->calibrate();
  EXPECT_NEAR(c->vanishingPointForAxis(0).x, 600000, 1e-3);
  EXPECT_NEAR(c->vanishingPointForAxis(0).y, 800000, 1e-3);
  EXPECT_NEAR(c->vanishingPointForAxis(1).x, 500, 1e-3);
  EXPECT_NEAR(c->vanishingPointForAxis(1).y, -1000, 1e-3);
  EXPECT_NEAR(c->vanishingPointForAxis(2).x, 2000, 1e-3);
  EXPECT_NEAR(c->vanishingPointForAxis(2).y, 2000, 1e-3);
}

TEST(ZVCameraCalibration, FailuresAnswerNoAndKeepResults) {
  Ref<ZVCameraCalibration> c = ZVCameraCalibration::create(makeRect(0, 0, 1000, 1000));
  // One hint line on an axis is not enough to find its vanishing point.
  c->addAxisHintForAxisFromTo(0, {0, 0}, {1, 1});
  c->addAxisHintForAxisFromTo(0, {0, 5}, {1, 7});
  c->addAxisHintForAxisFromTo(1, {0, 0}, {1, -1});
  EXPECT_FALSE(c->calibrate());

  // Collinear vanishing points have no orthocentre.
  Ref<ZVCameraCalibration> d = ZVCameraCalibration::create(makeRect(0, 0, 1000, 1000));
  // All three lie on y = x, so the altitudes of their flat triangle are parallel and never cross.
  d->setVanishingPointForAxis({0, 0}, 0);
  d->setVanishingPointForAxis({100, 100}, 1);
  d->setVanishingPointForAxis({300, 300}, 2);
  EXPECT_FALSE(d->calibrate());
  EXPECT_EQ(d->cameraCenter(), (Point{0, 0}));
  EXPECT_EQ(d->fov(), 0);

  // A forced axis outside 0 to 2 cannot be assigned.
  Ref<ZVCameraCalibration> e = ZVCameraCalibration::create(makeRect(0, 0, 1000, 800));
  e->setVanishingPointForAxis({-200000, 0}, 0);
  e->setVanishingPointForAxis({200000, 0}, 1);
  e->setVanishingPointForAxis({510, 390}, 2);
  e->useAxisUAxisVAxisW(0, 1, 7);
  EXPECT_FALSE(e->calibrate());
  // The failed attempt leaves the vanishing points in place, so correcting the axes is enough to
  // try again on the same object.
  e->useAxisUAxisVAxisW(0, 1, 2);
  EXPECT_TRUE(e->calibrate());
}

TEST(ZV3DMath, InvertProjectAndUnproject) {
  _ZV3DMatrix4 m = ZV3DMatrix4Multiply(ZV3DMatrix4MakeTranslation(1, 2, 3), ZV3DMatrix4MakeXRotation(0.3f));
  m = ZV3DMatrix4Multiply(m, ZV3DMatrix4MakeScale(2, 3, 4));
  bool ok = false;
  // A matrix times its own inverse must give the identity, whatever order translation, rotation
  // and scale were combined in.
  _ZV3DMatrix4 product = ZV3DMatrix4Multiply(m, ZV3DMatrix4Invert(m, &ok));
  ASSERT_TRUE(ok);
  for (size_t i = 0; i < 16; ++i) EXPECT_NEAR(product.m[i], ZV3DMatrix4Identity.m[i], 1e-5) << i;

  // A scale of 0 on y flattens space, which makes the determinant 0.
  _ZV3DMatrix4 singular = ZV3DMatrix4MakeScale(1, 0, 1);
  _ZV3DMatrix4 inverse = ZV3DMatrix4Invert(singular, &ok);
  EXPECT_FALSE(ok);
  // The fallback is a usable matrix, so only the flag tells a caller that the inversion failed.
  EXPECT_EQ(inverse.m, ZV3DMatrix4Identity.m);
  _ZV3DVector3 none = ZV3DMathUnproject({0, 0, 10, 10}, {1, 1, 0}, singular, ZV3DMatrix4Identity, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(none.x, 0);

  ZV3DViewport viewport{0, 0, 640, 480};
  _ZV3DMatrix4 projection = ZVPerspectiveGrid::perspectiveMatrix(60);
  _ZV3DVector3 window = ZV3DMathProject(viewport, {0.5f, -0.25f, -3}, m, projection);
  _ZV3DVector3 back = ZV3DMathUnproject(viewport, window, m, projection, &ok);
  ASSERT_TRUE(ok);
  EXPECT_NEAR(back.x, 0.5, 1e-3);
  EXPECT_NEAR(back.y, -0.25, 1e-3);
  // Depth is not linear after a perspective division, so z is allowed ten times the error of x and
  // y.
  EXPECT_NEAR(back.z, -3, 1e-2);
  // A point in the camera's plane has no projection.
  _ZV3DVector3 atCamera = ZV3DMathProject(viewport, {1, 1, 0}, ZV3DMatrix4Identity, projection);
  // At z = 0 the perspective divisor is 0; infinity marks the result in all three coordinates.
  EXPECT_TRUE(std::isinf(atCamera.x) && std::isinf(atCamera.y) && std::isinf(atCamera.z));
}

TEST(ZVPerspectiveGrid, ProjectsOntoThePageAndBack) {
  Ref<ZVPerspectiveGrid> grid = ZVPerspectiveGrid::create();
  EXPECT_EQ(grid->fov(), 53);
  grid->setPageFrame(makeRect(0, 0, 100, 100));
  grid->setFrame(makeRect(0, 0, 200, 200));
  // The origin sits at (0, 0.5, −1) in view space; the fitted page is 200 wide.
  float s = 1 / std::tan(53 * float(M_PI) / 180 / 2);
  // With half the fitted page being 100 units, y is 100 + 100 · 0.5 · s / 1. At 53 degrees s is
  // about 2.006, which puts the point near 200.3.
  Point p = grid->project3DPointOnPage({0, 0, 0});
  EXPECT_NEAR(p.x, 100, 1e-3);
  EXPECT_NEAR(p.y, 100 + 50 * s, 1e-3);
  bool ok = false;
  // A page point stands for a whole ray in space, so the result need not be the origin again. What
  // must hold is that it projects back to the same page point.
  _ZV3DVector3 onRay = grid->unprojectPointFromPageSuccess(p, &ok);
  ASSERT_TRUE(ok);
  Point again = grid->project3DPointOnPage(onRay);
  EXPECT_NEAR(again.x, p.x, 1e-2);
  EXPECT_NEAR(again.y, p.y, 1e-2);

  grid->setPanX(7);
  EXPECT_NEAR(grid->project3DPointOnPage({0, 0, 0}).x, 107, 1e-3);
  grid->setIsometric(true);
  // The flag is set first and projectionToPage() runs before projection() is read; the comparison
  // is exact, with no tolerance.
  grid->projectionToPage();
  EXPECT_EQ(grid->projection().m, ZVPerspectiveGrid::isometricMatrix().m);
}
