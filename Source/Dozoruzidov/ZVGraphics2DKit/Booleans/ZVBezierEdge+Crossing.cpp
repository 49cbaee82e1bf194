// The crossing operations of an edge: adding, removing and sorting crossings, stepping
// between edges of a contour and between crossings, and the tests that decide whether
// two edges really cross at an intersection or along a shared stretch.
#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierContour.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeCrossing.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierIntersectRange.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierIntersection.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

namespace vg {

namespace {

// Compares component by component, so the tolerance is a square around the vector, not a circle.
// The caller passes normalized tangents, which keeps the test independent of how long the edges or
// their tangents are.
bool closeVectors(Point a, Point b) {
  return std::fabs(a.x - b.x) <= ZVTangentClosenessThreshold && std::fabs(a.y - b.y) <= ZVTangentClosenessThreshold;
}

}  // namespace

// Left edges end at the meeting point and right edges start there. The result comes from
// ZVTangentsCross on the four tangents, but only once no tangent of one pair nearly coincides with
// one of the other, since then the order around the point can't be told. While they coincide, the
// tangents are taken one unit further along the edges each round.
bool ZVTangentsCrossAroundMeetingPoint(ZVBezierEdge* left1, ZVBezierEdge* right1, ZVBezierEdge* left2,
                                       ZVBezierEdge* right2) {
  // A contour made only of point edges has no neighbour to take a tangent from.
  if (!left1 || !right1 || !left2 || !right2) return false;
  // How far the tangents may be taken from the meeting point: the shortest edge's
  // length, measured only when the tangents at the point itself are ambiguous.
  auto maximumOffset = [&] {
    double length1 = std::min(left1->length(), right1->length());
    double length2 = std::min(left2->length(), right2->length());
    double maxOffset = std::min(length1, length2);
    // A length that is infinite or not a number becomes 0, which ends the search after the first
    // round instead of letting it run without a bound.
    return std::isfinite(maxOffset) ? maxOffset : 0;
  };
  // The negative value means "not measured yet", so the lengths are computed at most once, and not
  // at all when the first tangents are already distinct.
  double maxOffset = -1;
  double offset = 0;
  Point tangents[4];
  bool ambiguous = false;
  do {
    tangents[0] = left1->tangentFromRightOffset(offset);
    tangents[1] = right1->tangentFromLeftOffset(offset);
    tangents[2] = left2->tangentFromRightOffset(offset);
    tangents[3] = right2->tangentFromLeftOffset(offset);
    // Stepped before the loop test, so the test sees the next offset to try. With a shortest edge
    // of 3.5 the offsets tried are at most 0, 1, 2 and 3; with one of length 1 or less, only 0.
    offset += 1;
    Point n1l = ZVNormalizePoint(tangents[0]);
    Point n1r = ZVNormalizePoint(tangents[1]);
    Point n2l = ZVNormalizePoint(tangents[2]);
    Point n2r = ZVNormalizePoint(tangents[3]);
    ambiguous = closeVectors(n1l, n2l) || closeVectors(n1l, n2r) || closeVectors(n1r, n2l) || closeVectors(n1r, n2r);
    if (ambiguous && maxOffset < 0) maxOffset = maximumOffset();
  } while (ambiguous && maxOffset > offset);
  // If the tangents are still ambiguous when the offsets run out, the last set taken decides.
  return ZVTangentsCross(tangents[0], tangents[1], tangents[2], tangents[3]);
}

// Sets the back reference, then sorts, because a new crossing may belong before existing ones and
// shift their indexes.
void ZVBezierEdge::addCrossing(ZVBezierEdgeCrossing* crossing) {
  if (!crossing) return;
  crossing->setEdge(this);
  m_crossings.push_back(Ref<ZVBezierEdgeCrossing>(crossing));
  sortCrossings();
}

// Matches by identity, not by position on the edge; a crossing not held here is ignored. The edge
// gives up its reference, so a caller that still needs the crossing must hold its own.
void ZVBezierEdge::removeCrossing(ZVBezierEdgeCrossing* crossing) {
  auto it = std::find_if(m_crossings.begin(), m_crossings.end(),
                         [crossing](const Ref<ZVBezierEdgeCrossing>& c) { return c.get() == crossing; });
  if (it == m_crossings.end()) return;
  m_crossings.erase(it);
  sortCrossings();
}

void ZVBezierEdge::removeAllCrossings() { m_crossings.clear(); }

// Restores the rule that a crossing's index equals its slot in m_crossings, which nextCrossing and
// previousCrossing rely on. Crossings of equal order keep their insertion order, so the numbering
// is repeatable.
void ZVBezierEdge::sortCrossings() {
  std::stable_sort(m_crossings.begin(), m_crossings.end(),
                   [](const Ref<ZVBezierEdgeCrossing>& a, const Ref<ZVBezierEdgeCrossing>& b) {
                     return a->order() < b->order();
                   });
  for (size_t i = 0; i < m_crossings.size(); ++i) m_crossings[i]->setIndex(i);
}

// Wraps from the last edge to the first. Without a contour, or in an empty one, the edge is its
// own neighbour, so the result is not null.
ZVBezierEdge* ZVBezierEdge::next() const {
  Ref<ZVBezierContour> contour = this->contour();
  ZVBezierEdge* self = const_cast<ZVBezierEdge*>(this);
  if (!contour) return self;
  const auto& edges = contour->edges();
  if (edges.empty()) return self;
  // An index past the end is treated as the last edge, so the step lands on edge 0: with 4 edges,
  // index 7 becomes 3, and (3 + 1) % 4 is 0.
  size_t index = m_index >= edges.size() ? edges.size() - 1 : size_t(m_index);
  return edges[(index + 1) % edges.size()].get();
}

ZVBezierEdge* ZVBezierEdge::previous() const {
  Ref<ZVBezierContour> contour = this->contour();
  ZVBezierEdge* self = const_cast<ZVBezierEdge*>(this);
  if (!contour) return self;
  const auto& edges = contour->edges();
  if (edges.empty()) return self;
  // Here an index past the end is treated as 0, so the step back lands on the last edge.
  size_t index = m_index >= edges.size() ? 0 : size_t(m_index);
  return edges[index == 0 ? edges.size() - 1 : index - 1].get();
}

// Both walks stop after one round of the contour: a ring of point edges answers none.
ZVBezierEdge* ZVBezierEdge::nextNonpoint() const {
  Ref<ZVBezierContour> contour = this->contour();
  // With no contour the limit is 0: next() then answers the edge itself, which is returned if it
  // is not a point and gives null otherwise.
  size_t limit = contour ? contour->edges().size() : 0;
  ZVBezierEdge* edge = next();
  for (size_t steps = 0; edge->isPoint(); ++steps) {
    if (steps >= limit) return nullptr;
    edge = edge->next();
  }
  return edge;
}

ZVBezierEdge* ZVBezierEdge::previousNonpoint() const {
  Ref<ZVBezierContour> contour = this->contour();
  size_t limit = contour ? contour->edges().size() : 0;
  ZVBezierEdge* edge = previous();
  for (size_t steps = 0; edge->isPoint(); ++steps) {
    if (steps >= limit) return nullptr;
    edge = edge->previous();
  }
  return edge;
}

bool ZVBezierEdge::hasNonselfCrossings() const {
  return std::any_of(m_crossings.begin(), m_crossings.end(),
                     [](const Ref<ZVBezierEdgeCrossing>& c) { return !c->isSelfCrossing(); });
}

// Walks the live list and reads its size each round, so crossings appended by the block are
// visited too. The local reference keeps the current crossing alive during the call. The walk ends
// early only if the block both returns true and sets stop.
void ZVBezierEdge::crossingsWithBlock(const ZVBezierEdgeCrossingBlock& block) const {
  for (size_t i = 0; i < m_crossings.size(); ++i) {
    bool stop = false;
    Ref<ZVBezierEdgeCrossing> crossing = m_crossings[i];
    if (block(crossing.get(), &stop) && stop) break;
  }
}

// Walks a snapshot, so the block may add or remove crossings on this edge; one removed meanwhile
// is still visited.
void ZVBezierEdge::crossingsCopyWithBlock(const ZVBezierEdgeCrossingBlock& block) const {
  std::vector<Ref<ZVBezierEdgeCrossing>> copy = m_crossings;
  for (const auto& crossing : copy) {
    bool stop = false;
    if (block(crossing.get(), &stop) && stop) break;
  }
}

// Looks up by the stored index, so the crossing must belong to this edge and the list must be
// sorted. Answers null after the last one.
ZVBezierEdgeCrossing* ZVBezierEdge::nextCrossing(const ZVBezierEdgeCrossing* crossing) const {
  if (!crossing) return nullptr;
  size_t index = size_t(crossing->index()) + 1;
  return index < m_crossings.size() ? m_crossings[index].get() : nullptr;
}

ZVBezierEdgeCrossing* ZVBezierEdge::previousCrossing(const ZVBezierEdgeCrossing* crossing) const {
  if (!crossing || crossing->index() == 0) return nullptr;
  size_t index = size_t(crossing->index()) - 1;
  return index < m_crossings.size() ? m_crossings[index].get() : nullptr;
}

// Reports the edge on the other side of each non-self crossing, once per crossing, so an edge
// crossed twice is reported twice. The copy lets the block change this edge's crossings.
void ZVBezierEdge::intersectingEdgesWithBlock(const std::function<void(ZVBezierEdge*)>& block) const {
  std::vector<Ref<ZVBezierEdgeCrossing>> copy = m_crossings;
  for (const auto& crossing : copy) {
    if (crossing->isSelfCrossing()) continue;
    Ref<ZVBezierEdgeCrossing> counterpart = crossing->counterpart();
    if (counterpart && counterpart->edge()) block(counterpart->edge());
  }
}

void ZVBezierEdge::selfIntersectingEdgesWithBlock(const std::function<void(ZVBezierEdge*)>& block) const {
  std::vector<Ref<ZVBezierEdgeCrossing>> copy = m_crossings;
  for (const auto& crossing : copy) {
    if (!crossing->isSelfCrossing()) continue;
    Ref<ZVBezierEdgeCrossing> counterpart = crossing->counterpart();
    if (counterpart && counterpart->edge()) block(counterpart->edge());
  }
}

ZVBezierEdgeCrossing* ZVBezierEdge::firstCrossing() const {
  return m_crossings.empty() ? nullptr : m_crossings.front().get();
}

ZVBezierEdgeCrossing* ZVBezierEdge::lastCrossing() const {
  return m_crossings.empty() ? nullptr : m_crossings.back().get();
}

// Null when the edge has no crossings or only self crossings.
ZVBezierEdgeCrossing* ZVBezierEdge::firstNonselfCrossing() const {
  ZVBezierEdgeCrossing* crossing = firstCrossing();
  while (crossing && crossing->isSelfCrossing()) crossing = crossing->next();
  return crossing;
}

ZVBezierEdgeCrossing* ZVBezierEdge::lastNonselfCrossing() const {
  ZVBezierEdgeCrossing* crossing = lastCrossing();
  while (crossing && crossing->isSelfCrossing()) crossing = crossing->previous();
  return crossing;
}

bool ZVBezierEdge::crossesEdgeAtIntersection(ZVBezierEdge* edge2, ZVBezierIntersection* intersection) {
  if (!edge2 || !intersection) return false;
  if (intersection->isTangent()) return false;
  // Away from the end points, a meeting that is not tangent is a real crossing. At an end point
  // the curve carries on in a neighbouring edge, so the tangents on both sides have to decide.
  if (!intersection->isAtEndPointOfEdge()) return true;
  ZVBezierEdge* left1;
  ZVBezierEdge* right1;
  if (intersection->isAtStartOfEdge1()) {
    // Point edges are skipped because they have no direction to compare.
    left1 = previousNonpoint();
    right1 = this;
  } else if (intersection->isAtStopOfEdge1()) {
    left1 = this;
    right1 = nextNonpoint();
  } else {
    // The meeting point lies inside this edge and at an end of the other, so the two pieces of
    // this edge serve as its left and right sides.
    left1 = intersection->edge1LeftBezier();
    right1 = intersection->edge1RightBezier();
  }
  ZVBezierEdge* left2;
  ZVBezierEdge* right2;
  if (intersection->isAtStartOfEdge2()) {
    left2 = edge2->previousNonpoint();
    right2 = edge2;
  } else if (intersection->isAtStopOfEdge2()) {
    left2 = edge2;
    right2 = edge2->nextNonpoint();
  } else {
    left2 = intersection->edge2LeftBezier();
    right2 = intersection->edge2RightBezier();
  }
  return ZVTangentsCrossAroundMeetingPoint(left1, right1, left2, right2);
}

// Treats the shared stretch as one meeting point: left edges lead into it and right edges leave
// it. Start and stop are tested separately because the stretch may cover a whole edge, in which
// case both sides come from its neighbours.
bool ZVBezierEdge::crossesEdgeAtIntersectRange(ZVBezierEdge* edge2, ZVBezierIntersectRange* range) {
  if (!edge2 || !range) return false;
  ZVBezierEdge* left1 = range->isAtStartOfEdge1() ? previousNonpoint() : range->edge1LeftBezier();
  ZVBezierEdge* right1 = range->isAtStopOfEdge1() ? nextNonpoint() : range->edge1RightBezier();
  ZVBezierEdge* left2 = range->isAtStartOfEdge2() ? edge2->previousNonpoint() : range->edge2LeftBezier();
  ZVBezierEdge* right2 = range->isAtStopOfEdge2() ? edge2->nextNonpoint() : range->edge2RightBezier();
  return ZVTangentsCrossAroundMeetingPoint(left1, right1, left2, right2);
}

}  // namespace vg
