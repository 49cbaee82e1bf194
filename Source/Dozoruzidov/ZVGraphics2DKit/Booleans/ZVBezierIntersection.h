// One point where two edges meet: both edges and the parameter on each. The location
// and each edge's pieces before and after the point are computed on first use.
#pragma once
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdge.h"

namespace vg {

class ZVBezierIntersection : public Object {
  VG_OBJECT(ZVBezierIntersection, Object)

 public:
  ZVBezierIntersection(ZVBezierEdge* edge1, double parameter1, ZVBezierEdge* edge2, double parameter2);
  ~ZVBezierIntersection() override;
  static Ref<ZVBezierIntersection> initWithEdge1Param1Edge2Param2(ZVBezierEdge* edge1, double parameter1,
                                                                  ZVBezierEdge* edge2, double parameter2);

  ZVBezierEdge* edge1() const { return m_edge1.get(); }
  double parameter1() const { return m_parameter1; }
  ZVBezierEdge* edge2() const { return m_edge2.get(); }
  double parameter2() const { return m_parameter2; }

  // The point of edge 1 at parameter 1.
  Point location();
  ZVBezierEdge* edge1LeftBezier();
  ZVBezierEdge* edge1RightBezier();
  ZVBezierEdge* edge2LeftBezier();
  ZVBezierEdge* edge2RightBezier();
  void computeEdge1();
  void computeEdge2();

  // Within 1e-4 of the end in parameter, or the edge is a point.
  bool isAtStartOfEdge1() const;
  bool isAtStopOfEdge1() const;
  bool isAtStartOfEdge2() const;
  bool isAtStopOfEdge2() const;
  bool isAtLimitOfEdge1() const { return isAtStartOfEdge1() || isAtStopOfEdge1(); }
  bool isAtLimitOfEdge2() const { return isAtStartOfEdge2() || isAtStopOfEdge2(); }
  bool isAtEndPointOfEdge() const { return isAtLimitOfEdge1() || isAtLimitOfEdge2(); }
  // The edges touch with a common direction (either way) at an interior point;
  // never at an end point of either edge.
  bool isTangent();

  // Made and dropped by the hundred in every operation: blocks are recycled.
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size) noexcept;

 private:
  bool m_needToComputeEdge1 = true;
  bool m_needToComputeEdge2 = true;
  bool m_locationKnown = false;
  Ref<ZVBezierEdge> m_edge1;
  double m_parameter1 = 0;
  Ref<ZVBezierEdge> m_edge1LeftBezier;
  Ref<ZVBezierEdge> m_edge1RightBezier;
  Ref<ZVBezierEdge> m_edge2;
  double m_parameter2 = 0;
  Ref<ZVBezierEdge> m_edge2LeftBezier;
  Ref<ZVBezierEdge> m_edge2RightBezier;
  Point m_location;
};

}  // namespace vg
