/*
 * Builds tail outlines from a TailSpine, which is two quadratic curves meeting at the curvature
 * node's location. The entry point tailOutlinePath() picks a body by kind, closes it where needed
 * and adds an arrowhead or burst. Curved bodies are drawn as flat templates, x in percent of the
 * spine and y in units across it, and then bent along the spine. The exact form uses true warps
 * and unions, while the simple form samples points and appends pieces. The rest places the
 * automatic bend, sizes a tail and chooses a tip for a new one.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/TailGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <tuple>

#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BubblePathGenerators.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/SpineTrimming.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Dozoruzidov/ZVDarevEro/Model/Paths/ZVBezierPath+Endpoints.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierPath+Merge.h"
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVCurveGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Shapes/ZVStreamShapes.h"
#include "Platform/Foundation/Bundle.h"

namespace vg {

namespace {

Point add(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point sub(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point scaled(Point p, double f) { return {p.x * f, p.y * f}; }
Point offset(Point p, Point direction, double distance) {
  return ZVOffsetPointUsingDirectionAndDistance(p, direction, distance);
}

bool widthIsUsable(float width) {
  // The test is also false for NaN, so such a width is refused like zero or a negative one.
  if (width > 0) return true;
  ZVLogWarn("0 width tail");
  return false;
}

// Points of the curved spine and their arc lengths, for mapping template points.
struct SpineSamples {
  // Both vectors have 49 entries: the start and 24 points per half, with i starting at 1 so that
  // the shared middle is not doubled. An entry in lengths is the chord length up to the same
  // index; it never falls, as upper_bound in map() requires.
  std::vector<Point> points;
  std::vector<double> lengths;

  explicit SpineSamples(const TailSpine& spine) {
    constexpr int PerHalf = 24;
    points.push_back(spine.start);
    for (const auto& [p0, p1, p2] : {std::tuple{spine.start, spine.control1, spine.location},
                                     std::tuple{spine.location, spine.control2, spine.end}})
      for (int i = 1; i <= PerHalf; ++i) points.push_back(ZVPointOnQuadraticBezier(p0, p1, p2, double(i) / PerHalf));
    lengths.push_back(0);
    for (size_t i = 1; i < points.size(); ++i)
      lengths.push_back(lengths.back() + ZVDistanceBetweenPoints(points[i - 1], points[i]));
  }

  // The spine point at x percent of the length, moved y along the normal there.
  Point map(Point art) const {
    // Finds the piece holding the wanted length and interpolates inside it. If all 48 pieces were
    // 4 long, x = 26 would give at = 49.92, k = 13 and f = 0.48, so the point lies 48 % of the way
    // from points[12] to points[13].
    double total = lengths.back(), at = std::clamp(art.x / 100, 0.0, 1.0) * total;
    size_t k = size_t(std::upper_bound(lengths.begin(), lengths.end(), at) - lengths.begin());
    // At x = 100 upper_bound returns the end, so k is pulled back to the last piece, where f
    // becomes 1. The lower bound of 1 keeps points[k - 1] valid.
    k = std::clamp<size_t>(k, 1, points.size() - 1);
    Point a = points[k - 1], b = points[k];
    double span = lengths[k] - lengths[k - 1];
    // A piece without length would divide by zero, so its first point is used.
    double f = span > 0 ? (at - lengths[k - 1]) / span : 0;
    Point on{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
    return offset(on, segmentNormal(a, b), art.y);
  }
};

// Leaves the appended outline open, so the caller has to close it. The template needs at least one
// point, as the simple form reads corners.front().
void appendWarped(ZVBezierPath& path, std::initializer_list<Point> templatePoints, const TailSpine& spine,
                  OutlineForm form) {
  auto art = ZVBezierPath::bezierPath();
  bool first = true;
  for (Point p : templatePoints) {
    if (first) art->moveToPoint(p);
    else art->lineToPoint(p);
    first = false;
  }
  if (form == OutlineForm::Exact) {
    auto spinePath = spine.curvedPath();
    path.appendBezierPath(art->bezierPathWarpedOnPath(spinePath.get()).get());
    return;
  }
  SpineSamples samples(spine);
  std::vector<Point> corners(templatePoints);
  path.moveToPoint(samples.map(corners.front()));
  for (size_t i = 1; i < corners.size(); ++i) {
    Point a = corners[i - 1], b = corners[i];
    // Long edges are cut at the density of the samples, 48 pieces for 100 percent, so that they
    // follow the bend. An edge straight across, such as (100, -2) to (100, 2), has no x extent and
    // stays one piece.
    int pieces = std::max(1, int(std::lround(std::fabs(b.x - a.x) / 100 * 48)));
    for (int k = 1; k <= pieces; ++k) {
      // The offset across is interpolated as well, which makes the taper: halfway from (0, -10) to
      // (100, 0) the template point is (50, -5).
      double f = double(k) / pieces;
      path.lineToPoint(samples.map({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f}));
    }
  }
}

void appendPolyline(ZVBezierPath& path, std::initializer_list<Point> points) {
  bool first = true;
  for (Point p : points) {
    if (first) path.moveToPoint(p);
    else path.lineToPoint(p);
    first = false;
  }
}

// The three leg normals of the jagged spine.
struct JaggedNormals {
  // The corners must stay declared before the normals: members are initialised in declaration
  // order, and u1 to u3 are computed from a1 and a2.
  Point a1, a2, u1, u2, u3;
  explicit JaggedNormals(const TailSpine& spine)
      : a1(spine.jaggedCorner1()),
        a2(spine.jaggedCorner2()),
        u1(segmentNormal(spine.start, a1)),
        u2(segmentNormal(a1, a2)),
        u3(segmentNormal(a2, spine.end)) {}
};

void addJaggedBody(ZVBezierPath& path, const TailSpine& spine, float w, bool blunt) {
  JaggedNormals j(spine);
  path.moveToPoint(offset(spine.start, j.u1, w));
  // The sum of the two adjoining leg normals points along the bisector of the corner, so one
  // offset point serves both legs.
  path.lineToPoint(offset(j.a1, add(j.u1, j.u2), w));
  path.lineToPoint(offset(j.a2, add(j.u2, j.u3), w));
  // The blunt end is cut 2 units to each side of the tip, leaving an edge for the arrowhead or
  // burst to cover; otherwise both sides meet in the tip.
  if (blunt) {
    path.lineToPoint(offset(spine.end, j.u3, 2));
    path.lineToPoint(offset(spine.end, j.u3, -2));
  } else {
    path.lineToPoint(spine.end);
  }
  // The way back visits the corners in reverse order with negated offsets, so that both sides form
  // one loop.
  path.lineToPoint(offset(j.a2, add(j.u2, j.u3), -w));
  path.lineToPoint(offset(j.a1, add(j.u1, j.u2), -w));
  path.lineToPoint(offset(spine.start, j.u1, -w));
}

void replaceContent(ZVBezierPath& path, const ZVBezierPath* result) {
  // Clearing comes first, so result must not be the same object as path. A null result leaves the
  // path empty.
  path.removeAllPoints();
  if (result) path.appendBezierPath(result);
}

}  // namespace

QString tailTypeName(int32_t type) {
  switch (type) {
    case kTailTypeCurved: return QStringLiteral("kTailTypeCurved");
    case kTailTypeStraight: return QStringLiteral("kTailTypeStraight");
    case kTailTypeJagged: return QStringLiteral("kTailTypeJagged");
    default: return QStringLiteral("UNKNOWN");
  }
}

QString localizedNameForTailType(int32_t type) {
  switch (type) {
    case kTailTypeCurved: return Bundle::localizedString(QStringLiteral("Curved"));
    case kTailTypeStraight: return Bundle::localizedString(QStringLiteral("Straight"));
    case kTailTypeJagged: return Bundle::localizedString(QStringLiteral("Jagged"));
    default: return Bundle::localizedString(QStringLiteral("Invalid"));
  }
}

// Starting from a copy keeps whatever else the current node carries; the caller then changes the
// location and control points without touching the original.
Ref<MutablePathNode> mutableNodeOrNew(const PathNode* current) {
  if (current) return current->mutableCopyNode();
  Ref<MutablePathNode> node = MutablePathNode::nodeWithPoint({0, 0});
  node->setType(PathNodeFullCurve);
  return node;
}

Ref<PathNode> immutableCopyOfNode(const PathNode* node) {
  if (!node) return nullptr;
  Ref<Object> copied = node->copy();
  return Ref<PathNode>(static_cast<PathNode*>(copied.get()));
}

// Without a node, the location and both controls fall on the midpoint, so both halves are straight
// and the drawing code needs no special case.
TailSpine TailSpine::make(Point start, Point end, const PathNode* node) {
  if (node) return {start, end, node->location(), node->controlPoint1(), node->controlPoint2()};
  Point mid = ZVLineMidpoint(start, end);
  return {start, end, mid, mid, mid};
}

// The jagged shape reuses the same node: its corners lie 40 % of the way from the location to each
// control point. With location (70, 0) and control1 (70, -20) the first corner is (70, -8).
Point TailSpine::jaggedCorner1() const { return add(location, scaled(sub(control1, location), 0.4)); }
Point TailSpine::jaggedCorner2() const { return add(location, scaled(sub(control2, location), 0.4)); }

Ref<ZVBezierPath> TailSpine::curvedPath() const {
  auto path = ZVBezierPath::bezierPath();
  path->moveToPoint(start);
  path->quadraticCurveToPointControlPoint(location, control1);
  path->quadraticCurveToPointControlPoint(end, control2);
  return path;
}

Ref<ZVBezierPath> TailSpine::jaggedPath() const { return jaggedPathFrom(start); }

// Takes the first point separately because a stroked tail starts its zigzag at the bubble's centre
// and not at the spine's start.
Ref<ZVBezierPath> TailSpine::jaggedPathFrom(Point first) const {
  auto path = ZVBezierPath::bezierPath();
  appendPolyline(*path, {first, jaggedCorner1(), jaggedCorner2(), end});
  return path;
}

double TailSpine::firstHalfLength() const { return ZVLengthOfQuadraticBezier(start, control1, location); }
double TailSpine::secondHalfLength() const { return ZVLengthOfQuadraticBezier(location, control2, end); }

// The caller passes firstHalfLength() so that it is not computed again for each point. With a
// first half of 60, distance 75 lies 15 along the second half; a distance equal to firstHalf still
// belongs to the first.
Point TailSpine::pointAtDistance(double distance, double firstHalf) const {
  if (firstHalf >= distance) return ZVPointOnQuadraticBezierAtDistance(start, control1, location, distance);
  return ZVPointOnQuadraticBezierAtDistance(location, control2, end, distance - firstHalf);
}

// Scales and signs the bend d by the slope from p to q. With d = 10, a step of (30, -60) gives 10
// * 30 / 60 = 5 and a step of (30, 60) gives -5. A diagonal gets the full amount, a level or
// upright tail none. Swapping p and q changes nothing, since both differences change sign
// together.
float adjustTailCurvature(Point p, Point q, float d, const BalloonFrameFacts& balloon) {
  // The balloon's rotation is undone first, so the slope is judged in the balloon's own axes and
  // the bend does not change as the balloon turns.
  if (balloon.angle != 0) {
    auto turn = ZVAffineTransform::transformToRotateByDegreesAroundPoint(-double(balloon.angle), balloon.center);
    p = turn->transformPoint(p);
    q = turn->transformPoint(q);
  }
  if ((q.y > p.y && q.x > p.x) || (q.y < p.y && q.x < p.x)) d = -d;
  double dx = q.x - p.x, dy = q.y - p.y;
  if (dx == 0 || dy == 0) return 0;
  double ax = std::fabs(dx), ay = std::fabs(dy);
  return float(double(d) * std::min(ax, ay) / std::max(ax, ay));
}

Ref<MutablePathNode> automaticTailNode(Point start, Point end, int32_t tailType, float width, bool thoughtTail,
                                       const BalloonFrameFacts& balloon, const PathNode* current) {
  Ref<MutablePathNode> node = mutableNodeOrNew(current);
  Point n = segmentNormal(start, end);
  Point location, control1;
  // A thought tail takes the curved placement even when its type is jagged.
  if (tailType == kTailTypeJagged && !thoughtTail) {
    // The zigzag sits 70 % of the way to the tip, and its control point stands off by twice the
    // width along the normal, so wider tails get a bolder jag.
    location = add(start, scaled(sub(end, start), 0.7));
    control1 = add(location, scaled(n, 2.0 * double(width)));
  } else {
    double length = ZVDistanceBetweenPoints(start, end);
    // From (0, 0) to (60, 80) the length is 100 and d is 10. Both differences have the same sign,
    // so the bend is -10 * 60 / 80 = -7.5. The normal (0.8, -0.6) then moves the midpoint (30, 40)
    // to (24, 44.5), and control1 lies 30 units back along the tail at (6, 20.5).
    float bend = adjustTailCurvature(end, start, float(0.1 * length), balloon);
    location = add(ZVLineMidpoint(start, end), scaled(n, bend));
    Point u = ZVNormalizePoint(sub(end, start));
    control1 = sub(location, scaled(u, 0.3 * length));
  }
  // The location is set before the control point because the second control is placed in relation
  // to it.
  node->setLocation(location);
  node->changeControlPoint1KeepingControlPoint2Symmetric(control1, true);
  return node;
}

// Takes the same percent and offset coordinates as the built-in bodies, and closes the result
// itself.
Ref<ZVBezierPath> templateAlongSpine(std::initializer_list<Point> polygon, const TailSpine& spine, OutlineForm form) {
  auto path = ZVBezierPath::bezierPath();
  appendWarped(*path, polygon, spine, form);
  path->closePath();
  return path;
}

// Here w is the distance from the spine to each side, so the base is 2w wide. The body is appended
// open; an unusable width or an unknown type appends nothing.
void addTaperedTailToPath(ZVBezierPath& path, const TailSpine& spine, float w, int32_t type, OutlineForm form) {
  if (!widthIsUsable(w)) return;
  switch (type) {
    case kTailTypeCurved: appendWarped(path, {{0, -w}, {100, 0}, {0, w}}, spine, form); break;
    // The straight type uses the two ends alone, so the curvature node has no effect on it.
    case kTailTypeStraight: {
      Point n = segmentNormal(spine.start, spine.end);
      appendPolyline(path, {offset(spine.start, n, w), spine.end, offset(spine.start, n, -w)});
      break;
    }
    case kTailTypeJagged: addJaggedBody(path, spine, w, false); break;
    default: break;
  }
}

// Same contract as the tapered body, but the tip is an edge 4 units wide instead of a point.
void addBluntTailToPath(ZVBezierPath& path, const TailSpine& spine, float w, int32_t type, OutlineForm form) {
  if (!widthIsUsable(w)) return;
  switch (type) {
    case kTailTypeCurved: appendWarped(path, {{0, -w}, {100, -2}, {100, 2}, {0, w}}, spine, form); break;
    case kTailTypeStraight: {
      Point n = segmentNormal(spine.start, spine.end);
      appendPolyline(path, {offset(spine.start, n, w), offset(spine.end, n, 2), offset(spine.end, n, -2),
                            offset(spine.start, n, -w)});
      break;
    }
    case kTailTypeJagged: addJaggedBody(path, spine, w, true); break;
    default: break;
  }
}

namespace {

// ZVPointOnQuadraticBezierAtDistance at each of the distances (ascending) in one walk over
// the same samples: the same points, for the time of one call.
std::vector<Point> pointsOnQuadraticAtDistances(Point p0, Point p1, Point p2, const std::vector<double>& ascending) {
  std::vector<Point> out;
  out.reserve(ascending.size());
  const double total = ZVLengthOfQuadraticBezier(p0, p1, p2);
  // Negated so that NaN ends here too. A curve without length gives its first point for each
  // distance.
  if (!(total > 0)) {
    out.assign(ascending.size(), p0);
    return out;
  }
  // About one step per unit of length, at least one and at most a million, so that huge curves
  // stay bounded.
  const uint64_t n = uint64_t(std::clamp(std::trunc(total), 1.0, 1e6));
  size_t k = 0;
  double covered = 0, previousT = 0;
  Point previous = p0;
  // Curve steps and requests advance together and k never goes back, which is why the distances
  // must be ascending.
  for (uint64_t i = 1; i <= n && k < ascending.size(); ++i) {
    const double t = double(i) / double(n);
    const Point point = ZVPointOnQuadraticBezier(p0, p1, p2, t);
    const double chord = ZVDistanceBetweenPoints(previous, point);
    for (; k < ascending.size(); ++k) {
      const double d = ascending[k];
      if (d <= 0) out.push_back(p0);
      else if (d >= total) out.push_back(p2);
      else if (covered + chord > d) out.push_back(ZVPointOnQuadraticBezier(p0, p1, p2, previousT + (t - previousT) * (d - covered) / chord));
      else break;
    }
    covered += chord;
    previousT = t;
    previous = point;
  }
  // Chords are no longer than the curve, so their sum may stop short of total. A distance in that
  // gap gets the curve's end.
  for (; k < ascending.size(); ++k) out.push_back(ascending[k] <= 0 ? p0 : p2);
  return out;
}

}  // namespace

void addBubblesTailToPath(ZVBezierPath& path, const TailSpine& spine, float w, int32_t type, OutlineForm form) {
  if (!widthIsUsable(w)) return;
  float distance = float(ZVDistanceBetweenPoints(spine.start, spine.end));
  double q1 = spine.firstHalfLength();
  // Any type other than straight is measured and laid out along the curve.
  float length = type == kTailTypeStraight ? distance : float(q1 + spine.secondHalfLength());
  // Holding w to about a third of the length keeps dmax = 3w below it, so the divisor of growth
  // stays positive when d0 is w.
  if (w > 0.33f * length) w = 0.33f * length;
  // The first piece is what the path already holds, so a size of 1 means that no bubble was made.
  std::vector<Ref<ZVBezierPath>> pieces{path.copyPath()};
  // Distances from the start and sizes of the bubbles, from the tip back.
  std::vector<std::pair<double, double>> bubbles;
  if (length > 0) {
    float d0 = std::max(2.0f, w), dmax = 3 * d0;
    // This is the ratio of a geometric series that starts at d0, ends at dmax and sums to length.
    // For length 100 and w = 10 it is 90 / 70, about 1.286, giving spacings of 10, 12.9, 16.5 and
    // so on up to 30. Below length 6, dmax exceeds the length and one bubble is made, ended by the
    // r or d check.
    float growth = (length - d0) / (length - dmax);
    float r = length, d = d0;
    // Bubbles of a tail as long as any page is wide; a tip dragged far off the page
    // gets no more, so that uniting them stays quick.
    for (int count = 0; count < 150; ++count) {
      bubbles.emplace_back(r, d);
      r -= d;
      if (r <= 0) break;
      d = std::min(dmax, d * growth);
      if (d < 1) break;
    }
  }
  // Their centres, each half of a curved spine walked once.
  std::vector<Point> centres(bubbles.size());
  if (type == kTailTypeStraight) {
    for (size_t i = 0; i < bubbles.size(); ++i)
      centres[i] = add(spine.start, scaled(sub(spine.end, spine.start), double(float(bubbles[i].first) / distance)));
  } else {
    for (int half = 0; half < 2; ++half) {
      std::vector<size_t> which;
      std::vector<double> at;
      // Bubbles are stored from the tip back, so walking them in reverse yields the ascending
      // distances the helper needs; which remembers where each result belongs.
      for (size_t i = bubbles.size(); i-- > 0;)
        if ((q1 >= bubbles[i].first) == (half == 0)) {
          which.push_back(i);
          at.push_back(half == 0 ? bubbles[i].first : bubbles[i].first - q1);
        }
      const std::vector<Point> points = half == 0
                                            ? pointsOnQuadraticAtDistances(spine.start, spine.control1, spine.location, at)
                                            : pointsOnQuadraticAtDistances(spine.location, spine.control2, spine.end, at);
      for (size_t j = 0; j < which.size(); ++j) centres[which[j]] = points[j];
    }
  }
  for (size_t i = 0; i < bubbles.size(); ++i) {
    const Point centre = centres[i];
    // The stored size is the spacing to the next centre, and the circle's diameter is half of it,
    // which leaves a gap. A spacing of 10 followed by 12.9 leaves about 10 - 2.5 - 3.2 = 4.3 on a
    // straight tail.
    double side = bubbles[i].second / 2;
    auto circle = ZVBezierPath::bezierPathWithOvalInRect({{centre.x - side / 2, centre.y - side / 2}, {side, side}});
    // Gives the circles one common direction, so they agree with each other when they are appended
    // without a union.
    if (!circle->isClockwise()) circle = circle->bezierPathByReversingPath();
    pieces.push_back(circle);
  }
  // A tail of no length has no bubbles: the path stays as it was.
  if (pieces.size() == 1) return;
  // The simple form leaves united null on purpose and so shares the append branch below. That
  // branch skips piece 0, which the path already contains, and its negated range test also catches
  // NaN bounds.
  Ref<ZVBezierPath> united = form == OutlineForm::Simple ? nullptr : combineBezierPaths(pieces);
  // Bubbles too small for the union (a tip inside its own bubble) are kept as they are.
  if (!united || !(united->bounds().size.width > 0 && united->bounds().size.width < 1e12)) {
    for (size_t i = 1; i < pieces.size(); ++i) path.appendBezierPath(pieces[i].get());
    return;
  }
  replaceContent(path, united.get());
}

Ref<ZVBezierPath> unionArrowWithPath(const ZVBezierPath* path, const TailSpine& spine, int32_t type) {
  Point tip = spine.end;
  auto head = ZVBezierPath::bezierPathWithArrowheadInRectInset({{tip.x - 7.5, tip.y - 7.5}, {15, 15}}, 3);
  // The point from which the spine reaches the tip, giving the direction of arrival: the start,
  // the second jagged corner or the second control point.
  Point from = type == kTailTypeStraight ? spine.start
               : type == kTailTypeJagged ? spine.jaggedCorner2()
                                         : spine.control2;
  // An arrival angle of 90 needs no turn, so the head is built for that direction and rotated by
  // the difference.
  double angle = ZVAngleBetweenPoints(from, tip) - 90;
  head->transformUsingAffineTransform(
      ZVAffineTransform::transformToRotateByDegreesAroundPoint(angle, tip)->transformStruct());
  // With no body the bare head is returned, which the simple form of tailOutlinePath() relies on.
  return path ? path->unionWith(head.get()) : head;
}

// Centred on the tip and independent of the tail's direction, so no rotation or type is needed.
Ref<ZVBezierPath> unionBurstWithPath(const ZVBezierPath* path, const TailSpine& spine) {
  Point tip = spine.end;
  auto burst = exclaim2PathInRectOffsetCountWithOwnRandomStream({{tip.x - 10, tip.y - 10}, {20, 20}}, 40, 7);
  return path ? path->unionWith(burst.get()) : burst;
}

Ref<ZVBezierPath> grownBubbleOutline(const ZVBezierPath* outline, const Rect& frame, float angle) {
  // Grows by 10 units per side through scaling: a 100 by 50 frame becomes 120 by 70, stretched 1.2
  // and 1.4 times. The outline must be unrotated here, as the angle is applied afterwards about
  // the frame's centre.
  Rect grown{{frame.origin.x - 10, frame.origin.y - 10}, {frame.size.width + 20, frame.size.height + 20}};
  auto result = ZVAffineTransform::transformFromRectToRect(frame, grown)->transformBezierPath(outline);
  if (!result) return ZVBezierPath::bezierPath();
  if (angle != 0) {
    Point centre{frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
    result->transformUsingAffineTransform(
        ZVAffineTransform::transformToRotateByDegreesAroundPoint(angle, centre)->transformStruct());
  }
  return result;
}

void addStrokedTailToPath(ZVBezierPath& path, const TailSpine& spine, int32_t type,
                          const StrokedTailSettings& settings) {
  const ZVBezierPath* grown = settings.grownBubbleOutline.get();
  // A tip inside the grown bubble leaves nothing to draw outside it, so the path stays untouched.
  if (!grown || grown->containsPoint(spine.end)) return;
  Ref<ZVBezierPath> stroke;
  switch (type) {
    case kTailTypeCurved: stroke = spineBeyondOutline(spine.curvedPath().get(), grown); break;
    case kTailTypeJagged: stroke = spineBeyondOutline(spine.jaggedPathFrom(settings.bubbleCenter).get(), grown); break;
    case kTailTypeStraight: {
      auto line = ZVBezierPath::bezierPathWithLineFromTo(spine.start, spine.end);
      auto crossings = line->intersectionsWithPath(grown);
      if (crossings.empty()) return;
      stroke = ZVBezierPath::bezierPathWithLineFromTo(spine.end, crossings.front());
      break;
    }
    default: return;
  }
  // A curved or jagged spine that never crosses the grown outline arrives here as null.
  if (!stroke || stroke->isEmpty()) return;
  if (settings.endpointType != 0) {
    // The node form is built just to read the last node and the angle leading to it; the
    // decoration is appended to the stroke itself. Endpoint type 0 draws none.
    auto nodes = MutablePath::pathFromBezierPath(stroke.get());
    if (!nodes->nodes().empty()) {
      const PathNode* last = nodes->nodes().back().get();
      double angle = double(nodes->angleLeadingToNode(last)) - 90;
      stroke->appendBezierPath(bezierPathForEndpointTypeAtPointAngleScale(settings.endpointType, last->location(),
                                                                          angle, settings.strokeWidth)
                                   .get());
    }
  }
  path.appendBezierPath(stroke.get());
}

Ref<ZVBezierPath> tailOutlinePath(const TailSpine& spine, float width, int32_t type, int32_t kind,
                                  const StrokedTailSettings* stroked, OutlineForm form) {
  auto path = ZVBezierPath::bezierPath();
  // A body may have added nothing, for instance at zero width, and then there is no subpath to
  // close.
  auto closeIfAny = [&] {
    if (!path->isEmpty()) path->closePath();
  };
  // The arrowhead or burst: united exactly, appended in the simple form.
  auto addTip = [&](Ref<ZVBezierPath> (*unite)(const ZVBezierPath*, const TailSpine&, int32_t)) {
    // The union replaces the path object, whereas the simple form passes null to get the tip shape
    // alone and appends it. Either way the body has to be closed first.
    if (form == OutlineForm::Exact) {
      path = unite(path.get(), spine, type);
      return;
    }
    path->appendBezierPath(unite(nullptr, spine, type).get());
  };
  switch (kind) {
    case kTailKindTapered:
      addTaperedTailToPath(*path, spine, width, type, form);
      closeIfAny();
      break;
    case kTailKindBubbles:
      // Bubbles have no jagged layout, so that type is passed on as 0 and they follow the curve.
      addBubblesTailToPath(*path, spine, width, type == kTailTypeJagged ? 0 : type, form);
      break;
    case kTailKindArrow:
      addBluntTailToPath(*path, spine, width, type, form);
      closeIfAny();
      addTip(unionArrowWithPath);
      break;
    case kTailKindBurst:
      addBluntTailToPath(*path, spine, width, type, form);
      closeIfAny();
      // The wrapper drops the unused type so that the burst fits addTip's function pointer; it
      // must stay free of captures to convert to one.
      addTip([](const ZVBezierPath* p, const TailSpine& s, int32_t) { return unionBurstWithPath(p, s); });
      break;
    case kTailKindStroked:
      // The line stays open, and without settings the result is an empty path.
      if (stroked) addStrokedTailToPath(*path, spine, type, *stroked);
      break;
    default: break;
  }
  // Set last because addTip may have exchanged the path for a new object, which would lose an
  // earlier setting.
  path->setMiterLimit(kXGMiterLimit);
  return path;
}

bool tailOutlineHitTest(const ZVBezierPath* outline, Point end, Point point) {
  if (outline && !outline->isEmpty() && outline->containsPoint(point)) return true;
  // A radius of 5 units around the tip keeps it easy to hit where the tail is thinnest, and works
  // with a null or empty outline.
  return ZVDistanceBetweenPoints(point, end) < 5.0;
}

// A sixth of the smaller side, capped by limit unless limit is 0: a bubble of 120 by 90 gives 15,
// or 10 with a limit of 10.
float tailWidthForBubbleSize(Size size, int32_t limit) {
  double smaller = size.height > size.width ? size.width : size.height;
  float width = float(smaller / 6);
  return limit == 0 ? width : std::min(float(limit), width);
}

float minimalDistanceToTailEnds(const std::vector<Point>& tips, Point point) {
  // With no tips the result stays FLT_MAX, so tipForNewTail() treats any candidate as far enough
  // away.
  float best = FLT_MAX;
  for (Point tip : tips) best = std::min(best, float(ZVDistanceBetweenPoints(tip, point)));
  return best;
}

Point tipForNewTail(const Rect& frame, const std::vector<Point>& tips) {
  Point centre{frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
  // Candidates lie on a circle around the centre whose radius is the frame's width, starting
  // directly to the left.
  Point b{centre.x - frame.size.width, centre.y};
  // Each step tries the same turn both ways and keeps the point farther from the existing tips,
  // the first on a tie. Without tips that is the -30 degree point. With width 100 and one tip
  // already there, d1 is 0 and d2 is 100, so the +30 degree point wins. The search goes on only
  // while both candidates lie within 1 unit of a tip.
  for (int a = 30; a <= 180; a += 30) {
    Point p1 = ZVAffineTransform::transformToRotateByDegreesAroundPoint(-a, centre)->transformPoint(b);
    Point p2 = ZVAffineTransform::transformToRotateByDegreesAroundPoint(a, centre)->transformPoint(b);
    float d1 = minimalDistanceToTailEnds(tips, p1), d2 = minimalDistanceToTailEnds(tips, p2);
    if (d2 > std::max(d1, 0.0f)) b = p2;
    else if (d1 > 0) b = p1;
    float best = std::max({d1, d2, 0.0f});
    if (best >= 1) break;
  }
  return b;
}

}  // namespace vg
