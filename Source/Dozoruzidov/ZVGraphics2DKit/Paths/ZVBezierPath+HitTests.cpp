// Stroke hit tests, the rectangle test and rounded-rectangle builders.
#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPathPrivate.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPathSegmentForms.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

using detail::roundToFloat;

namespace {

// Decides whether a point lies close to the path's stroke and whether a rect meets its outline,
// and builds rounded rects. Both tests hand walkSegments a visitor that checks one segment at a
// time, and the walk stops at the first one accepted. The index of that element is the answer;
// element 0 is the opening move, which leaves 0 free to mean no hit. Lines are tested as a start
// and a delta, curves as power coefficients, and the line width widens the tolerance. The
// rounded-rect builders stand apart from the walk and only append to a path or a context.
constexpr float kDefaultPadding = 5.0f;
// Deeper halvings of a curve than this answer from the box alone.
constexpr int kMaxCurveSubdivision = 48;

double dot(Point p, Point q) { return p.x * q.x + p.y * q.y; }
Point sub(Point p, Point q) { return {p.x - q.x, p.y - q.y}; }
Point add(Point p, Point q) { return {p.x + q.x, p.y + q.y}; }
Point scale(Point p, double s) { return {p.x * s, p.y * s}; }

// Walks the segments of a path that opens with a move, as the hit tests do: the
// subpath start is replaced at a move only after a close since the previous move.
// `visit(index, kind, start, element)` answers true to stop; a close is visited
// as a straight segment from the current point to the subpath start.
template <class Visit>
int32_t walkSegments(const ZVBezierPathElementStruct* elements, int64_t count, Visit visit) {
  // Element 0 is read without a check, so callers must have passed opensWithMove first.
  Point start = elements[0].points[0], current = start;
  bool closed = false;
  for (int64_t i = 1; i < count; ++i) {
    const ZVBezierPathElementStruct& e = elements[i];
    switch (e.type) {
      case ZVMoveToBezierPathElement:
        if (closed) start = e.points[0];
        closed = false;
        current = e.points[0];
        if (visit(i, e, current, start)) return int32_t(i);
        break;
      case ZVLineToBezierPathElement:
        if (visit(i, e, current, start)) return int32_t(i);
        current = e.points[0];
        break;
      case ZVCurveToBezierPathElement:
        if (visit(i, e, current, start)) return int32_t(i);
        current = e.points[2];
        break;
      case ZVClosePathBezierPathElement: {
        // The visit comes before current moves back to the start; otherwise the closing edge would
        // be seen with no length.
        bool stop = visit(i, e, current, start);
        closed = true;
        current = start;
        if (stop) return int32_t(i);
        break;
      }
      default:
        break;
    }
  }
  return 0;
}

// A lone move has no segment to test, and requiring more than one element also keeps an empty path
// from being indexed.
bool opensWithMove(const ZVBezierPath& path) {
  return path.elementCount() > 1 && path.elements()[0].type == ZVMoveToBezierPathElement;
}

}  // namespace

// ---- Segment forms ----------------------------------------------------------------------

void _parameterizeLine(ZVLineForm* out, Point start, Point end) {
  if (!out) return;
  out->start = start;
  out->delta = sub(end, start);
}

// The coefficients give B(t) = p0 + c·t + b·t² + a·t³. The end is passed before the two controls.
// For x values 0, 1, 2, 3 (start, controls, end) c is 3, b is 0 and a is 3·(1 - 2) + 3 = 0, so x =
// 3t.
void _parameterizeCurve(ZVCurvePowerForm* out, Point start, Point end, Point control1, Point control2) {
  if (!out) return;
  out->p0 = start;
  out->c = scale(sub(control1, start), 3);
  out->b = scale(add(sub(start, scale(control1, 2)), control2), 3);
  out->a = add(scale(sub(control1, control2), 3), sub(end, start));
}

