/*
 * Keeps an ordered list of Bézier edges and answers questions about the outline they form: bounds,
 * containment, points along it, and how it meets other contours. Edges come in through addEdge,
 * which also drops the cached rectangles and path that are worked out on demand. For boolean
 * operations the contour follows crossings from an edge to the counterpart's edge and contour, and
 * marks them in turn as entry or exit. Recorded overlaps must be in place before marking, because
 * they influence which point the walk starts from.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierContour.h"

#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeCrossing.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierIntersection.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVEdgeMath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

namespace vg {

VG_DEFINE_CLASS(ZVBezierContour)

namespace {

// Compares by identity: two contours with equal edges still count as different.
template <class T>
bool containsIdentical(const std::vector<Ref<T>>& list, const T* item) {
  return std::any_of(list.begin(), list.end(), [item](const Ref<T>& r) { return r.get() == item; });
}

double roundTo3Decimals(double v) { return std::round(v * 1000.0) / 1000.0; }

}  // namespace

ZVBezierContour::~ZVBezierContour() = default;

Ref<ZVBezierContour> ZVBezierContour::bezierContourWithBezierCurve2(ZVBezierEdge* edge) {
  Ref<ZVBezierContour> contour = make<ZVBezierContour>();
  contour->addEdge(edge);
  return contour;
}

// Takes the edge object itself, not a copy: its contour and index are overwritten, so an edge
// should not be added while another contour still relies on it. The index is the list size before
// insertion, which equals the edge's position. Null is ignored.
void ZVBezierContour::addEdge(ZVBezierEdge* edge) {
  if (!edge) return;
  edge->setContour(this);
  edge->setIndex(m_edges.size());
  m_edges.push_back(Ref<ZVBezierEdge>(edge));
  // A null rectangle means "not computed yet"; both rectangles and the path must be dropped
  // together or they would describe the old outline.
  m_bounds = RectNull;
  m_boundingRect = RectNull;
  m_bezPathCache = nullptr;
}

namespace {

// The piece of one edge between two of its crossings.
Ref<ZVBezierEdge> pieceBetween(const ZVBezierEdgeCrossing* start, const ZVBezierEdgeCrossing* end) {
  // Without a start crossing the piece runs from the edge's beginning to `end`; without an end
  // crossing it runs from `start` to the edge's end.
  if (!start && end) return end->leftEdge();
  if (start && !end) return start->rightEdge();
  // Both parameters are applied to the start's edge, so the two crossings must lie on the same
  // edge. Parameters 0.25 and 0.75 give its middle half. Two null crossings give no piece.
  if (start && end && start->edge())
    return start->edge()->subcurveWithRange(ZVParameterRange{start->parameter(), end->parameter()});
  return nullptr;
}

}  // namespace

void ZVBezierContour::addEdgeFromTo(const ZVBezierEdgeCrossing* start, const ZVBezierEdgeCrossing* end) {
  Ref<ZVBezierEdge> piece = pieceBetween(start, end);
  if (piece) addEdge(piece.get());
}

void ZVBezierContour::addReverseEdge(const ZVBezierEdge* edge) {
  if (!edge) return;
  Ref<ZVBezierEdge> reversed = edge->reversedEdge();
  addEdge(reversed.get());
}

void ZVBezierContour::addReverseEdgeFromTo(const ZVBezierEdgeCrossing* start, const ZVBezierEdgeCrossing* end) {
  Ref<ZVBezierEdge> piece = pieceBetween(start, end);
  if (piece) addReverseEdge(piece.get());
}

// Adds a straight edge from the last point back to the first, in the direction of travel. Nothing
// is added when the two points agree within the threshold in both x and y.
void ZVBezierContour::close() {
  if (m_edges.empty()) return;
  Point first = m_edges.front()->endPoint1();
  Point last = m_edges.back()->endPoint2();
  if (std::fabs(first.x - last.x) <= ZVDistanceClosenessThreshold &&
      std::fabs(first.y - last.y) <= ZVDistanceClosenessThreshold)
    return;
  Ref<ZVBezierEdge> closing = make<ZVBezierEdge>(last, first);
  addEdge(closing.get());
}

// Needs at least three edges, so a closed loop of one or two curves answers false. The ends may
// differ by up to 0.01 in each coordinate.
bool ZVBezierContour::isClosed() const {
  if (m_edges.size() < 3) return false;
  Point first = m_edges.front()->endPoint1();
  Point last = m_edges.back()->endPoint2();
  return std::fabs(first.x - last.x) <= 0.01 && std::fabs(first.y - last.y) <= 0.01;
}

Ref<ZVBezierContour> ZVBezierContour::reversedContour() const {
  Ref<ZVBezierContour> reversed = make<ZVBezierContour>();
  for (const auto& edge : m_edges) reversed->addReverseEdge(edge.get());
  return reversed;
}

// Starting from the null rectangle keeps the origin out of the union. An empty contour returns a
// zero rectangle without caching it.
Rect ZVBezierContour::bounds() const {
  if (!RectIsNull(m_bounds)) return m_bounds;
  if (m_edges.empty()) return RectZero;
  Rect result = RectNull;
  for (const auto& edge : m_edges) result = RectUnion(result, edge ? edge->bounds() : RectZero);
  m_bounds = result;
  return result;
}

Rect ZVBezierContour::boundingRect() const {
  if (!RectIsNull(m_boundingRect)) return m_boundingRect;
  if (m_edges.empty()) return RectZero;
  Rect result = RectNull;
  for (const auto& edge : m_edges) result = RectUnion(result, edge ? edge->boundingRect() : RectZero);
  m_boundingRect = result;
  return result;
}

double ZVBezierContour::length() const {
  double total = 0;
  for (const auto& edge : m_edges) total += edge->length();
  return total;
}

Point ZVBezierContour::firstPoint() const { return m_edges.empty() ? Point{} : m_edges.front()->endPoint1(); }

namespace {

// The cubic in Bernstein form: values 0, 0, 8, 8 at t = 0.5 give 3 + 1 = 4.
double cubicValue(double a, double b, double c, double d, double t) {
  const double u = 1 - t;
  return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
}

// How often the edge crosses the horizontal line at y with x in [low, high). Each
// stretch of the edge that runs up or down counts once when y lies in the half-open
// range from its lower end, so that a vertex on the line counts once for the two
// edges meeting there and a touch from one side counts twice or not at all.
uint64_t crossingsOfLine(const ZVBezierEdge& edge, double y, double low, double high) {
  const Point p0 = edge.endPoint1(), p1 = edge.controlPoint1(), p2 = edge.controlPoint2(), p3 = edge.endPoint2();
  // A Bézier curve stays within the box of its four control points, so a line outside that box
  // cannot meet it. The x test below follows the half-open range: a box that starts exactly at
  // `high` is rejected.
  if (y < std::min({p0.y, p1.y, p2.y, p3.y}) || y > std::max({p0.y, p1.y, p2.y, p3.y})) return 0;
  const double minX = std::min({p0.x, p1.x, p2.x, p3.x}), maxX = std::max({p0.x, p1.x, p2.x, p3.x});
  if (maxX < low || minX >= high) return 0;
  // Wholly between low and high: where along the stretch it crosses does not matter.
  const bool within = minX >= low && maxX < high;
  // Where the edge turns in y: the roots of y'(t) inside (0, 1).
  const double ys[4] = {p0.y, p1.y, p2.y, p3.y};
  // A cubic turns at most twice in y, which gives at most three stretches and four boundaries.
  double splits[4];
  const int count = ZVCubicMonotoneStretches(ys, splits);
  uint64_t crossings = 0;
  for (int i = 0; i < count; ++i) {
    double t0 = splits[i], t1 = splits[i + 1];
    double y0 = cubicValue(p0.y, p1.y, p2.y, p3.y, t0), y1 = cubicValue(p0.y, p1.y, p2.y, p3.y, t1);
    // A level stretch counts as no crossing; the stretches on either side of it settle the matter.
    if (y0 == y1) continue;
    // After the swap t0 is the lower end in y, though it may be the larger parameter. The
    // bisection works either way round.
    if (y0 > y1) std::swap(t0, t1), std::swap(y0, y1);
    // With y = 5, stretches 0 to 5 and 5 to 10 count once together, through the second. A peak
    // that touches 5 from below counts zero times, and a valley touching it from above counts
    // twice, so parity holds in each case.
    if (!(y0 <= y && y < y1)) continue;
    if (within) {
      ++crossings;
      continue;
    }
    // Bisection on the rising stretch from t0 (lower end) to t1.
    for (int step = 0; step < 60; ++step) {
      // The midpoint equals an end once no double lies between them, and further halving would
      // change nothing.
      const double mid = 0.5 * (t0 + t1);
      if (mid == t0 || mid == t1) break;
      (cubicValue(p0.y, p1.y, p2.y, p3.y, mid) <= y ? t0 : t1) = mid;
    }
    const double x = cubicValue(p0.x, p1.x, p2.x, p3.x, 0.5 * (t0 + t1));
    if (x >= low && x < high) ++crossings;
  }
  return crossings;
}

}  // namespace

// Even-odd test: counts the crossings to the left of the point. In a square from 0 to 10 the point
// (5, 5) has only the left side at x = 0 in range, so the count is 1 and the point is inside. A
// point outside either rectangle is rejected before the edges are examined.
bool ZVBezierContour::containsPoint(Point p) const {
  if (!RectContainsPoint(boundingRect(), p) || !RectContainsPoint(bounds(), p)) return false;
  return crossingsOfHorizontalLine(p.y, -INFINITY, p.x) % 2 == 1;
}

uint64_t ZVBezierContour::crossingsOfHorizontalLine(double y, double low, double high) const {
  uint64_t crossings = 0;
  for (const auto& edge : m_edges) crossings += crossingsOfLine(*edge, y, low, high);
  return crossings;
}

uint64_t ZVBezierContour::numberOfIntersectionsWithRay(ZVBezierEdge* ray) const {
  uint64_t count = 0;
  intersectionsWithRayWithBlock(ray, [&count](ZVBezierIntersection*) { ++count; });
  return count;
}

// Reports where the ray crosses the contour, once per crossing. A hit on a shared vertex is found
// on both edges that meet there, so the second finding is dropped. Touches that do not cross are
// left out, as are edges that have shrunk to a point.
void ZVBezierContour::intersectionsWithRayWithBlock(ZVBezierEdge* ray,
                                                    const std::function<void(ZVBezierIntersection*)>& block) const {
  if (!ray) return;
  struct Walk {
    ZVBezierEdge* ray;
    ZVBezierEdge* edge;
    const std::function<void(ZVBezierIntersection*)>& block;
    Ref<ZVBezierIntersection> firstIntersection;
    Ref<ZVBezierIntersection> previousIntersection;
  } walk{ray, nullptr, block, nullptr, nullptr};
  // One captured pointer keeps the callback within std::function's own storage.
  Walk* state = &walk;
  const ZVBezierIntersectionBlock onIntersection = [state](ZVBezierIntersection* intersection, bool* stop) {
    *stop = false;
    ZVBezierEdge* edge = state->edge;
    if (!state->ray->crossesEdgeAtIntersection(edge, intersection)) return false;
    if (edge->isPoint()) return false;
    // The end of the previous edge has already been reported for this vertex, so the start of the
    // current edge is not reported again.
    if (intersection->isAtStartOfEdge2() && state->previousIntersection) {
      if (state->previousIntersection->isAtLimitOfEdge2() && state->previousIntersection->edge2() == edge->previous())
        return false;
    } else if (intersection->isAtLimitOfEdge2() && state->firstIntersection) {
      if (state->firstIntersection->isAtStartOfEdge2() && state->firstIntersection->edge2() == edge->next())
        return false;
    }
    state->block(intersection);
    if (!state->firstIntersection) state->firstIntersection = intersection;
    state->previousIntersection = intersection;
    return false;
  };
  // Read by index, the current edge held, so that a block that changes the list cannot
  // pull an edge away mid-search.
  for (size_t i = 0; i < m_edges.size(); ++i) {
    const Ref<ZVBezierEdge> held = m_edges[i];
    ZVBezierEdge* edge = held.get();
    walk.edge = edge;
    Ref<ZVBezierIntersectRange> overlapRange;
    ray->intersectionsWithBezierEdgeOverlapRangeWithBlock(edge, &overlapRange, onIntersection);
    // A stretch the ray shares with the edge counts as one crossing, reported at its middle, and
    // only if the ray really passes to the other side there.
    if (overlapRange && ray->crossesEdgeAtIntersectRange(edge, overlapRange.get())) {
      Ref<ZVBezierIntersection> middle = overlapRange->middleIntersection();
      block(middle.get());
    }
  }
}

// Looks for an edge whose start is not shared, beginning with the first. If each start is shared,
// the walk comes back to the first edge and returns it. The step limit ends the loop even if
// next() does not lead back.
ZVBezierEdge* ZVBezierContour::startEdge() const {
  if (m_edges.empty()) return nullptr;
  ZVBezierEdge* first = m_edges.front().get();
  ZVBezierEdge* edge = first;
  for (size_t steps = 0; edge->isStartShared() && steps < m_edges.size(); ++steps) {
    edge = edge->next();
    if (edge == first) break;
  }
  return edge;
}

// Chooses where a walk round the contour begins, away from overlaps where possible, since inside
// or outside is unclear on a shared boundary. Output pointers may be null. An empty contour yields
// a null edge, parameter 0 and a default point.
void ZVBezierContour::startingEdgeParameterPoint(ZVBezierEdge** outEdge, double* outParameter, Point* outPoint) const {
  ZVBezierEdge* edge = startEdge();
  double parameter = 0;
  Point point{};
  if (edge && !edge->isStartShared()) {
    point = edge->endPoint1();
  } else if (edge) {
    ZVBezierEdge* start = edge;
    // Each start is shared, so the middle of an edge is tried instead. If each middle lies in an
    // overlap too, the search ends at the edge it began with and its middle is used regardless.
    for (size_t steps = 0; doesOverlapContainParameterOnEdge(0.5, edge) && steps < m_edges.size(); ++steps) {
      edge = edge->next();
      if (edge == start) break;
    }
    parameter = 0.5;
    point = edge->pointOnCurveAtParameter(0.5);
  }
  if (outEdge) *outEdge = edge;
  if (outParameter) *outParameter = parameter;
  if (outPoint) *outPoint = point;
}

Point ZVBezierContour::testPointForContainment() const {
  ZVBezierEdge* edge = startEdge();
  if (!edge) return Point{};
  if (!edge->isStartShared()) return edge->endPoint1();
  Point point{};
  startingEdgeParameterPoint(nullptr, nullptr, &point);
  return point;
}

// Walks once round this contour and marks its crossings with the other one alternately as entry
// and exit. The first mark depends on whether the start point lies inside the other contour: with
// `markInside` and a start outside, the first crossing is an entry, the next an exit.
void ZVBezierContour::markCrossingsAsEntryOrExitWithContourMarkInside(ZVBezierContour* otherContour,
                                                                      bool markInside) {
  if (!otherContour) return;
  ZVBezierEdge* startEdge = nullptr;
  double startParameter = 0;
  Point startPoint{};
  startingEdgeParameterPoint(&startEdge, &startParameter, &startPoint);
  if (!startEdge) return;
  bool contained = otherContour->contourAndSelfIntersectingContoursContainPoint(startPoint);
  bool isEntry = markInside ? !contained : contained;
  // Contours tied to the other one by self crossings belong to the same shape, so crossings with
  // them take part in the alternation.
  std::vector<Ref<ZVBezierContour>> otherContours = otherContour->selfIntersectingContours();
  otherContours.push_back(Ref<ZVBezierContour>(otherContour));

  // Parameters end at 1, so a limit of 2.0 also takes in a crossing exactly at the end. The
  // returned flag carries the alternation on to the next edge.
  isEntry = markCrossingsOnEdgeStartParameterStopParameterOtherContoursStartIsEntry(startEdge, startParameter, 2.0,
                                                                                   otherContours, isEntry);
  ZVBezierEdge* edge = startEdge->next();
  for (size_t steps = 0; edge != startEdge && steps < m_edges.size(); ++steps) {
    isEntry = markCrossingsOnEdgeStartParameterStopParameterOtherContoursStartIsEntry(edge, 0.0, 2.0, otherContours,
                                                                                     isEntry);
    edge = edge->next();
  }
  // The part of the first edge before the start point comes last, which completes the circle. With
  // a start parameter of 0 this range is empty and marks nothing.
  markCrossingsOnEdgeStartParameterStopParameterOtherContoursStartIsEntry(startEdge, 0.0, startParameter,
                                                                          otherContours, isEntry);
}

bool ZVBezierContour::markCrossingsOnEdgeStartParameterStopParameterOtherContoursStartIsEntry(
    ZVBezierEdge* edge, double startParameter, double stopParameter,
    const std::vector<Ref<ZVBezierContour>>& otherContours, bool startIsEntry) {
  bool isEntry = startIsEntry;
  // Marking changes no crossing list, so the edge's own list is walked directly.
  for (const Ref<ZVBezierEdgeCrossing>& crossing : edge->crossings()) {
    // Self crossings and crossings with unrelated contours are passed over without flipping the
    // flag.
    if (crossing->isSelfCrossing()) continue;
    Ref<ZVBezierEdgeCrossing> counterpart = crossing->counterpart();
    if (!counterpart || !counterpart->edge()) continue;
    Ref<ZVBezierContour> contour = counterpart->edge()->contour();
    if (!contour || !containsIdentical(otherContours, contour.get())) continue;
    double parameter = crossing->parameter();
    // The flag flips in list order, so the marks are right only while the edge's crossings are
    // sorted by parameter. The half-open range gives a crossing exactly at the start parameter to
    // one of the two halves, not both.
    if (parameter >= startParameter && parameter < stopParameter) {
      crossing->setEntry(isEntry);
      isEntry = !isEntry;
    }
  }
  return isEntry;
}

// Even-odd over the whole group: a point inside an outer contour and also inside its hole has two
// containers and counts as outside.
bool ZVBezierContour::contourAndSelfIntersectingContoursContainPoint(Point p) const {
  uint64_t containers = containsPoint(p) ? 1 : 0;
  for (const auto& contour : selfIntersectingContours())
    if (contour->containsPoint(p)) ++containers;
  return containers % 2 == 1;
}

namespace {

// Calls the block with the contour of each non-self crossing's counterpart, in order,
// until it answers YES; the crossings are read in place (the block changes none).
template <class Block>
void visitCrossedContours(const std::vector<Ref<ZVBezierEdge>>& edges, Block block) {
  for (const auto& edge : edges) {
    for (const Ref<ZVBezierEdgeCrossing>& crossing : edge->crossings()) {
      if (crossing->isSelfCrossing()) continue;
      Ref<ZVBezierEdgeCrossing> counterpart = crossing->counterpart();
      ZVBezierEdge* other = counterpart ? counterpart->edge() : nullptr;
      if (!other) continue;
      Ref<ZVBezierContour> contour = other->contour();
      // A true answer ends the visit of the remaining edges too, not just of this one.
      if (contour && block(contour)) return;
    }
  }
}

}  // namespace

// A contour crossed several times is visited once per crossing but listed once, in the order first
// met.
std::vector<Ref<ZVBezierContour>> ZVBezierContour::intersectingContours() const {
  std::vector<Ref<ZVBezierContour>> contours;
  visitCrossedContours(m_edges, [&contours](const Ref<ZVBezierContour>& contour) {
    if (!containsIdentical(contours, contour.get())) contours.push_back(contour);
    return false;
  });
  return contours;
}

bool ZVBezierContour::crossesAnotherContour() const {
  bool crosses = false;
  // The assignment is also the answer to the visitor, so the search stops at the first crossed
  // contour.
  visitCrossedContours(m_edges, [&crosses](const Ref<ZVBezierContour>&) { return crosses = true; });
  return crosses;
}

std::vector<Ref<ZVBezierContour>> ZVBezierContour::selfIntersectingContours() const {
  std::vector<Ref<ZVBezierContour>> contours;
  addSelfIntersectingContoursToArrayOriginalContour(contours, this);
  return contours;
}

// Visits the contours met through self crossings with a work list rather than by
// recursion, so that long chains of contours cannot exhaust the stack.
void ZVBezierContour::addSelfIntersectingContoursToArrayOriginalContour(
    std::vector<Ref<ZVBezierContour>>& contours, const ZVBezierContour* originalContour) const {
  // The result list doubles as the record of visited contours, so loops of contours come to an
  // end. It also holds references that keep the raw pointers in `pending` alive. The original
  // contour is excluded and not listed.
  std::vector<const ZVBezierContour*> pending{this};
  while (!pending.empty()) {
    const ZVBezierContour* current = pending.back();
    pending.pop_back();
    for (const auto& edge : current->m_edges) {
      for (const Ref<ZVBezierEdgeCrossing>& crossing : edge->crossings()) {
        if (!crossing->isSelfCrossing()) continue;
        Ref<ZVBezierEdgeCrossing> counterpart = crossing->counterpart();
        ZVBezierEdge* other = counterpart ? counterpart->edge() : nullptr;
        if (!other) continue;
        Ref<ZVBezierContour> contour = other->contour();
        if (!contour || contour.get() == originalContour || containsIdentical(contours, contour.get())) continue;
        contours.push_back(contour);
        pending.push_back(contour.get());
      }
    }
  }
}

// Looks only at direct self crossings of these edges, not at contours reached through others as
// selfIntersectingContours does.
bool ZVBezierContour::crossesOwnContour(const ZVBezierContour* contour) const {
  for (const auto& edge : m_edges) {
    for (const auto& crossing : edge->crossings()) {
      if (!crossing->isSelfCrossing()) continue;
      Ref<ZVBezierEdgeCrossing> counterpart = crossing->counterpart();
      if (!counterpart || !counterpart->edge()) continue;
      if (counterpart->edge()->contour().get() == contour) return true;
    }
  }
  return false;
}

void ZVBezierContour::addOverlap(ZVBezierContourOverlap* overlap) {
  if (!overlap || overlap->isEmpty()) return;
  m_overlaps.push_back(Ref<ZVBezierContourOverlap>(overlap));
}

// One recorded overlap that is complete and lies between these two contours is enough; partial
// overlaps do not add up.
bool ZVBezierContour::isEquivalent(const ZVBezierContour* other) const {
  for (const auto& overlap : m_overlaps)
    if (overlap->isBetweenContourAndContour(this, other) && overlap->isComplete()) return true;
  return false;
}

void ZVBezierContour::forEachEdgeOverlapDo(const std::function<void(ZVBezierEdgeOverlap*)>& block) const {
  for (const auto& overlap : m_overlaps)
    for (const auto& run : overlap->runs())
      for (const auto& edgeOverlap : run->overlaps()) block(edgeOverlap.get());
}

bool ZVBezierContour::doesOverlapContainCrossing(const ZVBezierEdgeCrossing* crossing) const {
  for (const auto& overlap : m_overlaps)
    if (overlap->doesContainCrossing(crossing)) return true;
  return false;
}

bool ZVBezierContour::doesOverlapContainParameterOnEdge(double parameter, const ZVBezierEdge* edge) const {
  for (const auto& overlap : m_overlaps)
    if (overlap->doesContainParameterOnEdge(parameter, edge)) return true;
  return false;
}

// The path is built on first use and kept until addEdge drops it. Callers get a copy, so changing
// their path leaves the cached one as it was.
Ref<ZVBezierPath> ZVBezierContour::bezierPath() const {
  if (!m_bezPathCache) {
    Ref<ZVBezierPath> path = ZVBezierPath::bezierPath();
    bool first = true;
    for (const auto& edge : m_edges) {
      if (first) {
        path->moveToPoint(edge->endPoint1());
        first = false;
      }
      if (edge->isStraightLine())
        path->lineToPoint(edge->endPoint2());
      else
        path->curveToPointControlPoint1ControlPoint2(edge->endPoint2(), edge->controlPoint1(), edge->controlPoint2());
    }
    // An empty contour gives an empty path, with no close command.
    if (!path->isEmpty()) path->closePath();
    m_bezPathCache = path;
  }
  return m_bezPathCache->copyPath();
}

// May return this very contour, not a copy, so changes to the result can change the original.
Ref<ZVBezierContour> ZVBezierContour::contourMadeClockwiseIfNecessary() {
  if (direction() != 0) return reversedContour();
  return Ref<ZVBezierContour>(this);
}

Ref<ZVBezierEdgeLocation> ZVBezierContour::closestLocationToPoint(Point p) const {
  ZVBezierEdge* closestEdge = nullptr;
  Ref<ZVBezierEdgeLocation> closest;
  for (const auto& edge : m_edges) {
    Ref<ZVBezierEdgeLocation> location = edge->closestLocationToPoint(p);
    if (!location) continue;
    // The strict comparison keeps the earlier edge when two are equally near, as at a shared
    // vertex.
    if (!closest || location->distance() < closest->distance()) {
      closest = location;
      closestEdge = edge.get();
    }
  }
  if (!closest) return nullptr;
  // The answer is built anew so that it names the edge and this contour as well as the parameter
  // and distance. It is null for a contour without edges.
  Ref<ZVBezierEdgeLocation> answer =
      ZVBezierEdgeLocation::initWithEdgeParameterDistance(closestEdge, closest->parameter(), closest->distance());
  answer->setContour(const_cast<ZVBezierContour*>(this));
  return answer;
}

// Walks along the edges, taking off each length until the rest falls within one. With edges of
// length 10 and 5, distance 12 leaves 2 on the second edge, at parameter 2 / 5 = 0.4. Distances
// beyond the total are cut to it.
Point ZVBezierContour::pointAt(double distance) const {
  double total = length();
  double d = distance > total ? total : distance;
  for (const auto& edge : m_edges) {
    double edgeLength = roundTo3Decimals(edge->length());
    // A rest equal to the edge's length stays on this edge, at parameter 1.
    if (d > edgeLength) {
      d -= edgeLength;
      continue;
    }
    // An edge whose length rounds to 0 uses parameter 0, which avoids dividing by zero.
    return edge->pointOnCurveAtParameter(edgeLength > 0 ? d / edgeLength : 0);
  }
  return Point{};
}

// Takes the angle of a short chord 0.02 long around the distance, less 90. At distance 5 of 10 the
// chord runs from 4.99 to 5.01.
double ZVBezierContour::angleAt(double distance) const {
  double total = length();
  double first;
  double second;
  // At either end the chord lies wholly on the inner side, so at distance 10 of 10 it runs from
  // 9.98 to 10.
  if (distance == 0) {
    first = 0;
    second = 0.02;
  } else if (distance == total) {
    first = distance - 0.02;
    second = distance;
  } else {
    first = std::max(0.0, distance - 0.01);
    second = std::min(total, distance + 0.01);
  }
  return ZVAngleBetweenPoints(pointAt(first), pointAt(second)) - 90;
}

}  // namespace vg
