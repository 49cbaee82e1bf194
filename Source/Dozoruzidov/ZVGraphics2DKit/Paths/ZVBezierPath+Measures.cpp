// Measures and small edits of a path: quadratics, pieces between positions, the
// control-polygon area, fitting into and mirroring within a rect, tolerant equality.
#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathPositions.h"

namespace vg {

namespace {

// Checked before the in-place edits below, since one infinite or NaN offset or scale would spoil
// the stored points with no way back.
bool isFiniteRect(const Rect& r) {
  return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
         std::isfinite(r.size.height);
}

// T1, then T2, then T3, composed into one transform.
AffineTransform composed(const ZVAffineTransform& t1, const ZVAffineTransform& t2, const ZVAffineTransform& t3) {
  ZVAffineTransform transform;
  transform.appendTransform(&t1);
  transform.appendTransform(&t2);
  transform.appendTransform(&t3);
  return transform.transformStruct();
}

}  // namespace

// Raises the quadratic to a cubic that traces the same curve: each new control lies two thirds of
// the way from an end to the given control. On one axis, start 0, control 3 and end 6 give
// controls 2 and 4.
void ZVBezierPath::quadraticCurveToPointControlPoint(Point end, Point control) {
  const Point start = m_currentPoint;
  const Point control1{start.x / 3 + (2 * control.x) / 3, start.y / 3 + (2 * control.y) / 3};
  const Point control2{end.x / 3 + (2 * control.x) / 3, end.y / 3 + (2 * control.y) / 3};
  curveToPointControlPoint1ControlPoint2(end, control1, control2);
}

// The whole part of a position picks an element and the fraction a place along it. When from is
// greater than to, the piece runs on past the last element into the first ones: with 5 elements,
// 3.5 to 1.25 reads elements 3, 4, 0 and 1. The result is a fresh path without this path's stroke
// settings.
Ref<ZVBezierPath> ZVBezierPath::bezierPathFromTo(float from, float to) const {
  Ref<ZVBezierPath> result = bezierPath();
  const int64_t n = elementCount();
  if (n == 0 || !std::isfinite(from) || !std::isfinite(to)) return result;
  const float fromFloor = std::floor(from), toFloor = std::floor(to);
  const double fromFraction = float(from - fromFloor), toFraction = float(to - toFloor);
  // Positions far outside the path are held to two rounds of it, which covers every
  // piece that wraps once.
  const double limit = double(2 * n);
  // The clamp comes before the cast because converting a float beyond the integer's range is
  // undefined.
  const int64_t fromIndex = int64_t(std::clamp(double(fromFloor), -1.0, limit));
  int64_t last = int64_t(std::clamp(double(toFloor), -1.0, limit)) + (from > to ? n : 0);
  last = std::min(last, 2 * n - 1);
  if (last < 0) return result;

  Point previous, subpathStart;
  // Starts at element 0, not at fromIndex, because previous and subpathStart are found by walking
  // there.
  for (int64_t i = 0; i <= last; ++i) {
    const ZVBezierPathElementStruct& e = m_elements[uint64_t(i % n)];
    if (e.type == ZVMoveToBezierPathElement) {
      previous = subpathStart = e.points[0];
      continue;
    }
    if (e.type == ZVLineToBezierPathElement || e.type == ZVClosePathBezierPathElement) {
      const Point end = e.type == ZVLineToBezierPathElement ? e.points[0] : subpathStart;
      if (i >= fromIndex) {
        if (i == fromIndex) result->moveToPoint(ZVPointAlongLine(previous, end, fromFraction));
        if (i < last)
          result->lineToPoint(end);
        else if (toFraction != 0)
          result->lineToPoint(ZVPointAlongLine(previous, end, toFraction));
      }
      previous = end;
      continue;
    }
    // A curve.
    if (i >= fromIndex) {
      Point curve[4] = {previous, e.points[0], e.points[1], e.points[2]};
      double endFraction = toFraction;
      if (i == fromIndex) {
        Point firstHalf[4], secondHalf[4];
        splitBezierCurveTo(curve, firstHalf, secondHalf, float(fromFraction));
        std::copy_n(secondHalf, 4, curve);
        result->moveToPoint(curve[0]);
        // The front is already cut off, so the end is measured again on what remains: 0.25 to 0.75
        // becomes 0.5 / 0.75, or two thirds of the remainder. The test keeps the divisor above
        // zero.
        if (i == last && float(fromFraction) < 1.0f) endFraction = (toFraction - fromFraction) / (1 - fromFraction);
      }
      if (i < last) {
        result->curveToPointControlPoint1ControlPoint2(curve[3], curve[1], curve[2]);
      } else if (toFraction != 0) {
        Point firstHalf[4], secondHalf[4];
        splitBezierCurveTo(curve, firstHalf, secondHalf, float(endFraction));
        result->curveToPointControlPoint1ControlPoint2(firstHalf[3], firstHalf[1], firstHalf[2]);
      }
    }
    previous = e.points[2];
  }
  return result;
}

// Half the sum of the edges' cross products, signed by direction: the closed square (0,0), (1,0),
// (1,1), (0,1) sums to -2 and gives -1.
float ZVBezierPath::area() const {
  if (m_elementsCount == 0) return 0;
  float sum = 0;
  Point previous, subpathStart;
  auto add = [&](Point to) {
    sum = float(double(sum) + (previous.y * to.x - previous.x * to.y));
    previous = to;
  };
  for (uint64_t i = 0; i < m_elementsCount; ++i) {
    const ZVBezierPathElementStruct& e = m_elements[i];
    switch (e.type) {
      case ZVMoveToBezierPathElement: previous = subpathStart = e.points[0]; break;
      case ZVLineToBezierPathElement: add(e.points[0]); break;
      case ZVCurveToBezierPathElement:
        add(e.points[0]);
        add(e.points[1]);
        add(e.points[2]);
        break;
      default: add(subpathStart); break;
    }
  }
  return float(double(sum) * 0.5);
}

// The bounds go to the origin before scaling, or their offset would be scaled too. Bounds 20 by 40
// at (10,10), fitted to 10 by 10 at (0,0), take the point (30,50) to (20,40) and then to (10,10).
void ZVBezierPath::fitPathToRect(const Rect& rect) {
  const Rect b = bounds();
  if (!isFiniteRect(b) || !isFiniteRect(rect)) return;
  ZVAffineTransform toOrigin, scaling, toRect;
  toOrigin.translateXByYBy(-b.origin.x, -b.origin.y);
  // An axis without extent keeps scale 1 instead of dividing by zero, so a vertical line is moved
  // but not widened.
  scaling.scaleXByYBy(b.size.width != 0 ? rect.size.width / b.size.width : 1,
                      b.size.height != 0 ? rect.size.height / b.size.height : 1);
  toRect.translateXByYBy(rect.origin.x, rect.origin.y);
  transformUsingAffineTransform(composed(toOrigin, scaling, toRect));
}

// The three steps turn y into minY + maxY - y: in a rect from 10 to 30, 12 becomes 2, then -2,
// then 28.
void ZVBezierPath::flipWithinRect(const Rect& rect) {
  if (!isFiniteRect(rect)) return;
  ZVAffineTransform toOrigin, mirror, back;
  toOrigin.translateXByYBy(-rect.origin.x, -rect.origin.y);
  mirror.scaleXByYBy(1, -1);
  back.translateXByYBy(rect.origin.x, RectGetMaxY(rect));
  transformUsingAffineTransform(composed(toOrigin, mirror, back));
}

void ZVBezierPath::flip() { flipWithinRect(bounds()); }

// Needs the same class and the same element types in the same order. A close matches without
// comparing points, and stroke settings are not looked at.
bool ZVBezierPath::isEqualTolerance(const ZVBezierPath* other, float tolerance) const {
  if (other == this) return true;
  if (!other || &other->objectClass() != &objectClass() || other->m_elementsCount != m_elementsCount) return false;
  for (uint64_t i = 0; i < m_elementsCount; ++i) {
    const ZVBezierPathElementStruct &a = m_elements[i], &b = other->m_elements[i];
    if (a.type != b.type) return false;
    int points = a.type == ZVCurveToBezierPathElement ? 3 : a.type == ZVClosePathBezierPathElement ? 0 : 1;
    for (int k = 0; k < points; ++k)
      if (!ZVEqualPoints(a.points[k], b.points[k], tolerance)) return false;
  }
  return true;
}

}  // namespace vg