bool _straightLineIntersectsRect(const ZVLineForm& line, const Rect& rect) {
  // A segment that starts inside may also end inside and cross no edge, so the edge tests below
  // would miss it.
  if (RectContainsPoint(rect, line.start)) return true;
  double minX = RectGetMinX(rect), maxX = RectGetMaxX(rect), minY = RectGetMinY(rect), maxY = RectGetMaxY(rect);
  const Point& s = line.start;
  const Point& d = line.delta;
  // Solves for the t at which the line reaches each vertical edge; a vertical line is skipped
  // because it would divide by zero. For a rect from (0, 0) to (10, 10) and a line from (-5, 5)
  // with delta (20, 0), x = 0 gives t = 5 / 20 = 0.25 and y = 5, a hit.
  if (d.x != 0) {
    for (double x : {minX, maxX}) {
      double t = roundToFloat((x - s.x) / d.x);
      if (t >= 0 && t <= 1) {
        double y = roundToFloat(t * d.y + s.y);
        // The far edge is excluded, so a crossing at exactly maxY does not count while one at minY
        // does.
        if (minY <= y && y < maxY) return true;
      }
    }
  }
  if (d.y == 0) return false;
  for (double y : {minY, maxY}) {
    double t = roundToFloat((y - s.y) / d.y);
    if (t >= 0 && t <= 1) {
      double x = roundToFloat(t * d.x + s.x);
      if (minX <= x && x < maxX) return true;
    }
  }
  return false;
}

static bool curvedLineIntersectsRect(const ZVCurvePowerForm& f, float tolerance, const Rect& rect, int depth) {
  // Recovers the Bézier control points from the power form, with 0.3333 and 0.6666 standing in for
  // the thirds. A curve stays within the hull of its control points, so their bounding box can
  // rule out the whole piece cheaply.
  Point p1 = add(f.p0, scale(f.c, 0.3333));
  Point p2 = add(add(f.p0, scale(f.c, 0.6666)), scale(f.b, 0.3333));
  Point p3 = add(add(add(f.p0, f.c), f.b), f.a);
  double minX = roundToFloat(std::min({f.p0.x, p1.x, p2.x, p3.x}));
  double maxX = roundToFloat(std::max({f.p0.x, p1.x, p2.x, p3.x}));
  double minY = roundToFloat(std::min({f.p0.y, p1.y, p2.y, p3.y}));
  double maxY = roundToFloat(std::max({f.p0.y, p1.y, p2.y, p3.y}));
  // The one-unit floor gives a flat piece a box with some area: a horizontal run has height 0 and
  // gets 1.
  Rect box = makeRect(minX, minY, std::max(1.0, roundToFloat(maxX - minX)), std::max(1.0, roundToFloat(maxY - minY)));
  if (!RectIntersectsRect(rect, box)) return false;
  // Once a box that touches the rect is thin enough on either side, it counts as a hit without
  // further splitting. With a line width of 1, intersectsRect passes a tolerance of 2.
  if (box.size.width <= tolerance || box.size.height <= tolerance) return true;
  // A tolerance below the one-unit floor of the box (a negative line width) would never stop the halving.
  if (depth >= kMaxCurveSubdivision) return true;
  // The first half replaces t by t/2, which scales c, b and a by 1/2, 1/4 and 1/8.
  ZVCurvePowerForm first{f.p0, scale(f.c, 0.5), scale(f.b, 0.25), scale(f.a, 0.125)};
  // The second half replaces t by 1/2 + t/2 and gathers the powers again. For x = 8t³ it becomes 1
  // + 3t + 3t² + t³, running from 1 at t = 0 to 8 at t = 1, so it begins where the first half
  // ends.
  ZVCurvePowerForm second{add(add(add(f.p0, scale(f.c, 0.5)), scale(f.b, 0.25)), scale(f.a, 0.125)),
                          add(add(scale(f.c, 0.5), scale(f.b, 0.5)), scale(f.a, 0.375)),
                          add(scale(f.b, 0.25), scale(f.a, 0.375)), scale(f.a, 0.125)};
  return curvedLineIntersectsRect(first, tolerance, rect, depth + 1) ||
         curvedLineIntersectsRect(second, tolerance, rect, depth + 1);
}

bool _curvedLineIntersectsRect(const ZVCurvePowerForm& curve, float tolerance, const Rect& rect) {
  return curvedLineIntersectsRect(curve, tolerance, rect, 0);
}

