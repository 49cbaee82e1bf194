/*
 * Holds the members that store and hand out the edge reference; they sit here because the header
 * only forward declares ZVBezierEdge, and its full definition is included below.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeLocation.h"

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdge.h"

namespace vg {

VG_DEFINE_CLASS(ZVBezierEdgeLocation)

ZVBezierEdgeLocation::~ZVBezierEdgeLocation() = default;

ZVBezierEdgeLocation::ZVBezierEdgeLocation(ZVBezierEdge* edge, double parameter, double distance)
    : m_edge(edge), m_parameter(parameter), m_distance(distance) {}

Ref<ZVBezierEdgeLocation> ZVBezierEdgeLocation::initWithEdgeParameterDistance(ZVBezierEdge* edge, double parameter,
                                                                             double distance) {
  return make<ZVBezierEdgeLocation>(edge, parameter, distance);
}

// A borrowed pointer, kept alive by this location's own reference; _edge() gives the caller a
// reference of its own.
ZVBezierEdge* ZVBezierEdgeLocation::edge() const { return m_edge.get(); }
Ref<ZVBezierEdge> ZVBezierEdgeLocation::_edge() const { return m_edge; }
void ZVBezierEdgeLocation::set_edge(ZVBezierEdge* edge) { m_edge = edge; }

}  // namespace vg
