// A stretch along which two edges run on top of each other: a parameter range on each
// edge and whether the second edge runs the other way there. Each edge's pieces
// before, inside and after its range are computed on first use.
#pragma once
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdge.h"

namespace vg {

class ZVBezierIntersection;

class ZVBezierIntersectRange : public Object {
  VG_OBJECT(ZVBezierIntersectRange, Object)

 public:
  ZVBezierIntersectRange(ZVBezierEdge* edge1, ZVParameterRange parameterRange1, ZVBezierEdge* edge2,
                         ZVParameterRange parameterRange2, bool reversed);
  ~ZVBezierIntersectRange() override;
  static Ref<ZVBezierIntersectRange> initWithEdge1ParameterRange1Edge2ParameterRange2Reversed(
      ZVBezierEdge* edge1, ZVParameterRange parameterRange1, ZVBezierEdge* edge2, ZVParameterRange parameterRange2,
      bool reversed);

  ZVBezierEdge* edge1() const { return m_edge1.get(); }
  ZVBezierEdge* edge2() const { return m_edge2.get(); }
  ZVParameterRange parameterRange1() const { return m_parameterRange1; }
  ZVParameterRange parameterRange2() const { return m_parameterRange2; }
  bool reversed() const { return m_reversed; }

  ZVBezierEdge* edge1LeftBezier();
  ZVBezierEdge* edge1OverlappingBezier();
  ZVBezierEdge* edge1RightBezier();
  ZVBezierEdge* edge2LeftBezier();
  ZVBezierEdge* edge2OverlappingBezier();
  ZVBezierEdge* edge2RightBezier();

  // The range's end within 1e-4 of the edge's end.
  bool isAtStartOfEdge1() const;
  bool isAtStopOfEdge1() const;
  bool isAtStartOfEdge2() const;
  bool isAtStopOfEdge2() const;

  // A new intersection at the middles of both ranges.
  Ref<ZVBezierIntersection> middleIntersection() const;
  // Widens both ranges to cover the other's; the pieces are computed anew.
  void merge(const ZVBezierIntersectRange* other);
  void clearCache();
  void computeEdge1();
  void computeEdge2();

  void set_parameterRange1(ZVParameterRange range) { m_parameterRange1 = range; }
  void set_parameterRange2(ZVParameterRange range) { m_parameterRange2 = range; }

 private:
  bool m_needToComputeEdge1 = true;
  bool m_needToComputeEdge2 = true;
  bool m_reversed = false;
  Ref<ZVBezierEdge> m_edge1;
  Ref<ZVBezierEdge> m_edge1LeftBezier;
  Ref<ZVBezierEdge> m_edge1MiddleBezier;
  Ref<ZVBezierEdge> m_edge1RightBezier;
  Ref<ZVBezierEdge> m_edge2;
  Ref<ZVBezierEdge> m_edge2LeftBezier;
  Ref<ZVBezierEdge> m_edge2MiddleBezier;
  Ref<ZVBezierEdge> m_edge2RightBezier;
  ZVParameterRange m_parameterRange1;
  ZVParameterRange m_parameterRange2;
};

}  // namespace vg
