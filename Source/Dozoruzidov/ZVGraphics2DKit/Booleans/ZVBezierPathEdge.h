// A piece of one path's outline between two vertices, for the edge-labelling
// boolean operation: each edge is filed with a reversed twin, labelled as lying
// inside, outside or along the other path, and traced into polygons whose
// parentage decides whether they belong to the result.
#pragma once
#include <QString>
#include <cstdint>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierPathVertex.h"
#include "Platform/Foundation/Object.h"

namespace vg {

enum ZVBezierPathEdgeType : int32_t {
  ZVBezierPathEdgeUnknown = 0,
  ZVBezierPathEdgeInside = 1,
  ZVBezierPathEdgeOutside = 2,
  ZVBezierPathEdgeShared = 3,
};

// "unknown", "inside ", "outside", "shared ", or "????".
QString ZVBezierPathEdgeTypeToString(int32_t type);

class ZVBezierPathEdge;
using ZVBezierPathEdgeList = std::vector<Ref<ZVBezierPathEdge>>;

class ZVBezierPathEdge : public Object {
  VG_OBJECT(ZVBezierPathEdge, Object)

 public:
  static Ref<ZVBezierPathEdge> edge();
  // From one vertex's location to the other's; a piece of a curve segment takes the
  // control points of the segment's part after the first vertex's parameter.
  static Ref<ZVBezierPathEdge> edgeFromVertexToVertex(ZVBezierPathVertex* first, ZVBezierPathVertex* second);
  // Files the edge and its twin, unless it is degenerate or repeats a shared stretch
  // already filed; shared stretches are labelled as such.
  static void addEdgeToEdgesList(ZVBezierPathEdge* edge, ZVBezierPathEdgeList& list);
  // Labels every unlabelled edge that starts or ends at an intersection, and its twin.
  static void labelEdges(const ZVBezierPathEdgeList& list);
  // Labels the edge against the other path's ring at the vertex `other`; `first`
  // when the edge starts there.
  static void _labelAngleVertexFirst(ZVBezierPathEdge* edge, ZVBezierPathVertex* other, bool first);
  // Signed area of the polygon of the edges' chords, positive counter-clockwise with y up.
  static float area(const ZVBezierPathEdgeList& polygon);
  // Parentage of a polygon: 1 only inside-parent edges, 0 only outside, 2 both, 3 neither.
  static int32_t polygonParenthoodType1(const ZVBezierPathEdgeList& polygon);
  static int32_t polygonParenthoodType2(const ZVBezierPathEdgeList& polygon);
  static int32_t determineParenthoodTypeForParent1Parent2(int32_t parent1, int32_t parent2);
  // The polygon as one closed subpath.
  static Ref<ZVBezierPath> bezierPathFromPolygon(const ZVBezierPathEdgeList& polygon);

  // The twin running the other way, made on first use.
  Ref<ZVBezierPathEdge> reversedEdge();
  // The twin if there is one; never makes it.
  Ref<ZVBezierPathEdge> existingReversedEdge() const { return m_weakReversedEdge.lock(); }
  void setReversedEdge(ZVBezierPathEdge* edge);
  // Sets both parenthoods from the label.
  void updateParenthood();

  bool isEqual(const Object* other) const override;
  // isEqual for an edge, without the class test.
  bool isSameEdge(const ZVBezierPathEdge* other) const;
  size_t hash() const override;
  QString description() const override;

  const Ref<ZVBezierPathVertex>& firstVertex() const { return m_firstVertex; }
  void setFirstVertex(const Ref<ZVBezierPathVertex>& vertex) { m_firstVertex = vertex; }
  const Ref<ZVBezierPathVertex>& secondVertex() const { return m_secondVertex; }
  void setSecondVertex(const Ref<ZVBezierPathVertex>& vertex) { m_secondVertex = vertex; }
  Point from() const { return m_from; }
  void setFrom(Point p) { m_from = p; }
  Point to() const { return m_to; }
  void setTo(Point p) { m_to = p; }
  Point c1() const { return m_c1; }
  void setC1(Point p) { m_c1 = p; }
  Point c2() const { return m_c2; }
  void setC2(Point p) { m_c2 = p; }
  int32_t type() const { return m_type; }
  void setType(int32_t type) { m_type = type; }
  int32_t parenthood1() const { return m_parenthood1; }
  void setParenthood1(int32_t value) { m_parenthood1 = value; }
  int32_t parenthood2() const { return m_parenthood2; }
  void setParenthood2(int32_t value) { m_parenthood2 = value; }
  bool isBezier() const { return m_isBezier; }
  void setIsBezier(bool value) { m_isBezier = value; }
  bool original() const { return m_original; }
  void setOriginal(bool value) { m_original = value; }
  bool reversed() const { return m_reversed; }
  void setReversed(bool value) { m_reversed = value; }

 private:
  // The non-reversed edge owns its twin; both know it weakly.
  Ref<ZVBezierPathEdge> m_strongReversedEdge;
  WeakRef<ZVBezierPathEdge> m_weakReversedEdge;
  bool m_isBezier = false;
  bool m_original = false;
  bool m_reversed = false;
  int32_t m_type = ZVBezierPathEdgeUnknown;
  int32_t m_parenthood1 = 0;
  int32_t m_parenthood2 = 0;
  Ref<ZVBezierPathVertex> m_firstVertex;
  Ref<ZVBezierPathVertex> m_secondVertex;
  Point m_from;
  Point m_to;
  Point m_c1;
  Point m_c2;
};

}  // namespace vg
