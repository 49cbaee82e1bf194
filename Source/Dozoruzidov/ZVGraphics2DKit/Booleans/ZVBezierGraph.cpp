// Building a graph from a path, its queries, and the insertion and clean-up of
// crossings between two graphs and between the contours of one graph.
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierGraph.h"

#include <algorithm>

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeCrossing.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierIntersection.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

namespace vg {

VG_DEFINE_CLASS(ZVBezierGraph)

ZVBezierGraph::~ZVBezierGraph() = default;

ZVBezierGraph::ZVBezierGraph(const ZVBezierPath* path) {
  if (!path || path->elementCount() <= 0) return;
  Point current{};
  ZVBezierContour* contour = nullptr;
  for (int64_t index = 0; index < path->elementCount(); ++index) {
    Point points[3];
    uint64_t type = path->elementAtIndexAssociatedPoints(index, points);
    switch (type) {
      case ZVMoveToBezierPathElement: {
        Ref<ZVBezierContour> created = make<ZVBezierContour>();
        // An edge per element up to the next subpath, and one more to close it.
        int64_t end = index + 1;
        while (end < path->elementCount() && path->elementAtIndex(end) != ZVMoveToBezierPathElement) ++end;
        created->reserveEdges(size_t(end - index));
        addContour(created.get());
        contour = created.get();
        current = points[0];
        break;
      }
      case ZVLineToBezierPathElement: {
        Point end = points[0];
        if (end.x == current.x && end.y == current.y) break;
        if (contour) {
          Ref<ZVBezierEdge> edge = ZVBezierEdge::bezierEdgeWithLineStartPointEndPoint(current, end);
          contour->addEdge(edge.get());
        }
        current = end;
        break;
      }
      case ZVCurveToBezierPathElement: {
        Point c1 = points[0], c2 = points[1], end = points[2];
        if (end == current && c1 == current && c2 == current) break;
        if (contour) {
          Ref<ZVBezierEdge> edge = make<ZVBezierEdge>(current, c1, c2, end);
          contour->addEdge(edge.get());
        }
        current = end;
        break;
      }
      case ZVClosePathBezierPathElement: {
        if (contour && !contour->edges().empty()) {
          Point first = contour->edges().front()->endPoint1();
          if (!(first == current)) {
            Ref<ZVBezierEdge> edge = ZVBezierEdge::bezierEdgeWithLineStartPointEndPoint(current, first);
            contour->addEdge(edge.get());
          }
        }
        current = Point{};
        break;
      }
      default:
        break;
    }
  }
}

Ref<ZVBezierGraph> ZVBezierGraph::bezierGraphWithBezierPath(const ZVBezierPath* path) {
  return make<ZVBezierGraph>(path);
}

void ZVBezierGraph::addContour(ZVBezierContour* contour) {
  if (!contour) return;
  m_contours.push_back(Ref<ZVBezierContour>(contour));
  m_bounds = RectNull;
}

Rect ZVBezierGraph::bounds() const {
  if (!RectIsNull(m_bounds)) return m_bounds;
  if (m_contours.empty()) return RectZero;
  Rect result = RectNull;
  for (const auto& contour : m_contours) result = RectUnion(result, contour->bounds());
  m_bounds = result;
  return result;
}

uint64_t ZVBezierGraph::direction() const { return m_contours.empty() ? 0 : m_contours.front()->direction(); }

Ref<ZVBezierEdgeLocation> ZVBezierGraph::closestLocationToPoint(Point p) const {
  Ref<ZVBezierEdgeLocation> closest;
  for (const auto& contour : m_contours) {
    Ref<ZVBezierEdgeLocation> location = contour->closestLocationToPoint(p);
    if (!location) continue;
    if (!closest || closest->distance() > location->distance()) closest = location;
  }
  if (closest) closest->setGraph(const_cast<ZVBezierGraph*>(this));
  return closest;
}

namespace {

// Records which edge starts lie on the other outline and, where the edges really
// cross, links a new crossing pair onto them.
void insertCrossing(ZVBezierEdge* edge1, ZVBezierEdge* edge2, ZVBezierIntersection* intersection,
                    bool selfCrossing) {
  if (selfCrossing) {
    if (intersection->isAtStartOfEdge1())
      edge1->setStartShared(true);
    else if (intersection->isAtStopOfEdge1())
      edge1->next()->setStartShared(true);
    if (intersection->isAtStartOfEdge2())
      edge2->setStartShared(true);
    else if (intersection->isAtStopOfEdge2())
      edge2->next()->setStartShared(true);
  } else {
    if (intersection->isAtStartOfEdge1()) edge1->setStartShared(true);
    if (intersection->isAtStopOfEdge1()) edge1->next()->setStartShared(true);
    if (intersection->isAtStartOfEdge2()) edge2->setStartShared(true);
    if (intersection->isAtStopOfEdge2()) edge2->next()->setStartShared(true);
  }
  if (!edge1->crossesEdgeAtIntersection(edge2, intersection)) return;
  Ref<ZVBezierEdgeCrossing> ours = ZVBezierEdgeCrossing::initWithIntersection(intersection);
  Ref<ZVBezierEdgeCrossing> theirs = ZVBezierEdgeCrossing::initWithIntersection(intersection);
  ours->setSelfCrossing(selfCrossing);
  theirs->setSelfCrossing(selfCrossing);
  ours->setCounterpart(theirs.get());
  theirs->setCounterpart(ours.get());
  edge1->addCrossing(ours.get());
  edge2->addCrossing(theirs.get());
}

// The edges being intersected, read by the block below.
struct EdgePair {
  ZVBezierEdge* edge1 = nullptr;
  ZVBezierEdge* edge2 = nullptr;
};

// One block for every edge pair: it captures a single pointer, so it fits
// std::function's own storage and is made once per search.
ZVBezierIntersectionBlock crossingInserter(const EdgePair* pair, bool selfCrossing) {
  return [pair, selfCrossing](ZVBezierIntersection* intersection, bool* stop) {
    *stop = false;
    insertCrossing(pair->edge1, pair->edge2, intersection, selfCrossing);
    return false;
  };
}

}  // namespace

void ZVBezierGraph::insertCrossingsWithBezierGraph(ZVBezierGraph* other) {
  if (!other) return;
  std::vector<Ref<ZVBezierContour>> ours = m_contours;
  std::vector<Ref<ZVBezierContour>> theirs = other->m_contours;
  EdgePair pair;
  const ZVBezierIntersectionBlock insert = crossingInserter(&pair, false);
  for (const auto& contour1 : ours) {
    for (const auto& contour2 : theirs) {
      Ref<ZVBezierContourOverlap> overlap = make<ZVBezierContourOverlap>();
      for (const auto& edge1 : contour1->edges()) {
        for (const auto& edge2 : contour2->edges()) {
          Ref<ZVBezierIntersectRange> range;
          pair = {edge1.get(), edge2.get()};
          edge1->intersectionsWithBezierEdgeOverlapRangeWithBlock(edge2.get(), &range, insert);
          if (range) overlap->addOverlapForEdge1Edge2(range.get(), edge1.get(), edge2.get());
        }
      }
      if (!overlap->isComplete()) {
        overlap->runsWithBlock([](ZVBezierEdgeOverlapRun* run) {
          if (run->isCrossing()) run->addCrossings();
          return false;
        });
      }
      contour1->addOverlap(overlap.get());
      contour2->addOverlap(overlap.get());
    }
  }
}

void ZVBezierGraph::insertSelfCrossings() {
  std::vector<Ref<ZVBezierContour>> remaining = m_contours;
  EdgePair pair;
  const ZVBezierIntersectionBlock insert = crossingInserter(&pair, true);
  while (!remaining.empty()) {
    Ref<ZVBezierContour> contour1 = remaining.back();
    for (const auto& contour2 : remaining) {
      if (contour2 == contour1) continue;
      if (!ZVLineBoundsMightOverlap(contour1->boundingRect(), contour2->boundingRect())) continue;
      if (!ZVLineBoundsMightOverlap(contour1->bounds(), contour2->bounds())) continue;
      for (const auto& edge1 : contour1->edges()) {
        for (const auto& edge2 : contour2->edges()) {
          Ref<ZVBezierIntersectRange> unused;
          pair = {edge1.get(), edge2.get()};
          edge1->intersectionsWithBezierEdgeOverlapRangeWithBlock(edge2.get(), &unused, insert);
        }
      }
    }
    remaining.pop_back();
  }
  for (const auto& contour : m_contours)
    if (!contour->edges().empty()) contour->setInside(contourInsides(contour.get()));
}

uint64_t ZVBezierGraph::contourInsides(ZVBezierContour* contour) const {
  if (!contour) return 0;
  // Without another outline to cross, the ray's count is 0.
  if (std::none_of(m_contours.begin(), m_contours.end(), [contour](const Ref<ZVBezierContour>& other) {
        return other.get() != contour && !other->edges().empty();
      }))
    return 0;
  Point testPoint = contour->testPointForContainment();
  Rect graphBounds = bounds();
  double x = graphBounds.minX() < testPoint.x ? graphBounds.minX() - 10 : graphBounds.maxX() + 10;
  Ref<ZVBezierEdge> ray = make<ZVBezierEdge>(testPoint, Point{x, testPoint.y});
  uint64_t count = 0;
  for (const auto& other : m_contours) {
    if (other.get() == contour || other->edges().empty()) continue;
    if (other->crossesOwnContour(contour)) continue;
    count += other->numberOfIntersectionsWithRay(ray.get());
  }
  return count % 2 == 1 ? 1 : 0;
}

void ZVBezierGraph::cleanupCrossingsWithBezierGraph(ZVBezierGraph* other) {
  removeDuplicateCrossings();
  if (other) other->removeDuplicateCrossings();
  removeCrossingsInOverlaps();
  if (other) other->removeCrossingsInOverlaps();
}

namespace {

void removePair(ZVBezierEdgeCrossing* crossing) {
  Ref<ZVBezierEdgeCrossing> keep(crossing);
  Ref<ZVBezierEdgeCrossing> counterpart = crossing->counterpart();
  crossing->removeFromEdge();
  if (counterpart) counterpart->removeFromEdge();
}

}  // namespace

void ZVBezierGraph::removeDuplicateCrossings() {
  for (const auto& contour : m_contours) {
    for (const auto& edge : contour->edges()) {
      edge->crossingsCopyWithBlock([&edge](ZVBezierEdgeCrossing* crossing, bool*) {
        ZVBezierEdge* previous = edge->previous();
        ZVBezierEdgeCrossing* last = previous ? previous->lastCrossing() : nullptr;
        if (last && crossing->isAtStart() && last->isAtEnd()) removePair(crossing);
        ZVBezierEdge* next = edge->next();
        ZVBezierEdgeCrossing* first = next ? next->firstCrossing() : nullptr;
        if (first && crossing->isAtEnd() && first->isAtStart()) removePair(first);
        return false;
      });
    }
  }
}

void ZVBezierGraph::removeCrossingsInOverlaps() {
  for (const auto& contour : m_contours) {
    for (const auto& edge : contour->edges()) {
      edge->crossingsCopyWithBlock([&contour](ZVBezierEdgeCrossing* crossing, bool*) {
        if (!crossing->fromCrossingOverlap() && contour->doesOverlapContainCrossing(crossing)) removePair(crossing);
        return false;
      });
    }
  }
}

}  // namespace vg
