// The edge-labelling boolean operation: both outlines are cut into edges at their
// intersections, each edge is labelled inside or outside the other outline, closed
// polygons are traced by always taking the sharpest turn, and the polygons whose
// orientation and parentage suit the operation make up the result.
#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierPathEdge.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierPathVertex.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVPathPointsBox.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathIntersections.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathPositions.h"
#include "Platform/Foundation/Value.h"

namespace vg {

namespace {

using Ring = std::vector<Ref<ZVBezierPathVertex>>;

double distanceBetween(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

Point pointAt(const ZVBezierPath* path, const OABezierPathIntersectionHalf& half) {
  return getPointForPosition(path, {half.segment, half.parameter});
}

bool isDuplicate(const OABezierPathIntersection& a, const OABezierPathIntersection& b, const ZVBezierPath* receiver,
                 const ZVBezierPath* other) {
  if (distanceBetween(a.location, b.location) < 1e-9) return true;
  return distanceBetween(pointAt(receiver, a.left), pointAt(receiver, b.left)) < 1e-9 &&
         distanceBetween(pointAt(other, a.right), pointAt(other, b.right)) < 1e-9;
}

// The intersections of the two outlines, each place once.
std::vector<OABezierPathIntersection> distinctIntersections(const ZVBezierPath* receiver, const ZVBezierPath* other) {
  OABezierPathIntersectionList list = receiver->allIntersectionsWithPath(other);
  std::vector<OABezierPathIntersection> kept;
  for (uint32_t i = 0; i < list.count && list.intersections; ++i) {
    const OABezierPathIntersection& record = list.intersections[i];
    if (kept.empty() || !isDuplicate(kept.back(), record, receiver, other)) kept.push_back(record);
  }
  if (kept.size() >= 2 && isDuplicate(kept.back(), kept.front(), receiver, other)) kept.pop_back();
  return kept;
}

// The element's kind, or ZVInvalidBezierPathElement off the path (positions past an
// end are normal here and not worth a log entry).
uint64_t kindAt(const ZVBezierPath* path, int32_t segment) {
  return segment >= 0 && segment < path->elementCount() ? path->elementAtIndex(segment) : ZVInvalidBezierPathElement;
}

bool isSegmentKind(uint64_t kind) {
  return kind == ZVLineToBezierPathElement || kind == ZVCurveToBezierPathElement ||
         kind == ZVClosePathBezierPathElement;
}

bool ringHolds(const Ring& ring, const ZVBezierPathVertex* vertex) {
  return std::any_of(ring.begin(), ring.end(), [&](const Ref<ZVBezierPathVertex>& v) { return v->isSameVertex(vertex); });
}

void addUnlessPresent(Ring& ring, const Ref<ZVBezierPathVertex>& vertex) {
  if (!ringHolds(ring, vertex.get())) ring.push_back(vertex);
}

void sortRing(Ring& ring) {
  std::stable_sort(ring.begin(), ring.end(), [](const Ref<ZVBezierPathVertex>& a, const Ref<ZVBezierPathVertex>& b) {
    return a->compare(b.get()) < 0;
  });
}

Ref<ZVBezierPathVertex> vertexAt(const Ref<ZVBezierPath>& path, int32_t segment, float parameter) {
  Ref<ZVBezierPathVertex> v = ZVBezierPathVertex::vertex();
  v->updateSegmentParameter(segment, parameter);
  v->setLocation(getPointForPosition(path.get(), {v->segment(), v->parameter()}));
  v->setPath(path);
  return v;
}

// The vertices of one path: the intersections (as seen from this path), the start of
// every segment and the midpoints of curve pieces that end at an intersection.
Ring buildRing(const Ref<ZVBezierPath>& path, const std::vector<OABezierPathIntersection>& records, bool receiverSide) {
  Ring ring;
  for (size_t i = 0; i < records.size(); ++i) {
    const OABezierPathIntersectionHalf& own = receiverSide ? records[i].left : records[i].right;
    const OABezierPathIntersectionHalf& other = receiverSide ? records[i].right : records[i].left;
    Ref<ZVBezierPathVertex> v = ZVBezierPathVertex::vertex();
    v->setIntersectionID(int32_t(i));
    v->updateSegmentParameter(own.segment, float(own.parameter));
    v->updateOtherSegmentOtherParameter(other.segment, float(other.parameter));
    v->setLocation(records[i].location);
    v->setPath(path);
    ring.push_back(v);
  }
  for (int64_t k = 0; k < path->elementCount(); ++k)
    if (isSegmentKind(path->elementAtIndex(k))) addUnlessPresent(ring, vertexAt(path, int32_t(k), 0));
  sortRing(ring);

  const Ring walked = ring;
  Ref<ZVBezierPathVertex> q;
  auto onCurve = [&](const ZVBezierPathVertex* v) {
    return kindAt(path.get(), v->segment()) == ZVCurveToBezierPathElement;
  };
  for (const Ref<ZVBezierPathVertex>& v : walked) {
    if (!isSegmentKind(kindAt(path.get(), v->segment()))) continue;
    if (q && (q->isConnected() || v->isConnected()) && onCurve(q.get())) {
      float parameter = (q->parameter() + v->parameter()) * 0.5f;
      if (v->segment() != q->segment()) parameter += 0.5f;
      addUnlessPresent(ring, vertexAt(path, q->segment(), parameter));
    }
    q = v;
  }
  if (q && q->isConnected() && onCurve(q.get()))
    addUnlessPresent(ring, vertexAt(path, q->segment(), (q->parameter() + 1) * 0.5f));
  sortRing(ring);

  for (size_t i = 0; i < ring.size(); ++i) {
    ZVBezierPathVertex* prev = ring[(i + ring.size() - 1) % ring.size()].get();
    ring[i]->setPrev(prev);
    prev->setNext(ring[i].get());
  }
  return ring;
}

void connectRings(const Ring& ringA, const Ring& ringB) {
  std::unordered_map<int32_t, ZVBezierPathVertex*> byID;
  for (const Ref<ZVBezierPathVertex>& b : ringB)
    if (b->isConnected()) byID.emplace(b->intersectionID(), b.get());
  for (const Ref<ZVBezierPathVertex>& a : ringA) {
    if (!a->isConnected()) continue;
    auto found = byID.find(a->intersectionID());
    if (found == byID.end()) continue;
    a->setConnected(found->second);
    found->second->setConnected(a.get());
  }
}

bool segmentCubic(const ZVBezierPath* path, int32_t segment, Point cubic[4]) {
  Point pts[3];
  if (kindAt(path, segment) != ZVCurveToBezierPathElement) return false;
  path->elementAtIndexAssociatedPoints(segment, pts);
  cubic[0] = getPointForPosition(path, {segment, 0});
  cubic[1] = pts[0];
  cubic[2] = pts[1];
  cubic[3] = pts[2];
  return true;
}

// Files the edges between consecutive vertices of the ring, closing it.
void addRingEdges(const Ring& ring, const Ref<ZVBezierPath>& path, bool original, ZVBezierPathEdgeList& edges) {
  if (ring.size() <= 2) return;
  float startParameter = ring.front()->parameter();
  int32_t lastSegment = -1;
  for (size_t i = 1; i < ring.size(); ++i) {
    ZVBezierPathVertex* u = ring[i - 1].get();
    ZVBezierPathVertex* v = ring[i].get();
    float t = v->parameter();
    if (v->segment() != lastSegment) {
      if (t != 0) {
        startParameter = 0;
        lastSegment = v->segment();
      } else {
        lastSegment = v->segment() - 1;
        t = 1;
      }
    }
    Ref<ZVBezierPathEdge> edge = ZVBezierPathEdge::edgeFromVertexToVertex(u, v);
    edge->setOriginal(original);
    Point cubic[4];
    edge->setIsBezier(segmentCubic(path.get(), u->segment(), cubic));
    if (edge->isBezier()) {
      Point piece[4] = {cubic[0], cubic[1], cubic[2], cubic[3]};
      if (t != 1) splitBezierCurveTo(cubic, piece, nullptr, t);
      const float cut = t == 1 ? startParameter : (t != 0 ? startParameter / t : 0);
      Point after[4];
      splitBezierCurveTo(piece, nullptr, after, cut);
      edge->setC1(after[1]);
      edge->setC2(after[2]);
    }
    ZVBezierPathEdge::addEdgeToEdgesList(edge.get(), edges);
    if (t == 1) {
      startParameter = 0;
      lastSegment += 1;
    } else {
      startParameter = t;
    }
  }
  if (!ring.back()->isSameVertex(ring.front().get())) {
    Ref<ZVBezierPathEdge> closing = ZVBezierPathEdge::edgeFromVertexToVertex(ring.back().get(), ring.front().get());
    closing->setOriginal(original);
    ZVBezierPathEdge::addEdgeToEdgesList(closing.get(), edges);
  }
}

bool polygonContains(const ZVBezierPathEdgeList& polygon, const ZVBezierPathEdge* edge) {
  return std::any_of(polygon.begin(), polygon.end(),
                     [&](const Ref<ZVBezierPathEdge>& e) { return e->isSameEdge(edge); });
}

// Brought into (-180, 180].
float turnBetween(float from, float to) {
  float d = from - to;
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// The edges still to be traced, in their order, found by where they start: kept in
// cells of a millionth by the first vertex's location (vertices that are the same lie
// within a billionth, or are one intersection's two vertices at one location).
class EdgePool {
 public:
  explicit EdgePool(const ZVBezierPathEdgeList& edges) : m_edges(edges), m_taken(edges.size(), false), m_left(edges.size()) {
    for (size_t i = 0; i < edges.size(); ++i) {
      const ZVBezierPathVertex* first = edges[i]->firstVertex().get();
      if (!first) continue;
      if (auto key = keyOf(first->location())) m_byStart[*key].push_back(i);
      else m_unplaced.push_back(i);
    }
  }
  bool empty() const { return m_left == 0; }
  const Ref<ZVBezierPathEdge>& edge(size_t index) const { return m_edges[index]; }
  size_t first() {
    while (m_taken[m_cursor]) ++m_cursor;
    return m_cursor;
  }
  void take(size_t index) {
    m_taken[index] = true;
    --m_left;
  }
  // The indices of the edges left that start at the vertex, in order.
  std::vector<size_t> startingAt(const ZVBezierPathVertex* vertex) const {
    std::vector<size_t> found;
    auto consider = [&](size_t i) {
      if (!m_taken[i] && m_edges[i]->firstVertex()->isSameVertex(vertex)) found.push_back(i);
    };
    if (auto key = keyOf(vertex->location())) {
      for (int64_t dx = -1; dx <= 1; ++dx)
        for (int64_t dy = -1; dy <= 1; ++dy) {
          auto it = m_byStart.find({key->first + dx, key->second + dy});
          if (it != m_byStart.end())
            for (size_t i : it->second) consider(i);
        }
    } else {
      for (const auto& [cell, indices] : m_byStart)
        for (size_t i : indices) consider(i);
    }
    for (size_t i : m_unplaced) consider(i);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
  }

 private:
  using Key = std::pair<int64_t, int64_t>;
  struct KeyHash {
    size_t operator()(const Key& k) const { return std::hash<int64_t>()(k.first * 1000003 ^ k.second); }
  };
  static std::optional<Key> keyOf(Point p) {
    constexpr double cell = 1e-6, reach = 1e12;
    if (!(std::fabs(p.x) < reach && std::fabs(p.y) < reach)) return std::nullopt;
    return Key{int64_t(std::floor(p.x / cell)), int64_t(std::floor(p.y / cell))};
  }

  const ZVBezierPathEdgeList& m_edges;
  std::vector<bool> m_taken;
  size_t m_left, m_cursor = 0;
  std::unordered_map<Key, std::vector<size_t>, KeyHash> m_byStart;
  std::vector<size_t> m_unplaced;
};

// The next edge of a polygon: of the edges that continue it, the one that turns
// most to the left; none when nothing continues it.
std::optional<size_t> nextEdge(const EdgePool& pool, const ZVBezierPathEdgeList& polygon,
                               const ZVBezierPathEdge* current) {
  std::vector<size_t> candidates;
  const ZVBezierPathVertex* end = current->secondVertex().get();
  if (!end) return std::nullopt;
  for (size_t i : pool.startingAt(end)) {
    const Ref<ZVBezierPathEdge>& c = pool.edge(i);
    Ref<ZVBezierPathEdge> twin = c->existingReversedEdge();
    if (twin.get() == current) continue;
    if (polygonContains(polygon, c.get()) || (twin && polygonContains(polygon, twin.get()))) continue;
    candidates.push_back(i);
  }
  const float a0 = float(ZVAngleBetweenPoints(current->to(), current->from()));
  float best = 99999;
  std::optional<size_t> winner;
  for (size_t i : candidates) {
    const Ref<ZVBezierPathEdge>& c = pool.edge(i);
    const float turn = turnBetween(a0, float(ZVAngleBetweenPoints(c->to(), c->from())));
    if (turn < best) {
      best = turn;
      winner = i;
    }
  }
  if (!winner && !candidates.empty()) {
    auto list = std::make_shared<ValueArray>();
    for (size_t i : candidates) list->push_back(Value(pool.edge(i)));
    ZVLogDebug("  No candidate found %@ %@", Value(list), current);
  }
  return winner;
}

// Traces the edges into polygons and keeps those of the operation's orientation.
std::vector<ZVBezierPathEdgeList> tracePolygons(const ZVBezierPathEdgeList& edges, int32_t operation) {
  std::vector<ZVBezierPathEdgeList> kept;
  EdgePool pool(edges);
  while (!pool.empty()) {
    const size_t startIndex = pool.first();
    pool.take(startIndex);
    Ref<ZVBezierPathEdge> start = pool.edge(startIndex);
    ZVBezierPathEdgeList polygon{start};
    Ref<ZVBezierPathEdge> current = start;
    bool closed = false;
    while (!closed && !pool.empty()) {
      std::optional<size_t> winner = nextEdge(pool, polygon, current.get());
      if (!winner) break;
      pool.take(*winner);
      current = pool.edge(*winner);
      polygon.push_back(current);
      closed = current->secondVertex() && current->secondVertex()->isSameVertex(start->firstVertex().get());
    }
    const float area = ZVBezierPathEdge::area(polygon);
    const bool oriented = operation == 2 ? area < 0 : area > 0;
    if (!oriented || polygon.size() < 2) continue;
    for (const Ref<ZVBezierPathEdge>& e : polygon) e->updateParenthood();
    kept.push_back(std::move(polygon));
  }
  return kept;
}

// Whether most of the outline of `inner` (the middle of each segment) lies inside `outer`.
bool outlineLiesInside(const ZVBezierPath* inner, const ZVBezierPath* outer) {
  int inside = 0, outside = 0;
  for (int64_t k = 0; k < inner->elementCount(); ++k) {
    if (!isSegmentKind(inner->elementAtIndex(k))) continue;
    const Point p = getPointForPosition(inner, {int32_t(k), 0.5});
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    ++(outer->containsPoint(p) ? inside : outside);
  }
  return inside > outside;
}

// The answer for outlines of which each lies inside the other or apart from it.
Ref<ZVBezierPath> resultPlaced(int32_t operation, const Ref<ZVBezierPath>& a, const Ref<ZVBezierPath>& b, bool aInB,
                               bool bInA) {
  if (operation == 1) {
    if (aInB) return a;
    if (bInA) return b;
    return ZVBezierPath::bezierPath();
  }
  Ref<ZVBezierPath> result = ZVBezierPath::bezierPath();
  if (operation == 0) {
    if (!aInB) result->appendBezierPath(a.get());
    if (bInA) result->appendBezierPath(b.get());
  } else {
    if (!bInA) result->appendBezierPath(b.get());
    if (!aInB) result->appendBezierPath(a.get());
  }
  result->setWindingRule(1);
  return result;
}

Ref<ZVBezierPath> resultApart(int32_t operation, const Ref<ZVBezierPath>& a, const Ref<ZVBezierPath>& b) {
  return resultPlaced(operation, a, b, false, false);
}

// Outlines that meet at most once: each lies inside the other or apart from it,
// which decides the answer without tracing.
Ref<ZVBezierPath> resultWithoutCrossings(int32_t operation, const Ref<ZVBezierPath>& a, const Ref<ZVBezierPath>& b) {
  const bool aInB = !a->isEmpty() && !b->isEmpty() && outlineLiesInside(a.get(), b.get());
  const bool bInA = !aInB && !a->isEmpty() && !b->isEmpty() && outlineLiesInside(b.get(), a.get());
  return resultPlaced(operation, a, b, aInB, bInA);
}

// A copy turning clockwise with y up; a path turning the other way is reversed as
// a whole, so that its holes stay opposite to its outline.
Ref<ZVBezierPath> turnedClockwise(const ZVBezierPath* path) {
  return path->area() < 0 ? path->bezierPathByReversingPath() : path->copyPath();
}

}  // namespace

Ref<ZVBezierPath> ZVBezierPath::bezierPathWithBooleanOperationWithBezierPath(int32_t operation,
                                                                             const ZVBezierPath* other) const {
  // Work on clockwise copies: the answer never is, nor shares anything with, either
  // input, and it does not depend on the way the inputs turn.
  Ref<ZVBezierPath> pathA = turnedClockwise(this);
  Ref<ZVBezierPath> pathB = other ? turnedClockwise(other) : bezierPath();
  if (operation < 0 || operation > 2) {
    Ref<ZVBezierPath> empty = bezierPath();
    empty->setWindingRule(1);
    return empty;
  }

  if (ZVPathsLieApart(pathA.get(), pathB.get())) return resultApart(operation, pathA, pathB);
  const std::vector<OABezierPathIntersection> records = distinctIntersections(pathA.get(), pathB.get());
  if (records.size() <= 1) return resultWithoutCrossings(operation, pathA, pathB);

  const Ring ringA = buildRing(pathA, records, true);
  const Ring ringB = buildRing(pathB, records, false);
  connectRings(ringA, ringB);

  ZVBezierPathEdgeList edges;
  addRingEdges(ringA, pathA, true, edges);
  addRingEdges(ringB, pathB, false, edges);
  ZVBezierPathEdge::labelEdges(edges);

  Ref<ZVBezierPath> result = bezierPath();
  for (const ZVBezierPathEdgeList& polygon : tracePolygons(edges, operation)) {
    const int32_t kind = ZVBezierPathEdge::determineParenthoodTypeForParent1Parent2(
        ZVBezierPathEdge::polygonParenthoodType1(polygon), ZVBezierPathEdge::polygonParenthoodType2(polygon));
    if (operation == 0 && kind == 1) result->appendBezierPath(ZVBezierPathEdge::bezierPathFromPolygon(polygon).get());
    if (operation == 1 && kind == 2) result = ZVBezierPathEdge::bezierPathFromPolygon(polygon);
    if (operation == 2) result->appendBezierPath(ZVBezierPathEdge::bezierPathFromPolygon(polygon).get());
  }
  result->setWindingRule(1);
  return result;
}

}  // namespace vg
