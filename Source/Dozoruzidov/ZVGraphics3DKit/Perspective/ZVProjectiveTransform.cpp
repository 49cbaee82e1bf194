/*
 * Finds the eight coefficients of a plane mapping from four corner pairs, then applies them to
 * single points or to every point of a path. Initialising solves the equations once and records
 * whether that worked; the mapping methods check that flag and hand their input back when it is
 * false.
 */
#include "Dozoruzidov/ZVGraphics3DKit/Perspective/ZVProjectiveTransform.h"

#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVCurveSolvers.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

VG_DEFINE_CLASS(ZVProjectiveTransform)

ZVProjectiveTransform::ZVProjectiveTransform() = default;
ZVProjectiveTransform::~ZVProjectiveTransform() = default;

Ref<ZVProjectiveTransform> ZVProjectiveTransform::projectiveTransformFromCornersToCorners(
    const std::array<Point, 4>& source, const std::array<Point, 4>& dest) {
  return make<ZVProjectiveTransform>()->initWithTransformFromCornersToCorners(source, dest);
}

Ref<ZVProjectiveTransform> ZVProjectiveTransform::initWithTransformFromCornersToCorners(
    const std::array<Point, 4>& source, const std::array<Point, 4>& dest) {
  m_sourcePoints = source;
  m_destPoints = dest;
  m_isValid = computeCoefficients();
  return Ref<ZVProjectiveTransform>(this);
}

bool ZVProjectiveTransform::computeCoefficients() {
  double matrix[8][8] = {};
  double* rows[8];
  double values[8];
  for (int i = 0; i < 4; ++i) {
    double x = m_sourcePoints[size_t(i)].x, y = m_sourcePoints[size_t(i)].y;
    double X = m_destPoints[size_t(i)].x, Y = m_destPoints[size_t(i)].y;
    // Multiplying X = (ax + by + c) / (gx + hy + 1) by its denominator makes it linear in the
    // unknowns, hence the products with X. Each corner yields one such row for X and one for Y,
    // eight in all for eight unknowns.
    double first[8] = {x, y, 1, 0, 0, 0, -x * X, -y * X};
    double second[8] = {0, 0, 0, x, y, 1, -x * Y, -y * Y};
    for (int k = 0; k < 8; ++k) {
      matrix[2 * i][k] = first[k];
      matrix[2 * i + 1][k] = second[k];
    }
    values[2 * i] = X;
    values[2 * i + 1] = Y;
  }
  for (int i = 0; i < 8; ++i) rows[i] = matrix[i];
  if (!ZVGaussJordanSolver(rows, values, 8)) return false;
  // The solver leaves its solution in values. Nearly degenerate corners can overflow there, so
  // m_vc is written only once all eight are finite.
  for (int k = 0; k < 8; ++k)
    if (!std::isfinite(values[k])) return false;
  for (int k = 0; k < 8; ++k) m_vc[size_t(k)] = values[k];
  return true;
}

Point ZVProjectiveTransform::sourcePointAtIndex(int index) const {
  return index >= 0 && index < 4 ? m_sourcePoints[size_t(index)] : Point{};
}

Point ZVProjectiveTransform::destPointAtIndex(int index) const {
  return index >= 0 && index < 4 ? m_destPoints[size_t(index)] : Point{};
}

Point ZVProjectiveTransform::mapSourcePoint(Point p) const {
  if (!m_isValid) return p;
  // A source corner answers its destination exactly, without the rounding of the division below.
  for (size_t i = 0; i < 4; ++i)
    if (p == m_sourcePoints[i]) return m_destPoints[i];
  const auto& c = m_vc;
  double w = c[6] * p.x + c[7] * p.y + 1;
  // The point lies on the line that maps to infinity; with c[6] = 1 and c[7] = 0 that is x = -1.
  // The destination of the nearest source corner stands in, the lower index winning a tie.
  if (w == 0) {
    size_t nearest = 0;
    double best = INFINITY;
    for (size_t i = 0; i < 4; ++i) {
      double d = std::hypot(p.x - m_sourcePoints[i].x, p.y - m_sourcePoints[i].y);
      if (d < best) best = d, nearest = i;
    }
    return m_destPoints[nearest];
  }
  return {(c[0] * p.x + c[1] * p.y + c[2]) / w, (c[3] * p.x + c[4] * p.y + c[5]) / w};
}

Ref<ZVBezierPath> ZVProjectiveTransform::mapBezierPath(const Ref<ZVBezierPath>& path) const {
  // The caller gets the same object here, not a copy, so changing the result changes the original
  // path.
  if (!m_isValid || !path) return path;
  Ref<ZVBezierPath> mapped = ZVBezierPath::bezierPath();
  const ZVBezierPathElementStruct* elements = path->elements();
  for (int64_t i = 0; i < path->elementCount(); ++i) {
    const ZVBezierPathElementStruct& e = elements[i];
    switch (e.type) {
      case ZVMoveToBezierPathElement: mapped->moveToPoint(mapSourcePoint(e.points[0])); break;
      case ZVLineToBezierPathElement: mapped->lineToPoint(mapSourcePoint(e.points[0])); break;
      case ZVCurveToBezierPathElement:
        // The end point is stored last but passed first. Mapping control points is exact for an
        // affine mapping and an approximation under perspective.
        mapped->curveToPointControlPoint1ControlPoint2(mapSourcePoint(e.points[2]), mapSourcePoint(e.points[0]),
                                                       mapSourcePoint(e.points[1]));
        break;
      case ZVClosePathBezierPathElement: mapped->closePath(); break;
      default: break;
    }
  }
  return mapped;
}

}  // namespace vg
