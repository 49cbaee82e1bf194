/*
 * Represents a meeting point of two edges and answers where it lies, whether it falls on an end of
 * either edge, and whether the edges touch there without a clear change of direction. Splitting is
 * put off until a piece or the tangent test needs it, and each edge has its own flag so that one
 * can be split without the other. The location has a cheaper route that evaluates the curve
 * without splitting it.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierIntersection.h"

#include <cmath>
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVRecycledBlocks.h"

namespace vg {

VG_DEFINE_CLASS(ZVBezierIntersection)

void* ZVBezierIntersection::operator new(size_t size) { return ZVRecycledBlocks<ZVBezierIntersection>::allocate(size); }

void ZVBezierIntersection::operator delete(void* block, size_t size) noexcept { ZVRecycledBlocks<ZVBezierIntersection>::release(block, size); }

namespace {

// Measured in curve parameter, so the distance it stands for grows with the length of the edge.
constexpr double EndTolerance = 1e-4;
constexpr double DirectionTolerance = 1e-7;

// Compares unit vectors component by component, so opposite directions do not match. Directions
// 0.000001 radian apart already count as different.
bool sameDirection(Point a, Point b) {
  return std::fabs(a.x - b.x) <= DirectionTolerance && std::fabs(a.y - b.y) <= DirectionTolerance;
}

}  // namespace

ZVBezierIntersection::ZVBezierIntersection(ZVBezierEdge* edge1, double parameter1, ZVBezierEdge* edge2,
                                           double parameter2)
    : m_edge1(edge1), m_parameter1(parameter1), m_edge2(edge2), m_parameter2(parameter2) {}

ZVBezierIntersection::~ZVBezierIntersection() = default;

Ref<ZVBezierIntersection> ZVBezierIntersection::initWithEdge1Param1Edge2Param2(ZVBezierEdge* edge1, double parameter1,
                                                                               ZVBezierEdge* edge2,
                                                                               double parameter2) {
  return make<ZVBezierIntersection>(edge1, parameter1, edge2, parameter2);
}

// The split also yields the point itself, so the location is stored here and edge 2 never sets it.
void ZVBezierIntersection::computeEdge1() {
  if (!m_needToComputeEdge1) return;
  if (m_edge1) {
    ZVBezierEdgeSplitResult split = m_edge1->pointAtParameter(m_parameter1);
    m_location = split.point;
    m_edge1LeftBezier = split.left;
    m_edge1RightBezier = split.right;
  }
  m_needToComputeEdge1 = false;
}

void ZVBezierIntersection::computeEdge2() {
  if (!m_needToComputeEdge2) return;
  if (m_edge2) {
    ZVBezierEdgeSplitResult split = m_edge2->pointAtParameter(m_parameter2);
    m_edge2LeftBezier = split.left;
    m_edge2RightBezier = split.right;
  }
  m_needToComputeEdge2 = false;
}

// Once edge 1 is split, the stored split point is answered. Before that, the curve is evaluated
// once and remembered. A null edge 1 leaves the default point.
Point ZVBezierIntersection::location() {
  // The point alone needs no halves.
  if (m_needToComputeEdge1 && !m_locationKnown) {
    if (m_edge1) m_location = m_edge1->pointOnCurveAtParameter(m_parameter1);
    m_locationKnown = true;
  }
  return m_location;
}

ZVBezierEdge* ZVBezierIntersection::edge1LeftBezier() {
  computeEdge1();
  return m_edge1LeftBezier.get();
}

ZVBezierEdge* ZVBezierIntersection::edge1RightBezier() {
  computeEdge1();
  return m_edge1RightBezier.get();
}

ZVBezierEdge* ZVBezierIntersection::edge2LeftBezier() {
  computeEdge2();
  return m_edge2LeftBezier.get();
}

ZVBezierEdge* ZVBezierIntersection::edge2RightBezier() {
  computeEdge2();
  return m_edge2RightBezier.get();
}

// An edge that is a point counts as being at its start and its stop at once, whatever the
// parameter.
bool ZVBezierIntersection::isAtStartOfEdge1() const {
  return std::fabs(m_parameter1) <= EndTolerance || (m_edge1 && m_edge1->isPoint());
}
bool ZVBezierIntersection::isAtStopOfEdge1() const {
  return std::fabs(m_parameter1 - 1) <= EndTolerance || (m_edge1 && m_edge1->isPoint());
}
bool ZVBezierIntersection::isAtStartOfEdge2() const {
  return std::fabs(m_parameter2) <= EndTolerance || (m_edge2 && m_edge2->isPoint());
}
bool ZVBezierIntersection::isAtStopOfEdge2() const {
  return std::fabs(m_parameter2 - 1) <= EndTolerance || (m_edge2 && m_edge2->isPoint());
}

bool ZVBezierIntersection::isTangent() {
  // Tested first, so that intersections at an end are answered without splitting either edge.
  if (isAtEndPointOfEdge()) return false;
  computeEdge1();
  computeEdge2();
  if (!m_edge1LeftBezier || !m_edge1RightBezier || !m_edge2LeftBezier || !m_edge2RightBezier) return false;
  // Each vector runs from the meeting point to the neighbouring control point: the a vectors look
  // back along their edge, the b vectors forward.
  Point a1 = ZVNormalizePoint(ZVSubtractPoint(m_edge1LeftBezier->controlPoint2(), m_edge1LeftBezier->endPoint2()));
  Point b1 = ZVNormalizePoint(ZVSubtractPoint(m_edge1RightBezier->controlPoint1(), m_edge1RightBezier->endPoint1()));
  Point a2 = ZVNormalizePoint(ZVSubtractPoint(m_edge2LeftBezier->controlPoint2(), m_edge2LeftBezier->endPoint2()));
  Point b2 = ZVNormalizePoint(ZVSubtractPoint(m_edge2RightBezier->controlPoint1(), m_edge2RightBezier->endPoint1()));
  // All four pairings are needed because the edges may run opposite ways. If edge 1 runs right, a1
  // is (-1, 0) and b1 is (1, 0); if edge 2 runs left, a2 is (1, 0) and b2 is (-1, 0), so a1
  // matches b2. An edge 2 running straight up gives (0, -1) and (0, 1), which match neither.
  return sameDirection(a1, a2) || sameDirection(a1, b2) || sameDirection(b1, a2) || sameDirection(b1, b2);
}

}  // namespace vg
