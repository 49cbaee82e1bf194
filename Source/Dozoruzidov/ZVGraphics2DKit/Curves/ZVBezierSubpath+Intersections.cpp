// Crossings of subpaths and the walk from one unvisited crossing to the next.
#include <algorithm>
#include <cmath>
#include <optional>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierSubpath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

namespace vg {

namespace {

bool boxesOverlap(const Rect& a, const Rect& b) {
  // Boxes that merely touch count as overlapping, so curves meeting exactly on a box edge are
  // still intersected.
  return !(a.minX() > b.maxX() || b.minX() > a.maxX() || a.minY() > b.maxY() || b.minY() > a.maxY());
}

// The sign of the cross product of the two unit tangents; 0 when they are (nearly)
// parallel or either has no length.
int sideOf(Point a, Point b) {
  const double lengthA = std::hypot(a.x, a.y), lengthB = std::hypot(b.x, b.y);
  if (lengthA == 0 || lengthB == 0) return 0;
  // Dividing by both lengths leaves the sine of the angle, so the threshold below does not depend
  // on how long the tangents are: (3,0) and (0,0.5) give 1.5 / 1.5 = 1.
  const double cross = (a.x * b.y - a.y * b.x) / (lengthA * lengthB);
  if (std::fabs(cross) < 1e-6) return 0;
  return cross > 0 ? 1 : -1;
}

// Whether curve b follows curve a and the two meet only where they join: the joint's
// line across their direction there has a's other points strictly behind it and b's
// strictly ahead.
bool meetOnlyAtJoint(const ZVBezierCurve& a, const ZVBezierCurve& b) {
  const Point* pa = a.points();
  const Point* pb = b.points();
  const Point joint = pa[3];
  // The ends must match exactly. False only means that nothing was shown, and the pair then goes
  // through the full intersection.
  if (joint != pb[0]) return false;
  auto unitTowards = [](Point from, Point to) -> std::optional<Point> {
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
    return Point{(to.x - from.x) / length, (to.y - from.y) / length};
  };
  std::optional<Point> in, out;
  // A control point lying on the joint gives no direction, so the search moves on to the next
  // point away from it. If all points of either curve coincide with the joint, there is no
  // direction at all.
  for (int k = 2; k >= 0 && !in; --k) in = unitTowards(pa[k], joint);
  for (int k = 1; k <= 3 && !out; ++k) out = unitTowards(joint, pb[k]);
  if (!in || !out) return false;
  // A cubic stays within the hull of its four points. If a line through the joint strictly
  // separates the other points of both curves, the curves can therefore share nothing but the
  // joint.
  auto parts = [&](Point d) {
    for (int k = 0; k < 3; ++k)
      if (!((pa[k].x - joint.x) * d.x + (pa[k].y - joint.y) * d.y < 0)) return false;
    for (int k = 1; k < 4; ++k)
      if (!((pb[k].x - joint.x) * d.x + (pb[k].y - joint.y) * d.y > 0)) return false;
    return true;
  };
  // Tries the bisector first, then each direction alone. With the joint at (0,0), a arriving along
  // (1,0) and b leaving along (0,1), the bisector (1,1) gives -2 for a's point (-2,0) and 3 for
  // b's point (0,3). A full reversal makes the bisector zero, which fails the strict tests.
  return parts({in->x + out->x, in->y + out->y}) || parts(*in) || parts(*out);
}

}  // namespace

void ZVBezierSubpath::addIntersection(const Ref<ZVBezierSubpathIntersection>& intersection) {
  if (!intersection) return;
  for (const Ref<ZVBezierSubpathIntersection>& existing : m_intersections) {
    // Both parameters must agree: an outline passing twice through the same place of the other one
    // keeps two records, while the same crossing found from two neighbouring curves is stored
    // once.
    if (existing->otherSubpathIdentity() == intersection->otherSubpathIdentity() &&
        std::fabs(existing->param() - intersection->param()) < 1e-4f &&
        std::fabs(existing->otherParam() - intersection->otherParam()) < 1e-4f) {
      return;
    }
  }
  m_intersections.push_back(intersection);
  m_intersectionsSorted = false;
}

void ZVBezierSubpath::addIntersectionForParameterWithSubpathAndParameter(float param, ZVBezierSubpath* other,
                                                                         float otherParam) {
  addIntersection(ZVBezierSubpathIntersection::pathIntersectionWithParameterOtherParameterOtherSubpath(
      param, otherParam, other));
}

void ZVBezierSubpath::_sortIntersections() {
  std::stable_sort(m_intersections.begin(), m_intersections.end(),
                   [](const Ref<ZVBezierSubpathIntersection>& a, const Ref<ZVBezierSubpathIntersection>& b) {
                     return a->compareWithIntersection(b.get()) < 0;
                   });
  m_intersectionsSorted = true;
}

// Tests every pair of curves, cheap box checks first, and collects the meetings in a local list.
// Only when that list is complete are they stored, on both subpaths with the parameters swapped.
// Passing the same subpath twice finds its self-crossings, each stored at both of its parameters.
void ZVBezierSubpath::intersectSubpathWithSubpath(ZVBezierSubpath* first, ZVBezierSubpath* second) {
  if (!first || !second) return;
  const ZVBezierCurveArray& curves1 = first->m_bezierCurves;
  const ZVBezierCurveArray& curves2 = second->m_bezierCurves;
  float count1 = float(curves1.size()), count2 = float(curves2.size());
  std::vector<Ref<ZVBezierSubpathIntersection>> found;
  for (size_t i = 0; i < curves1.size(); ++i) {
    ZVBezierCurve* a = curves1[i].get();
    // A curve meets itself only where it loops, which a curve running one way never does.
    const bool ownLoop = first == second && !a->runsOneWay();
    for (size_t j = 0; j < curves2.size(); ++j) {
      if (first == second && j == i && !ownLoop) continue;
      ZVBezierCurve* b = curves2[j].get();
      // Neighbours meet where they join, which is no crossing.
      if (first == second && ((j == i + 1 || (i + 1 == curves1.size() && j == 0)) ? meetOnlyAtJoint(*a, *b)
                              : (i == j + 1 || (j + 1 == curves1.size() && i == 0)) ? meetOnlyAtJoint(*b, *a)
                                                                                     : false))
        continue;
      if (!boxesOverlap(a->controlBounds(), b->controlBounds()) || !boxesOverlap(a->bounds(), b->bounds())) continue;
      float ta[9], tb[9];
      int n = a->intersectWithBezierCurveParamsBezParams(b, ta, tb);
      for (int k = 0; k < n; ++k) {
        // A subpath parameter is the curve index plus the local one: curve 2 at 0.25 is 2.25. The
        // end of the last of 4 curves would be 4 and wraps to 0, the same value as the start of
        // curve 0.
        float pa = float(i) + ta[k], pb = float(j) + tb[k];
        if (pa >= count1) pa -= count1;
        if (pb >= count2) pb -= count2;
        // Within one subpath, nearly equal parameters are a single place on the outline, such as
        // the joint of two neighbours, and not a crossing.
        if (first == second && std::fabs(pa - pb) < 1e-4f) continue;
        // A meeting where the second curve lies on one side just before and on the
        // other just after is a touch; any other meeting counts.
        const int after = sideOf(first->tangentForParameter(pa + 0.00005f), second->tangentForParameter(pb + 0.00005f));
        // At parameter 0 this sample is negative and tangentForParameter wraps it: with 4 curves,
        // -0.00005 reads the last curve at about 0.99995.
        const int before =
            sideOf(first->tangentForParameter(pa - 0.00005f), second->tangentForParameter(pb - 0.00005f));
        if (after * before < 0) continue;
        Ref<ZVBezierSubpathIntersection> record =
            ZVBezierSubpathIntersection::pathIntersectionWithParameterOtherParameterOtherSubpath(pa, pb, second);
        // Drops exact repeats only; addIntersection later merges those that differ slightly.
        bool known = std::any_of(found.begin(), found.end(), [&](const Ref<ZVBezierSubpathIntersection>& r) {
          return r->isEqual(record.get());
        });
        if (!known) found.push_back(record);
      }
    }
  }
  if (found.size() % 2 == 1) ZVLogTrace("Odd number of intersections = %d", int(found.size()));
  // Closed outlines cross an even number of times, so a lone meeting is dropped. A larger odd
  // count is logged but kept.
  if (found.size() < 2) return;
  for (const Ref<ZVBezierSubpathIntersection>& r : found) {
    first->addIntersectionForParameterWithSubpathAndParameter(r->param(), second, r->otherParam());
    second->addIntersectionForParameterWithSubpathAndParameter(r->otherParam(), first, r->param());
  }
}

Ref<ZVBezierSubpathIntersection> ZVBezierSubpath::nextIntersectionFromParameter(float parameter) {
  if (m_intersections.empty()) return nullptr;
  if (!m_intersectionsSorted) _sortIntersections();
  for (const Ref<ZVBezierSubpathIntersection>& r : m_intersections) {
    // Strictly greater, so a walk moves on from the record it stands at, and past the last one it
    // wraps to the front. With records at 0.5 and 2.25, starting from 0.5 gives 2.25, and from
    // 2.25 gives 0.5.
    if (r->param() > parameter) return r;
  }
  return m_intersections.front();
}

Ref<ZVBezierSubpathIntersection> ZVBezierSubpath::nextUnvisitedIntersectionFromParameter(float parameter) {
  Ref<ZVBezierSubpathIntersection> first = nextIntersectionFromParameter(parameter);
  Ref<ZVBezierSubpathIntersection> r = first;
  while (r) {
    if (!r->visited()) return r;
    Ref<ZVBezierSubpathIntersection> visited = r;
    // This query changes the list: visited records are removed as the walk passes them. Every pass
    // removes at least one, so the loop ends at the latest when the list is empty.
    std::erase_if(m_intersections,
                  [&](const Ref<ZVBezierSubpathIntersection>& other) { return other->isEqual(visited.get()); });
    Ref<ZVBezierSubpathIntersection> q = nextIntersectionFromParameter(visited->param());
    if (q && q->isEqual(first.get())) return nullptr;
    r = q;
  }
  return nullptr;
}

Ref<ZVBezierSubpathIntersection> ZVBezierSubpath::findUnvisitedIntersectionInSubpathArray(
    std::vector<Ref<ZVBezierSubpath>>& subpaths) {
  for (size_t i = 0; i < subpaths.size(); ++i) {
    Ref<ZVBezierSubpathIntersection> found =
        subpaths[i] ? subpaths[i]->nextUnvisitedIntersectionFromParameter(0) : nullptr;
    if (found) {
      // The subpaths before the hit have no unvisited crossing left and are dropped, while the
      // hit's own subpath stays in front: [A, B, C] with a hit in B becomes [B, C]. The next call
      // resumes there, and a search without a hit empties the array.
      subpaths.erase(subpaths.begin(), subpaths.begin() + ptrdiff_t(i));
      return found;
    }
  }
  subpaths.clear();
  return nullptr;
}

}  // namespace vg
