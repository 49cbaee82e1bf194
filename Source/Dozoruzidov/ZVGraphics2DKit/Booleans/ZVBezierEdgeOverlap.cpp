/*
 * Chains the shared stretches of two outlines into runs and tells whether the outlines really
 * cross there or only touch. Each range passed to addOverlapForEdge1Edge2 becomes an edge overlap,
 * which joins a run when fitsBefore or fitsAfter links it to one of the run's ends along edge 1,
 * and otherwise starts a new run. The containment queries go down from contour overlap to run to
 * edge overlap. isCrossing compares the curves just outside a run, while addCrossings puts one
 * linked pair in its middle without asking isCrossing, so that decision is the caller's.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeOverlap.h"

#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierContour.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeCrossing.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierIntersection.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

namespace vg {

VG_DEFINE_CLASS(ZVBezierEdgeOverlap)
VG_DEFINE_CLASS(ZVBezierEdgeOverlapRun)
VG_DEFINE_CLASS(ZVBezierContourOverlap)

namespace {

// Chaining tolerance on edge 1's parameters.
constexpr double kOverlapThreshold = 0.01;

// The tolerance lets a parameter found slightly off still link up: 0.995 counts as the edge's end
// at 1, 0.98 does not.
bool closeParameters(double a, double b) { return std::fabs(a - b) <= kOverlapThreshold; }

bool closeVectors(Point a, Point b) {
  return std::fabs(a.x - b.x) <= ZVTangentClosenessThreshold && std::fabs(a.y - b.y) <= ZVTangentClosenessThreshold;
}

}  // namespace

// Edge overlap.

ZVBezierEdgeOverlap::ZVBezierEdgeOverlap(ZVBezierIntersectRange* range, ZVBezierEdge* edge1, ZVBezierEdge* edge2)
    : m_edge1(edge1), m_edge2(edge2), m_range(range) {}

ZVBezierEdgeOverlap::~ZVBezierEdgeOverlap() = default;

Ref<ZVBezierEdgeOverlap> ZVBezierEdgeOverlap::initWithRangeEdge1Edge2(ZVBezierIntersectRange* range,
                                                                     ZVBezierEdge* edge1, ZVBezierEdge* edge2) {
  return make<ZVBezierEdgeOverlap>(range, edge1, edge2);
}

// A stretch that reaches the end of its edge can only go on at the start of the next edge; one
// that stops earlier must go on along the same edge. So 0.2 to 0.5 is continued by 0.505 to 0.8 on
// that edge, and 0.4 to 0.995 by a stretch of next() that starts within 0.01 of 0.
bool ZVBezierEdgeOverlap::fitsBefore(const ZVBezierEdgeOverlap* other) const {
  if (!other || !m_range || !other->m_range || !m_edge1) return false;
  ZVParameterRange mine = m_range->parameterRange1();
  ZVParameterRange theirs = other->m_range->parameterRange1();
  if (closeParameters(mine.maximum, 1.0))
    return other->m_edge1.get() == m_edge1->next() && closeParameters(theirs.minimum, 0.0);
  return other->m_edge1 == m_edge1 && closeParameters(theirs.minimum, mine.maximum);
}

bool ZVBezierEdgeOverlap::fitsAfter(const ZVBezierEdgeOverlap* other) const {
  if (!other || !m_range || !other->m_range || !m_edge1) return false;
  ZVParameterRange mine = m_range->parameterRange1();
  ZVParameterRange theirs = other->m_range->parameterRange1();
  if (closeParameters(mine.minimum, 0.0))
    return other->m_edge1.get() == m_edge1->previous() && closeParameters(theirs.maximum, 1.0);
  return other->m_edge1 == m_edge1 && closeParameters(theirs.maximum, mine.minimum);
}

// Both edges get a crossing of their own, built from the same intersection in the middle of the
// range and linked as counterparts, so either outline can be followed over to the other. The flag
// marks the pair as coming from an overlap rather than a plain intersection.
void ZVBezierEdgeOverlap::addMiddleCrossing() {
  if (!m_range || !m_edge1 || !m_edge2) return;
  Ref<ZVBezierIntersection> intersection = m_range->middleIntersection();
  Ref<ZVBezierEdgeCrossing> ours = ZVBezierEdgeCrossing::initWithIntersection(intersection.get());
  Ref<ZVBezierEdgeCrossing> theirs = ZVBezierEdgeCrossing::initWithIntersection(intersection.get());
  ours->setFromCrossingOverlap(true);
  theirs->setFromCrossingOverlap(true);
  ours->setCounterpart(theirs.get());
  theirs->setCounterpart(ours.get());
  m_edge1->addCrossing(ours.get());
  m_edge2->addCrossing(theirs.get());
}

bool ZVBezierEdgeOverlap::doesContainParameterOnEdgeStartExtendsEndExtends(double parameter, const ZVBezierEdge* edge,
                                                                          bool startExtends, bool endExtends) const {
  // With neighbours on both sides the whole edge counts as covered, whatever the parameter or
  // range.
  if (startExtends && endExtends) return true;
  if (!m_range) return false;
  ZVParameterRange range = edge == m_edge1.get() ? m_range->parameterRange1() : m_range->parameterRange2();
  // An open end of the run is exclusive, an extended end reaches the edge's own end inclusively.
  // For the range 0.3 to 1 with only the end extended, 0.3 is outside, while 0.31 and 1 are
  // inside.
  bool inLeft = startExtends ? parameter >= 0 : parameter > range.minimum;
  bool inRight = endExtends ? parameter <= 1 : parameter < range.maximum;
  return inLeft && inRight;
}

// Run.

ZVBezierEdgeOverlapRun::~ZVBezierEdgeOverlapRun() = default;

bool ZVBezierEdgeOverlapRun::insertOverlap(ZVBezierEdgeOverlap* overlap) {
  if (!overlap) return false;
  if (m_overlaps.empty()) {
    m_overlaps.push_back(Ref<ZVBezierEdgeOverlap>(overlap));
    return true;
  }
  // The back is tried first, so a stretch that would close the loop, fitting both ends, is
  // appended.
  if (m_overlaps.back()->fitsBefore(overlap)) {
    m_overlaps.push_back(Ref<ZVBezierEdgeOverlap>(overlap));
    return true;
  }
  if (m_overlaps.front()->fitsAfter(overlap)) {
    m_overlaps.insert(m_overlaps.begin(), Ref<ZVBezierEdgeOverlap>(overlap));
    return true;
  }
  return false;
}

bool ZVBezierEdgeOverlapRun::isComplete() const {
  if (m_overlaps.empty()) return false;
  // A lone overlap is tested against itself, which succeeds when it spans a whole edge that is its
  // own next edge.
  return m_overlaps.back()->fitsBefore(m_overlaps.front().get());
}

bool ZVBezierEdgeOverlapRun::doesContainCrossing(const ZVBezierEdgeCrossing* crossing) const {
  if (!crossing || !crossing->edge()) return false;
  return doesContainParameterOnEdge(crossing->parameter(), crossing->edge());
}

bool ZVBezierEdgeOverlapRun::doesContainParameterOnEdge(double parameter, const ZVBezierEdge* edge) const {
  if (m_overlaps.empty()) return false;
  size_t found = m_overlaps.size();
  for (size_t i = 0; i < m_overlaps.size(); ++i) {
    if (m_overlaps[i]->edge1() == edge || m_overlaps[i]->edge2() == edge) {
      found = i;
      break;
    }
  }
  if (found == m_overlaps.size()) return false;
  const ZVBezierEdgeOverlap* first = m_overlaps.front().get();
  const ZVBezierEdgeOverlap* last = m_overlaps.back().get();
  // Inside the chain a neighbour always adjoins. The outermost overlaps have one beyond the run's
  // end only if the run closes on itself, last to first.
  bool startExtends = found == 0 ? last->fitsBefore(first) : true;
  bool endExtends = found == m_overlaps.size() - 1 ? first->fitsAfter(last) : true;
  return m_overlaps[found]->doesContainParameterOnEdgeStartExtendsEndExtends(parameter, edge, startExtends,
                                                                            endExtends);
}

bool ZVBezierEdgeOverlapRun::isCrossing() const {
  if (m_overlaps.empty()) return false;
  ZVBezierEdgeOverlap* first = m_overlaps.front().get();
  ZVBezierEdgeOverlap* last = m_overlaps.back().get();
  ZVBezierIntersectRange* firstRange = first->range();
  ZVBezierIntersectRange* lastRange = last->range();
  if (!firstRange || !lastRange || !first->edge1() || !first->edge2() || !last->edge1() || !last->edge2())
    return false;

  // The curves of both outlines where they meet the run, and whether each ends at the
  // run (its tangent is taken from its far end) or starts there.
  ZVBezierEdge* before1 =
      firstRange->isAtStartOfEdge1() ? first->edge1()->previousNonpoint() : firstRange->edge1LeftBezier();
  ZVBezierEdge* after1 = lastRange->isAtStopOfEdge1() ? last->edge1()->nextNonpoint() : lastRange->edge1RightBezier();
  ZVBezierEdge* before2;
  ZVBezierEdge* after2;
  bool before2EndsAtRun;
  // Edge 2 runs against edge 1 here, so what lies before the run on outline 2 comes after the
  // range in edge 2's own direction. That curve starts at the run, and its tangent is taken from
  // its left end.
  if (firstRange->reversed()) {
    before2 = firstRange->isAtStopOfEdge2() ? first->edge2()->nextNonpoint() : firstRange->edge2RightBezier();
    after2 = lastRange->isAtStartOfEdge2() ? last->edge2()->previousNonpoint() : lastRange->edge2LeftBezier();
    before2EndsAtRun = false;
  } else {
    before2 = firstRange->isAtStartOfEdge2() ? first->edge2()->previousNonpoint() : firstRange->edge2LeftBezier();
    after2 = lastRange->isAtStopOfEdge2() ? last->edge2()->nextNonpoint() : lastRange->edge2RightBezier();
    before2EndsAtRun = true;
  }
  // A ring of point edges leaves nothing to compare.
  if (!before1 || !after1 || !before2 || !after2) return false;

  auto tangentAt = [](ZVBezierEdge* curve, bool endsAtRun, double offset) {
    return endsAtRun ? curve->tangentFromRightOffset(offset) : curve->tangentFromLeftOffset(offset);
  };
  double minimumLength =
      std::min(std::min(before1->length(), after1->length()), std::min(before2->length(), after2->length()));
  // A length that is not finite leaves a single comparison, at offset 0.
  if (!std::isfinite(minimumLength)) minimumLength = 0;
  double offset = 0;
  Point tangents[4];
  // Tangents that nearly coincide between the outlines can't show which side a curve leaves on, so
  // the samples move one unit further from the run until they separate or the shortest curve is
  // used up. With a shortest length of 2.5, the offsets 0, 1 and 2 are tried.
  for (;;) {
    tangents[0] = tangentAt(before1, true, offset);
    tangents[1] = tangentAt(after1, false, offset);
    tangents[2] = tangentAt(before2, before2EndsAtRun, offset);
    tangents[3] = tangentAt(after2, !before2EndsAtRun, offset);
    Point n0 = ZVNormalizePoint(tangents[0]);
    Point n1 = ZVNormalizePoint(tangents[1]);
    Point n2 = ZVNormalizePoint(tangents[2]);
    Point n3 = ZVNormalizePoint(tangents[3]);
    bool ambiguous = closeVectors(n0, n2) || closeVectors(n0, n3) || closeVectors(n1, n2) || closeVectors(n1, n3);
    if (!ambiguous) break;
    offset += 1;
    if (!(offset < minimumLength)) break;
  }
  if (ZVTangentsCross(tangents[0], tangents[1], tangents[2], tangents[3])) return true;

  // When the tangents show no crossing, outline 1 is sampled just before and just after the run;
  // it crosses if exactly one of the two points lies inside the contour of edge 2.
  Point beforePoint = before1->pointFromRightOffset(1.0);
  Point afterPoint = after1->pointFromLeftOffset(1.0);
  Ref<ZVBezierContour> contour = first->edge2()->contour();
  if (!contour) return false;
  return contour->containsPoint(beforePoint) != contour->containsPoint(afterPoint);
}

void ZVBezierEdgeOverlapRun::addCrossings() {
  if (m_overlaps.empty()) return;
  // For an even count this is the later of the two middle overlaps: index 2 of 4.
  m_overlaps[m_overlaps.size() / 2]->addMiddleCrossing();
}

Ref<ZVBezierContour> ZVBezierEdgeOverlapRun::contour1() const {
  if (m_overlaps.empty() || !m_overlaps.front()->edge1()) return nullptr;
  return m_overlaps.front()->edge1()->contour();
}

Ref<ZVBezierContour> ZVBezierEdgeOverlapRun::contour2() const {
  if (m_overlaps.empty() || !m_overlaps.front()->edge2()) return nullptr;
  return m_overlaps.front()->edge2()->contour();
}

// Contour overlap.

ZVBezierContourOverlap::~ZVBezierContourOverlap() = default;

void ZVBezierContourOverlap::addOverlapForEdge1Edge2(ZVBezierIntersectRange* range, ZVBezierEdge* edge1,
                                                     ZVBezierEdge* edge2) {
  Ref<ZVBezierEdgeOverlap> overlap = ZVBezierEdgeOverlap::initWithRangeEdge1Edge2(range, edge1, edge2);
  if (!m_runs.empty()) {
    // Only the last and first runs are tried, so overlaps should arrive in order along outline 1.
    // The first run is included because a stretch near the end of a closed contour may lead into
    // the one found at its start.
    if (m_runs.back()->insertOverlap(overlap.get())) return;
    if (m_runs.size() > 1 && m_runs.front()->insertOverlap(overlap.get())) return;
  }
  Ref<ZVBezierEdgeOverlapRun> run = make<ZVBezierEdgeOverlapRun>();
  run->insertOverlap(overlap.get());
  m_runs.push_back(run);
}

bool ZVBezierContourOverlap::doesContainCrossing(const ZVBezierEdgeCrossing* crossing) const {
  for (const auto& run : m_runs)
    if (run->doesContainCrossing(crossing)) return true;
  return false;
}

bool ZVBezierContourOverlap::doesContainParameterOnEdge(double parameter, const ZVBezierEdge* edge) const {
  for (const auto& run : m_runs)
    if (run->doesContainParameterOnEdge(parameter, edge)) return true;
  return false;
}

void ZVBezierContourOverlap::runsWithBlock(const std::function<bool(ZVBezierEdgeOverlapRun*)>& block) const {
  // Iterating over a copy keeps the runs alive and the loop valid even if the block resets this
  // object or adds overlaps.
  std::vector<Ref<ZVBezierEdgeOverlapRun>> runs = m_runs;
  for (const auto& run : runs)
    if (block(run.get())) break;
}

bool ZVBezierContourOverlap::isComplete() const { return m_runs.size() == 1 && m_runs.front()->isComplete(); }

// The first run answers for all of them, which relies on one object holding the overlaps of a
// single pair of contours.
Ref<ZVBezierContour> ZVBezierContourOverlap::contour1() const {
  return m_runs.empty() ? nullptr : m_runs.front()->contour1();
}

Ref<ZVBezierContour> ZVBezierContourOverlap::contour2() const {
  return m_runs.empty() ? nullptr : m_runs.front()->contour2();
}

// The pair matches in either order. Without runs both contours are null, so no real contour
// matches.
bool ZVBezierContourOverlap::isBetweenContourAndContour(const ZVBezierContour* a, const ZVBezierContour* b) const {
  Ref<ZVBezierContour> c1 = contour1();
  Ref<ZVBezierContour> c2 = contour2();
  return (c1.get() == a && c2.get() == b) || (c1.get() == b && c2.get() == a);
}

}  // namespace vg
