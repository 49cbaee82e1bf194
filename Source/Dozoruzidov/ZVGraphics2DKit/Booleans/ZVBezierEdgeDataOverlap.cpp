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

// The same test against the convex hull of the other edge's control points, which
// every piece of that edge lies in; a hull of fewer than three corners passes all.
bool insideGrownHull(const ZVBezierEdgeData& piece, const ZVBezierEdgeData& other, double tolerance) {
  const Point corners[4] = {other.endPoint1(), other.controlPoint1(), other.controlPoint2(), other.endPoint2()};
  std::array<Point, 8> hull;
  const uint64_t count = ZVConvexHullBuildFromPoints(corners, hull);
  if (count < 3) return true;
  double scale = 1;
  for (Point p : corners) scale += std::fabs(p.x) + std::fabs(p.y);
  // A point matching one inside within the tolerance on each axis lies within √2 times
  // it of the hull; corners dropped as collinear by the hull lie closer than the hair.
  const double margin = 1.5 * tolerance + 1e-9 * scale;
  auto inside = [&](Point p) {
    for (uint64_t i = 0; i < count; ++i) {
      const Point from = hull[i], to = hull[i + 1];
      const double cross = (to.x - from.x) * (p.y - from.y) - (to.y - from.y) * (p.x - from.x);
      if (cross < -margin * ZVDistanceBetweenPoints(from, to)) return false;
    }
    return true;
  };
  if (!inside(piece.endPoint1()) || !inside(piece.endPoint2())) return false;
  return piece.isStraightLine() || (inside(piece.controlPoint1()) && inside(piece.controlPoint2()));
}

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
  ZVParameterRange rangeA{0, 0}, rangeB{0, 0};
  Piece a = findPossibleOverlap(originalUs->data(), them, &rangeA);
  // A piece of one edge matches a piece of the other only inside the other's control
  // points' box and hull (every piece of an edge lies in its control polygon's hull),
  // and a point matches nothing.
  if (a->isPoint() || !insideGrownRect(*a, originalThem->data()->boundingRect(), ProjectedPieceTolerance) ||
      !insideGrownHull(*a, *originalThem->data(), ProjectedPieceTolerance))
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
