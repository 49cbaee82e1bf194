// Whether a contour that crosses none of the graph's contours lies inside the graph's
// filled area: horizontal and vertical rays across the contour keep the graph
// contours found on both sides of it, and the parity of what is left answers. Rays
// that meet a container at the joint of two of its edges are not trusted.
#include <algorithm>
#include <cmath>
#include <optional>

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeCrossing.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierGraph.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierIntersection.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

namespace vg {

namespace {

using Crossings = std::vector<Ref<ZVBezierEdgeCrossing>>;
using Contours = std::vector<Ref<ZVBezierContour>>;

bool isClose(double a, double b) { return std::fabs(a - b) <= ZVTangentClosenessThreshold; }

// Exact comparison is enough, because the rays are built with one and the same y, or one and the
// same x, at both ends.
bool isHorizontal(const ZVBezierEdge* ray) { return ray->endPoint1().y == ray->endPoint2().y; }

double coordinateAlong(const ZVBezierEdge* ray, Point p) { return isHorizontal(ray) ? p.x : p.y; }

// Null for a crossing without an edge. The plain pointer serves for comparing and relies on the
// graph to keep the contour alive.
ZVBezierContour* contourOf(const ZVBezierEdgeCrossing* crossing) {
  ZVBezierEdge* edge = crossing->edge();
  return edge ? edge->contour().get() : nullptr;
}

uint64_t numberOfTimesContourAppearsInCrossings(const ZVBezierContour* contour, const Crossings& crossings) {
  uint64_t count = 0;
  for (const auto& crossing : crossings)
    if (crossing->edge() && contourOf(crossing.get()) == contour) ++count;
  return count;
}

// Matches are collected first so that the list is not changed while it is being scanned. A contour
// may be named several times: one with two crossings, named twice, is collected four times, and
// the lookup skips the two already erased.
void removeCrossingsForContours(Crossings& crossings, const std::vector<ZVBezierContour*>& contours) {
  Crossings collected;
  for (ZVBezierContour* contour : contours)
    for (const auto& crossing : crossings)
      if (contourOf(crossing.get()) == contour) collected.push_back(crossing);
  for (const auto& crossing : collected) {
    auto it = std::find(crossings.begin(), crossings.end(), crossing);
    if (it != crossings.end()) crossings.erase(it);
  }
}

// Counts the crossings on one side of the test contour. An even count means the ray has left the
// container as often as it entered: crossings at 1 and 3 before a contour starting at 5 show that
// it lies outside. Counts are taken on the untouched list, and removal follows afterwards.
void removeContoursThatDontContain(Crossings& crossings) {
  std::vector<ZVBezierContour*> removals;
  for (const auto& crossing : crossings) {
    ZVBezierContour* contour = contourOf(crossing.get());
    if (!contour) continue;
    if (numberOfTimesContourAppearsInCrossings(contour, crossings) % 2 == 0) removals.push_back(contour);
  }
  removeCrossingsForContours(crossings, removals);
}

// A container has to surround the contour, so one met on a single side of it is dropped.
void removeContourCrossingsThatDontAppearIn(Crossings& crossings, const Crossings& others) {
  std::vector<ZVBezierContour*> removals;
  for (const auto& crossing : crossings) {
    ZVBezierContour* contour = contourOf(crossing.get());
    if (numberOfTimesContourAppearsInCrossings(contour, others) == 0) removals.push_back(contour);
  }
  removeCrossingsForContours(crossings, removals);
}

// Lists a contour once however many crossings it has, in the order of first appearance. The final
// parity counts contours, so duplicates would falsify it.
Contours contoursFromCrossings(const Crossings& crossings) {
  Contours contours;
  for (const auto& crossing : crossings) {
    if (!crossing->edge()) continue;
    Ref<ZVBezierContour> contour = crossing->edge()->contour();
    if (!contour) continue;
    if (std::find(contours.begin(), contours.end(), contour) == contours.end()) contours.push_back(contour);
  }
  return contours;
}

// The extent of the test contour along the ray; NO when the ray misses it.
bool findBoundsOfContourOnRay(const ZVBezierContour* contour, ZVBezierEdge* ray, Point* minimum, Point* maximum) {
  bool found = false;
  for (const auto& edge : contour->edges()) {
    Ref<ZVBezierIntersectRange> unused;
    ray->intersectionsWithBezierEdgeOverlapRangeWithBlock(
        edge.get(), &unused, [&](ZVBezierIntersection* intersection, bool* stop) {
          *stop = false;
          Point location = intersection->location();
          // The first hit sets both ends; later hits widen the extent. A ray that meets the
          // contour at one point leaves minimum and maximum equal, a case
          // findCrossingsOnContainersOnRay treats separately.
          if (!found) {
            *minimum = location;
            *maximum = location;
            found = true;
          } else {
            if (coordinateAlong(ray, location) < coordinateAlong(ray, *minimum)) *minimum = location;
            if (coordinateAlong(ray, location) > coordinateAlong(ray, *maximum)) *maximum = location;
          }
          return false;
        });
  }
  return found;
}

// Sorts the container crossings into those before and those after the contour's extent on the ray.
// A false result means the ray cannot be used, and the lists may then be half filled.
bool findCrossingsOnContainersOnRay(const Contours& containers, ZVBezierEdge* ray, Point minimum, Point maximum,
                                    Crossings& before, Crossings& after) {
  Crossings ambiguous;
  double minimumValue = coordinateAlong(ray, minimum);
  double maximumValue = coordinateAlong(ray, maximum);
  for (const auto& container : containers) {
    for (const auto& edge : container->edges()) {
      bool ambiguousRay = false;
      Ref<ZVBezierIntersectRange> unused;
      ray->intersectionsWithBezierEdgeOverlapRangeWithBlock(
          edge.get(), &unused, [&](ZVBezierIntersection* intersection, bool* stop) {
            *stop = false;
            // A tangent touches the container without passing through it, so counting it would
            // upset the parity.
            if (intersection->isTangent()) return false;
            // At a joint both neighbouring edges may report the same point, or the outline may
            // just touch the ray there, so the number of real crossings is uncertain and the ray
            // is given up.
            if (intersection->isAtLimitOfEdge2()) {
              ambiguousRay = true;
              return false;
            }
            Point location = intersection->location();
            double value = coordinateAlong(ray, location);
            // Hits clearly within the extent belong to neither side. With an extent from 2 to 8, a
            // hit at 4 is ignored, while one at 2 or within tolerance of it counts as before.
            if (value < maximumValue && !isClose(value, maximumValue) && value > minimumValue &&
                !isClose(value, minimumValue))
              return false;
            Ref<ZVBezierEdgeCrossing> crossing = ZVBezierEdgeCrossing::initWithIntersection(intersection);
            crossing->setEdge(edge.get());
            // When the extent is a single point and the container passes through it, both tests
            // below would accept the crossing. It is set aside until the clear crossings have been
            // counted.
            if (minimum == maximum && location == minimum) {
              ambiguous.push_back(crossing);
              return false;
            }
            if (value <= minimumValue || isClose(value, minimumValue)) before.push_back(crossing);
            if (value >= maximumValue || isClose(value, maximumValue)) after.push_back(crossing);
            return false;
          });
      if (ambiguousRay) return false;
    }
  }
  // An undecided crossing goes to the side where its container has fewer crossings, and to after
  // on a tie. With none before and one after it goes before, leaving one on each side.
  for (const auto& crossing : ambiguous) {
    ZVBezierContour* contour = contourOf(crossing.get());
    if (!contour) continue;
    if (numberOfTimesContourAppearsInCrossings(contour, before) <
        numberOfTimesContourAppearsInCrossings(contour, after))
      before.push_back(crossing);
    else
      after.push_back(crossing);
  }
  return true;
}

// Narrows containers to those this ray shows on both sides of the contour. The list is written
// only when the ray proves usable, so a refused ray leaves earlier results as they were.
bool eliminateContainersThatDontContainContourUsingRay(Contours& containers, const ZVBezierContour* contour,
                                                       ZVBezierEdge* ray) {
  Point minimum{};
  Point maximum{};
  if (!findBoundsOfContourOnRay(contour, ray, &minimum, &maximum)) return false;
  Crossings before;
  Crossings after;
  if (!findCrossingsOnContainersOnRay(containers, ray, minimum, maximum, before, after)) return false;
  removeContoursThatDontContain(before);
  removeContoursThatDontContain(after);
  // Trimming before against after, and then after against the trimmed before, leaves the same
  // contours in both, so either list could supply the survivors.
  removeContourCrossingsThatDontAppearIn(before, after);
  removeContourCrossingsThatDontAppearIn(after, before);
  containers = contoursFromCrossings(before);
  return true;
}

// The even-odd count of the graph's contours around three points of the contour (the
// middles of edges spread along it): a contour crossing none of them lies wholly in or
// out, so points that agree answer for it. A point on a contour it touches may count
// either way; disagreeing points leave the answer to the rays.
std::optional<bool> insideAtPointsOf(const Contours& contours, const ZVBezierContour* contour) {
  const auto& edges = contour->edges();
  std::optional<bool> answer;
  for (size_t k = 0; k < 3; ++k) {
    // Spreads the three picks over the outline: 12 edges give 0, 4 and 8, and a single edge is
    // picked three times. The contour must have at least one edge.
    const ZVBezierEdge* edge = edges[k * edges.size() / 3].get();
    const Point p = edge->pointOnCurveAtParameter(0.5);
    uint64_t crossings = 0;
    for (const auto& other : contours) {
      const Rect b = other->bounds();
      // Boxes above, below or wholly to the right of the point cannot meet the line coming from
      // the left, so their edges need no look.
      if (p.y < b.minY() || p.y > b.maxY() || p.x < b.minX()) continue;
      crossings += other->crossingsOfHorizontalLine(p.y, -INFINITY, p.x);
    }
    const bool inside = crossings % 2 == 1;
    // One dissenting point is enough to withhold an answer, and containsContour then goes on to
    // cast rays.
    if (answer && *answer != inside) return std::nullopt;
    answer = inside;
  }
  return answer;
}

}  // namespace

// Tries the cheap answers first: no edges, bounds that do not meet, then three sample points. When
// the points disagree, ever denser horizontal and vertical rays narrow the list of containers, and
// an odd number left means inside the filled area. The test contour should cross none of the
// graph's contours.
bool ZVBezierGraph::containsContour(ZVBezierContour* testContour) const {
  if (!testContour || testContour->edges().empty()) return false;
  Rect graphBounds = bounds();
  Rect contourBounds = testContour->bounds();
  if (!ZVLineBoundsMightOverlap(graphBounds, contourBounds)) return false;
  Contours containers = m_contours;

  // Rounded up, the larger side sets how finely the rays may be spaced: a contour 30.2 by 12 gives
  // 31, so the divisions run from 2 to 62.
  double width = std::ceil(contourBounds.size.width);
  double height = std::ceil(contourBounds.size.height);
  double larger = width > height ? width : height;
  // Non-finite or absurd sizes would cast no usable ray in any reasonable time.
  if (!(larger > 0) || !std::isfinite(larger)) return false;
  if (std::optional<bool> inside = insideAtPointsOf(m_contours, testContour)) return *inside;
  // The cap is applied before the conversion, which keeps a huge finite size within the integer's
  // range.
  const int64_t count = int64_t(std::min(larger, 1.0e6));

  // The margin of 10 makes the rays start and end outside both the graph and the contour, as the
  // before and after counts require.
  double left = std::min(graphBounds.minX(), contourBounds.minX()) - 10;
  double right = std::max(graphBounds.maxX(), contourBounds.maxX()) + 10;
  double bottom = std::min(graphBounds.minY(), contourBounds.minY()) - 10;
  double top = std::max(graphBounds.maxY(), contourBounds.maxY()) + 10;
  for (int64_t fraction = 2; fraction <= count * 2; ++fraction) {
    bool used = false;
    // For a height of 30, a division into 2 casts one ray at 15, and a division into 3 casts rays
    // at 10 and 20.
    double spacing = contourBounds.size.height / double(fraction);
    // Rays are counted rather than stepped, so that a spacing lost in rounding cannot stall.
    for (int64_t i = 1; i < fraction; ++i) {
      double y = contourBounds.minY() + spacing * double(i);
      // Stops when rounding puts the ray on the far side, and at once when the contour has no
      // height.
      if (!(y < contourBounds.maxY())) break;
      Ref<ZVBezierEdge> ray = make<ZVBezierEdge>(Point{left, y}, Point{right, y});
      // The same list is passed to successive rays, so a container ruled out by one is not looked
      // at by the next.
      if (eliminateContainersThatDontContainContourUsingRay(containers, testContour, ray.get())) used = true;
    }
    spacing = contourBounds.size.width / double(fraction);
    for (int64_t i = 1; i < fraction; ++i) {
      double x = contourBounds.minX() + spacing * double(i);
      if (!(x < contourBounds.maxX())) break;
      Ref<ZVBezierEdge> ray = make<ZVBezierEdge>(Point{x, bottom}, Point{x, top});
      if (eliminateContainersThatDontContainContourUsingRay(containers, testContour, ray.get())) used = true;
    }
    // Once nothing surrounds the contour, finer rays could not change the answer.
    if (containers.empty()) return false;
    // One container means filled area. Two, such as an outline and the hole within it, mean the
    // contour lies in the hole. If no ray at this spacing was usable, the next finer one is tried.
    if (used) return containers.size() % 2 == 1;
  }
  return false;
}

}  // namespace vg