// ---- Hit tests ------------------------------------------------------------------------

bool ZVBezierPath::_straightLineHitPadding(Point start, Point end, Point point, float* position,
                                           float padding) const {
  // Projects the point onto the line and compares its distance with half the line width plus the
  // padding. With width 2 and padding 5 the reach is 6; for a line from (0, 0) to (10, 0) the
  // point (4, 3) has squared distance 9 against 36 and parameter 0.4, a hit.
  double r = roundToFloat(m_lineWidth / 2 + padding);
  double length = roundToFloat(std::hypot(end.x - start.x, end.y - start.y));
  // Written as a negated comparison so that a NaN length is turned away along with zero, before
  // the division below.
  if (!(length > 0)) return false;
  Point u = scale(sub(end, start), 1 / length);
  double projection = roundToFloat(dot(sub(point, start), u));
  Point foot = add(start, scale(u, projection));
  Point away = sub(point, foot);
  double distanceSquared = roundToFloat(dot(away, away));
  // The comparison is strict: a point at exactly the reach misses.
  if (!(roundToFloat(r * r) > distanceSquared)) return false;
  double parameter = roundToFloat(projection / length);
  if (position) *position = float(parameter);
  // The foot must fall between the two ends, so a point just past an end misses however near it
  // is.
  return parameter >= 0 && parameter <= 1;
}

// Searches for the t at which the curve comes closest to the point, by at most twelve evaluations
// of the squared distance, and compares the best value with the squared reach. *position follows
// the best t found so far, even if the answer turns out false.
bool ZVBezierPath::_curvedLineHitStartPointEndPointControlPoint1ControlPoint2PositionPadding(
    Point point, Point start, Point end, Point control1, Point control2, float* position, float padding) const {
  double r = m_lineWidth / 2 + double(padding);
  ZVCurvePowerForm f;
  _parameterizeCurve(&f, start, end, control1, control2);
  Point d = sub(start, point);
  // |B(t) - Q|² as a polynomial of degree six, highest power first.
  const double k[7] = {dot(f.a, f.a),
                       2 * dot(f.a, f.b),
                       2 * dot(f.a, f.c) + dot(f.b, f.b),
                       2 * (dot(d, f.a) + dot(f.b, f.c)),
                       2 * dot(d, f.b) + dot(f.c, f.c),
                       2 * dot(d, f.c),
                       dot(d, d)};
  // Horner's scheme, which relies on k being ordered from the highest power down.
  auto value = [&k](double t) {
    double v = 0;
    for (double c : k) v = v * t + c;
    return v;
  };
  auto derivative = [&k](double t) {
    double v = 0;
    for (int i = 0; i < 6; ++i) v = v * t + k[i] * (6 - i);
    return v;
  };
  double denominator = std::fabs(end.x - point.x) + std::fabs(start.x - point.x) + std::fabs(start.y - point.y) +
                       std::fabs(end.y - point.y) + std::fabs(end.y - start.y);
  // A rough first guess from the coordinate offsets. For start (0, 0), end (10, 0) and point (5,
  // 2) it is (5 + 2) / (5 + 5 + 2 + 2 + 0) = 0.5.
  double t = (point.x - std::min(start.x, end.x) + point.y - std::min(start.y, end.y)) / denominator;
  // When start, end and point all coincide the guess is 0 / 0, and the search then begins at 0.
  t = std::isnan(t) ? 0 : std::clamp(t, 0.0, 1.0);
  double best = 100000;
  double rr = r * r;
  for (int iteration = 1; iteration <= 12; ++iteration) {
    double distance = value(t);
    if (distance < best) {
      best = distance;
      if (position) *position = float(t);
    }
    if (iteration == 12) return best <= rr;
    if (t == 0 && distance > 0) return best <= rr;
    // Three quarters of a Newton step towards a zero of the squared distance. A curve that misses
    // the point has no such zero and the steps need not settle, which is why the best sample is
    // kept rather than the last.
    double next = t - 0.75 * distance / derivative(t);
    // If the curve passes exactly through the point at t, distance and derivative are both 0 and
    // the quotient is NaN; t then stays where it is.
    t = std::isnan(next) ? t : std::clamp(next, 0.0, 1.0);
  }
  return false;
}

