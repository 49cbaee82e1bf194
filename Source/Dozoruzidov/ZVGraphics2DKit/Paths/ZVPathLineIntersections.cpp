/*
 * Finds where path segments meet a straight line, and uses the same meetings to count windings
 * around a point. Segments are put into start-plus-delta or power form, solved against the line,
 * and the candidate with the smallest line parameter is kept. firstIntersectionWithLine and
 * getWindingAndHitForPoint step through the first subpath with the shared walk, which adds a
 * closing segment if the path has none. intersectionWithLine instead reads the elements directly,
 * because it goes on through later subpaths.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathLineIntersections.h"

#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathPositions.h"

namespace vg {

namespace {

double cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
Point sub(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
// The slack of 1e-4 at both ends keeps meetings at a segment's end point from being lost to
// rounding. NaN fails both comparisons and so counts as out of range.
bool inParameterRange(double v) { return v >= -1e-4 && v <= 1.0001; }

ZVLineForm lineForm(Point from, Point to) {
  ZVLineForm form;
  _parameterizeLine(&form, from, to);
  return form;
}

ZVCurvePowerForm powerForm(Point start, Point control1, Point control2, Point end) {
  ZVCurvePowerForm form;
  _parameterizeCurve(&form, start, end, control1, control2);
  return form;
}

}  // namespace

// Solves A + t·dA = L + s·dL by crossing both sides with dA, which removes t. For a segment from
// (0, 0) with delta (10, 0) and a line from (3, -5) with delta (0, 20), s = -50 / -200 = 0.25 and
// t = 3 / 10 = 0.3. The outputs are written only on success, but the segment's delta may be
// changed even when the result is false.
bool _straightLineIntersection(float* lineParameter, float* segmentParameter, ZVLineForm* segment,
                               const ZVLineForm& line) {
  const Point A = segment->start, L = line.start, dL = line.delta;
  Point& dA = segment->delta;
  if (std::fabs(dA.x) < 0.001) {
    if (std::fabs(dA.y) < 0.001 || std::fabs(dL.x) < 0.001) return false;
    // The exact zero matters further down, where it decides which component t is divided by; a
    // tiny leftover would be used as the divisor.
    dA.x = 0;
  } else if (std::fabs(dA.y) < 0.001) {
    if (std::fabs(dL.y) < 0.001) return false;
    dA.y = 0;
  }
  const float numerator = float(cross(sub(A, L), dA));
  // A zero cross product (parallel lines) gives infinity or NaN here, and the range test then
  // rejects it.
  const float s = float(numerator / cross(dL, dA));
  if (!inParameterRange(s)) return false;
  const float t = dA.x == 0 ? float((dL.y * s + L.y - A.y) / dA.y) : float((dL.x * s + L.x - A.x) / dA.x);
  if (!inParameterRange(t)) return false;
  if (lineParameter) *lineParameter = s;
  if (segmentParameter) *segmentParameter = t;
  return true;
}

bool _curvedIntersection(float* lineParameter, float* curveParameter, const ZVCurvePowerForm& curve,
                         const ZVLineForm& line) {
  const Point L = line.start, dL = line.delta;
  // These are the coefficients, constant term first, of cross(curve(t) - L, dL). It is zero where
  // the curve crosses the endless line through L, so each root must still be checked against the
  // line's own extent.
  const double coefficients[4] = {cross(sub(curve.p0, L), dL), cross(curve.c, dL), cross(curve.b, dL),
                                  cross(curve.a, dL)};
  double roots[3];
  int32_t multiplicities[3];
  const int count = _solveCubic(coefficients, roots, multiplicities);
  double best = 1.1;
  bool kept = false;
  // Dividing by the larger component of the line's delta keeps a vertical or horizontal line from
  // dividing by zero. A line of no length gives infinity or NaN and is rejected by the range test.
  const bool alongY = std::fabs(dL.x) < std::fabs(dL.y);
  for (int i = 0; i < count; ++i) {
    const float t = float(roots[i]);
    if (std::isnan(t) || !inParameterRange(t)) continue;
    const Point B = ZVPowerFormPoint(curve, t);
    const double s = alongY ? float(float(B.y) - L.y) / dL.y : float(float(B.x) - L.x) / dL.x;
    if (!inParameterRange(s) || !(s < best)) continue;
    best = s;
    kept = true;
    if (curveParameter) *curveParameter = t;
  }
  if (!kept) return false;
  // Only the line parameter is clamped; the curve parameter can still lie up to the slack outside
  // 0 to 1.
  if (lineParameter) *lineParameter = float(std::clamp(best, 0.0, 1.0));
  return true;
}

bool firstIntersectionWithLine(const ZVBezierPath* path, OABezierPathIntersection* intersection, Point lineStart,
                               Point lineEnd) {
  subpathWalkingState walk;
  if (!initializeSubpathWalkingState(&walk, path, 0, true)) return false;
  const ZVLineForm line = lineForm(lineStart, lineEnd);
  // Any accepted line parameter is below 2, so the first record is taken whatever its place on the
  // line.
  double best = 2;
  bool taken = false;
  while (nextSubpathElement(&walk)) {
    intersectionInfo records[3];
    int count;
    if (walk.segmentKind == ZVCurveToBezierPathElement)
      count = intersectionsBetweenCurveAndLine(
          powerForm(walk.segmentStart, walk.points[0], walk.points[1], walk.points[2]), line, records);
    else
      count = intersectionsBetweenLineAndLine(lineForm(walk.segmentStart, walk.points[0]), line, records);
    for (int i = 0; i < count; ++i) {
      const intersectionInfo& r = records[i];
      const double s = r.secondParameter, delta = r.secondParameterDistance;
      // A record can cover a stretch of the line from s to s + delta, and delta may be negative,
      // so both ends compete. With best at 0.5, a record with s = 0.6 and delta = -0.3 is taken
      // because it reaches 0.3. On a tie the earlier record stays.
      const bool take = best > s || std::min(best, s) > s + delta;
      best = std::min({best, s, s + delta});
      if (!take) continue;
      taken = true;
      if (!intersection) continue;
      const bool forward = delta >= 0;
      intersection->left = {walk.elementIndex, r.firstParameter, r.firstParameterDistance,
                            forward ? r.entryAspect : r.exitAspect, forward ? r.exitAspect : r.entryAspect};
      intersection->right = {0, s, delta, -r.entryAspect, -r.exitAspect};
      // The location uses the nearer end of the stretch, so with a negative delta it differs from
      // the point at the right half's parameter.
      intersection->location = {lineStart.x + best * line.delta.x, lineStart.y + best * line.delta.y};
    }
  }
  return taken;
}

bool intersectionWithLine(const ZVBezierPath* path, Point* point, Point lineStart, Point lineEnd) {
  const int64_t n = path ? path->elementCount() : 0;
  if (n < 2 || path->elements()[0].type != ZVMoveToBezierPathElement) return false;
  const ZVLineForm line = lineForm(lineStart, lineEnd);
  const ZVBezierPathElementStruct* elements = path->elements();
  Point subpathStart = elements[0].points[0], current = subpathStart;
  bool closedSinceMove = false;
  // Starting at 1 with strict comparisons is what leaves out a meeting exactly at the line's end.
  float smallest = 1;
  auto straight = [&](Point from, Point to) {
    ZVLineForm segment = lineForm(from, to);
    float s = 0, t = 0;
    if (_straightLineIntersection(&s, &t, &segment, line) && s < smallest) smallest = s;
  };
  for (int64_t i = 1; i < n; ++i) {
    const ZVBezierPathElementStruct& e = elements[i];
    switch (e.type) {
      case ZVMoveToBezierPathElement:
        if (closedSinceMove) subpathStart = e.points[0];
        closedSinceMove = false;
        current = e.points[0];
        break;
      case ZVLineToBezierPathElement:
        straight(current, e.points[0]);
        current = e.points[0];
        break;
      case ZVCurveToBezierPathElement: {
        float s = 0, t = 0;
        if (_curvedIntersection(&s, &t, powerForm(current, e.points[0], e.points[1], e.points[2]), line) &&
            s < smallest)
          smallest = s;
        current = e.points[2];
        break;
      }
      case ZVClosePathBezierPathElement:
        straight(current, subpathStart);
        closedSinceMove = true;
        // An element that follows the close without a moveto starts from this point.
        current = subpathStart;
        break;
      default:
        break;
    }
  }
  if (!(smallest < 1)) return false;
  if (point) *point = {lineStart.x + smallest * line.delta.x, lineStart.y + smallest * line.delta.y};
  return true;
}

// Counts crossings on the horizontal ray running left from q: a segment with growing y adds one, a
// falling one takes one away. Both counts are zero when the path has no first subpath to walk.
void getWindingAndHitForPoint(const ZVBezierPath* path, int32_t* winding, uint32_t* hit, Point q) {
  int32_t w = 0;
  uint32_t h = 0;
  subpathWalkingState walk;
  if (initializeSubpathWalkingState(&walk, path, 0, true)) {
    while (nextSubpathElement(&walk)) {
      const Point p1 = walk.segmentStart;
      if (walk.segmentKind != ZVCurveToBezierPathElement) {
        const Point p2 = walk.points[0];
        const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
        // The y range includes its lower end and excludes its upper one, so a vertex shared by two
        // rising segments counts once: for y 0 to 5 and 5 to 10 with q.y = 5, only the second
        // counts.
        if (q.y >= std::min(y1, y2) && q.y < std::max(y1, y2) && (q.x >= x1 || q.x >= x2)) {
          // The sign of c tells the side. For (0, 0) to (0, 10) and q = (3, 5), c = -30, so the
          // rising segment lies left of q and w goes up.
          const double c = (x2 - x1) * (y1 - q.y) - (y1 - y2) * (x1 - q.x);
          if (c == 0) ++h;
          else if (c < 0 && y2 > y1) ++w;
          else if (c > 0 && y2 < y1) --w;
        } else if (y1 == q.y && y2 == q.y && q.x >= std::min(x1, x2) && q.x <= std::max(x1, x2)) {
          // Horizontal segments have an empty half-open range and are caught here, as is a
          // zero-length close when q is exactly on it.
          ++h;
        }
        continue;
      }
      const Point P[4] = {p1, walk.points[0], walk.points[1], walk.points[2]};
      bool anyAtOrBelow = false, anyAbove = false;
      float minX = float(P[0].x), maxX = float(P[0].x);
      for (const Point& p : P) {
        if (p.y <= q.y) anyAtOrBelow = true;
        else anyAbove = true;
        minX = std::min(minX, float(p.x));
        maxX = std::max(maxX, float(p.x));
      }
      if (!anyAtOrBelow || !anyAbove || q.x < minX) continue;
      if (q.x > maxX) {
        // The whole curve lies left of q, because a cubic stays within the box of its control
        // points. Extra crossings cancel out, so the end points alone give the net count.
        if (P[0].y <= q.y && q.y < P[3].y) ++w;
        else if (P[3].y <= q.y && q.y < P[0].y) --w;
        continue;
      }
      intersectionInfo records[3];
      // The line starts one unit left of the control box, hence outside the curve, and ends at q,
      // so a line parameter of 1 means that q is on the curve.
      const int count = intersectionsBetweenCurveAndLine(powerForm(P[0], P[1], P[2], P[3]),
                                                         lineForm({minX - 1.0, q.y}, q), records);
      for (int i = 0; i < count; ++i) {
        if (records[i].secondParameter < 1) w -= records[i].exitAspect;
        else ++h;
      }
    }
  }
  if (winding) *winding = w;
  if (hit) *hit = h;
}

}  // namespace vg
