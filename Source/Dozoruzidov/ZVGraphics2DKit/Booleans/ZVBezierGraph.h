// The working form of a path for the boolean operations: one contour per subpath.
// Crossings and overlaps are put between the contours of two graphs (and between the
// contours of one graph), marked as entries and exits, and walked into the contours
// of a new result graph.
#pragma once
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierContour.h"

namespace vg {

class ZVBezierPath;

class ZVBezierGraph : public Object {
  VG_OBJECT(ZVBezierGraph, Object)

 public:
  ZVBezierGraph() = default;
  // One contour per move element; a path without elements (or none) gives no contours.
  explicit ZVBezierGraph(const ZVBezierPath* path);
  ~ZVBezierGraph() override;
  static Ref<ZVBezierGraph> bezierGraphWithBezierPath(const ZVBezierPath* path);

  const std::vector<Ref<ZVBezierContour>>& contours() const { return m_contours; }
  void addContour(ZVBezierContour* contour);
  Rect bounds() const;
  // The first contour's direction; 0 for a graph without contours.
  uint64_t direction() const;
  Ref<ZVBezierEdgeLocation> closestLocationToPoint(Point p) const;

  // Crossings between graphs (ZVBezierGraph.cpp).
  void insertCrossingsWithBezierGraph(ZVBezierGraph* other);
  void insertSelfCrossings();
  uint64_t contourInsides(ZVBezierContour* contour) const;
  void cleanupCrossingsWithBezierGraph(ZVBezierGraph* other);
  void removeDuplicateCrossings();
  // Crossings a hair from a vertex brought to the count the corner shows.
  void settleCrossingsNearVertices();
  void removeCrossingsInOverlaps();
  // Two closed outlines cross an even number of times: where a search near a tangent
  // left an odd count, the crossing at the flattest angle goes.
  void removeUnpairedCrossings();

  // Containment of a contour that crosses none of the graph's contours
  // (ZVBezierGraph+Containment.cpp).
  bool containsContour(ZVBezierContour* contour) const;

  // Boolean operations; each answers a new graph and leaves both operands without
  // crossings and overlaps (ZVBezierGraph+Boolean.cpp).
  Ref<ZVBezierGraph> unionWith(ZVBezierGraph* other);
  Ref<ZVBezierGraph> intersectWith(ZVBezierGraph* other);
  Ref<ZVBezierGraph> subtractWith(ZVBezierGraph* other);
  // Exclusive or.
  Ref<ZVBezierGraph> differenceWith(ZVBezierGraph* other);
  void markCrossingsAsEntryOrExitWithBezierGraphMarkInside(ZVBezierGraph* other, bool markInside);
  Ref<ZVBezierGraph> bezierGraphFromIntersections();
  ZVBezierEdgeCrossing* firstUnprocessedCrossing() const;
  std::vector<Ref<ZVBezierContour>> nonintersectingContours() const;
  void unionNonintersectingPartsIntoGraphWithGraph(ZVBezierGraph* result, ZVBezierGraph* other);
  void intersectNonintersectingPartsIntoGraphWithGraph(ZVBezierGraph* result, ZVBezierGraph* other);
  void markAllCrossingsAsUnprocessed();
  void removeCrossings();
  void removeOverlaps();
  // Winding rule 4; every coordinate rounded to 0.0001.
  Ref<ZVBezierPath> bezierPath() const;

 private:
  std::vector<Ref<ZVBezierContour>> m_contours;
  mutable Rect m_bounds = RectNull;
};

}  // namespace vg
