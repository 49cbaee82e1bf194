#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeDataOverlap.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeLocation.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierIntersectRange.h"

namespace vg {

namespace {

constexpr double CollinearityTolerance = 1e-7;
constexpr double EndPointTolerance = 1e-4;
constexpr double ControlPointTolerance = 0.1;
constexpr double ProjectedPieceTolerance = 1e-4;

bool within(Point a, Point b, double tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// Whether the points a match compares (the end points, and the control points of a
// curve) lie within `tolerance` of the rect, and a hair more for rounding.
bool insideGrownRect(const ZVBezierEdgeData& piece, const Rect& rect, double tolerance) {
  const double grow = tolerance + 1e-9 * (1 + std::fabs(rect.minX()) + std::fabs(rect.minY()) + std::fabs(rect.maxX()) +
                                          std::fabs(rect.maxY()));
  auto inside = [&](Point p) {
    return p.x >= rect.minX() - grow && p.x <= rect.maxX() + grow && p.y >= rect.minY() - grow &&
           p.y <= rect.maxY() + grow;
  };
  if (!inside(piece.endPoint1()) || !inside(piece.endPoint2())) return false;
  return piece.isStraightLine() || (inside(piece.controlPoint1()) && inside(piece.controlPoint2()));
}

// The convex hull of an edge's control points, which every piece of the edge lies in,
// grown by a tolerance: a point matching one inside within the tolerance on each axis
// lies within √2 times it of the hull, and corners the hull drops as collinear lie
// closer than the hair added. A hull of fewer than three corners holds every point.
class GrownHull {
 public:
  GrownHull(const ZVBezierEdgeData& edge, double tolerance) {
    const Point corners[4] = {edge.endPoint1(), edge.controlPoint1(), edge.controlPoint2(), edge.endPoint2()};
    m_count = ZVConvexHullBuildFromPoints(corners, m_hull);
    double scale = 1;
    for (Point p : corners) scale += std::fabs(p.x) + std::fabs(p.y);
    m_margin = 1.5 * tolerance + 1e-9 * scale;
  }

  bool contains(Point p) const {
    if (m_count < 3) return true;
    for (uint64_t i = 0; i < m_count; ++i) {
      const Point from = m_hull[i], to = m_hull[i + 1];
      const double cross = (to.x - from.x) * (p.y - from.y) - (to.y - from.y) * (p.x - from.x);
      if (cross < -m_margin * ZVDistanceBetweenPoints(from, to)) return false;
    }
    return true;
  }

  // The points a match compares: the ends, and the control points of a curve.
  bool containsPiece(const ZVBezierEdgeData& piece) const {
    if (!contains(piece.endPoint1()) || !contains(piece.endPoint2())) return false;
    return piece.isStraightLine() || (contains(piece.controlPoint1()) && contains(piece.controlPoint2()));
  }

 private:
  std::array<Point, 8> m_hull;
  uint64_t m_count = 0;
  double m_margin = 0;
};

}  // namespace

bool ZVBezierEdgeDataOverlap::straightLineOverlap(RangeRef& intersectRange, ZVParameterRange& usRange,
                                              ZVParameterRange& themRange, ZVBezierEdge* originalUs,
                                              ZVBezierEdge* originalThem, Piece& us, Piece& them) {
  if (!us->isStraightLine() || !them->isStraightLine()) return false;
  if (!checkLinesForOverlap(usRange, themRange, originalUs->data(), originalThem->data(), us, them)) return false;
  return checkForOverlapRange(intersectRange, usRange, themRange, originalUs, originalThem, us.get(), them.get());
}

bool ZVBezierEdgeDataOverlap::checkLinesForOverlap(ZVParameterRange& usRange, ZVParameterRange& themRange,
                                               const ZVBezierEdgeData* originalUs,
                                               const ZVBezierEdgeData* originalThem, Piece& us, Piece& them) {
  if (!ZVLineBoundsMightOverlap(us->bounds(), them->bounds())) return false;
  Point a = us->endPoint1(), b = us->endPoint2();
  for (Point c : {them->endPoint1(), them->endPoint2()}) {
    double cross = (c.y - a.y) * (b.x - a.x) - (c.x - a.x) * (b.y - a.y);
    if (!(std::fabs(cross) <= CollinearityTolerance)) return false;
  }
  bool hit = false;
  us = clipLineOriginalEdgeData(originalUs, us, usRange, them.get(), &hit);
  if (!hit) return false;
  them = clipLineOriginalEdgeData(originalThem, them, themRange, us.get(), &hit);
  return hit;
}

ZVBezierEdgeDataOverlap::Piece ZVBezierEdgeDataOverlap::clipLineOriginalEdgeData(const ZVBezierEdgeData* data,
                                                                         const Piece& piece, ZVParameterRange& range,
                                                                         const ZVBezierEdgeData* other,
                                                                         bool* intersects) {
  if (intersects) *intersects = false;
  Point a = piece->endPoint1(), b = piece->endPoint2();
  double pC = ZVParameterOfPointOnLine(a, b, other->endPoint1());
  double pD = ZVParameterOfPointOnLine(a, b, other->endPoint2());
  // A point piece has no parameters along it.
  if (std::isnan(pC) || std::isnan(pD)) return piece;
  double lo = std::max(0.0, std::min(pC, pD));
  double hi = std::min(1.0, std::max(pC, pD));
  if (lo > hi) return piece;
  double width = ZVParameterRangeWidth(range);
  range = {range.minimum + width * lo, range.minimum + width * hi};
  if (intersects) *intersects = true;
  return data->subcurveWithRange(range);
}

void ZVBezierEdgeDataOverlap::checkNoIntersectionsForOverlapRange(RangeRef& intersectRange, ZVParameterRange& usRange,
                                                              ZVParameterRange& themRange, ZVBezierEdge* originalUs,
                                                              ZVBezierEdge* originalThem, Piece& us, Piece& them) {
  if (us->isStraightLine() && them->isStraightLine())
    checkLinesForOverlap(usRange, themRange, originalUs->data(), originalThem->data(), us, them);
  checkForOverlapRange(intersectRange, usRange, themRange, originalUs, originalThem, us.get(), them.get());
}

namespace {

// Whether the two pieces have the same points within the tolerances, the other's
// taken from its far end when `backwards` (without building the reversed piece).
bool samePoints(const ZVBezierEdgeData* edge, const ZVBezierEdgeData* other, bool backwards, double endTolerance,
                double controlTolerance) {
  if (!other || edge->isPoint() || other->isPoint()) return false;
  if (edge->isStraightLine() != other->isStraightLine()) return false;
  const Point start = backwards ? other->endPoint2() : other->endPoint1();
  const Point end = backwards ? other->endPoint1() : other->endPoint2();
  if (!within(edge->endPoint1(), start, endTolerance)) return false;
  if (!edge->isStraightLine()) {
    const Point control1 = backwards ? other->controlPoint2() : other->controlPoint1();
    const Point control2 = backwards ? other->controlPoint1() : other->controlPoint2();
    if (!within(edge->controlPoint1(), control1, controlTolerance)) return false;
    if (!within(edge->controlPoint2(), control2, controlTolerance)) return false;
  }
  return within(edge->endPoint2(), end, endTolerance);
}

}  // namespace

bool ZVBezierEdgeDataOverlap::checkForOverlapRange(RangeRef& intersectRange, const ZVParameterRange& usRange,
                                               const ZVParameterRange& themRange, ZVBezierEdge* originalUs,
                                               ZVBezierEdge* originalThem, const ZVBezierEdgeData* us,
                                               const ZVBezierEdgeData* them) {
  bool reversedOverlap;
  if (edgesAreEqual(us, them))
    reversedOverlap = false;
  else if (samePoints(us, them, true, EndPointTolerance, ControlPointTolerance))
    reversedOverlap = true;
  else
    return false;
  intersectRange = ZVBezierIntersectRange::initWithEdge1ParameterRange1Edge2ParameterRange2Reversed(
      originalUs, usRange, originalThem, themRange, reversedOverlap);
  return true;
}

bool ZVBezierEdgeDataOverlap::checkEdgesForOverlapRange(RangeRef& intersectRange, ZVParameterRange& usRange,
                                                    ZVParameterRange& themRange, ZVBezierEdge* originalUs,
                                                    ZVBezierEdge* originalThem, const ZVBezierEdgeData* us,
                                                    const ZVBezierEdgeData* them) {
  if (checkForOverlapRange(intersectRange, usRange, themRange, originalUs, originalThem, us, them)) return true;
  // A straight edge never matches a curved one, and the projected pieces keep their
  // edges' kinds: the searches for the nearest points can be spared.
  if (originalUs->data()->isStraightLine() != originalThem->data()->isStraightLine()) return false;
  // A piece of one edge matches a piece of the other only inside the other's control
  // points' box and hull, and a point matches nothing. a's ends are the points of our
  // edge nearest to the other's ends: each is tested as soon as it is found.
  const ZVBezierEdgeData* usData = originalUs->data();
  const GrownHull themHull(*originalThem->data(), ProjectedPieceTolerance);
  const double t1 = usData->closestParameterToPoint(them->endPoint1());
  if (!themHull.contains(usData->pointOnCurveAtParameter(t1))) return false;
  const double t2 = usData->closestParameterToPoint(them->endPoint2());
  ZVParameterRange rangeA{std::min(t1, t2), std::max(t1, t2)}, rangeB{0, 0};
  Piece a = usData->subcurveWithRange(rangeA);
  if (a->isPoint() || !insideGrownRect(*a, originalThem->data()->boundingRect(), ProjectedPieceTolerance) ||
      !themHull.containsPiece(*a))
    return false;
  // b's ends are the points of the other edge nearest to our ends; the first must match
  // one of a's ends before the second is looked for.
  const ZVBezierEdgeData* themData = originalThem->data();
  const double s1 = themData->closestParameterToPoint(us->endPoint1());
  const Point end = themData->pointOnCurveAtParameter(s1);
  const double slack = ProjectedPieceTolerance + 1e-9 * (1 + std::fabs(end.x) + std::fabs(end.y));
  if (!within(end, a->endPoint1(), slack) && !within(end, a->endPoint2(), slack)) return false;
  const double s2 = themData->closestParameterToPoint(us->endPoint2());
  rangeB = {std::min(s1, s2), std::max(s1, s2)};
  Piece b = themData->subcurveWithRange(rangeB);
  if (a->isEqualWithOptionsThreshold(b.get(), ProjectedPieceTolerance) ||
      samePoints(a.get(), b.get(), true, ProjectedPieceTolerance, ProjectedPieceTolerance)) {
    usRange = rangeA;
    themRange = rangeB;
    return checkForOverlapRange(intersectRange, usRange, themRange, originalUs, originalThem, a.get(), b.get());
  }
  return false;
}

ZVBezierEdgeDataOverlap::Piece ZVBezierEdgeDataOverlap::findPossibleOverlap(const ZVBezierEdgeData* originalUs,
                                                                    const ZVBezierEdgeData* them,
                                                                    ZVParameterRange* possibleRange) {
  double t1 = originalUs->closestParameterToPoint(them->endPoint1());
  double t2 = originalUs->closestParameterToPoint(them->endPoint2());
  ZVParameterRange range{std::min(t1, t2), std::max(t1, t2)};
  if (possibleRange) *possibleRange = range;
  return originalUs->subcurveWithRange(range);
}

bool ZVBezierEdgeDataOverlap::edgesAreEqual(const ZVBezierEdgeData* edge, const ZVBezierEdgeData* other) {
  return samePoints(edge, other, false, EndPointTolerance, ControlPointTolerance);
}

ZVBezierEdgeDataOverlap::Piece ZVBezierEdgeDataOverlap::reversed(const ZVBezierEdgeData* piece) { return piece->reversed(); }

ZVBezierEdgeDataOverlap::RangeRef ZVBezierEdgeDataOverlap::mergeIntersectRange(const RangeRef& intersectRange,
                                                                       const RangeRef& otherIntersectRange) {
  if (intersectRange && otherIntersectRange) {
    intersectRange->merge(otherIntersectRange.get());
    return intersectRange;
  }
  if (otherIntersectRange) return otherIntersectRange;
  return intersectRange;
}

}  // namespace vg
