// One cubic edge of a contour of the contour graph: its geometry (shared, immutable
// edge data), its contour and position there, and whether an intersection touches its
// start. Answers points and tangents at distances from either end, splits itself into
// pieces and is the entry point of the edge intersection search.
#pragma once
#include <functional>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeData.h"

namespace vg {

class ZVBezierContour;
class ZVBezierEdge;
class ZVBezierEdgeCrossing;
class ZVBezierIntersection;
class ZVBezierIntersectRange;
class ZVBezierPath;

// A point of an edge with the pieces before and after it.
struct ZVBezierEdgeSplitResult {
  Point point;
  Ref<ZVBezierEdge> left;
  Ref<ZVBezierEdge> right;
};

// Receives each intersection and a stop flag; when it answers YES the flag counts.
// Receives each crossing and a stop flag; when it answers YES the flag counts.
using ZVBezierEdgeCrossingBlock = std::function<bool(ZVBezierEdgeCrossing* crossing, bool* stop)>;

using ZVBezierIntersectionBlock = std::function<bool(ZVBezierIntersection* intersection, bool* stop)>;

class ZVBezierEdge : public Object {
  VG_OBJECT(ZVBezierEdge, Object)

 public:
  // No data: queries answer zero points and rects, 0 and NO.
  ZVBezierEdge() = default;
  ZVBezierEdge(Point endPoint1, Point controlPoint1, Point controlPoint2, Point endPoint2);
  // A straight edge, control points a third and two thirds of the way.
  ZVBezierEdge(Point startPoint, Point endPoint);
  // Keeps (shares) the data.
  explicit ZVBezierEdge(ZVBezierEdgeData* data);
  ~ZVBezierEdge() override;

  static Ref<ZVBezierEdge> bezierEdgeWithLineStartPointEndPoint(Point startPoint, Point endPoint);
  static Ref<ZVBezierEdge> bezierEdgeWithEndPoint1ControlPoint1ControlPoint2EndPoint2(Point endPoint1,
                                                                                       Point controlPoint1,
                                                                                       Point controlPoint2,
                                                                                       Point endPoint2);
  static Ref<ZVBezierEdge> bezierEdgeWithBezierEdgeData(ZVBezierEdgeData* data);
  // One flat list of the edges of every subpath; a close adds the closing straight edge
  // unless the current point already is the subpath's start.
  static std::vector<Ref<ZVBezierEdge>> bezierEdgesFromBezierPath(const ZVBezierPath* path);

  ZVBezierEdgeData* data() const { return m_data.get(); }

  // Geometry, forwarded to the data.
  Point endPoint1() const;
  Point controlPoint1() const;
  Point controlPoint2() const;
  Point endPoint2() const;
  bool isStraightLine() const;
  bool isPoint() const;
  double length() const;
  Rect bounds() const;
  Rect boundingRect() const;

  // Contour bookkeeping, set by the contour that takes the edge. The contour class is
  // defined with the contour graph, so its accessors are templates.
  bool startShared() const { return m_startShared; }
  bool isStartShared() const { return m_startShared; }
  void setStartShared(bool shared) { m_startShared = shared; }
  uint64_t index() const { return m_index; }
  void setIndex(uint64_t index) { m_index = index; }
  template <class C = ZVBezierContour>
  Ref<C> contour() const {
    // The locked reference's count is handed over, not raised again.
    return Ref<C>::adopt(static_cast<C*>(m_contour.lock().leak()));
  }
  template <class C>
  void setContour(C* contour) { m_contour = WeakRef<Object>(static_cast<Object*>(contour)); }

  // The intersection search: reports each intersection point to the block and an
  // overlap (a stretch where the edges run along each other) through *overlapRange,
  // which must hold none on entry. Both may come out of one call.
  void intersectionsWithBezierEdgeOverlapRangeWithBlock(ZVBezierEdge* other, Ref<ZVBezierIntersectRange>* overlapRange,
                                                        const ZVBezierIntersectionBlock& block);
  // Whether at least one intersection point is found (an overlap alone answers NO).
  bool doesHaveIntersectionsWithBezierEdge(ZVBezierEdge* other);

