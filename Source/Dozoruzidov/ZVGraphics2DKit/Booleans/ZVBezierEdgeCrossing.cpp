/*
 * Answers for one crossing from the side of the edge that holds it. The shared intersection stores
 * values for both edges, so the parameter, the end tests and the side pieces first ask onEdge1
 * which half to read. Neighbour walks go through the edge, which keeps the order. setEdge
 * therefore has to come before any value that depends on the side is read.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeCrossing.h"

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierIntersection.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVRecycledBlocks.h"

namespace vg {

VG_DEFINE_CLASS(ZVBezierEdgeCrossing)

void* ZVBezierEdgeCrossing::operator new(size_t size) { return ZVRecycledBlocks<ZVBezierEdgeCrossing>::allocate(size); }

void ZVBezierEdgeCrossing::operator delete(void* block, size_t size) noexcept { ZVRecycledBlocks<ZVBezierEdgeCrossing>::release(block, size); }

ZVBezierEdgeCrossing::ZVBezierEdgeCrossing(ZVBezierIntersection* intersection) : m_intersection(intersection) {}

ZVBezierEdgeCrossing::~ZVBezierEdgeCrossing() = default;

Ref<ZVBezierEdgeCrossing> ZVBezierEdgeCrossing::initWithIntersection(ZVBezierIntersection* intersection) {
  return make<ZVBezierEdgeCrossing>(intersection);
}

void ZVBezierEdgeCrossing::set_intersection(ZVBezierIntersection* intersection) { m_intersection = intersection; }

void ZVBezierEdgeCrossing::removeFromEdge() {
  if (!m_edge) return;
  // The edge may hold the last reference to this crossing, so a local one keeps the object alive
  // until removeCrossing has returned.
  Ref<ZVBezierEdgeCrossing> keep(this);
  m_edge->removeCrossing(this);
}

ZVBezierEdgeCrossing* ZVBezierEdgeCrossing::next() const {
  return m_edge ? m_edge->nextCrossing(this) : nullptr;
}

ZVBezierEdgeCrossing* ZVBezierEdgeCrossing::previous() const {
  return m_edge ? m_edge->previousCrossing(this) : nullptr;
}

// With crossings A, self, self, B on the edge, A answers B; null when only self crossings follow.
ZVBezierEdgeCrossing* ZVBezierEdgeCrossing::nextNonself() const {
  ZVBezierEdgeCrossing* crossing = next();
  while (crossing && crossing->isSelfCrossing()) crossing = crossing->next();
  return crossing;
}

ZVBezierEdgeCrossing* ZVBezierEdgeCrossing::previousNonself() const {
  ZVBezierEdgeCrossing* crossing = previous();
  while (crossing && crossing->isSelfCrossing()) crossing = crossing->previous();
  return crossing;
}

// Compares edge identity, not geometry. An edge that is not edge1 is taken as the second one
// without a check.
bool ZVBezierEdgeCrossing::onEdge1() const { return m_intersection && m_edge.get() == m_intersection->edge1(); }

double ZVBezierEdgeCrossing::parameter() const {
  // Zero is also the parameter of a crossing at the start, so it does not by itself tell that the
  // intersection is missing.
  if (!m_intersection) return 0;
  return onEdge1() ? m_intersection->parameter1() : m_intersection->parameter2();
}

Point ZVBezierEdgeCrossing::location() const { return m_intersection ? m_intersection->location() : Point{}; }

ZVBezierEdge* ZVBezierEdgeCrossing::leftEdge() const {
  // The intersection is tested here as well, because isAtStart answers false without one and the
  // next line would dereference null.
  if (!m_intersection || isAtStart()) return nullptr;
  return onEdge1() ? m_intersection->edge1LeftBezier() : m_intersection->edge2LeftBezier();
}

ZVBezierEdge* ZVBezierEdgeCrossing::rightEdge() const {
  if (!m_intersection || isAtEnd()) return nullptr;
  return onEdge1() ? m_intersection->edge1RightBezier() : m_intersection->edge2RightBezier();
}

bool ZVBezierEdgeCrossing::isAtStart() const {
  if (!m_intersection) return false;
  return onEdge1() ? m_intersection->isAtStartOfEdge1() : m_intersection->isAtStartOfEdge2();
}

bool ZVBezierEdgeCrossing::isAtEnd() const {
  if (!m_intersection) return false;
  return onEdge1() ? m_intersection->isAtStopOfEdge1() : m_intersection->isAtStopOfEdge2();
}

}  // namespace vg