// The answer is the element index of the first segment in path order that accepts the point, not
// of the nearest one. It is 0 for a miss and for a path that does not open with a move.
int32_t ZVBezierPath::_segmentHitByPointPositionPadding(Point point, float* position, float padding) const {
  if (!opensWithMove(*this)) return 0;
  return walkSegments(elements(), elementCount(),
                      [&](int64_t, const ZVBezierPathElementStruct& e, Point current, Point start) {
                        if (e.points[0] == point) return true;
                        switch (e.type) {
                          case ZVLineToBezierPathElement:
                            return _straightLineHitPadding(current, e.points[0], point, position, padding);
                          case ZVCurveToBezierPathElement:
                            // Curve elements store both controls before the end point, so
                            // points[2] is passed as the end.
                            return _curvedLineHitStartPointEndPointControlPoint1ControlPoint2PositionPadding(
                                point, current, e.points[2], e.points[0], e.points[1], position, padding);
                          case ZVClosePathBezierPathElement:
                            return _straightLineHitPadding(current, start, point, position, padding);
                          default:
                            return false;
                        }
                      });
}

int32_t ZVBezierPath::segmentHitByPointPadding(Point point, float padding) const {
  float position = 0;
  return _segmentHitByPointPositionPadding(point, &position, padding);
}

int32_t ZVBezierPath::segmentHitByPoint(Point point) const { return segmentHitByPointPadding(point, kDefaultPadding); }

bool ZVBezierPath::isStrokeHitByPointPadding(Point point, float padding) const {
  return segmentHitByPointPadding(point, padding) != 0;
}

bool ZVBezierPath::isStrokeHitByPoint(Point point) const { return isStrokeHitByPointPadding(point, kDefaultPadding); }

float ZVBezierPath::getSegmentAndPositionForPoint(Point point) const {
  float position = 0;
  int32_t segment = _segmentHitByPointPositionPadding(point, &position, kDefaultPadding);
  if (segment == 0) return -1;
  // The whole part counts segments from 0 and the fraction is the place within one: element 3 hit
  // at 0.25 gives 2.25. A miss is -1 because 0 is a valid hit at the path's start.
  return float(segment - 1) + position;
}

float ZVBezierPath::getPositionForPoint(Point point) const {
  float position = 0;
  int32_t segment = _segmentHitByPointPositionPadding(point, &position, kDefaultPadding);
  if (segment == 0) return 0.5f;
  // Every element after the opening move gets an equal share whatever its length: with 5 elements,
  // a hit on element 3 at 0.5 gives 2.5 / 4 = 0.625. The divisor cannot be 0, since a hit requires
  // more than one element. A miss answers 0.5, which callers cannot tell from a hit halfway.
  return (float(segment - 1) + position) / float(elementCount() - 1);
}

// Tests the outline, not the filled area: a rect lying well inside a large closed shape answers
// false. The line width loosens the test for curves only; straight segments are tested without
// thickness.
bool ZVBezierPath::intersectsRect(const Rect& rect) const {
  if (!opensWithMove(*this)) return false;
  float tolerance = float(m_lineWidth + 1);
  return walkSegments(elements(), elementCount(),
                      [&](int64_t, const ZVBezierPathElementStruct& e, Point current, Point start) {
                        ZVLineForm line;
                        switch (e.type) {
                          case ZVLineToBezierPathElement:
                            _parameterizeLine(&line, current, e.points[0]);
                            return _straightLineIntersectsRect(line, rect);
                          case ZVCurveToBezierPathElement: {
                            ZVCurvePowerForm curve;
                            _parameterizeCurve(&curve, current, e.points[2], e.points[0], e.points[1]);
                            return _curvedLineIntersectsRect(curve, tolerance, rect);
                          }
                          case ZVClosePathBezierPathElement:
                            _parameterizeLine(&line, current, start);
                            return _straightLineIntersectsRect(line, rect);
                          default:
                            return false;
                        }
                      }) != 0;
}

