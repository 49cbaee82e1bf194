// The answer of a closest-location query: the nearest edge, the parameter of the
// nearest point on it and its distance from the query point, with the contour and
// graph that answered when a contour or a graph was asked.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

class ZVBezierEdge;
class ZVBezierContour;
class ZVBezierGraph;

class ZVBezierEdgeLocation : public Object {
  VG_OBJECT(ZVBezierEdgeLocation, Object)

 public:
  ZVBezierEdgeLocation() = default;
  ~ZVBezierEdgeLocation() override;
  // The edge may be none (an edge data answered).
  ZVBezierEdgeLocation(ZVBezierEdge* edge, double parameter, double distance);
  static Ref<ZVBezierEdgeLocation> initWithEdgeParameterDistance(ZVBezierEdge* edge, double parameter, double distance);

  ZVBezierEdge* edge() const;
  double parameter() const { return m_parameter; }
  double distance() const { return m_distance; }

  // The graph and contour classes are defined with the contour graph; these are
  // templates so that this header does not depend on them.
  template <class G = ZVBezierGraph>
  G* graph() const { return static_cast<G*>(m_graph.get()); }
  template <class G>
  void setGraph(G* graph) { m_graph = Ref<Object>(static_cast<Object*>(graph)); }
  template <class C = ZVBezierContour>
  C* contour() const { return static_cast<C*>(m_contour.get()); }
  template <class C>
  void setContour(C* contour) { m_contour = Ref<Object>(static_cast<Object*>(contour)); }

  Ref<ZVBezierEdge> _edge() const;
  void set_edge(ZVBezierEdge* edge);
  double _parameter() const { return m_parameter; }
  void set_parameter(double parameter) { m_parameter = parameter; }
  double _distance() const { return m_distance; }
  void set_distance(double distance) { m_distance = distance; }

 private:
  Ref<Object> m_graph;
  Ref<Object> m_contour;
  Ref<ZVBezierEdge> m_edge;
  double m_parameter = 0;
  double m_distance = 0;
};

}  // namespace vg
