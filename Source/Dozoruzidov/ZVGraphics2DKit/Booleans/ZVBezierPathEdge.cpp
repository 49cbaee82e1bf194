/*
 * Turns pairs of path vertices into directed edges, files them with twins running the other way,
 * and sorts them against the other path for a boolean operation. edgeFromVertexToVertex builds an
 * edge, addEdgeToEdgesList spots stretches that both paths run along, and labelEdges then settles
 * inside or outside for edges still unknown. updateParenthood turns the label into two parent
 * values, which the polygon functions sum up for a closed run of edges. m_original must be set
 * before an edge is filed or given its parenthood, since both steps read it to tell the two paths
 * apart.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierPathEdge.h"

#include <cmath>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathPositions.h"
#include "Platform/Foundation/Class.h"
#include "Platform/Foundation/StringFormat.h"
#include "Platform/Foundation/Value.h"

namespace vg {

VG_DEFINE_CLASS(ZVBezierPathEdge)

QString ZVBezierPathEdgeTypeToString(int32_t type) {
  switch (type) {
    case ZVBezierPathEdgeUnknown: return QStringLiteral("unknown");
    case ZVBezierPathEdgeInside: return QStringLiteral("inside ");
    case ZVBezierPathEdgeOutside: return QStringLiteral("outside");
    case ZVBezierPathEdgeShared: return QStringLiteral("shared ");
    default: return QStringLiteral("????");
  }
}

namespace {

// The cubic of a curve segment: its start and the element's three points.
bool segmentCubic(const ZVBezierPath* path, int32_t segment, Point cubic[4]) {
  Point pts[3];
  if (!path || segment < 0 || segment >= path->elementCount()) return false;
  if (path->elementAtIndexAssociatedPoints(segment, pts) != ZVCurveToBezierPathElement) return false;
  cubic[0] = getPointForPosition(path, {segment, 0});
  cubic[1] = pts[0];
  cubic[2] = pts[1];
  cubic[3] = pts[2];
  return true;
}

float cross(Point p, Point q) { return float(p.x * q.y - p.y * q.x); }

// Converting a double outside the int64_t range is undefined, so huge and non-finite sums share
// hash 0; the bound sits just under 2^63, about 9.22e18.
size_t hashOfSum(double sum) {
  if (!std::isfinite(sum) || std::fabs(sum) >= 9.0e18) return 0;
  return size_t(int64_t(sum));
}

// Linear search for the first equal edge in the same direction. The pointer is borrowed from the
// list, which keeps the edge alive.
ZVBezierPathEdge* findEqual(const ZVBezierPathEdgeList& list, const ZVBezierPathEdge* edge) {
  for (const Ref<ZVBezierPathEdge>& e : list)
    if (e->isSameEdge(edge)) return e.get();
  return nullptr;
}

bool samePoint(Point a, Point b) { return std::fabs(a.x - b.x) <= 1e-6 && std::fabs(a.y - b.y) <= 1e-6; }

// isSameEdge looks at the vertices alone when there are any, so an arc and its chord between the
// same two vertices pass as equal there; comparing the control points here tells them apart.
bool sameShape(const ZVBezierPathEdge* a, const ZVBezierPathEdge* b) {
  if (a->isBezier() != b->isBezier() || !samePoint(a->from(), b->from()) || !samePoint(a->to(), b->to())) return false;
  return !a->isBezier() || (samePoint(a->c1(), b->c1()) && samePoint(a->c2(), b->c2()));
}

// The segment of the other path that a vertex's intersection lies on, wrapped into the path.
float wrappedOtherSegment(const ZVBezierPathVertex* vertex, float count) {
  // With 5 elements, segment -1 becomes 4 and segment 5 becomes 0. A count of 0 gives NaN, which
  // the caller must expect.
  return std::fmod(float(vertex->otherSegment()) + count + std::floor(vertex->otherParameter()), count);
}

}  // namespace

Ref<ZVBezierPathEdge> ZVBezierPathEdge::edge() { return make<ZVBezierPathEdge>(); }

Ref<ZVBezierPathEdge> ZVBezierPathEdge::edgeFromVertexToVertex(ZVBezierPathVertex* first, ZVBezierPathVertex* second) {
  Ref<ZVBezierPathEdge> e = edge();
  e->m_type = ZVBezierPathEdgeUnknown;
  e->m_firstVertex = first;
  e->m_secondVertex = second;
  if (first) e->m_from = first->location();
  if (second) e->m_to = second->location();
  Point cubic[4];
  // The first vertex alone decides whether the edge is a curve, as its segment is the one the edge
  // leaves along.
  e->m_isBezier = first && segmentCubic(first->path().get(), first->segment(), cubic);
  if (e->m_isBezier) {
    Point after[4];
    // For a parameter of 0.5 this yields the second half of the cubic. Its two inner points become
    // the handles; the end points are taken from the vertices instead.
    splitBezierCurveTo(cubic, nullptr, after, first->parameter());
    e->m_c1 = after[1];
    e->m_c2 = after[2];
  }
  return e;
}

void ZVBezierPathEdge::addEdgeToEdgesList(ZVBezierPathEdge* edge, ZVBezierPathEdgeList& list) {
  if (!edge) return;
  const Point from = edge->m_from, to = edge->m_to;
  // An edge without length has no direction to label and adds nothing to an area. The comparison
  // is exact, so very short edges are still filed.
  if (std::isnan(from.x) || std::isnan(from.y) || (from.x == to.x && from.y == to.y)) return;

  bool shared = false;
  ZVBezierPathVertex* u = edge->m_firstVertex.get();
  ZVBezierPathVertex* v = edge->m_secondVertex.get();
  if (u && v && u->isConnected() && v->isConnected()) {
    Ref<ZVBezierPathVertex> cu = u->connected(), cv = v->connected();
    if (cu && cv && cu->path() && cv->path()) {
      // Both ends are crossings, so each knows its segment on the other path. Equal segments mean
      // the edge runs from one place to another on the same segment there, and it counts as
      // shared.
      const float s1 = wrappedOtherSegment(u, float(cu->path()->elementCount()));
      const float s2 = wrappedOtherSegment(v, float(cv->path()->elementCount()));
      if (s1 == s2) {
        shared = true;
      } else if (std::isfinite(s1)) {
        // The segments may also differ because the first crossing sits exactly on a corner, where
        // two segments of the other path meet. The finite test above keeps a NaN from an empty
        // path out of the integer cast.
        const Point c = cu->location();
        const Point a = getPointForPosition(cu->path().get(), {int32_t(s1), 0});
        const Point b = getPointForPosition(cu->path().get(), {int32_t(s1), 1});
        shared = (c.x == a.x && c.y == a.y) || (c.x == b.x && c.y == b.y);
      }
    }
  }
  // A stretch the other path already filed with the same shape runs along it too,
  // though its ends need not both be intersections (pieces of a curve that both
  // paths share).
  ZVBezierPathEdge* filed = findEqual(list, edge);
  if (!shared && filed && filed->m_original != edge->m_original && sameShape(filed, edge)) shared = true;
  // The label has to be set before reversedEdge below, because a newly made twin copies the type
  // it finds.
  if (shared) edge->m_type = ZVBezierPathEdgeShared;

  Ref<ZVBezierPathEdge> twin = edge->reversedEdge();
  // An edge that is not shared is filed even if an equal one is in the list; merging is for shared
  // stretches alone.
  if (!shared) filed = nullptr;
  if (!filed) {
    list.push_back(Ref<ZVBezierPathEdge>(edge));
    list.push_back(twin);
    return;
  }
  // The stretch is in the list already, so the new edge is left out and the filed pair takes the
  // shared label. The filed twin is looked up by equality with the new twin.
  filed->m_type = ZVBezierPathEdgeShared;
  if (ZVBezierPathEdge* filedTwin = findEqual(list, twin.get())) filedTwin->m_type = ZVBezierPathEdgeShared;
}

void ZVBezierPathEdge::labelEdges(const ZVBezierPathEdgeList& list) {
  for (const Ref<ZVBezierPathEdge>& e : list) {
    // Reversed edges get their label through their twin at the end of the loop, and shared ones
    // were settled on filing.
    if (e->m_reversed || e->m_type != ZVBezierPathEdgeUnknown) continue;
    // The start is preferred and the end is used when the start is no crossing. An edge with a
    // crossing at neither end stays unknown.
    if (e->m_firstVertex && e->m_firstVertex->isConnected()) {
      if (Ref<ZVBezierPathVertex> w = e->m_firstVertex->connected()) _labelAngleVertexFirst(e.get(), w.get(), true);
    } else if (e->m_secondVertex && e->m_secondVertex->isConnected()) {
      if (Ref<ZVBezierPathVertex> w = e->m_secondVertex->connected()) _labelAngleVertexFirst(e.get(), w.get(), false);
    }
    e->reversedEdge()->m_type = e->m_type;
  }
}

// Decides from three directions between vertex locations, not curve tangents: a arrives at the
// vertex, b leaves it, c is the edge pointing at it. With a = (1, 0) and b = (0, 1) the outline
// turns left; c = (0, 1) comes from below and gives ac = 1, so inside, while c = (1, -1) comes
// from the upper left and gives ac = bc = -1, so outside. Without both ring neighbours the label
// is left as it was.
void ZVBezierPathEdge::_labelAngleVertexFirst(ZVBezierPathEdge* edge, ZVBezierPathVertex* other, bool first) {
  if (!edge || !other) return;
  Ref<ZVBezierPathVertex> prev = other->prev(), next = other->next();
  if (!prev || !next) return;
  const Point a = ZVDeltaBetweenPoints(prev->location(), other->location());
  const Point b = ZVDeltaBetweenPoints(other->location(), next->location());
  Point c = ZVDeltaBetweenPoints(edge->m_from, edge->m_to);
  if (first) c = {-c.x, -c.y};
  // c points at w from the edge's far end, which lies inside (to the right of a
  // clockwise outline) when c turns left of a or b. At a left turn of the outline,
  // its inside is the union of both sides; at a right turn, their intersection.
  const float ab = cross(a, b), ac = cross(a, c), bc = cross(b, c);
  // A straight run (ab = 0) takes the stricter branch, and an edge exactly along a or b gives a
  // zero product, which does not count as a left turn.
  bool inside = ab > 0 ? (ac > 0 || bc > 0) : (ac > 0 && bc > 0);
  edge->m_type = inside ? ZVBezierPathEdgeInside : ZVBezierPathEdgeOutside;
}

// Shoelace sum over the chords, so the bulge of curves is ignored. The unit square from (0, 0) by
// way of (1, 0) gives 0 + 1 + 1 + 0 = 2, halved to 1.
float ZVBezierPathEdge::area(const ZVBezierPathEdgeList& polygon) {
  float sum = 0;
  for (const Ref<ZVBezierPathEdge>& e : polygon)
    sum = float(sum + (e->m_from.x * e->m_to.y - e->m_to.x * e->m_from.y));
  return sum * 0.5f;
}

namespace {

// Counts the edges with parent 0 and 1; a 3 is merely logged and does not sway the result. One 0
// and one 1 already fix the answer at 2, so stopping early changes nothing but the log message. An
// empty polygon gives 3.
int32_t parenthoodType(const ZVBezierPathEdgeList& polygon, bool first, bool stopWhenMixed) {
  int zeros = 0, ones = 0, unknown = 0;
  for (const Ref<ZVBezierPathEdge>& e : polygon) {
    switch (first ? e->parenthood1() : e->parenthood2()) {
      case 0: ++zeros; break;
      case 1: ++ones; break;
      case 3: ++unknown; break;
      default: break;
    }
    if (stopWhenMixed && zeros && ones) return 2;
  }
  if (unknown) ZVLogDebug("found unknown parents");
  if (ones && !zeros) return 1;
  if (zeros && !ones) return 0;
  if (zeros && ones) return 2;
  return 3;
}

}  // namespace

int32_t ZVBezierPathEdge::polygonParenthoodType1(const ZVBezierPathEdgeList& polygon) {
  return parenthoodType(polygon, true, false);
}

int32_t ZVBezierPathEdge::polygonParenthoodType2(const ZVBezierPathEdgeList& polygon) {
  return parenthoodType(polygon, false, true);
}

// The order of the tests matters: (2, 0) gives 3 at once, while (1, 1), (2, 2) and (1, 3) give 2.
// After that at least one value is 0, so (1, 0) gives 1, (0, 1) gives 0, and (0, 0) or (3, 0)
// gives 3.
int32_t ZVBezierPathEdge::determineParenthoodTypeForParent1Parent2(int32_t parent1, int32_t parent2) {
  if (parent1 != parent2 && (parent1 == 2 || parent2 == 2)) return 3;
  if (parent1 != 0 && parent2 != 0) return 2;
  if (parent1 == 1) return 1;
  if (parent2 == 1) return 0;
  return 3;
}

// Each edge must start where the one before it ends, since m_from is read for the first edge
// alone. A straight last edge is left to closePath, so a triangle becomes a move, two lines and a
// close; a curved last edge has to be written out to keep its shape.
Ref<ZVBezierPath> ZVBezierPathEdge::bezierPathFromPolygon(const ZVBezierPathEdgeList& polygon) {
  Ref<ZVBezierPath> path = ZVBezierPath::bezierPath();
  for (size_t i = 0; i < polygon.size(); ++i) {
    const ZVBezierPathEdge* e = polygon[i].get();
    if (path->isEmpty()) path->moveToPoint(e->m_from);
    if (e->m_isBezier)
      path->curveToPointControlPoint1ControlPoint2(e->m_to, e->m_c1, e->m_c2);
    else if (i + 1 < polygon.size())
      path->lineToPoint(e->m_to);
  }
  path->closePath();
  return path;
}

Ref<ZVBezierPathEdge> ZVBezierPathEdge::reversedEdge() {
  if (Ref<ZVBezierPathEdge> twin = m_weakReversedEdge.lock()) return twin;
  Ref<ZVBezierPathEdge> twin = edge();
  twin->m_from = m_to;
  twin->m_to = m_from;
  // Running a cubic backwards swaps its control points along with its ends.
  twin->m_c1 = m_c2;
  twin->m_c2 = m_c1;
  twin->m_type = m_type;
  twin->m_original = m_original;
  twin->m_isBezier = m_isBezier;
  twin->m_parenthood1 = m_parenthood1;
  twin->m_parenthood2 = m_parenthood2;
  twin->m_firstVertex = m_secondVertex;
  twin->m_secondVertex = m_firstVertex;
  // Has to come before the setReversedEdge calls, which choose the owner of the pair by this flag.
  twin->m_reversed = !m_reversed;
  twin->setReversedEdge(this);
  setReversedEdge(twin.get());
  return twin;
}

void ZVBezierPathEdge::setReversedEdge(ZVBezierPathEdge* edge) {
  m_weakReversedEdge = WeakRef<ZVBezierPathEdge>(edge);
  // Two strong references would form a cycle and keep both edges alive for good, so the reversed
  // side holds a weak one.
  m_strongReversedEdge = m_reversed ? nullptr : Ref<ZVBezierPathEdge>(edge);
}

// Parenthood 1 belongs to the original path and 2 to the other. An outside edge of the original
// gets 1 and 0, an inside one 3 and 1. The twin is not touched and needs its own call.
void ZVBezierPathEdge::updateParenthood() {
  int32_t& own = m_original ? m_parenthood1 : m_parenthood2;
  int32_t& other = m_original ? m_parenthood2 : m_parenthood1;
  switch (m_type) {
    case ZVBezierPathEdgeUnknown:
    case ZVBezierPathEdgeShared: own = 3; other = 3; break;
    case ZVBezierPathEdgeInside: own = 3; other = 1; break;
    case ZVBezierPathEdgeOutside: own = 1; other = 0; break;
    default: break;
  }
}

bool ZVBezierPathEdge::isEqual(const Object* other) const {
  if (other == this) return true;
  auto* e = dynamic_cast<const ZVBezierPathEdge*>(other);
  return e && isSameEdge(e);
}

// Direction counts, so an edge normally differs from its twin. Edges with vertices compare through
// isSameVertex, which also accepts the connected vertex of the other path; edges without them
// compare exact coordinates.
bool ZVBezierPathEdge::isSameEdge(const ZVBezierPathEdge* e) const {
  if (e == this) return true;
  if (!e) return false;
  if (m_firstVertex) {
    return e->m_firstVertex && e->m_secondVertex && m_secondVertex &&
           m_firstVertex->isSameVertex(e->m_firstVertex.get()) && m_secondVertex->isSameVertex(e->m_secondVertex.get());
  }
  return m_to.x == e->m_to.x && m_to.y == e->m_to.y && m_from.x == e->m_from.x && m_from.y == e->m_from.y &&
         m_isBezier == e->m_isBezier;
}

// The sum ignores direction, so an edge and its twin share a hash and isEqual has to separate
// them.
size_t ZVBezierPathEdge::hash() const {
  return size_t(m_isBezier) + hashOfSum(m_to.x + m_to.y + m_from.x + m_from.y);
}

QString ZVBezierPathEdge::description() const {
  const Value first = m_firstVertex ? Value(m_firstVertex) : Value(m_from);
  const Value second = m_firstVertex ? Value(m_secondVertex) : Value(m_to);
  return stringWithFormat("<%@ %8p:%@ %@ %@ R%d %d B%d>", objectClass().name(), static_cast<const void*>(this),
                          ZVBezierPathEdgeTypeToString(m_type), first, second, int(m_reversed), int(m_original),
                          int(m_isBezier));
}

}  // namespace vg
