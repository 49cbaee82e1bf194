// Building a graph from a path, its queries, and the insertion and clean-up of
// crossings between two graphs and between the contours of one graph.
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierGraph.h"

#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeCrossing.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierIntersection.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

namespace vg {

VG_DEFINE_CLASS(ZVBezierGraph)

ZVBezierGraph::~ZVBezierGraph() = default;

// Replays the path with current as the pen position. A move opens a contour, lines and curves
// append edges to it, and a close adds the missing last edge. Elements without extent make no
// edge. A null or empty path leaves a graph without contours.
ZVBezierGraph::ZVBezierGraph(const ZVBezierPath* path) {
  if (!path || path->elementCount() <= 0) return;
  Point current{};
  // A plain pointer is enough, as m_contours owns the contour from addContour on. While it is
  // null, before a first move, segments move the pen but make no edge.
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
        // Added while still empty, so a move with no segments after it leaves a contour without
        // edges. Other methods here test for that.
        addContour(created.get());
        contour = created.get();
        current = points[0];
        break;
      }
      case ZVLineToBezierPathElement: {
        Point end = points[0];
        // A line back to where the pen stands would make an edge without length or direction.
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
        // All three points must coincide with the pen. A loop that returns to its start by way of
        // distant control points is a real edge and stays.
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
          // A path already back at its start needs no closing edge. Three lines of a square from
          // (0,0) ending at (0,10) get a fourth from (0,10) to (0,0).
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
  // The null rectangle marks the cached bounds as out of date, and bounds() works them out again
  // on the next call.
  m_bounds = RectNull;
}

// Computes the union once and keeps it until addContour clears it. A graph without contours
// returns a zero rectangle instead of the null one, which stands for "not computed" here.
Rect ZVBezierGraph::bounds() const {
  if (!RectIsNull(m_bounds)) return m_bounds;
  if (m_contours.empty()) return RectZero;
  Rect result = RectNull;
  for (const auto& contour : m_contours) result = RectUnion(result, contour->bounds());
  m_bounds = result;
  return result;
}

// The first contour speaks for the whole graph; a graph without contours gives 0.
uint64_t ZVBezierGraph::direction() const { return m_contours.empty() ? 0 : m_contours.front()->direction(); }

Ref<ZVBezierEdgeLocation> ZVBezierGraph::closestLocationToPoint(Point p) const {
  Ref<ZVBezierEdgeLocation> closest;
  for (const auto& contour : m_contours) {
    Ref<ZVBezierEdgeLocation> location = contour->closestLocationToPoint(p);
    if (!location) continue;
    // The strict comparison lets the earlier contour win when two are equally near.
    if (!closest || closest->distance() > location->distance()) closest = location;
  }
  // The contour's answer is completed with the graph it belongs to. The cast is needed because
  // this query is const and setGraph takes a mutable graph.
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
  // Comes after the marking on purpose: a touch at a vertex is still recorded as shared, though it
  // adds no crossing.
  if (!edge1->crossesEdgeAtIntersection(edge2, intersection)) return;
  Ref<ZVBezierEdgeCrossing> ours = ZVBezierEdgeCrossing::initWithIntersection(intersection);
  Ref<ZVBezierEdgeCrossing> theirs = ZVBezierEdgeCrossing::initWithIntersection(intersection);
  // The flag separates crossings between contours of one graph from those with the other graph,
  // and the walk passes over the former.
  ours->setSelfCrossing(selfCrossing);
  theirs->setSelfCrossing(selfCrossing);
  // Each edge gets a crossing of its own for the same intersection. The link between the two lets
  // the walk change outlines and lets removePair take both away.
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
  // The pair is read when an intersection is reported, not when the block is made, so it must
  // outlive the block and be filled in before a search starts.
  return [pair, selfCrossing](ZVBezierIntersection* intersection, bool* stop) {
    *stop = false;
    insertCrossing(pair->edge1, pair->edge2, intersection, selfCrossing);
    return false;
  };
}

}  // namespace

