// A point where an edge of one contour properly crosses an edge of another contour.
// Crossings come in pairs, one on each edge, sharing one intersection and naming
// each other as counterparts; an edge keeps its crossings sorted by parameter.
#pragma once
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdge.h"

namespace vg {

class ZVBezierIntersection;

class ZVBezierEdgeCrossing : public Object {
  VG_OBJECT(ZVBezierEdgeCrossing, Object)

 public:
  explicit ZVBezierEdgeCrossing(ZVBezierIntersection* intersection);
  ~ZVBezierEdgeCrossing() override;
  static Ref<ZVBezierEdgeCrossing> initWithIntersection(ZVBezierIntersection* intersection);

  // Takes the crossing off its edge; nothing without an edge.
  void removeFromEdge();
  // Neighbours on the same edge in parameter order; none without an edge.
  ZVBezierEdgeCrossing* next() const;
  ZVBezierEdgeCrossing* previous() const;
  // The same, past self crossings; the search stays on the edge.
  ZVBezierEdgeCrossing* nextNonself() const;
  ZVBezierEdgeCrossing* previousNonself() const;

  // The intersection's parameter on this crossing's own edge.
  double parameter() const;
  double order() const { return parameter(); }
  Point location() const;
  ZVBezierEdge* curve() const { return m_edge.get(); }
  // The pieces of the edge before / after the crossing; none at the start / end.
  ZVBezierEdge* leftEdge() const;
  ZVBezierEdge* rightEdge() const;
  bool isAtStart() const;
  bool isAtEnd() const;

  ZVBezierEdge* edge() const { return m_edge.get(); }
  void setEdge(ZVBezierEdge* edge) { m_edge = edge; }
  Ref<ZVBezierEdgeCrossing> counterpart() const { return m_counterpart.lock(); }
  void setCounterpart(ZVBezierEdgeCrossing* counterpart) { m_counterpart = WeakRef<ZVBezierEdgeCrossing>(counterpart); }
  bool isEntry() const { return m_entry; }
  void setEntry(bool entry) { m_entry = entry; }
  bool isProcessed() const { return m_processed; }
  void setProcessed(bool processed) { m_processed = processed; }
  bool isSelfCrossing() const { return m_selfCrossing; }
  void setSelfCrossing(bool selfCrossing) { m_selfCrossing = selfCrossing; }
  bool fromCrossingOverlap() const { return m_fromCrossingOverlap; }
  void setFromCrossingOverlap(bool fromOverlap) { m_fromCrossingOverlap = fromOverlap; }
  uint64_t index() const { return m_index; }
  void setIndex(uint64_t index) { m_index = index; }
  ZVBezierIntersection* _intersection() const { return m_intersection.get(); }
  void set_intersection(ZVBezierIntersection* intersection);

  // Made and dropped by the hundred in every operation: blocks are recycled.
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size) noexcept;

 private:
  bool onEdge1() const;

  bool m_fromCrossingOverlap = false;
  bool m_entry = false;
  bool m_processed = false;
  bool m_selfCrossing = false;
  Ref<ZVBezierEdge> m_edge;
  WeakRef<ZVBezierEdgeCrossing> m_counterpart;
  uint64_t m_index = 0;
  Ref<ZVBezierIntersection> m_intersection;
};

}  // namespace vg

namespace vg {

// Whether the curves of one outline (left1 ending at the meeting point, right1 leaving
// it) separate those of the other; where tangents coincide they are taken again 1, 2,
// 3 ... units of arc length away. NO when any of the four curves is missing.
bool ZVTangentsCrossAroundMeetingPoint(ZVBezierEdge* left1, ZVBezierEdge* right1, ZVBezierEdge* left2,
                                       ZVBezierEdge* right2);

}  // namespace vg
