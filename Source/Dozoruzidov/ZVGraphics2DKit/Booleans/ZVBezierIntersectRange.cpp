/*
 * Holds an overlap of two edges as a parameter range on each, and cuts either edge into pieces
 * only when one of them is asked for. The piece accessors all go through a compute step for their
 * edge, guarded by a flag, so the two edges are split independently and at most once per cache
 * fill. Merging widens the ranges and empties the cache, since pieces cut at the old limits no
 * longer fit.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierIntersectRange.h"

#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierIntersection.h"

namespace vg {

VG_DEFINE_CLASS(ZVBezierIntersectRange)

ZVBezierIntersectRange::ZVBezierIntersectRange(ZVBezierEdge* edge1, ZVParameterRange parameterRange1,
                                               ZVBezierEdge* edge2, ZVParameterRange parameterRange2, bool reversed)
    : m_reversed(reversed),
      m_edge1(edge1),
      m_edge2(edge2),
      m_parameterRange1(parameterRange1),
      m_parameterRange2(parameterRange2) {}

ZVBezierIntersectRange::~ZVBezierIntersectRange() = default;

Ref<ZVBezierIntersectRange> ZVBezierIntersectRange::initWithEdge1ParameterRange1Edge2ParameterRange2Reversed(
    ZVBezierEdge* edge1, ZVParameterRange parameterRange1, ZVBezierEdge* edge2, ZVParameterRange parameterRange2,
    bool reversed) {
  return make<ZVBezierIntersectRange>(edge1, parameterRange1, edge2, parameterRange2, reversed);
}

// One split fills the left, middle and right pieces together, so asking for a second piece costs
// nothing more. With a null edge the pieces stay null and the flag is still cleared, so callers
// must be ready for null.
void ZVBezierIntersectRange::computeEdge1() {
  if (!m_needToComputeEdge1) return;
  if (m_edge1)
    m_edge1->splitSubcurvesWithRange(m_parameterRange1, true, true, true, &m_edge1LeftBezier, &m_edge1MiddleBezier,
                                     &m_edge1RightBezier);
  m_needToComputeEdge1 = false;
}

void ZVBezierIntersectRange::computeEdge2() {
  if (!m_needToComputeEdge2) return;
  if (m_edge2)
    m_edge2->splitSubcurvesWithRange(m_parameterRange2, true, true, true, &m_edge2LeftBezier, &m_edge2MiddleBezier,
                                     &m_edge2RightBezier);
  m_needToComputeEdge2 = false;
}

ZVBezierEdge* ZVBezierIntersectRange::edge1LeftBezier() { computeEdge1(); return m_edge1LeftBezier.get(); }
ZVBezierEdge* ZVBezierIntersectRange::edge1OverlappingBezier() { computeEdge1(); return m_edge1MiddleBezier.get(); }
ZVBezierEdge* ZVBezierIntersectRange::edge1RightBezier() { computeEdge1(); return m_edge1RightBezier.get(); }
ZVBezierEdge* ZVBezierIntersectRange::edge2LeftBezier() { computeEdge2(); return m_edge2LeftBezier.get(); }
ZVBezierEdge* ZVBezierIntersectRange::edge2OverlappingBezier() { computeEdge2(); return m_edge2MiddleBezier.get(); }
ZVBezierEdge* ZVBezierIntersectRange::edge2RightBezier() { computeEdge2(); return m_edge2RightBezier.get(); }

// The end tests look at the parameter, not at distance along the curve: with the threshold of
// 1e-4, a minimum of 0.00005 counts as the start and 0.001 does not.
bool ZVBezierIntersectRange::isAtStartOfEdge1() const {
  return std::fabs(m_parameterRange1.minimum) <= ZVParameterCloseThreshold;
}
bool ZVBezierIntersectRange::isAtStopOfEdge1() const {
  return std::fabs(m_parameterRange1.maximum - 1) <= ZVParameterCloseThreshold;
}
bool ZVBezierIntersectRange::isAtStartOfEdge2() const {
  return std::fabs(m_parameterRange2.minimum) <= ZVParameterCloseThreshold;
}
bool ZVBezierIntersectRange::isAtStopOfEdge2() const {
  return std::fabs(m_parameterRange2.maximum - 1) <= ZVParameterCloseThreshold;
}

// The reversed flag plays no part here, because the middle of a range is the same from either end.
Ref<ZVBezierIntersection> ZVBezierIntersectRange::middleIntersection() const {
  return ZVBezierIntersection::initWithEdge1Param1Edge2Param2(m_edge1.get(), ZVParameterRangeMiddle(m_parameterRange1),
                                                              m_edge2.get(), ZVParameterRangeMiddle(m_parameterRange2));
}

// Takes the outer limits, so {0.1, 0.2} and {0.6, 0.7} become {0.1, 0.7}, gap included. Edges and
// the reversed flag stay this object's own and are not compared, so the other range must lie on
// the same edges in the same order.
void ZVBezierIntersectRange::merge(const ZVBezierIntersectRange* other) {
  if (!other) return;
  m_parameterRange1 = {std::min(m_parameterRange1.minimum, other->m_parameterRange1.minimum),
                       std::max(m_parameterRange1.maximum, other->m_parameterRange1.maximum)};
  m_parameterRange2 = {std::min(m_parameterRange2.minimum, other->m_parameterRange2.minimum),
                       std::max(m_parameterRange2.maximum, other->m_parameterRange2.maximum)};
  clearCache();
}

// Drops this object's references to the pieces, so a raw pointer fetched from an accessor earlier
// is no longer kept alive by it.
void ZVBezierIntersectRange::clearCache() {
  m_needToComputeEdge1 = m_needToComputeEdge2 = true;
  m_edge1LeftBezier = m_edge1MiddleBezier = m_edge1RightBezier = nullptr;
  m_edge2LeftBezier = m_edge2MiddleBezier = m_edge2RightBezier = nullptr;
}

}  // namespace vg