// Compares the edges of the two graphs pair by pair. Single intersections become crossing pairs
// through the block, while shared stretches are gathered into one overlap per pair of contours and
// settled when all their edges have been seen.
void ZVBezierGraph::insertCrossingsWithBezierGraph(ZVBezierGraph* other) {
  if (!other) return;
  std::vector<Ref<ZVBezierContour>> ours = m_contours;
  std::vector<Ref<ZVBezierContour>> theirs = other->m_contours;
  EdgePair pair;
  const ZVBezierIntersectionBlock insert = crossingInserter(&pair, false);
  for (const auto& contour1 : ours) {
    for (const auto& contour2 : theirs) {
      // Contours and edges whose boxes miss the other contour's meet nothing there.
      const Rect box2 = contour2->boundingRect();
      if (!ZVLineBoundsMightOverlap(contour1->boundingRect(), box2)) continue;
      Ref<ZVBezierContourOverlap> overlap = make<ZVBezierContourOverlap>();
      for (const auto& edge1 : contour1->edges()) {
        if (!ZVLineBoundsMightOverlap(edge1->boundingRect(), box2)) continue;
        for (const auto& edge2 : contour2->edges()) {
          Ref<ZVBezierIntersectRange> range;
          // Must precede the search, since the block looks up its two edges here.
          pair = {edge1.get(), edge2.get()};
          edge1->intersectionsWithBezierEdgeOverlapRangeWithBlock(edge2.get(), &range, insert);
          // A range is reported when the edges run along each other. It is stored for now, because
          // whether the outlines cross there depends on how the whole run begins and ends.
          if (range) overlap->addOverlapForEdge1Edge2(range.get(), edge1.get(), edge2.get());
        }
      }
      // Outlines that coincide all the way round have no place to change over. They get no
      // crossings from the overlap and are left to the rules for equivalent contours.
      if (!overlap->isComplete()) {
        overlap->runsWithBlock([](ZVBezierEdgeOverlapRun* run) {
          // A run whose outlines change sides counts as a crossing; one where they merely touch
          // along the stretch adds none.
          if (run->isCrossing()) run->addCrossings();
          return false;
        });
      }
      // Both contours keep the overlap, since removeCrossingsInOverlaps later asks the contours of
      // either graph about it.
      contour1->addOverlap(overlap.get());
      contour2->addOverlap(overlap.get());
    }
  }
}

