/*
 * Keeps a cubic curve as four control points, a flag for straight curves, and caches of its
 * length, bounds and length table. Constructing a curve from points or setting all four tests for
 * a straight line and snaps the handles to its thirds, and the flag then lets other methods take a
 * shorter route. Whatever changes the points must also clear the caches, as the setters, bending,
 * transforms and decoding do. Splitting, blending and reversing leave the curve alone and build
 * new ones.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierCurve.h"

#include <algorithm>

#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometryKeyedCoding.h"
#include "Platform/Foundation/StringFormat.h"

namespace vg {

VG_DEFINE_CLASS(ZVBezierCurve)

namespace {

Point lerp(Point p, Point q, double t) { return {p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)}; }
// With its handles on the thirds of the chord a cubic runs along the line at even speed, so the
// parameter equals the fraction of the length covered. The shortcuts for straight curves rest on
// this.
Point firstThird(Point from, Point to) { return {(2 * from.x + to.x) / 3, (2 * from.y + to.y) / 3}; }
Point secondThird(Point from, Point to) { return {(from.x + 2 * to.x) / 3, (from.y + 2 * to.y) / 3}; }
double clampUnit(double t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }

QString pointText(Point p) { return stringWithFormat("{%g, %g}", p.x, p.y); }

// The derivative B'(t) from the power form.
Point derivative(const Point* p, double t) {
  Point c{3 * (p[1].x - p[0].x), 3 * (p[1].y - p[0].y)};
  Point b{3 * (p[2].x - p[1].x) - c.x, 3 * (p[2].y - p[1].y) - c.y};
  Point a{p[3].x - p[0].x - c.x - b.x, p[3].y - p[0].y - c.y - b.y};
  return {((3 * a.x * t) + 2 * b.x) * t + c.x, ((3 * a.y * t) + 2 * b.y) * t + c.y};
}

}  // namespace

ZVBezierCurve::ZVBezierCurve(const Point points[4]) {
  std::copy(points, points + 4, m_point);
  checkIfStraight();
}

ZVBezierCurve::ZVBezierCurve(Point from, Point tanFrom, Point tanTo, Point to) : m_point{from, tanFrom, tanTo, to} {
  checkIfStraight();
}

ZVBezierCurve::~ZVBezierCurve() = default;

Ref<ZVBezierCurve> ZVBezierCurve::bezierCurve() { return make<ZVBezierCurve>(); }

Ref<ZVBezierCurve> ZVBezierCurve::bezierCurveWithPoints(const Point points[4]) { return make<ZVBezierCurve>(points); }

Ref<ZVBezierCurve> ZVBezierCurve::bezierCurveWithPointFromTanFromTanToTo(Point from, Point tanFrom, Point tanTo,
                                                                        Point to) {
  return make<ZVBezierCurve>(from, tanFrom, tanTo, to);
}

Ref<ZVBezierCurve> ZVBezierCurve::bezierCurveWithStraightLineFromTo(Point from, Point to) {
  Ref<ZVBezierCurve> curve = make<ZVBezierCurve>();
  curve->setToStraightLineFromTo(from, to);
  return curve;
}

// Control points within about 0.03 of the chord are snapped onto its thirds.
void ZVBezierCurve::checkIfStraight() {
  double d1 = ZVDistanceToSegment(m_point[1], m_point[0], m_point[3], true);
  double d2 = ZVDistanceToSegment(m_point[2], m_point[0], m_point[3], true);
  // Written so that a NaN distance leaves the points as they are.
  if (!(d1 < 0.001) || !(d2 < 0.001)) return;
  setTanFrom(firstThird(m_point[0], m_point[3]));
  setTanTo(secondThird(m_point[0], m_point[3]));
  // Set last, because the two setters above clear the flag.
  m_straight = true;
}

void ZVBezierCurve::setPointFromTanFromTanToTo(Point from, Point tanFrom, Point tanTo, Point to) {
  m_point[0] = from;
  m_point[1] = tanFrom;
  m_point[2] = tanTo;
  m_point[3] = to;
  resetCache();
  // checkIfStraight() can set the flag but does not clear it, so an earlier line's flag has to go
  // first.
  m_straight = false;
  checkIfStraight();
}

// The curve is straight by construction, so no distance is tested and even coinciding ends are
// flagged.
void ZVBezierCurve::setToStraightLineFromTo(Point from, Point to) {
  m_point[0] = from;
  m_point[3] = to;
  m_point[1] = firstThird(from, to);
  m_point[2] = secondThird(from, to);
  m_straight = true;
  resetCache();
}

// Like the other single setters, this drops the flag without testing again. The points may be only
// half changed at this moment, and a test could snap handles the caller is about to use.
void ZVBezierCurve::setFrom(Point p) {
  m_point[0] = p;
  resetCache();
  m_straight = false;
}

void ZVBezierCurve::setTanFrom(Point p) {
  m_point[1] = p;
  resetCache();
  m_straight = false;
}

void ZVBezierCurve::setTanTo(Point p) {
  m_point[2] = p;
  resetCache();
  m_straight = false;
}

void ZVBezierCurve::setTo(Point p) {
  m_point[3] = p;
  resetCache();
  m_straight = false;
}

Ref<ZVBezierPath> ZVBezierCurve::bezierPath() const {
  Ref<ZVBezierPath> path = ZVBezierPath::bezierPath();
  path->moveToPoint(m_point[0]);
  if (m_straight) path->lineToPoint(m_point[3]);
  else path->curveToPointControlPoint1ControlPoint2(m_point[3], m_point[1], m_point[2]);
  return path;
}

Ref<Object> ZVBezierCurve::copy() const { return copyCurve(); }

Ref<ZVBezierCurve> ZVBezierCurve::copyCurve() const {
  Ref<ZVBezierCurve> curve = make<ZVBezierCurve>(m_point);
  // The source's flag replaces the constructor's own finding. Length and bounds are carried over
  // to save computing them again, while the length table is left to be rebuilt on demand.
  curve->m_straight = m_straight;
  curve->m_cachedLength = m_cachedLength;
  curve->m_cachedBounds = m_cachedBounds;
  return curve;
}

QString ZVBezierCurve::description() const {
  if (m_straight) {
    return stringWithFormat("%@ {\n\tfrom:\t%@\n\tto:\t\t%@\n}", Object::description(), pointText(m_point[0]),
                            pointText(m_point[3]));
  }
  return stringWithFormat("%@ {\n\tfrom:\t%@\n\ttanFrom:\t%@\n\ttanTo:\t%@\n\tto:\t\t%@\n}", Object::description(),
                          pointText(m_point[0]), pointText(m_point[1]), pointText(m_point[2]), pointText(m_point[3]));
}

void ZVBezierCurve::encodeWithCoder(Coder& coder) const {
  encodeZVPointForKey(coder, m_point[0], QStringLiteral("from"));
  encodeZVPointForKey(coder, m_point[1], QStringLiteral("tanFrom"));
  encodeZVPointForKey(coder, m_point[2], QStringLiteral("tanTo"));
  encodeZVPointForKey(coder, m_point[3], QStringLiteral("to"));
}

Ref<Object> ZVBezierCurve::initWithCoder(Coder& coder) {
  m_point[0] = decodeZVPointForKey(coder, QStringLiteral("from"));
  m_point[1] = decodeZVPointForKey(coder, QStringLiteral("tanFrom"));
  m_point[2] = decodeZVPointForKey(coder, QStringLiteral("tanTo"));
  m_point[3] = decodeZVPointForKey(coder, QStringLiteral("to"));
  resetCache();
  // The archive holds only the four points, so straightness has to be found again.
  checkIfStraight();
  return Ref<Object>(this);
}

// ---- Evaluation ----------------------------------------------------------------------

Point pointForParameter(const ZVBezierCurve* curve, double t) {
  const Point* p = curve->m_point;
  // The weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. t is not limited here, so
  // values outside 0 to 1 continue the cubic past its ends, unlike the tangent and normal below.
  double u = 1 - t;
  double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x, a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y};
}

Point ZVBezierCurve::pointForParameter(float t) const { return vg::pointForParameter(this, double(t)); }

Point ZVBezierCurve::tangentForParameter(float t) const {
  Point d = derivative(m_point, clampUnit(t));
  // A third of the derivative, not a unit vector: at t = 0 it is exactly the step from the start
  // to its handle, at t = 1 the step from the other handle to the end. It is zero where these
  // coincide.
  return {d.x / 3, d.y / 3};
}

Point ZVBezierCurve::normalForParameter(float t) const {
  Point d = derivative(m_point, clampUnit(t));
  // The tangent turned a quarter, (1, 0) to (0, 1), with the same length.
  return {-d.y / 3, d.x / 3};
}

// Length and bounds stay, since they do not depend on the table and buildFineTable() reads the
// length right after this call.
void ZVBezierCurve::freeTable() {
  m_cachedPos.reset();
  m_cachedT.reset();
  m_cachedPosSize = 0;
}

void ZVBezierCurve::resetCache() {
  freeTable();
  // Negative because 0 is a valid length.
  m_cachedLength = -1.0;
  m_cachedBounds = Rect{};
}

// ---- Splitting -----------------------------------------------------------------------

void splitAtParameter(const ZVBezierCurve* curve, double t, Ref<ZVBezierCurve>* start, Ref<ZVBezierCurve>* end) {
  t = clampUnit(t);
  const Point* p = curve->points();
  if (curve->isStraight()) {
    Point m = lerp(p[0], p[3], t);
    // Both parts are built as lines, so they keep the flag and get handles on their own thirds.
    if (start) *start = ZVBezierCurve::bezierCurveWithStraightLineFromTo(p[0], m);
    if (end) *end = ZVBezierCurve::bezierCurveWithStraightLineFromTo(m, p[3]);
    return;
  }
  // De Casteljau's construction: the first points of each round form the start curve, the last
  // ones the end curve. Coordinates 0, 0, 8, 8 at t = 0.5 give m = 4 and the parts 0, 0, 2, 4 and
  // 4, 6, 8, 8.
  Point a = lerp(p[0], p[1], t), b = lerp(p[1], p[2], t), c = lerp(p[2], p[3], t);
  Point d = lerp(a, b, t), e = lerp(b, c, t);
  Point m = lerp(d, e, t);
  if (start) *start = ZVBezierCurve::bezierCurveWithPointFromTanFromTanToTo(p[0], a, d, m);
  if (end) *end = ZVBezierCurve::bezierCurveWithPointFromTanFromTanToTo(m, e, c, p[3]);
}

// The result has two curves in order, even at t = 0 or 1, where one of them has shrunk to a point.
std::vector<Ref<ZVBezierCurve>> ZVBezierCurve::splitAtParameter(double t) const {
  Ref<ZVBezierCurve> start, end;
  vg::splitAtParameter(this, t, &start, &end);
  return {start, end};
}

Ref<ZVBezierCurve> ZVBezierCurve::bezierCurveToParameter(double t) const {
  Ref<ZVBezierCurve> start;
  vg::splitAtParameter(this, t, &start, nullptr);
  return start;
}

Ref<ZVBezierCurve> ZVBezierCurve::bezierCurveFromParameter(double t) const {
  Ref<ZVBezierCurve> end;
  vg::splitAtParameter(this, t, nullptr, &end);
  return end;
}

std::vector<Ref<ZVBezierCurve>> ZVBezierCurve::splitAtMidpoint() const { return splitAtParameter(0.5); }

Ref<ZVBezierCurve> ZVBezierCurve::intermediateBezierCurveParam(const ZVBezierCurve* other, double s) const {
  Point points[4];
  // s is not limited, so values outside 0 to 1 go beyond either curve. Without another curve the
  // points are taken unchanged.
  for (int i = 0; i < 4; ++i) points[i] = other ? lerp(m_point[i], other->m_point[i], s) : m_point[i];
  return bezierCurveWithPoints(points);
}

// ---- Bending -------------------------------------------------------------------------

void ZVBezierCurve::bendParamToPoint(double t, Point target) {
  // Near the ends the handles hardly move the point and k would approach 0, making the steps huge.
  // At the limit t = 0.1, k is still about 0.22.
  t = std::clamp(t, double(0.1f), double(0.9f));
  Point p = pointForParameter(float(t));
  float u = float(1 - t);
  // Moving the handles by u and t times a step moves the point at t by k times that step, so
  // dividing by k brings it onto the target. At t = 0.5, k is 0.375: a target 3 away gives a step
  // of 8, each handle moves 4, and the point moves 3/4 of that, 3.
  float k = float((t * t + double(u) * u) * (3 * t * u));
  float dx = float(target.x - p.x) / k;
  float dy = float(target.y - p.y) / k;
  m_point[1] = {m_point[1].x + u * dx, m_point[1].y + u * dy};
  m_point[2] = {m_point[2].x + t * dx, m_point[2].y + t * dy};
  resetCache();
  m_straight = false;
}

Ref<ZVBezierCurve> ZVBezierCurve::bezierCurveByBendingParamToPoint(double t, Point target) const {
  Ref<ZVBezierCurve> curve = copyCurve();
  curve->bendParamToPoint(t, target);
  return curve;
}

// ---- Transforms ----------------------------------------------------------------------

void ZVBezierCurve::transformUsingAffineTransform(const ZVAffineTransform* transform) {
  if (!transform) return;
  // An affine map keeps lines straight and thirds in place, so the flag stays valid and only the
  // caches are cleared.
  for (Point& p : m_point) p = transform->transformPoint(p);
  resetCache();
}

void ZVBezierCurve::scale(Size factors) {
  // Scales about the origin; a negative factor mirrors the curve.
  for (Point& p : m_point) p = {p.x * factors.width, p.y * factors.height};
  resetCache();
}

Ref<ZVBezierCurve> ZVBezierCurve::bezierCurveByReversingBezierCurve() const {
  const Point reversed[4] = {m_point[3], m_point[2], m_point[1], m_point[0]};
  Ref<ZVBezierCurve> curve = bezierCurveWithPoints(reversed);
  curve->m_straight = m_straight;
  // Length and bounds are the same in both directions and can be carried over. The length table
  // measures from the start, so it is not.
  curve->m_cachedLength = m_cachedLength;
  curve->m_cachedBounds = m_cachedBounds;
  return curve;
}

}  // namespace vg