  Ref<ZVBezierEdge> subcurveWithRange(ZVParameterRange range) const;
  // The pieces before, inside and after the range; an out-argument that is not
  // produced (or not wanted) keeps its value. With range.minimum 0 there is no left
  // piece; with range.maximum 1 the right piece is the zero-length piece at the end.
  void splitSubcurvesWithRange(ZVParameterRange range, bool left, bool middle, bool right,
                               Ref<ZVBezierEdge>* leftResult, Ref<ZVBezierEdge>* middleResult,
                               Ref<ZVBezierEdge>* rightResult) const;
  Ref<ZVBezierEdge> reversedEdge() const;
  ZVBezierEdgeSplitResult pointAtParameter(double t) const;
  // Only the point of pointAtParameter.
  Point pointOnCurveAtParameter(double t) const { return m_data ? m_data->pointOnCurveAtParameter(t) : Point{}; }
  double refineParameterForPoint(double t, Point p) const;
  double lengthAtParameter(double t) const;
  // The location's edge is none; the caller knows the edge.
  Ref<ZVBezierEdgeLocation> closestLocationToPoint(Point p) const;

  // The point at an arc length from the start / from the end (clamped to the length).
  Point pointFromLeftOffset(double offset) const;
  Point pointFromRightOffset(double offset) const;
  // The tangent near the start / near the end, pointing away from that end (not
  // normalised).
  Point tangentFromLeftOffset(double offset) const;
  Point tangentFromRightOffset(double offset) const;

  // One move and one curve element (a curve also for straight edges).
  Ref<ZVBezierPath> bezierPath() const;
  // A new edge over the same data, without contour, index, crossings or shared start.
  Ref<ZVBezierEdge> clone() const;
  bool isEqualToObject(const Object* other) const { return other == this; }

  QString description() const override;
  QString debugDescription() const;

  // Crossings of the contour graph, kept sorted by parameter (ZVBezierEdge+Crossing.cpp).
  const std::vector<Ref<ZVBezierEdgeCrossing>>& crossings() const { return m_crossings; }
  std::vector<Ref<ZVBezierEdgeCrossing>>& mutableCrossings() { return m_crossings; }
  void addCrossing(ZVBezierEdgeCrossing* crossing);
  void removeCrossing(ZVBezierEdgeCrossing* crossing);
  void removeAllCrossings();
  void sortCrossings();
  // The following / preceding edge of the contour, wrapping round; the edge itself
  // without a contour.
  ZVBezierEdge* next() const;
  ZVBezierEdge* previous() const;
  // The same past point edges; none when one round of the contour finds only points.
  ZVBezierEdge* nextNonpoint() const;
  ZVBezierEdge* previousNonpoint() const;
  bool hasCrossings() const { return !m_crossings.empty(); }
  bool hasNonselfCrossings() const;
  void crossingsWithBlock(const ZVBezierEdgeCrossingBlock& block) const;
  // Over a snapshot, so that the block may add or remove crossings.
  void crossingsCopyWithBlock(const ZVBezierEdgeCrossingBlock& block) const;
  ZVBezierEdgeCrossing* nextCrossing(const ZVBezierEdgeCrossing* crossing) const;
  ZVBezierEdgeCrossing* previousCrossing(const ZVBezierEdgeCrossing* crossing) const;
  // The counterparts' edges of the non-self / self crossings.
  void intersectingEdgesWithBlock(const std::function<void(ZVBezierEdge*)>& block) const;
  void selfIntersectingEdgesWithBlock(const std::function<void(ZVBezierEdge*)>& block) const;
  ZVBezierEdgeCrossing* firstCrossing() const;
  ZVBezierEdgeCrossing* lastCrossing() const;
  ZVBezierEdgeCrossing* firstNonselfCrossing() const;
  ZVBezierEdgeCrossing* lastNonselfCrossing() const;
  // Whether this edge (edge 1 of the intersection) really crosses the other there,
  // rather than touching it.
  bool crossesEdgeAtIntersection(ZVBezierEdge* edge2, ZVBezierIntersection* intersection);
  // Whether the outlines cross along a shared stretch.
  bool crossesEdgeAtIntersectRange(ZVBezierEdge* edge2, ZVBezierIntersectRange* range);

  // Made and dropped by the hundred in every operation: blocks are recycled.
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size) noexcept;

 private:
  bool m_startShared = false;
  WeakRef<Object> m_contour;
  uint64_t m_index = 0;
  Ref<ZVBezierEdgeData> m_data;
  std::vector<Ref<ZVBezierEdgeCrossing>> m_crossings;
};

}  // namespace vg

// Completes the crossing type for the edge's crossing list.
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeCrossing.h"