// Crosses the contours of this graph with one another, not a contour with itself, and then sets
// inside() on those with edges. That value tells fills from holes in the later steps.
void ZVBezierGraph::insertSelfCrossings() {
  std::vector<Ref<ZVBezierContour>> remaining = m_contours;
  EdgePair pair;
  const ZVBezierIntersectionBlock insert = crossingInserter(&pair, true);
  while (!remaining.empty()) {
    // Taking the last contour and dropping it afterwards visits a pair once: with contours 0, 1
    // and 2, first 2 with 0 and 1, then 1 with 0. Meeting a pair twice would insert its crossings
    // twice.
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
  // Waits until the self crossings are in, because contourInsides leaves out contours that cross
  // the one in question. Contours without edges are passed over and keep the value they had.
  for (const auto& contour : m_contours)
    if (!contour->edges().empty()) contour->setInside(contourInsides(contour.get()));
}

// Counts how often a horizontal line from a point of the contour to beyond the graph meets the
// other contours. Odd gives 1, a hole; even gives 0, a fill. For an outline, a hole in it and an
// island in the hole, the counts 0, 1 and 2 give 0, 1 and 0.
uint64_t ZVBezierGraph::contourInsides(ZVBezierContour* contour) const {
  if (!contour) return 0;
  // Without another outline to cross, the ray's count is 0.
  if (std::none_of(m_contours.begin(), m_contours.end(), [contour](const Ref<ZVBezierContour>& other) {
        return other.get() != contour && !other->edges().empty();
      }))
    return 0;
  Point testPoint = contour->testPointForContainment();
  Rect graphBounds = bounds();
  // The far end lies 10 beyond the graph. With bounds from 0 to 100, a point at 40 is tested from
  // -10 to 40, and a point at 0 from 0 to 110.
  double x = graphBounds.minX() < testPoint.x ? graphBounds.minX() - 10 : graphBounds.maxX() + 10;
  uint64_t count = 0;
  for (const auto& other : m_contours) {
    if (other.get() == contour || other->edges().empty()) continue;
    // A contour that crosses this one does not surround it as a whole, so its crossings would say
    // nothing about nesting.
    if (other->crossesOwnContour(contour)) continue;
    count += other->crossingsOfHorizontalLine(testPoint.y, std::min(x, testPoint.x), std::max(x, testPoint.x));
  }
  return count % 2 == 1 ? 1 : 0;
}

// Each step runs on both graphs before the next begins. Doubles at vertices go first, then
// crossings covered by shared stretches. The parity repair comes last because it judges by the
// number still left.
void ZVBezierGraph::cleanupCrossingsWithBezierGraph(ZVBezierGraph* other) {
  removeDuplicateCrossings();
  if (other) other->removeDuplicateCrossings();
  removeCrossingsInOverlaps();
  if (other) other->removeCrossingsInOverlaps();
  removeUnpairedCrossings();
  if (other) other->removeUnpairedCrossings();
}

namespace {

void removePair(ZVBezierEdgeCrossing* crossing) {
  // Both references are held until the end, as taking a crossing off its edge may release the last
  // other reference to it.
  Ref<ZVBezierEdgeCrossing> keep(crossing);
  Ref<ZVBezierEdgeCrossing> counterpart = crossing->counterpart();
  crossing->removeFromEdge();
  if (counterpart) counterpart->removeFromEdge();
}

}  // namespace

// An intersection at a vertex can be found twice, at the end of one edge and at the start of the
// next. One of the two is dropped with its counterpart; left in place, both would make the outline
// seem to change sides twice.
void ZVBezierGraph::removeDuplicateCrossings() {
  for (const auto& contour : m_contours) {
    for (const auto& edge : contour->edges()) {
      // The block takes crossings off the edge as it goes, so the edge's live list must not be
      // iterated directly.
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
  // Runs once the exact doubles are gone, since it counts the crossings around a vertex and would
  // count those too.
  settleCrossingsNearVertices();
}

namespace {

struct NearCrossing {
  // Held by reference, so that the entry stays usable after the crossing has left its edge.
  Ref<ZVBezierEdgeCrossing> crossing;
  double distance;
};

// The crossings of the two edges meeting at the vertex that lie within reach of it,
// meet the other edge (any, for none) and do not come from a shared stretch.
std::vector<NearCrossing> crossingsNearVertex(ZVBezierEdge* into, ZVBezierEdge* outOf, Point vertex, double reach,
                                              const ZVBezierEdge* other) {
  std::vector<NearCrossing> near;
  for (ZVBezierEdge* edge : {into, outOf})
    for (const Ref<ZVBezierEdgeCrossing>& crossing : edge->crossings()) {
      // Crossings from a shared stretch were placed by looking at the whole run, so the local test
      // at a vertex must not overrule them.
      if (crossing->fromCrossingOverlap()) continue;
      Ref<ZVBezierEdgeCrossing> counterpart = crossing->counterpart();
      // A crossing whose counterpart has lost its edge has no other outline to compare with.
      if (!counterpart || !counterpart->edge()) continue;
      if (other && counterpart->edge() != other) continue;
      const Point at = crossing->location();
      const double distance = std::hypot(at.x - vertex.x, at.y - vertex.y);
      if (distance <= reach) near.push_back({crossing, distance});
    }
  return near;
}

// The tolerance of the search leaves a curve (one edge of the other outline) passing
// close by a vertex crossing one edge there, both, or the vertex itself, found from one
// edge or from both. How often it
// really crosses near the vertex is read from the corner: odd when it parts the two
// edges' points a little way off. A count of the other parity loses the crossing
// nearest the vertex.
void settleNearVertex(ZVBezierEdge* into, ZVBezierEdge* outOf) {
  constexpr double hair = 1e-2;
  const Point vertex = into->endPoint2();
  std::vector<NearCrossing> close = crossingsNearVertex(into, outOf, vertex, hair, nullptr);
  // One round settles one edge of the other outline. Its crossings leave the list before any of
  // the early exits below, so the loop comes to an end.
  while (!close.empty()) {
    const ZVBezierEdge* other = close.front().crossing->counterpart()->edge();
    double farthest = 0;
    for (const NearCrossing& n : close)
      if (n.crossing->counterpart()->edge() == other) farthest = std::max(farthest, n.distance);
    std::erase_if(close, [other](const NearCrossing& n) { return n.crossing->counterpart()->edge() == other; });
    // Looks four times as far as the farthest crossing found, so the points tested lie clear of
    // the cluster: 0.002 gives 0.008. The lower limit keeps a distance of 0 from giving no reach
    // at all.
    const double reach = std::max(4 * farthest, 1e-7);
    // On edges shorter than twice the reach, the points would come too near the far ends to speak
    // for this corner.
    if (2 * reach > std::min(into->length(), outOf->length())) continue;
    // Gathered again with the new reach, which may take in more or fewer crossings than the first
    // search did.
    std::vector<NearCrossing> group = crossingsNearVertex(into, outOf, vertex, reach, other);
    if (group.empty()) continue;
    const NearCrossing& nearest = *std::min_element(
        group.begin(), group.end(), [](const NearCrossing& a, const NearCrossing& b) { return a.distance < b.distance; });
    // The other outline is taken for straight here, so it may have no corner nearby.
    Ref<ZVBezierEdgeCrossing> counterpart = nearest.crossing->counterpart();
    ZVBezierEdge* crossed = counterpart->edge();
    const Point q = counterpart->location();
    const Point ends[2] = {crossed->endPoint1(), crossed->endPoint2()};
    if (std::any_of(ends, ends + 2, [&](Point e) { return std::hypot(e.x - q.x, e.y - q.y) < reach; })) continue;
    const double t = counterpart->parameter(), step = 1e-4;
    // A short chord around the crossing gives the direction of the other edge. The parameters are
    // clamped to 0 and 1, so at an end the chord runs to one side.
    const Point before = crossed->pointOnCurveAtParameter(std::max(0.0, t - step));
    const Point after = crossed->pointOnCurveAtParameter(std::min(1.0, t + step));
    // The sign tells on which side of the line through q a point lies.
    auto side = [&](Point p) { return (after.x - before.x) * (p.y - q.y) - (after.y - before.y) * (p.x - q.x); };
    // Opposite signs make the product negative, so the corner's two arms lie on different sides
    // and the outline really crosses. A point exactly on the line gives 0 and counts as not
    // parted.
    const bool odd = side(into->pointFromRightOffset(reach)) * side(outOf->pointFromLeftOffset(reach)) < 0;
    // Two crossings at a corner that is parted lose the nearest and leave one; a single crossing
    // at a corner that is not parted is removed as well.
    if ((group.size() % 2 == 1) != odd) removePair(nearest.crossing.get());
  }
}

}  // namespace

void ZVBezierGraph::settleCrossingsNearVertices() {
  for (const auto& contour : m_contours) {
    const auto& edges = contour->edges();
    // With a single edge, the one before and the one after the vertex would be the same.
    if (edges.size() < 2) continue;
    for (size_t i = 0; i < edges.size(); ++i) {
      ZVBezierEdge* edge = edges[i].get();
      // The remainder joins the last edge to the first: with four edges, edge 3 is paired with
      // edge 0.
      ZVBezierEdge* next = edges[(i + 1) % edges.size()].get();
      if (!edge->hasCrossings() && !next->hasCrossings()) continue;
      // An edge without extent has no direction to judge the corner by.
      if (edge->isPoint() || next->isPoint()) continue;
      settleNearVertex(edge, next);
    }
  }
}

namespace {

// How nearly the two edges run alike at a crossing: the sine of the angle between them.
double crossingAngle(const ZVBezierEdgeCrossing* crossing) {
  Ref<ZVBezierEdgeCrossing> counterpart = crossing->counterpart();
  auto direction = [](const ZVBezierEdgeCrossing* at) {
    const double t = at->parameter(), step = 1e-4;
    const Point before = at->edge()->pointOnCurveAtParameter(std::max(0.0, t - step));
    const Point after = at->edge()->pointOnCurveAtParameter(std::min(1.0, t + step));
    return Point{after.x - before.x, after.y - before.y};
  };
  const Point a = direction(crossing), b = direction(counterpart.get());
  const double lengths = std::hypot(a.x, a.y) * std::hypot(b.x, b.y);
  // The cross product over both lengths: directions (1,0) and (0,1) give 1, parallel ones 0. An
  // edge with no measurable direction also gives 0 and so ranks among the flattest. The crossing
  // must have a counterpart, and both must be on edges.
  return lengths > 0 ? std::fabs(a.x * b.y - a.y * b.x) / lengths : 0;
}

}  // namespace

// Two closed outlines cross an even number of times, because whatever goes in must come out again.
// Where a contour has an odd number of crossings with another, one pair is taken out so that
// entries and exits can alternate.
void ZVBezierGraph::removeUnpairedCrossings() {
  for (const auto& contour : m_contours) {
    // This contour's crossings, by the contour they cross.
    std::vector<std::pair<const ZVBezierContour*, std::vector<ZVBezierEdgeCrossing*>>> byContour;
    for (const auto& edge : contour->edges())
      for (const auto& crossing : edge->crossings()) {
        Ref<ZVBezierEdgeCrossing> counterpart = crossing->counterpart();
        if (!counterpart || !counterpart->edge()) continue;
        const ZVBezierContour* other = counterpart->edge()->contour().get();
        // Contours are told apart by identity. The groups are filled before anything is removed,
        // so the plain pointers stay valid while the lists are read.
        auto it = std::find_if(byContour.begin(), byContour.end(), [other](const auto& e) { return e.first == other; });
        if (it == byContour.end()) byContour.push_back({other, {crossing.get()}});
        else it->second.push_back(crossing.get());
      }
    for (auto& [other, crossings] : byContour) {
      if (crossings.size() % 2 == 0) continue;
      // The crossing where the edges run most nearly alike is the likeliest to be a mere touch, so
      // it is the one given up.
      ZVBezierEdgeCrossing* flattest = *std::min_element(crossings.begin(), crossings.end(),
                                                         [](const ZVBezierEdgeCrossing* a, const ZVBezierEdgeCrossing* b) {
                                                           return crossingAngle(a) < crossingAngle(b);
                                                         });
      // Takes the counterpart as well, so the other contour's count with this one becomes even
      // too.
      removePair(flattest);
    }
  }
}

void ZVBezierGraph::removeCrossingsInOverlaps() {
  for (const auto& contour : m_contours) {
    for (const auto& edge : contour->edges()) {
      edge->crossingsCopyWithBlock([&contour](ZVBezierEdgeCrossing* crossing, bool*) {
        // Within a shared stretch the crossings set by the run itself stand. Those found edge by
        // edge in the same stretch would count the change of sides again, so they go.
        if (!crossing->fromCrossingOverlap() && contour->doesOverlapContainCrossing(crossing)) removePair(crossing);
        return false;
      });
    }
  }
}

}  // namespace vg
