/*
 * Builds, edits and reads a path held as one growing array of typed elements with three point
 * slots each. Single segments, including those converted from a platform path, go through
 * appendElement, which stores them, moves the current point and clears the cached bounds and
 * platform path. bounds and quartzPath fill those caches on demand, so code that writes elements
 * directly has to clear them itself. Relative segments, quadratics and arcs start from the current
 * point, which makes the order of calls matter. Reversing, splitting into subpaths and copying
 * produce new paths and leave this one's elements alone.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPathPrivate.h"
#include "Platform/Foundation/StringFormat.h"

namespace vg {

VG_DEFINE_CLASS(ZVBezierPath)

[[gnu::noinline]] double detail::roundToFloat(double value) { return double(float(value)); }

namespace {

// Stands for "no point" while a path is reversed, so a real point with both coordinates at this
// value would be read as absent.
constexpr double kInvalidCoordinate = 3.4028234663852886e38;  // FLT_MAX
constexpr Point kInvalidPoint{kInvalidCoordinate, kInvalidCoordinate};
// Taken through float, so this is the single-precision neighbour of 1e-5 and not the double.
constexpr double kConverterTolerance = double(1e-5f);

bool isValidPoint(Point p) { return !(p == kInvalidPoint); }

bool equalWithin(Point a, Point b, double tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

bool isFinitePoint(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

Point lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// De Casteljau's construction.
Point pointOnCubic(Point p0, Point p1, Point p2, Point p3, double t) {
  Point a = lerp(p0, p1, t), b = lerp(p1, p2, t), c = lerp(p2, p3, t);
  Point d = lerp(a, b, t), e = lerp(b, c, t);
  return lerp(d, e, t);
}

// The point that ends an element (a close ends at its subpath's start).
Point endPointOf(const ZVBezierPathElementStruct& e) {
  return e.type == ZVCurveToBezierPathElement ? e.points[2] : e.points[0];
}

}  // namespace

ZVBezierPath::~ZVBezierPath() = default;

// ---- Construction ------------------------------------------------------------------

Ref<ZVBezierPath> ZVBezierPath::bezierPath() { return make<ZVBezierPath>(); }

Ref<ZVBezierPath> ZVBezierPath::bezierPathWithCGPath(const GraphicsPath& path) {
  Ref<ZVBezierPath> result = bezierPath();
  result->appendConvertedElements(path, false);
  return result;
}

Ref<ZVBezierPath> ZVBezierPath::bezierPathWithLineFromTo(Point from, Point to) {
  Ref<ZVBezierPath> result = bezierPath();
  result->moveToPoint(from);
  result->lineToPoint(to);
  return result;
}

Ref<ZVBezierPath> ZVBezierPath::bezierPathWithRect(const Rect& rect) {
  Ref<ZVBezierPath> result = bezierPath();
  result->appendBezierPathWithRect(rect);
  return result;
}

// Converted with the tolerance, so a line that rounding leaves within about 1e-5 of the current
// point adds no element.
Ref<ZVBezierPath> ZVBezierPath::bezierPathWithOvalInRect(const Rect& rect) {
  GraphicsPath oval;
  oval.addEllipseInRect(rect);
  Ref<ZVBezierPath> result = bezierPath();
  result->appendConvertedElements(oval, true);
  return result;
}

// Both controls of a corner curve sit on the corner itself, which makes it tighter than a quarter
// circle. For a rect from 0 to 10 with radii 2, the curve from (8,0) to (10,2) passes through
// (9.75, 0.25) halfway, where a circle would pass near (9.41, 0.59). The radii are used as given,
// without being held to half the side.
Ref<ZVBezierPath> ZVBezierPath::bezierPathWithRoundedRectXRadiusYRadius(const Rect& rect, float xRadius,
                                                                       float yRadius) {
  double x0 = detail::roundToFloat(RectGetMinX(rect)), y0 = detail::roundToFloat(RectGetMinY(rect));
  double x1 = detail::roundToFloat(RectGetMaxX(rect)), y1 = detail::roundToFloat(RectGetMaxY(rect));
  double rx = xRadius, ry = yRadius;
  Ref<ZVBezierPath> p = bezierPath();
  p->moveToPoint({x0 + rx, y0});
  p->lineToPoint({x1 - rx, y0});
  p->curveToPointControlPoint1ControlPoint2({x1, y0 + ry}, {x1, y0}, {x1, y0});
  p->lineToPoint({x1, y1 - ry});
  p->curveToPointControlPoint1ControlPoint2({x1 - rx, y1}, {x1, y1}, {x1, y1});
  p->lineToPoint({x0 + rx, y1});
  p->curveToPointControlPoint1ControlPoint2({x0, y1 - ry}, {x0, y1}, {x0, y1});
  p->lineToPoint({x0, y0 + ry});
  p->curveToPointControlPoint1ControlPoint2({x0 + rx, y0}, {x0, y0}, {x0, y0});
  p->closePath();
  return p;
}

// ---- Element storage ---------------------------------------------------------------

void ZVBezierPath::reserveElements(uint64_t capacity) {
  // The capacity must not be below m_elementsCount, or the copy would run past the new array. The
  // old array is freed when m_elements takes the new one, so references to elements do not survive
  // this call.
  auto grown = std::make_unique<ZVBezierPathElementStruct[]>(capacity);
  if (m_elementsCount) std::copy_n(m_elements.get(), m_elementsCount, grown.get());
  m_elements = std::move(grown);
  m_elementsSize = capacity;
}

// A curve's slots are control1, control2 and end, so its end is p2. The other kinds end at p0; for
// a close that is the subpath's start, and the current point goes back there.
void ZVBezierPath::appendElement(uint64_t type, Point p0, Point p1, Point p2) {
  m_currentPoint = type == ZVCurveToBezierPathElement ? p2 : p0;
  clearCaches();
  if (m_elementsCount == m_elementsSize) {
    // Doubling keeps long runs of appends cheap: a path without storage gets room for 8, then 16,
    // then 32.
    uint64_t capacity = m_elementsSize * 2;
    reserveElements(capacity < 10 ? 8 : capacity);
  }
  ZVBezierPathElementStruct& e = m_elements[m_elementsCount++];
  e.type = type;
  e.points[0] = p0;
  e.points[1] = p1;
  e.points[2] = p2;
}

void ZVBezierPath::moveToPoint(Point p) { appendElement(ZVMoveToBezierPathElement, p); }

void ZVBezierPath::lineToPoint(Point p) { appendElement(ZVLineToBezierPathElement, p); }

void ZVBezierPath::curveToPointControlPoint1ControlPoint2(Point end, Point control1, Point control2) {
  appendElement(ZVCurveToBezierPathElement, control1, control2, end);
}

void ZVBezierPath::closePath() {
  Point start;
  // Looks backwards for the latest move, which began the subpath being closed. If there is none,
  // start keeps its default value.
  for (uint64_t i = m_elementsCount; i-- > 0;) {
    if (m_elements[i].type == ZVMoveToBezierPathElement) {
      start = m_elements[i].points[0];
      break;
    }
  }
  appendElement(ZVClosePathBezierPathElement, start);
}

static Point addPoints(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }

void ZVBezierPath::relativeMoveToPoint(Point offset) { moveToPoint(addPoints(m_currentPoint, offset)); }

void ZVBezierPath::relativeLineToPoint(Point offset) { lineToPoint(addPoints(m_currentPoint, offset)); }

void ZVBezierPath::relativeCurveToPointControlPoint1ControlPoint2(Point end, Point control1, Point control2) {
  // The end and both controls are offsets from the point where the curve starts, not from one
  // another.
  Point c = m_currentPoint;
  curveToPointControlPoint1ControlPoint2(addPoints(c, end), addPoints(c, control1), addPoints(c, control2));
}

void ZVBezierPath::removeAllPoints() {
  m_elementsCount = 0;
  clearCaches();
}

// Copies the elements as they are, with no joining line and no dropping of repeated points. The
// other path's stroke settings are not taken over.
void ZVBezierPath::appendBezierPath(const ZVBezierPath* other) {
  if (!other || other->m_elementsCount == 0) return;
  uint64_t added = other->m_elementsCount;
  Point otherCurrent = other->m_currentPoint;
  // With 6 elements in room for 8, adding 3 makes 9 and reserves 25. The 16 spare slots spare the
  // next few appends an allocation.
  if (m_elementsCount + added >= m_elementsSize) reserveElements(m_elementsCount + added + 16);
  // Read the source after growing: appending a path to itself copies its old elements.
  std::copy_n(other->m_elements.get(), added, m_elements.get() + m_elementsCount);
  m_elementsCount += added;
  m_currentPoint = otherCurrent;
  clearCaches();
}

// The corners run counterclockwise when y points up; isClockwise answers false for such a rect
// with a real width and height.
void ZVBezierPath::appendBezierPathWithRect(const Rect& rect) {
  double x0 = RectGetMinX(rect), y0 = RectGetMinY(rect), x1 = RectGetMaxX(rect), y1 = RectGetMaxY(rect);
  moveToPoint({x0, y0});
  lineToPoint({x1, y0});
  lineToPoint({x1, y1});
  lineToPoint({x0, y1});
  closePath();
}

void ZVBezierPath::appendBezierPathWithArcWithCenterRadiusStartAngleEndAngleClockwise(Point center, float radius,
                                                                                     float startAngle, float endAngle,
                                                                                     bool clockwise) {
  GraphicsPath arc;
  // Gives the arc a starting point. On a path with elements the conversion drops this move as a
  // repeat; on an empty one it stays and opens the subpath.
  arc.moveToPoint(m_currentPoint);
  arc.addArc(center, double(radius), double(startAngle) * std::numbers::pi / 180,
             double(endAngle) * std::numbers::pi / 180, clockwise);
  appendConvertedElements(arc, false);
}

void ZVBezierPath::appendBezierPathWithArcWithCenterRadiusStartAngleEndAngle(Point center, float radius,
                                                                            float startAngle, float endAngle) {
  appendBezierPathWithArcWithCenterRadiusStartAngleEndAngleClockwise(center, radius, startAngle, endAngle, false);
}

void ZVBezierPath::appendBezierPathWithArcFromPointToPointRadius(Point point1, Point point2, float radius) {
  GraphicsPath arc;
  // The shape of a tangent arc depends on where it starts as well as on the two given points, so
  // the current point is set first.
  arc.moveToPoint(m_currentPoint);
  arc.addArcToPoint(point1, point2, double(radius));
  appendConvertedElements(arc, false);
}

// The cubic's controls lie two thirds of the way from the ends to the given control: from (0,0)
// with control (3,6) to (6,0) they are (2,4) and (4,4).
void ZVBezierPath::appendQuadratic(Point control, Point end) {
  Point p0 = m_currentPoint;
  Point c1{p0.x / 3 + (2 * control.x) / 3, p0.y / 3 + (2 * control.y) / 3};
  Point c2{end.x / 3 + (2 * control.x) / 3, end.y / 3 + (2 * control.y) / 3};
  curveToPointControlPoint1ControlPoint2(end, c1, c2);
}

// The comparison reads m_currentPoint anew for each element, so in tolerant mode a run of tiny
// steps is measured from the last point kept. Once the steps add up to more than the tolerance, a
// line is added.
void ZVBezierPath::appendConvertedElements(const GraphicsPath& path, bool tolerant) {
  auto same = [&](Point p) {
    return tolerant ? equalWithin(p, m_currentPoint, kConverterTolerance) : p == m_currentPoint;
  };
  for (const GraphicsPathElement& e : path.elements()) {
    switch (e.type) {
      case GraphicsPathElementType::MoveToPoint:
        // The isEmpty test keeps the first move: before there are elements, a match with the
        // current point does not mean a repeat.
        if (!isEmpty() && same(e.points[0])) break;
        moveToPoint(e.points[0]);
        break;
      case GraphicsPathElementType::AddLineToPoint:
        if (!isEmpty() && same(e.points[0])) break;
        lineToPoint(e.points[0]);
        break;
      case GraphicsPathElementType::AddQuadCurveToPoint:
        // In tolerant mode a curve is dropped when its controls and end all sit on the current
        // point; a loop back to its start still draws something. Exact mode keeps every curve.
        if (tolerant && !isEmpty() && same(e.points[0]) && same(e.points[1])) break;
        appendQuadratic(e.points[0], e.points[1]);
        break;
      case GraphicsPathElementType::AddCurveToPoint:
        if (tolerant && !isEmpty() && same(e.points[0]) && same(e.points[1]) && same(e.points[2])) break;
        curveToPointControlPoint1ControlPoint2(e.points[2], e.points[0], e.points[1]);
        break;
      case GraphicsPathElementType::CloseSubpath:
        closePath();
        break;
    }
  }
}

void ZVBezierPath::appendNSBezierPath(const GraphicsPath& path) {
  for (const GraphicsPathElement& e : path.elements()) {
    switch (e.type) {
      case GraphicsPathElementType::MoveToPoint:
        if (!(e.points[0] == m_currentPoint)) moveToPoint(e.points[0]);
        break;
      case GraphicsPathElementType::AddLineToPoint:
        if (!(e.points[0] == m_currentPoint)) lineToPoint(e.points[0]);
        break;
      case GraphicsPathElementType::AddQuadCurveToPoint:
        appendQuadratic(e.points[0], e.points[1]);
        break;
      case GraphicsPathElementType::AddCurveToPoint:
        curveToPointControlPoint1ControlPoint2(e.points[2], e.points[0], e.points[1]);
        break;
      case GraphicsPathElementType::CloseSubpath:
        closePath();
        break;
    }
  }
}

// Overwrites all three slots whatever the element's type, so points must hold three values even
// for a move or a line. A bad index or a null array is logged and changes nothing.
void ZVBezierPath::setAssociatedPointsAtIndex(const Point points[3], int64_t index) {
  if (index < 0 || uint64_t(index) >= m_elementsCount || !points) {
    ZVLogError("Element index %lld out of bounds (count %llu)", (long long)index, (unsigned long long)m_elementsCount);
    return;
  }
  std::copy_n(points, 3, m_elements[index].points);
  clearCaches();
}

void ZVBezierPath::transformUsingAffineTransform(const AffineTransform& transform) {
  for (uint64_t i = 0; i < m_elementsCount; ++i)
    for (Point& p : m_elements[i].points) p = PointApplyAffineTransform(p, transform);
  // Without this a relative segment added after the transform would start from the old place.
  m_currentPoint = PointApplyAffineTransform(m_currentPoint, transform);
  clearCaches();
}

// ---- Reading -----------------------------------------------------------------------

uint64_t ZVBezierPath::elementAtIndex(int64_t index) const {
  if (index < 0 || uint64_t(index) >= m_elementsCount) {
    ZVLogError("Element index %lld out of bounds (count %llu)", (long long)index, (unsigned long long)m_elementsCount);
    return ZVInvalidBezierPathElement;
  }
  return m_elements[index].type;
}

uint64_t ZVBezierPath::elementAtIndexAssociatedPoints(int64_t index, Point points[3]) const {
  if (index < 0 || uint64_t(index) >= m_elementsCount) {
    ZVLogError("Element index %lld out of bounds (count %llu)", (long long)index, (unsigned long long)m_elementsCount);
    // A bad index still fills the buffer, so the caller reads defined points next to the invalid
    // type.
    if (points) std::fill_n(points, 3, Point{});
    return ZVInvalidBezierPathElement;
  }
  const ZVBezierPathElementStruct& e = m_elements[index];
  if (points) std::copy_n(e.points, 3, points);
  return e.type;
}

// Trailing moves are passed over, so a close followed by a move still counts as closed. With
// several subpaths the last one that draws decides; an empty path or one of moves alone is not
// closed.
bool ZVBezierPath::isClosed() const {
  for (uint64_t i = m_elementsCount; i-- > 0;) {
    uint64_t type = m_elements[i].type;
    if (type == ZVMoveToBezierPathElement) continue;
    return type == ZVClosePathBezierPathElement;
  }
  return false;
}

bool ZVBezierPath::isStraightLine() const {
  return m_elementsCount == 2 && m_elements[0].type == ZVMoveToBezierPathElement &&
         m_elements[1].type == ZVLineToBezierPathElement;
}

// True for an empty path as well, since it has no element that draws.
bool ZVBezierPath::isPoint() const {
  for (uint64_t i = 0; i < m_elementsCount; ++i)
    if (m_elements[i].type != ZVMoveToBezierPathElement) return false;
  return true;
}

// RectNull marks the cache as unfilled. A path of moves alone also measures as RectNull, so it is
// computed again on every call. The cache is written from a const method, so threads sharing a
// path must take turns.
Rect ZVBezierPath::bounds() const {
  if (RectIsNull(m_cachedBounds)) m_cachedBounds = computeBounds();
  return m_cachedBounds;
}

// Measures what is drawn: a move counts once a segment leaves from it, and a curve is bounded by
// its extremes, not by its controls.
Rect ZVBezierPath::computeBounds() const {
  if (m_elementsCount == 0) return RectZero;
  Point minimum{FLT_MAX, FLT_MAX}, maximum{-FLT_MAX, -FLT_MAX};
  auto enter = [&](Point p) {
    minimum.x = std::min(minimum.x, p.x);
    minimum.y = std::min(minimum.y, p.y);
    maximum.x = std::max(maximum.x, p.x);
    maximum.y = std::max(maximum.y, p.y);
  };
  Point previous = m_elements[0].points[0], start = previous;
  for (uint64_t i = 0; i < m_elementsCount; ++i) {
    const ZVBezierPathElementStruct& e = m_elements[i];
    switch (e.type) {
      case ZVMoveToBezierPathElement:
        previous = start = e.points[0];
        break;
      case ZVLineToBezierPathElement:
        enter(previous);
        enter(e.points[0]);
        previous = e.points[0];
        break;
      case ZVCurveToBezierPathElement: {
        Point p0 = previous, p1 = e.points[0], p2 = e.points[1], p3 = e.points[2];
        enter(p0);
        enter(p3);
        // On each axis a curve turns where a * t * t + b * t + c is zero. Coordinates 0, 2, 2, 0
        // give a = 0, b = -4 and c = 2, so t is 0.5 and the extreme is 1.5, short of the controls
        // at 2.
        for (int axis = 0; axis < 2; ++axis) {
          auto coord = [axis](Point p) { return axis == 0 ? p.x : p.y; };
          double a = -coord(p0) + 3 * coord(p1) - 3 * coord(p2) + coord(p3);
          double b = 2 * (coord(p0) - 2 * coord(p1) + coord(p2));
          double c = coord(p1) - coord(p0);
          double roots[2];
          int n = 0;
          if (a != 0) {
            double disc = b * b - 4 * a * c;
            if (disc >= 0) {
              roots[n++] = (std::sqrt(disc) - b) / (2 * a);
              roots[n++] = (-b - std::sqrt(disc)) / (2 * a);
            }
          } else if (b != 0) {
            roots[n++] = detail::roundToFloat(-c / b);
          }
          for (int k = 0; k < n; ++k) {
            // Roots at the ends or beyond add nothing, as both end points are already entered.
            if (!(roots[k] > 0 && roots[k] < 1)) continue;
            double v = coord(pointOnCubic(p0, p1, p2, p3, roots[k]));
            if (axis == 0) {
              minimum.x = std::min(minimum.x, v);
              maximum.x = std::max(maximum.x, v);
            } else {
              minimum.y = std::min(minimum.y, v);
              maximum.y = std::max(maximum.y, v);
            }
          }
        }
        previous = p3;
        break;
      }
      case ZVClosePathBezierPathElement:
        previous = start;
        break;
    }
  }
  if (minimum.x == FLT_MAX) return RectNull;
  return makeRect(minimum.x, minimum.y, maximum.x - minimum.x, maximum.y - minimum.y);
}

Rect ZVBezierPath::controlPointBounds() const {
  // quartzPath answers null for an empty path, so this test has to come before the call below uses
  // it.
  if (m_elementsCount == 0) return RectZero;
  return quartzPath()->boundingBox();
}

bool ZVBezierPath::containsPoint(Point p) const {
  if (m_elementsCount == 0) return false;
  return quartzPath()->containsPoint(p, fillRule());
}

std::shared_ptr<const GraphicsPath> ZVBezierPath::quartzPath() const {
  if (!m_cachedPath && m_elementsCount) m_cachedPath = newQuartzPath();
  return m_cachedPath;
}

std::shared_ptr<const GraphicsPath> ZVBezierPath::newQuartzPath() const {
  // An element with a NaN or infinite coordinate is left out with a warning and the conversion
  // goes on, so the next segment joins on from the last point kept.
  auto path = std::make_shared<GraphicsPath>();
  for (uint64_t i = 0; i < m_elementsCount; ++i) {
    const ZVBezierPathElementStruct& e = m_elements[i];
    switch (e.type) {
      case ZVMoveToBezierPathElement:
        if (isFinitePoint(e.points[0])) path->moveToPoint(e.points[0]);
        else ZVLogWarn("Skipping ZVBezierPath invalid moveTo");
        break;
      case ZVLineToBezierPathElement:
        if (isFinitePoint(e.points[0])) path->addLineToPoint(e.points[0]);
        else ZVLogWarn("Skipping ZVBezierPath invalid lineTo");
        break;
      case ZVCurveToBezierPathElement:
        if (isFinitePoint(e.points[0]) && isFinitePoint(e.points[1]) && isFinitePoint(e.points[2]))
          path->addCurveToPoint(e.points[0], e.points[1], e.points[2]);
        else ZVLogWarn("Skipping ZVBezierPath invalid curveTo");
        break;
      case ZVClosePathBezierPathElement:
        path->closeSubpath();
        break;
    }
  }
  return path;
}

GraphicsPath ZVBezierPath::nativeBezierPath() const {
  GraphicsPath native;
  for (uint64_t i = 0; i < m_elementsCount; ++i) {
    const ZVBezierPathElementStruct& e = m_elements[i];
    // The window system's path refuses a segment without a current point; the
    // elements copied so far are kept.
    if ((e.type == ZVLineToBezierPathElement || e.type == ZVCurveToBezierPathElement) && !native.hasCurrentPoint()) {
      ZVLogError("Exception converting path: %@", QStringLiteral("No current point for segment"));
      // Leaves the loop but not the method, so the part copied so far still gets its winding rule.
      break;
    }
    switch (e.type) {
      case ZVMoveToBezierPathElement: native.moveToPoint(e.points[0]); break;
      case ZVLineToBezierPathElement: native.addLineToPoint(e.points[0]); break;
      case ZVCurveToBezierPathElement: native.addCurveToPoint(e.points[0], e.points[1], e.points[2]); break;
      case ZVClosePathBezierPathElement: native.closeSubpath(); break;
    }
  }
  native.setWindingRule(FillRule::EvenOdd);
  return native;
}

GraphicsPath ZVBezierPath::debugQuickLookObject() const {
  Ref<ZVBezierPath> mirrored = copyPath();
  mirrored->transformUsingAffineTransform(AffineTransformMakeScale(1, -1));
  return mirrored->nativeBezierPath();
}

// Walks the elements backwards and turns a segment into one that ends where the original began.
// Move A, line B, line C becomes move C, line B, line A. With a close at the end, the close
// supplies move C, the lines follow, and reaching move A adds the new close. The result has this
// object's class but not its stroke settings.
Ref<ZVBezierPath> ZVBezierPath::bezierPathByReversingPath() const {
  Ref<ZVBezierPath> result = dynamicCast<ZVBezierPath>(objectClass().createInstance());
  if (!result) result = bezierPath();
  // The end point of element i - 1, the start of a reversed segment.
  auto predecessor = [this](uint64_t i) -> Point {
    // Nothing comes before the first element, and the marker makes the loop leave out its reversed
    // segment.
    if (i == 0) return kInvalidPoint;
    const ZVBezierPathElementStruct& e = m_elements[i - 1];
    if (e.type != ZVClosePathBezierPathElement) return endPointOf(e);
    for (uint64_t k = i - 1; k-- > 0;)
      if (m_elements[k].type == ZVMoveToBezierPathElement) return m_elements[k].points[0];
    return kInvalidPoint;
  };
  bool started = false, closePending = false;
  for (uint64_t i = m_elementsCount; i-- > 0;) {
    const ZVBezierPathElementStruct& e = m_elements[i];
    if (!started) {
      started = true;
      if (e.type == ZVMoveToBezierPathElement || e.type == ZVLineToBezierPathElement) result->moveToPoint(e.points[0]);
      else if (e.type == ZVCurveToBezierPathElement) result->moveToPoint(e.points[2]);
    }
    Point before = predecessor(i);
    switch (e.type) {
      case ZVMoveToBezierPathElement:
        if (closePending) result->closePath();
        else if (isValidPoint(before)) result->moveToPoint(before);
        closePending = false;
        break;
      case ZVLineToBezierPathElement:
        if (isValidPoint(before)) result->lineToPoint(before);
        break;
      case ZVCurveToBezierPathElement:
        // Seen from the other end the second control comes first, so the two are swapped to keep
        // the shape.
        if (isValidPoint(before)) result->curveToPointControlPoint1ControlPoint2(before, e.points[1], e.points[0]);
        break;
      case ZVClosePathBezierPathElement:
        if (isValidPoint(before)) result->moveToPoint(before);
        closePending = true;
        break;
    }
  }
  return result;
}

// Reads one subpath from *index and moves *index to the start of the next, which is how subpaths
// walks the path. For move, line, line, move, line the index goes 0, 3, 5. At 5, the element
// count, the answer is null without a log entry, while an index outside the path is logged.
Ref<ZVBezierPath> ZVBezierPath::subpathAtIndex(int64_t* index) const {
  if (!index) return nullptr;
  if (*index < 0 || uint64_t(*index) > m_elementsCount) {
    ZVLogError("Subpath index %lld out of bounds (count %llu)", (long long)*index, (unsigned long long)m_elementsCount);
    return nullptr;
  }
  uint64_t i = uint64_t(*index);
  if (i == m_elementsCount) return nullptr;
  Ref<ZVBezierPath> result = bezierPath();
  // The body runs before the test, so the move that opens this subpath does not end it at once.
  do {
    const ZVBezierPathElementStruct& e = m_elements[i];
    switch (e.type) {
      case ZVMoveToBezierPathElement: result->moveToPoint(e.points[0]); break;
      case ZVLineToBezierPathElement: result->lineToPoint(e.points[0]); break;
      case ZVCurveToBezierPathElement:
        result->curveToPointControlPoint1ControlPoint2(e.points[2], e.points[0], e.points[1]);
        break;
      case ZVClosePathBezierPathElement: result->closePath(); break;
    }
    ++i;
  } while (i < m_elementsCount && m_elements[i].type != ZVMoveToBezierPathElement);
  *index = int64_t(i);
  return result;
}

std::vector<Ref<ZVBezierPath>> ZVBezierPath::subpaths() const {
  std::vector<Ref<ZVBezierPath>> result;
  int64_t index = 0;
  while (Ref<ZVBezierPath> subpath = subpathAtIndex(&index)) result.push_back(std::move(subpath));
  return result;
}

QString ZVBezierPath::description() const {
  // A path that has no storage yet reads "()". One emptied by removeAllPoints keeps its array and
  // prints the two brackets on separate lines.
  if (!m_elements) return QStringLiteral("()");
  QString text = QStringLiteral("(\n");
  for (uint64_t i = 0; i < m_elementsCount; ++i) {
    const ZVBezierPathElementStruct& e = m_elements[i];
    QString line;
    switch (e.type) {
      case ZVMoveToBezierPathElement:
        line = stringWithFormat("MoveTo: (%f,%f)", e.points[0].x, e.points[0].y);
        break;
      case ZVLineToBezierPathElement:
        line = stringWithFormat("LineTo: (%f,%f)", e.points[0].x, e.points[0].y);
        break;
      case ZVCurveToBezierPathElement:
        line = stringWithFormat("CurveTo: (%f,%f) (%f,%f) (%f,%f)", e.points[0].x, e.points[0].y, e.points[1].x,
                                e.points[1].y, e.points[2].x, e.points[2].y);
        break;
      case ZVClosePathBezierPathElement:
        line = QStringLiteral("Close");
        break;
      default:
        line = QStringLiteral("unknown element type");
        break;
    }
    text += stringWithFormat("  %@\n", line);
  }
  text += u')';
  return text;
}

// ---- Attributes and copying ----------------------------------------------------------

void ZVBezierPath::setLineDashCountPhase(const double* dashes, int64_t count, double phase) {
  // The old pattern goes first, so a null array or a count of zero or less leaves no dashes.
  // Otherwise the values are copied and the caller keeps its own array.
  m_dashes.reset();
  m_count = 0;
  if (count <= 0 || !dashes) return;
  m_dashes = std::make_unique<double[]>(size_t(count));
  std::copy_n(dashes, count, m_dashes.get());
  m_count = uint64_t(count);
  m_phase = phase;
}

// Meant to be called twice: with null dashes to learn the count, then with a buffer of at least
// that many doubles. Null arguments are skipped, and with no pattern the buffer is left untouched.
void ZVBezierPath::getLineDashCountPhase(double* dashes, int64_t* count, double* phase) const {
  if (dashes && m_count) std::copy_n(m_dashes.get(), m_count, dashes);
  if (count) *count = int64_t(m_count);
  if (phase) *phase = m_phase;
}

Ref<Object> ZVBezierPath::copy() const { return copyPath(); }

Ref<ZVBezierPath> ZVBezierPath::copyPath() const {
  // Created through the object's own class, so copying a subclass gives that subclass; a plain
  // path is the fallback.
  Ref<ZVBezierPath> result = dynamicCast<ZVBezierPath>(objectClass().createInstance());
  if (!result) result = make<ZVBezierPath>();
  result->setLineWidth(m_lineWidth);
  result->setLineCapStyle(m_lineCapStyle);
  result->setLineJoinStyle(m_lineJoinStyle);
  result->setWindingRule(m_windingRule);
  result->setMiterLimit(m_miterLimit);
  if (m_elementsSize) {
    // Allocates the full capacity so that m_elementsSize holds for the new array too, but copies
    // just the slots in use.
    result->m_elements = std::make_unique<ZVBezierPathElementStruct[]>(m_elementsSize);
    std::copy_n(m_elements.get(), m_elementsCount, result->m_elements.get());
  }
  result->m_elementsSize = m_elementsSize;
  result->m_elementsCount = m_elementsCount;
  result->clearCaches();
  return result;
}

}  // namespace vg
