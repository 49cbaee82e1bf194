/*
 * Projects 3D points onto a page and page points back through two matrices built from the stored
 * camera state. Both are rebuilt for each point, so a changed setting takes effect at the next
 * call without any refresh. The constructor resets the camera, and line width and opacity are
 * shared by all grids.
 */
#include "Dozoruzidov/ZVGraphics3DKit/Perspective/ZVPerspectiveGrid.h"

#include <atomic>
#include <cmath>
#include <numbers>

#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

namespace vg {

VG_DEFINE_CLASS(ZVPerspectiveGrid)

namespace {
std::atomic<double> gridLineWidth{1};
std::atomic<double> gridOpacity{1};
// Spans -1 to 1 on both axes, so the placement on the page comes from projectionToPage() and not
// from the viewport.
const ZV3DViewport PageViewport{-1, -1, 2, 2};
}  // namespace

ZVPerspectiveGrid::ZVPerspectiveGrid() { resetCamera(); }
ZVPerspectiveGrid::~ZVPerspectiveGrid() = default;

Ref<ZVPerspectiveGrid> ZVPerspectiveGrid::create() { return make<ZVPerspectiveGrid>(); }

double ZVPerspectiveGrid::lineWidth() { return gridLineWidth; }
void ZVPerspectiveGrid::setLineWidth(double width) { gridLineWidth = width; }
double ZVPerspectiveGrid::opacity() { return gridOpacity; }
void ZVPerspectiveGrid::setOpacity(double opacity) { gridOpacity = opacity; }
void ZVPerspectiveGrid::drawWithTransformProjection(const _ZV3DMatrix4&, const _ZV3DMatrix4&) const {}

_ZV3DMatrix4 ZVPerspectiveGrid::perspectiveMatrix(float fovDegrees) {
  // The cotangent of half the angle: 90 degrees gives 1, and 53 degrees about 2.006. The depth
  // terms put the near plane at 0.1 with no far limit.
  float s = 1 / std::tan(fovDegrees * std::numbers::pi_v<float> / 180 / 2);
  return ZV3DMatrix4MakeColumns({s, 0, 0, 0, 0, s, 0, 0, 0, 0, -1, -1, 0, 0, -0.2f, 0});
}

_ZV3DMatrix4 ZVPerspectiveGrid::isometricMatrix() {
  // Depths from 0.1 to 1000 in front of the camera map to -1 to 1. The last row leaves w at 1, so
  // distance does not shrink anything.
  return ZV3DMatrix4MakeColumns({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.0020002f, 0, 0, 0, -1.0002f, 1});
}

void ZVPerspectiveGrid::resetCamera() {
  m_panX = m_panY = 0;
  m_fov = 53;
  m_projection = perspectiveMatrix(m_fov);
  // Flips y and z, then moves the origin to (0, 0.5, -1), one unit in front of the camera.
  m_viewTransform = ZV3DMatrix4MakeColumns({1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0.5f, -1, 1});
  m_modelTransform = m_rotation = m_postRotation = m_translation = m_scale = ZV3DMatrix4Identity;
  m_rotationX = m_rotationY = m_rotationZ = 0;
}

_ZV3DMatrix4 ZVPerspectiveGrid::transformToPage() const {
  // The order of the factors matters, since rotations, scales and translations do not commute.
  _ZV3DMatrix4 m = ZV3DMatrix4Multiply(m_scale, m_translation);
  m = ZV3DMatrix4Multiply(m, m_rotation);
  m = ZV3DMatrix4Multiply(m, ZV3DMatrix4MakeXRotation(m_rotationX));
  m = ZV3DMatrix4Multiply(m, ZV3DMatrix4MakeYRotation(m_rotationY));
  m = ZV3DMatrix4Multiply(m, ZV3DMatrix4MakeZRotation(m_rotationZ));
  m = ZV3DMatrix4Multiply(m, m_modelTransform);
  m = ZV3DMatrix4Multiply(m, m_viewTransform);
  return ZV3DMatrix4Multiply(m, m_postRotation);
}

_ZV3DMatrix4 ZVPerspectiveGrid::projectionToPage() {
  m_projection = m_isometric ? isometricMatrix() : perspectiveMatrix(m_fov);
  Rect fitted = ZVFitRectInRect(makeRect(0, 0, m_pageFrame.size.width, m_pageFrame.size.height), m_frame, true);
  // Half the fitted width scales both axes, which keeps them in proportion: a fitted width of 400
  // gives 200.
  float s = float(fitted.size.width / 2);
  _ZV3DMatrix4 m = ZV3DMatrix4MakeTranslation(m_panX, m_panY, 0);
  m = ZV3DMatrix4Multiply(m, ZV3DMatrix4MakeTranslation(float(m_frame.origin.x), float(m_frame.origin.y), 0));
  m = ZV3DMatrix4Multiply(
      m, ZV3DMatrix4MakeTranslation(float(m_frame.size.width / 2), float(m_frame.size.height / 2), 0));
  m = ZV3DMatrix4Multiply(m, ZV3DMatrix4MakeScale(s, s, 1));
  return ZV3DMatrix4Multiply(m, m_projection);
}

Point ZVPerspectiveGrid::project3DPointOnPage(_ZV3DVector3 point) {
  _ZV3DVector3 p = ZV3DMathProject(PageViewport, point, transformToPage(), projectionToPage());
  return {p.x, p.y};
}

_ZV3DVector3 ZVPerspectiveGrid::unprojectPointFromPageSuccess(Point pagePoint, bool* success) {
  // A page point has no depth, so 0 is used and the answer is one point on its line of sight.
  return ZV3DMathUnproject(PageViewport, {float(pagePoint.x), float(pagePoint.y), 0}, transformToPage(),
                           projectionToPage(), success);
}

}  // namespace vg
