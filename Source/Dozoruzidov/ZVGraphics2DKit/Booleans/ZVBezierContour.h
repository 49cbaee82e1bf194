// One outline of the contour graph: a ring of cubic edges in drawing order. Answers
// containment by ray counting, marks crossings as entries or exits against a contour
// of the other graph, keeps the overlap bookkeeping with the other graph's contours,
// and measures along itself.
#pragma once
#include <functional>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdge.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeLocation.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeOverlap.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

class ZVBezierPath;

class ZVBezierContour : public Object {
  VG_OBJECT(ZVBezierContour, Object)

 public:
  ZVBezierContour() = default;
  ~ZVBezierContour() override;
  static Ref<ZVBezierContour> bezierContourWithBezierCurve2(ZVBezierEdge* edge);

  const std::vector<Ref<ZVBezierEdge>>& edges() const { return m_edges; }
  const std::vector<Ref<ZVBezierContourOverlap>>& overlaps() const { return m_overlaps; }
  // 0 filled, 1 hole.
  uint64_t inside() const { return m_inside; }
  void setInside(uint64_t inside) { m_inside = inside; }

  // Takes the edge: sets its contour and index and drops the caches.
  // Room for this many edges, before a path of known length is added.
  void reserveEdges(size_t count) { m_edges.reserve(count); }
  void addEdge(ZVBezierEdge* edge);
  // The piece of edge between two crossings of one edge (either may be none).
  void addEdgeFromTo(const ZVBezierEdgeCrossing* start, const ZVBezierEdgeCrossing* end);
  void addReverseEdge(const ZVBezierEdge* edge);
  void addReverseEdgeFromTo(const ZVBezierEdgeCrossing* start, const ZVBezierEdgeCrossing* end);
  // Appends a straight closing edge when the ring is open.
  void close();
  bool isClosed() const;
  Ref<ZVBezierContour> reversedContour() const;

  Rect bounds() const;
  Rect boundingRect() const;
  double length() const;
  Point firstPoint() const;

  // Even-odd containment by a horizontal ray.
  bool containsPoint(Point p) const;
  // Crossings of the horizontal line at y with x in [low, high), found on the curves
  // themselves: right in parity everywhere, a touch counting 0 or 2.
  uint64_t crossingsOfHorizontalLine(double y, double low, double high) const;
  uint64_t numberOfIntersectionsWithRay(ZVBezierEdge* ray) const;
  // Reports each proper crossing of the ray with the contour once.
  void intersectionsWithRayWithBlock(ZVBezierEdge* ray, const std::function<void(ZVBezierIntersection*)>& block) const;

  // The first edge whose start is not shared with the other graph (the first edge when
  // all are); none for an empty contour.
  ZVBezierEdge* startEdge() const;
  Point testPointForContainment() const;
  void startingEdgeParameterPoint(ZVBezierEdge** edge, double* parameter, Point* point) const;
  void markCrossingsAsEntryOrExitWithContourMarkInside(ZVBezierContour* otherContour, bool markInside);
  bool markCrossingsOnEdgeStartParameterStopParameterOtherContoursStartIsEntry(
      ZVBezierEdge* edge, double startParameter, double stopParameter,
      const std::vector<Ref<ZVBezierContour>>& otherContours, bool startIsEntry);
  bool contourAndSelfIntersectingContoursContainPoint(Point p) const;
  // Contours of the other graph that cross this one, in order of discovery.
  std::vector<Ref<ZVBezierContour>> intersectingContours() const;
  // Whether intersectingContours would answer any, without gathering them.
  bool crossesAnotherContour() const;
  // Contours of the same graph reached through self crossings, transitively.
  std::vector<Ref<ZVBezierContour>> selfIntersectingContours() const;
  void addSelfIntersectingContoursToArrayOriginalContour(std::vector<Ref<ZVBezierContour>>& contours,
                                                         const ZVBezierContour* originalContour) const;
  bool crossesOwnContour(const ZVBezierContour* contour) const;

  // Overlap bookkeeping; an empty contour overlap is not kept.
  void addOverlap(ZVBezierContourOverlap* overlap);
  void removeAllOverlaps() { m_overlaps.clear(); }
  bool isEquivalent(const ZVBezierContour* other) const;
  void forEachEdgeOverlapDo(const std::function<void(ZVBezierEdgeOverlap*)>& block) const;
  bool doesOverlapContainCrossing(const ZVBezierEdgeCrossing* crossing) const;
  bool doesOverlapContainParameterOnEdge(double parameter, const ZVBezierEdge* edge) const;

  // A copy of the contour as a closed path (coordinates as they are).
  Ref<ZVBezierPath> bezierPath() const;
  uint64_t direction() const { return 0; }
  Ref<ZVBezierContour> contourMadeClockwiseIfNecessary();
  Ref<ZVBezierEdgeLocation> closestLocationToPoint(Point p) const;
  // The point / direction (degrees) at an arc length along the contour.
  Point pointAt(double distance) const;
  double angleAt(double distance) const;

 private:
  std::vector<Ref<ZVBezierEdge>> m_edges;
  std::vector<Ref<ZVBezierContourOverlap>> m_overlaps;
  uint64_t m_inside = 0;
  mutable Ref<ZVBezierPath> m_bezPathCache;
  mutable Rect m_bounds = RectNull;
  mutable Rect m_boundingRect = RectNull;
};

}  // namespace vg