// ---- Rounded rectangles -------------------------------------------------------------------

void ZVBezierPath::appendBezierPathWithRoundedRectangleWithRadius(const Rect& rect, float radius) {
  double x0 = rect.origin.x, y0 = rect.origin.y, x1 = RectGetMaxX(rect), y1 = RectGetMaxY(rect);
  // Starting in the middle of the maxY edge leaves a straight run on both sides of the first
  // corner to be rounded. Each arc call names a corner and the next one, and the close draws the
  // remaining half of the edge. The radius is passed on unclamped.
  moveToPoint({RectGetMidX(rect), y1});
  appendBezierPathWithArcFromPointToPointRadius({x0, y1}, {x0, y0}, radius);
  appendBezierPathWithArcFromPointToPointRadius({x0, y0}, {x1, y0}, radius);
  appendBezierPathWithArcFromPointToPointRadius({x1, y0}, {x1, y1}, radius);
  appendBezierPathWithArcFromPointToPointRadius({x1, y1}, {x0, y1}, radius);
  closePath();
}

// Rounds the two minX corners and keeps the maxX ones square, going round in the same direction as
// the fully rounded form.
void ZVBezierPath::appendBezierPathWithLeftRoundedRectangleWithRadius(const Rect& rect, float radius) {
  double x0 = rect.origin.x, y0 = rect.origin.y, x1 = RectGetMaxX(rect), y1 = RectGetMaxY(rect);
  moveToPoint({RectGetMidX(rect), y1});
  appendBezierPathWithArcFromPointToPointRadius({x0, y1}, {x0, y0}, radius);
  appendBezierPathWithArcFromPointToPointRadius({x0, y0}, {x1, y0}, radius);
  lineToPoint({x1, y0});
  lineToPoint({x1, y1});
  closePath();
}

// The counterpart with square minX corners and rounded maxX ones, again in the same direction.
void ZVBezierPath::appendBezierPathWithRightRoundedRectangleWithRadius(const Rect& rect, float radius) {
  double x0 = rect.origin.x, y0 = rect.origin.y, x1 = RectGetMaxX(rect), y1 = RectGetMaxY(rect);
  moveToPoint({RectGetMidX(rect), y1});
  lineToPoint({x0, y1});
  lineToPoint({x0, y0});
  appendBezierPathWithArcFromPointToPointRadius({x1, y0}, {x1, y1}, radius);
  appendBezierPathWithArcFromPointToPointRadius({x1, y1}, {x0, y1}, radius);
  closePath();
}

// Adds a closed subpath with a radius for each corner and neither strokes nor fills it. It runs
// opposite to the path builders above, which matters when shapes are combined under the nonzero
// winding rule. Radii are not clamped: on a rect 10 wide, two maxY radii of 6 make the edge
// between them run backwards from x0 + 6 to x0 + 4.
void OACGAddRoundedRect(GraphicsContext* context, const Rect& rect, float minXMinYRadius, float maxXMinYRadius,
                        float minXMaxYRadius, float maxXMaxYRadius) {
  if (!context) return;
  double ra = minXMinYRadius, rb = maxXMinYRadius, rc = minXMaxYRadius, rd = maxXMaxYRadius;
  double x0 = RectGetMinX(rect), y0 = RectGetMinY(rect), x1 = RectGetMaxX(rect), y1 = RectGetMaxY(rect);
  context->moveToPoint({x0, y0 + ra});
  context->addLineToPoint({x0, y1 - rc});
  context->addArcToPoint({x0, y1}, {x0 + rc, y1}, rc);
  context->addLineToPoint({x1 - rd, y1});
  context->addArcToPoint({x1, y1}, {x1, y1 - rd}, rd);
  context->addLineToPoint({x1, y0 + rb});
  context->addArcToPoint({x1, y0}, {x1 - rb, y0}, rb);
  context->addLineToPoint({x0 + ra, y0});
  context->addArcToPoint({x0, y0}, {x0, y0 + ra}, ra);
  context->closePath();
}

}  // namespace vg
