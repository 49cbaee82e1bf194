/*
 * Translates between path elements and arrays of cubic curve objects, and answers corner and
 * distance questions about a path. Reading goes through one element walker that consumes a single
 * subpath per call and reports where it stopped, so calling it again with the same index covers
 * the whole path. Writing ends in one append routine, which rounds coordinates and uses the gap to
 * the previous end to decide between continuing a subpath and starting another. The writers that
 * take no close flag close the last subpath too.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierPath+BezierCurve.h"

#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

namespace vg {

namespace {

// Rounds to the nearest multiple of 0.01, halves away from zero: 1.237 becomes 123.7, then 124,
// then 1.24.
double roundToHundredths(double v) { return std::round(v / 0.01) * 0.01; }
Point roundToHundredths(Point p) { return {roundToHundredths(p.x), roundToHundredths(p.y)}; }

}  // namespace

ZVBezierCurveArray bezierCurveArrayWithNextIndexIsClosed(const ZVBezierPath* path, int32_t* index, bool* closed) {
  ZVBezierCurveArray curves;
  if (closed) *closed = false;
  int64_t count = path ? path->elementCount() : 0;
  // A start outside 0..count is clamped: a negative one reads from the first element, one past the
  // end gives no curves.
  int64_t i = index ? std::clamp<int64_t>(*index, 0, count) : 0;
  Point current, start;
  for (; i < count; ++i) {
    const ZVBezierPathElementStruct& e = path->elements()[i];
    switch (e.type) {
      case ZVMoveToBezierPathElement:
        // A move ends the subpath only once curves were collected, so leading or repeated moves
        // merely reset the start. The move itself is left for the next call, and since drawing
        // elements came before it, the index has still advanced.
        if (!curves.empty() && !ZVEqualPoints(e.points[0], current, 0.001)) {
          if (index) *index = int32_t(i);
          return curves;
        }
        current = start = e.points[0];
        break;
      case ZVLineToBezierPathElement: {
        Ref<ZVBezierCurve> line = ZVBezierCurve::bezierCurveWithStraightLineFromTo(current, e.points[0]);
        // The current point moves on even when the line is dropped, so the next segment starts at
        // the path's exact point.
        if (!line->hasZeroLength()) curves.push_back(std::move(line));
        current = e.points[0];
        break;
      }
      case ZVCurveToBezierPathElement: {
        const Point points[4] = {current, e.points[0], e.points[1], e.points[2]};
        Ref<ZVBezierCurve> curve = ZVBezierCurve::bezierCurveWithPoints(points);
        if (!curve->hasZeroLength()) curves.push_back(std::move(curve));
        current = e.points[2];
        break;
      }
      case ZVClosePathBezierPathElement:
        // The closing edge becomes a curve of its own unless the path is already back at its
        // start. A move to (0,0), lines to (4,0) and (4,3) and a close give three curves, the last
        // from (4,3) to (0,0).
        if (!ZVEqualPoints(start, current, 0.001)) {
          curves.push_back(ZVBezierCurve::bezierCurveWithStraightLineFromTo(current, start));
        }
        if (closed) *closed = true;
        if (index) *index = int32_t(i + 1);
        return curves;
      default:
        break;
    }
  }
  if (index) *index = int32_t(count);
  return curves;
}

ZVBezierCurveArray bezierCurveArray(const ZVBezierPath* path) {
  return bezierCurveArrayWithNextIndexIsClosed(path, nullptr, nullptr);
}

Ref<ZVBezierPath> bezierPathFromBezierCurveArrayClose(const ZVBezierCurveArray& curves, bool close) {
  Ref<ZVBezierPath> path = ZVBezierPath::bezierPath();
  setToBezierCurveArrayClose(path.get(), curves, close);
  return path;
}

Ref<ZVBezierPath> bezierPathFromBezierCurveArray(const ZVBezierCurveArray& curves) {
  return bezierPathFromBezierCurveArrayClose(curves, true);
}

void setToBezierCurveArrayClose(ZVBezierPath* path, const ZVBezierCurveArray& curves, bool close) {
  if (!path) return;
  path->removeAllPoints();
  addBezierCurveArrayClose(path, curves, close);
}

void setToBezierCurveArray(ZVBezierPath* path, const ZVBezierCurveArray& curves) {
  setToBezierCurveArrayClose(path, curves, true);
}

namespace {

// Whether the curve has a length above 0: a finite curve that bends has one unless its
// points all coincide, without measuring it.
bool hasLength(ZVBezierCurve& curve) {
  const Point* p = curve.points();
  const bool finite = std::all_of(p, p + 4, [](Point q) { return std::isfinite(q.x) && std::isfinite(q.y); });
  if (curve.isStraight() || !finite) return ZVBezierCurveArcLength(&curve) > 0;
  return !curve.hasZeroLength();
}

}  // namespace

void addBezierCurveArrayClose(ZVBezierPath* path, const ZVBezierCurveArray& curves, bool close) {
  if (!path) return;
  Point lastEnd{-1e10, -1e10}, firstPoint;
  // Counts curves drawn, not curves visited. If any curve was skipped, the last line below is
  // written out even where the close would have drawn it.
  size_t written = 0;
  for (const Ref<ZVBezierCurve>& curve : curves) {
    if (!curve || !hasLength(*curve)) continue;
    Point start = roundToHundredths(curve->from());
    // A small gap is bridged without an extra line: after an end at (10,10), a curve starting at
    // (10.3,10) is drawn from (10,10), and its own start is never written.
    if (!ZVEqualPoints(start, lastEnd, 0.5)) {
      if (written > 0) path->closePath();
      path->moveToPoint(start);
    }
    if (written == 0) firstPoint = start;
    Point end = roundToHundredths(curve->to());
    lastEnd = end;
    if (curve->isStraight()) {
      // The close draws the last line back to the start.
      if (!(close && end == firstPoint && written + 1 == curves.size())) path->lineToPoint(end);
    } else {
      path->curveToPointControlPoint1ControlPoint2(end, roundToHundredths(curve->tanFrom()),
                                                   roundToHundredths(curve->tanTo()));
    }
    ++written;
  }
  if (close && written > 0) path->closePath();
}

void addBezierCurveArray(ZVBezierPath* path, const ZVBezierCurveArray& curves) {
  addBezierCurveArrayClose(path, curves, true);
}

std::vector<Point> cornerPoints(const ZVBezierPath* path) {
  std::vector<Point> corners;
  if (!path) return corners;
  Point lastCorner, subpathStart;
  for (int64_t i = 0; i < path->elementCount(); ++i) {
    const ZVBezierPathElementStruct& e = path->elements()[i];
    if (e.type == ZVMoveToBezierPathElement) {
      corners.push_back(e.points[0]);
      lastCorner = subpathStart = e.points[0];
    } else if (e.type == ZVLineToBezierPathElement || e.type == ZVCurveToBezierPathElement) {
      Point end = e.type == ZVLineToBezierPathElement ? e.points[0] : e.points[2];
      // The comparison is exact, and control points are not corners. A square drawn (0,0), (4,0),
      // (4,4), (0,4), (0,0) gives four corners, because the last end equals the subpath's start. A
      // move adds its point even when nothing is drawn from it.
      if (end != lastCorner && end != subpathStart) {
        corners.push_back(end);
        lastCorner = end;
      }
    }
  }
  return corners;
}

bool pointIsCloserThanFromArray(Point p, float distance, const ZVBezierCurveArray& curves) {
  // Entries must not be null here, whereas addBezierCurveArrayClose skips null ones.
  for (const Ref<ZVBezierCurve>& curve : curves) {
    float d = 0;
    curve->closestPointOnBezierCurveParameterDistance(p, nullptr, &d);
    if (d <= distance) return true;
  }
  return false;
}

bool pointIsCloserThan(const ZVBezierPath* path, Point p, float distance) {
  return pointIsCloserThanFromArray(p, distance, bezierCurveArray(path));
}

std::vector<ZVBezierSubpathRecord> bezierSubpaths(const ZVBezierPath* path) {
  std::vector<ZVBezierSubpathRecord> subpaths;
  if (!path) return subpaths;
  int32_t index = 0;
  // Each pass consumes at least one element, so the loop ends. A stretch without curves, such as a
  // lone move or a move followed directly by a close, leaves no record.
  while (index < path->elementCount()) {
    ZVBezierSubpathRecord record;
    record.beziers = bezierCurveArrayWithNextIndexIsClosed(path, &index, &record.isClosed);
    if (!record.beziers.empty()) subpaths.push_back(std::move(record));
  }
  return subpaths;
}

}  // namespace vg
