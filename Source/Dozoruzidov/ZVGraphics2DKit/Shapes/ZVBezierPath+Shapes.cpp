// Parametric outlines: frame styles, shape elements, decorative backgrounds and
// tail ends. Each is a pure function of its rect and numbers; the random ones seed
// ZVRandom with a fixed number first.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPathPrivate.h"
#include "Dozoruzidov/ZVGraphics2DKit/Shapes/ZVRandom.h"
#include "Dozoruzidov/ZVGraphics2DKit/Shapes/ZVStreamShapes.h"

namespace vg {

namespace {

struct Box {
  double minX, minY, maxX, maxY, midX, midY, w, h;
  explicit Box(const Rect& r)
      : minX(RectGetMinX(r)), minY(RectGetMinY(r)), maxX(RectGetMaxX(r)), maxY(RectGetMaxY(r)),
        midX(RectGetMidX(r)), midY(RectGetMidY(r)), w(RectGetMaxX(r) - RectGetMinX(r)), h(RectGetMaxY(r) - RectGetMinY(r)) {}
};

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// min(r, w/2 - 2), the bound rounded to single precision.
float clampToWidth(const Box& b, float r) {
  // The 2 leaves 4 units between two corners on one side: width 20 caps r at 8. The negated test
  // also replaces a not-a-number r by the bound.
  if (!(b.w / 2 - 2 > double(r))) r = float(b.w / 2 - 2);
  return r;
}

// min(r, w/2 - 2, h/2 - 2).
float clampRadius(const Box& b, float r) {
  r = clampToWidth(b, r);
  if (!(b.h / 2 - 2 > double(r))) r = float(b.h / 2 - 2);
  return r;
}

// The size of the rect inset by (dx, dy); zero when either side would be negative.
Size insetSize(const Box& b, double dx, double dy) {
  double w = b.w - 2 * dx, h = b.h - 2 * dy;
  if (w < 0 || h < 0) return {0, 0};
  return {w, h};
}

// The inner size of the star, cog and burst: inset by the offset in percent of the half size.
Size offsetInnerSize(const Box& b, float offset) {
  // Width 200 with offset 50 gives dx = 50 and an inner width of 100. Above 100 percent insetSize
  // answers zero, and the inner corners collapse onto the centre.
  float dx = float(b.w * 0.5 / 100 * double(offset));
  float dy = float(b.h * 0.5 / 100 * double(offset));
  return insetSize(b, dx, dy);
}

// (0, -s) turned by the angle (degrees) and scaled to the half size about the centre.
Point radialPoint(const Box& b, double degrees, double s, Size size) {
  // Angle 0 points to the middle of the minY edge and 90 to the middle of the maxX edge. Width and
  // height scale separately, so the points follow an ellipse when the rect is not square.
  double t = radians(degrees);
  return {b.midX + size.width / 2 * s * std::sin(t), b.midY - size.height / 2 * s * std::cos(t)};
}

void polyline(ZVBezierPath& path, std::initializer_list<Point> points) {
  bool first = true;
  for (Point p : points) {
    if (first) path.moveToPoint(p);
    else path.lineToPoint(p);
    first = false;
  }
  path.closePath();
}

// Appends the closed scratch path turned around.
void appendReversed(ZVBezierPath& path, ZVBezierPath& scratch) {
  // Closing comes first, so that the closing side is part of what gets reversed. Callers list
  // their corners in the opposite direction to the one that ends up in `path`.
  scratch.closePath();
  path.appendBezierPath(scratch.bezierPathByReversingPath().get());
}

template <class Append>
Ref<ZVBezierPath> build(Append append) {
  Ref<ZVBezierPath> path = ZVBezierPath::bezierPath();
  append(*path);
  return path;
}

}  // namespace

// ---- Rect shapes -------------------------------------------------------------------

void ZVBezierPath::appendBezierPathWithInsetRoundedRectRadius(const Rect& rect, float radius) {
  Box b(rect);
  float r = clampRadius(b, radius);
  moveToPoint({b.midX, b.maxY});
  // Each arc is centred on a corner of the rect itself, which makes the corners curve inward. This
  // one runs from (maxX - r, maxY) to (maxX, maxY - r). No line is added here, so the straight
  // sides depend on each arc being joined to the current point.
  appendBezierPathWithArcWithCenterRadiusStartAngleEndAngleClockwise({b.maxX, b.maxY}, r, 180, 270, false);
  appendBezierPathWithArcWithCenterRadiusStartAngleEndAngleClockwise({b.maxX, b.minY}, r, 90, 180, false);
  appendBezierPathWithArcWithCenterRadiusStartAngleEndAngleClockwise({b.minX, b.minY}, r, 0, 90, false);
  appendBezierPathWithArcWithCenterRadiusStartAngleEndAngleClockwise({b.minX, b.maxY}, r, 270, 0, false);
  closePath();
}

void ZVBezierPath::appendBezierPathWithBeveledRectRadius(const Rect& rect, float radius) {
  Box b(rect);
  double r = clampRadius(b, radius);
  Ref<ZVBezierPath> scratch = bezierPath();
  scratch->moveToPoint({b.midX, b.minY});
  for (Point p : {Point{b.maxX - r, b.minY}, Point{b.maxX, b.minY + r}, Point{b.maxX, b.maxY - r},
                  Point{b.maxX - r, b.maxY}, Point{b.minX + r, b.maxY}, Point{b.minX, b.maxY - r},
                  Point{b.minX, b.minY + r}, Point{b.minX + r, b.minY}}) {
    scratch->lineToPoint(p);
  }
  appendReversed(*this, *scratch);
}

void ZVBezierPath::appendBezierPathWithSkewedRectRadius(const Rect& rect, float radius) {
  Box b(rect);
  // Only the width limits the shift, since the slant moves points sideways. Width 100 and d = 20
  // put the minY side at 20 to 100 and the maxY side at 0 to 80.
  double d = clampToWidth(b, radius);
  polyline(*this, {{b.minX + d, b.minY}, {b.maxX, b.minY}, {b.maxX - d, b.maxY}, {b.minX, b.maxY}});
}

void ZVBezierPath::appendBezierPathWithTwistedRectRadius(const Rect& rect, float radius) {
  Box b(rect);
  double r = clampRadius(b, radius);
  // One vertex lies on each side, moved by r in the same turning direction: a 100 by 100 rect with
  // r = 20 gives (20, 0), (100, 20), (80, 100), (0, 80).
  polyline(*this, {{b.minX + r, b.minY}, {b.maxX, b.minY + r}, {b.maxX - r, b.maxY}, {b.minX, b.maxY - r}});
}

void ZVBezierPath::appendBezierPathWithInsetSquareRectRadius(const Rect& rect, float radius) {
  Box b(rect);
  double r = clampRadius(b, radius);
  polyline(*this, {{b.minX + r, b.minY}, {b.maxX - r, b.minY}, {b.maxX - r, b.minY + r}, {b.maxX, b.minY + r},
                   {b.maxX, b.maxY - r}, {b.maxX - r, b.maxY - r}, {b.maxX - r, b.maxY}, {b.minX + r, b.maxY},
                   {b.minX + r, b.maxY - r}, {b.minX, b.maxY - r}, {b.minX, b.minY + r}, {b.minX + r, b.minY + r}});
}

void ZVBezierPath::appendBezierPathWithDiamondInRect(const Rect& rect) {
  Box b(rect);
  polyline(*this, {{b.midX, b.minY}, {b.maxX, b.midY}, {b.midX, b.maxY}, {b.minX, b.midY}});
}

void ZVBezierPath::appendBezierPathWithTriangleInRect(const Rect& rect) {
  Box b(rect);
  polyline(*this, {{b.midX, b.minY}, {b.maxX, b.maxY}, {b.minX, b.maxY}});
}

void ZVBezierPath::appendBezierPathWithRightTriangleInRect(const Rect& rect) {
  Box b(rect);
  polyline(*this, {{b.minX, b.minY}, {b.maxX, b.maxY}, {b.minX, b.maxY}});
}

void ZVBezierPath::appendBezierPathWithArrowInRectInset(const Rect& rect, Point inset) {
  Box b(rect);
  // inset.x is the length of the head and may take the whole width; inset.y is the gap beside the
  // shaft. Height 40 with inset.y = 25 gives dy = 18, which leaves a shaft from 18 to 22.
  double dx = std::min(inset.x, b.w), dy = std::min(inset.y, b.h / 2 - 2);
  polyline(*this, {{b.minX, b.minY + dy}, {b.maxX - dx, b.minY + dy}, {b.maxX - dx, b.minY}, {b.maxX, b.midY},
                   {b.maxX - dx, b.maxY}, {b.maxX - dx, b.maxY - dy}, {b.minX, b.maxY - dy}});
}

void ZVBezierPath::appendBezierPathWithArrowheadInRectInset(const Rect& rect, float inset) {
  Box b(rect);
  // The inset moves the middle of the back side toward the tip: 0 leaves a plain triangle, and the
  // cap at the width stops the notch at the tip.
  float i = b.w < double(inset) ? float(b.w) : inset;
  polyline(*this, {{b.minX, b.minY}, {b.maxX, b.midY}, {b.minX, b.maxY}, {b.minX + double(i), b.midY}});
}

void ZVBezierPath::appendBezierPathWithDoubleArrowInRectInset(const Rect& rect, Point inset) {
  Box b(rect);
  // Two heads share the width, so dx stops at w/2 - 2 and not at w as in the single arrow.
  double dx = std::min(inset.x, b.w / 2 - 2), dy = std::min(inset.y, b.h / 2 - 2);
  polyline(*this, {{b.minX, b.midY}, {b.minX + dx, b.minY}, {b.minX + dx, b.minY + dy}, {b.maxX - dx, b.minY + dy},
                   {b.maxX - dx, b.minY}, {b.maxX, b.midY}, {b.maxX - dx, b.maxY}, {b.maxX - dx, b.maxY - dy},
                   {b.minX + dx, b.maxY - dy}, {b.minX + dx, b.maxY}});
}

void ZVBezierPath::appendBezierPathWithTrapezoidInRectInset(const Rect& rect, float inset) {
  Box b(rect);
  double d = clampToWidth(b, inset);
  polyline(*this, {{b.minX + d, b.minY}, {b.maxX - d, b.minY}, {b.maxX, b.maxY}, {b.minX, b.maxY}});
}

void ZVBezierPath::appendBezierPathWithBulgingRectBulge(const Rect& rect, float bulge) {
  Box b(rect);
  // The corners move in by r while the control points stay on the edges of the rect. Half way
  // along the maxX side the curve is at (2·(maxX - r) + 6·maxX) / 8 = maxX - r/4, so r = 8 leaves
  // it 2 units inside.
  double r = clampRadius(b, bulge);
  moveToPoint({b.maxX - r, b.minY + r});
  curveToPointControlPoint1ControlPoint2({b.maxX - r, b.maxY - r}, {b.maxX, b.minY + b.h / 4},
                                         {b.maxX, b.maxY - b.h / 4});
  curveToPointControlPoint1ControlPoint2({b.minX + r, b.maxY - r}, {b.maxX - b.w / 4, b.maxY},
                                         {b.minX + b.w / 4, b.maxY});
  curveToPointControlPoint1ControlPoint2({b.minX + r, b.minY + r}, {b.minX, b.maxY - b.h / 4},
                                         {b.minX, b.minY + b.h / 4});
  curveToPointControlPoint1ControlPoint2({b.maxX - r, b.minY + r}, {b.minX + b.w / 4, b.minY},
                                         {b.maxX - b.w / 4, b.minY});
  closePath();
}

void ZVBezierPath::appendBezierPathWithArcInRect(const Rect& rect) {
  Box b(rect);
  moveToPoint({b.minX, b.minY});
  // Control points at half the sides make this slightly flatter than a quarter ellipse: the middle
  // of the curve is 0.6875 of the width from minX, where an ellipse has about 0.707. The lines
  // then make a wedge with its corner at (minX, maxY).
  curveToPointControlPoint1ControlPoint2({b.maxX, b.maxY}, {b.midX, b.minY}, {b.maxX, b.midY});
  lineToPoint({b.minX, b.maxY});
  closePath();
}

void ZVBezierPath::appendBezierPathWithSemiOvalInRect(const Rect& rect) {
  Box b(rect);
  moveToPoint({b.minX, b.maxY});
  // The control points lie h/3 beyond minY so that the curve just touches that edge: half way, y =
  // (2·maxY + 6·(minY - h/3)) / 8 = minY.
  curveToPointControlPoint1ControlPoint2({b.maxX, b.maxY}, {b.minX, b.minY - b.h / 3}, {b.maxX, b.minY - b.h / 3});
  closePath();
}

void ZVBezierPath::appendBezierPathWithRoundedRectRadius(const Rect& rect, float radius) {
  Box b(rect);
  float r = clampRadius(b, radius);
  double rd = r;
  moveToPoint({b.minX + rd, b.minY});
  // The first point of each call is the corner to round, the second gives the direction of the
  // next side. The last arc ends at the starting point.
  appendBezierPathWithArcFromPointToPointRadius({b.maxX, b.minY}, {b.maxX, b.maxY - rd}, r);
  appendBezierPathWithArcFromPointToPointRadius({b.maxX, b.maxY}, {b.minX + rd, b.maxY}, r);
  appendBezierPathWithArcFromPointToPointRadius({b.minX, b.maxY}, {b.minX, b.minY + rd}, r);
  appendBezierPathWithArcFromPointToPointRadius({b.minX, b.minY}, {b.minX + rd, b.minY}, r);
  closePath();
}

void ZVBezierPath::appendBezierPathWithScrollRectRadiusForClipping(const Rect& rect, float radius, bool forClipping) {
  Box b(rect);
  // r is the radius of one curl, so a curl's diameter equals the given radius unless the clamp
  // lowers it. The upright sides run at minX + 2r and maxX - 2r.
  float r = clampRadius(b, radius * 0.5f);
  double rd = r;
  Point c1{b.minX + rd, b.minY + rd}, c2{b.minX + 3 * rd, b.maxY - rd};
  Point c3{b.maxX - rd, b.maxY - rd}, c4{b.maxX - 3 * rd, b.minY + rd};
  moveToPoint({b.minX + rd, b.minY});
  // The extra arcs end at angle 270 on c1, which is the starting point (minX + r, minY), so the
  // shared outline below begins at the same place with or without them.
  if (!forClipping) {
    appendBezierPathWithArcWithCenterRadiusStartAngleEndAngleClockwise(c1, r, 270, 180, true);
    appendBezierPathWithArcWithCenterRadiusStartAngleEndAngleClockwise(c1, r, 0, 270, true);
  }
  appendBezierPathWithArcWithCenterRadiusStartAngleEndAngleClockwise(c1, r, 270, 0, false);
  appendBezierPathWithArcWithCenterRadiusStartAngleEndAngleClockwise(c2, r, 180, 90, true);
  appendBezierPathWithArcWithCenterRadiusStartAngleEndAngleClockwise(c3, r, 90, 180, false);
  appendBezierPathWithArcWithCenterRadiusStartAngleEndAngleClockwise(c4, r, 0, 270, true);
  closePath();
}

void ZVBezierPath::appendBezierPathWithScrollRectRadius(const Rect& rect, float radius) {
  appendBezierPathWithScrollRectRadiusForClipping(rect, radius, false);
}

// ---- Stars, cogs and polygons --------------------------------------------------------

void ZVBezierPath::appendBezierPathWithStarInRectOffsetCount(const Rect& rect, float offset, int count) {
  Box b(rect);
  Size full{b.w, b.h};
  Size inner = offsetInnerSize(b, offset);
  Ref<ZVBezierPath> scratch = bezierPath();
  scratch->moveToPoint(radialPoint(b, 0, 1, full));
  if (count > 0) {
    // There are two corners per tip, outer on even k and inner on odd k: count 5 gives a step of
    // 36 and corners from 0 to 324. Widening to 64 bits first keeps 2 · count from overflowing.
    float step = 360.0f / float(2 * int64_t(count));
    float angle = 0;
    int64_t corners = std::max<int64_t>(2 * int64_t(count), 2);
    for (int64_t k = 1; k < corners; ++k) {
      angle = angle + step;
      scratch->lineToPoint(radialPoint(b, angle, 1, k % 2 ? inner : full));
    }
  }
  appendReversed(*this, *scratch);
}

void ZVBezierPath::appendBezierPathWithCogInRectOffsetCount(const Rect& rect, float offset, int count) {
  Box b(rect);
  if (count > 0) {
    Size full{b.w, b.h};
    Size inner = offsetInnerSize(b, offset);
    float s = 360.0f / float(2 * int64_t(count));
    float a = -1.0f / float(count), c = 1.0f / float(count);
    auto tooth = [&](double degrees, float factor, Size size) -> Point {
      // Turns the point (factor, -1) by the angle and scales it to the half size. The factors a
      // and c are the two ends of one flat: with count 8 they are -0.125 and 0.125.
      double t = radians(degrees);
      return {b.midX + size.width / 2 * (factor * std::cos(t) + std::sin(t)),
              b.midY + size.height / 2 * (factor * std::sin(t) - std::cos(t))};
    };
    float theta = 2 * s;
    moveToPoint(tooth(theta, a, full));
    lineToPoint(tooth(theta, c, full));
    // The flat drawn before the loop is an outer one, so odd k must be inner for the 2 · count
    // flats to alternate. The line from one flat's c end to the next flat's a end forms the flank.
    for (int64_t k = 1; k < 2 * int64_t(count); ++k) {
      theta = theta + s;
      Size size = k % 2 ? inner : full;
      lineToPoint(tooth(theta, a, size));
      lineToPoint(tooth(theta, c, size));
    }
  }
  closePath();
}

void ZVBezierPath::appendBezierPathWithPolygonInRectCount(const Rect& rect, int count) {
  Box b(rect);
  Size full{b.w, b.h};
  moveToPoint({b.midX, b.minY});
  if (count > 1) {
    // The starting point is the vertex at angle 0, so the loop adds count - 1 more: count 6 steps
    // by 60 up to 300.
    float step = 360.0f / float(count);
    float angle = 0;
    for (int k = 1; k < count; ++k) {
      angle = angle + step;
      lineToPoint(radialPoint(b, angle, 1, full));
    }
  }
  closePath();
}

// ---- Random shapes -----------------------------------------------------------------

void ZVBezierPath::appendBezierPathWithExclaimInRectOffsetCount(const Rect& rect, float offset, int count) {
  Box b(rect);
  Size full{b.w, b.h};
  Size inner = offsetInnerSize(b, offset);
  // Reseeding makes equal arguments give equal outlines, but it also restarts the sequence for
  // other users of ZVRandom.
  ZVRandom::srand(301);
  moveToPoint({b.midX, b.minY});
  if (count > 0) {
    float step = 360.0f / float(2 * int64_t(count));
    float angle = 0;
    int64_t corners = std::max<int64_t>(2 * int64_t(count), 2);
    for (int64_t k = 1; k < corners; ++k) {
      angle = angle + step;
      double s = ZVRandom::randomFloatFromTo(0.9, 1.1);
      double jitter = ZVRandom::randomFloatFromTo(-2.0, 2.0);
      // The jitter stays in `angle` and adds up from corner to corner: with count 10 the first
      // lands between 16 and 20 degrees, the second between 32 and 40. Swapping the two draws
      // above would change the outline.
      angle = float(double(angle) + jitter);
      lineToPoint(radialPoint(b, angle, s, k % 2 ? inner : full));
    }
  }
  closePath();
}

namespace {

// The burst outline with its radii from `draw(from, to)`, the generator already seeded with 150.
template <class Draw>
void appendExclaim2Burst(ZVBezierPath& path, const Rect& rect, float offset, int count, Draw&& draw) {
  Box b(rect);
  if (count < 0) {
    path.closePath();
    return;
  }
  // The extra 1 makes the closing stretch three steps wide where the others take two. With count
  // 5, tips sit at steps 0, 2, 4, 6 and 8, and the last curve runs from step 8 to step 11, which
  // is the start again.
  float step = 360.0f / float(2 * int64_t(count) + 1);
  auto point = [&](double degrees, double s) -> Point {
    double t = radians(degrees);
    return {b.midX + b.w / 2 * s * std::cos(t), b.midY + b.h / 2 * s * std::sin(t)};
  };
  float s0 = float(draw(0.9, 1.1));
  Point start = point(0, s0);
  path.moveToPoint(start);
  if (count > 0) {
    // Offset 40 gives k = 0.6, so inner radii are drawn between 0.5 and 0.7.
    float k = float((100.0 - double(offset)) / 100.0);
    double lo = double(k) - 0.1, hi = double(k) + 0.1;
    Point pending;
    int64_t last = 2 * int64_t(count);
    for (int64_t i = 1; i <= last; ++i) {
      float s = float(i % 2 ? draw(lo, hi) : draw(0.9, 1.1));
      Point p = point(float(double(i) * double(step)), s);
      // An odd step only stores its inner point, which then serves as both control points of the
      // next curve, so the outline bends toward it without reaching it. The last step ends on
      // `start`, so the outline closes exactly whatever radius was drawn.
      if (i == last) path.curveToPointControlPoint1ControlPoint2(start, pending, pending);
      else if (i % 2) pending = p;
      else path.curveToPointControlPoint1ControlPoint2(p, pending, pending);
    }
  }
  path.closePath();
}

constexpr int Exclaim2Seed = 150;

}  // namespace

void ZVBezierPath::appendBezierPathWithExclaim2InRectOffsetCount(const Rect& rect, float offset, int count) {
  ZVRandom::srand(Exclaim2Seed);
  appendExclaim2Burst(*this, rect, offset, count,
                      [](double from, double to) { return ZVRandom::randomFloatFromTo(from, to); });
}

Ref<ZVBezierPath> exclaim2PathInRectOffsetCountWithOwnRandomStream(const Rect& rect, float offset, int count) {
  auto path = ZVBezierPath::bezierPath();
  // The draws come from a local stream, so this variant does not reseed ZVRandom as the method
  // above does.
  ZVRandomStream random(Exclaim2Seed);
  appendExclaim2Burst(*path, rect, offset, count,
                      [&random](double from, double to) { return random.randomFloatFromTo(from, to); });
  return path;
}

void ZVBezierPath::appendBezierPathWithRoughOvalInRectRoughness(const Rect& rect, int roughness) {
  Box b(rect);
  Size inner = insetSize(b, 5, 5);
  double hw = inner.width / 2, hh = inner.height / 2;
  // Seeding precedes the check, so a negative roughness still reseeds while adding nothing to the
  // path.
  ZVRandom::srand(275);
  if (roughness < 0) return;
  int64_t m = 2 * int64_t(roughness);
  float step = m > 0 ? 360.0f / float(m) : 0;
  // e spaces the control points ahead of each end point. Roughness 10 gives m = 20, a step of 18
  // and e = 0.0375, hence x offsets of -0.1125 and -0.0375 in units of the half size.
  float e = m > 0 ? float(0.75 / double(m)) : 0;
  float A = -3 * e, B = -e;
  auto place = [&](double degrees, double x, double y) -> Point {
    double t = radians(degrees), c = std::cos(t), s = std::sin(t);
    return {b.midX + hw * (x * c - y * s), b.midY + hh * (x * s + y * c)};
  };
  // With m above 0 the last step is at 360 degrees, which brings the curve back to its start, up
  // to rounding, without a closePath.
  for (int64_t i = 0; i <= m; ++i) {
    float theta = i == 0 ? 0.0f : float(double(i) * double(step));
    // Locals fix the order of the two draws, since C++ leaves the evaluation order of call
    // arguments open. The pair is drawn for i = 0 too; skipping it there would shift each later
    // draw.
    double r1 = ZVRandom::randomFloatFromTo(-1.1, -0.9);
    double r2 = ZVRandom::randomFloatFromTo(-1.1, -0.9);
    Point end = place(theta, 0, -1);
    if (i == 0) moveToPoint(end);
    else curveToPointControlPoint1ControlPoint2(end, place(theta, A, r1), place(theta, B, r2));
  }
}

// ---- Fitted shapes -----------------------------------------------------------------

// The bump sizes come from ZVRandom's library-style generator, which srand seeds too,
// so a cloud looks the same on every machine.
void ZVBezierPath::appendBezierPathWithCloudInRectCount(const Rect& rect, int count) {
  ZVRandom::srand(100);
  // The cloud is built around the origin in its own units, with bump centres 30 from the middle of
  // a circle of radius 40. With a count of 0 or less the circle alone remains.
  Ref<ZVBezierPath> base = bezierPathWithOvalInRect({{-40, -40}, {80, 80}});
  for (int i = 0; i < count; ++i) {
    float q = float(ZVRandom::libraryRand());
    Ref<ZVAffineTransform> turn = ZVAffineTransform::transform();
    turn->rotateByDegrees(double(float(i) * (360.0f / float(count))));
    Point center = turn->transformPoint({30, 0});
    // The last term makes bumps larger when there are fewer of them. With count 10, q = 0 gives a
    // diameter of 30 and q = 2^30 gives 35.
    float d = q * 0x1p-31f * 10.0f + 20.0f + 100.0f / float(count);
    Ref<ZVBezierPath> bump = bezierPathWithOvalInRect({{-d / 2.0, -d / 2.0}, {double(d), double(d)}});
    Ref<ZVAffineTransform> move = ZVAffineTransform::transform();
    move->translateXByYBy(center.x, center.y);
    bump->transformUsingAffineTransform(move->transformStruct());
    base = base->unionWith(bump.get());
  }
  appendBezierPath(base.get());
  // The fit is called on this path after appending, not on the scratch outline, so it expects a
  // path that was empty before the call.
  fitPathToRect(rect);
}

void ZVBezierPath::appendBezierPathWithSpaceOvalInRect(const Rect& rect) {
  Ref<ZVBezierPath> scratch = bezierPath();
  scratch->moveToPoint({-38, -25});
  // One quarter of the outline is drawn four times, turned by 90 degrees each time. A quarter ends
  // at (25, -38), which is the starting point (-38, -25) turned by 90, so the pieces join and the
  // fourth returns to the start.
  for (double q : {0.0, 90.0, 180.0, 270.0}) {
    double c = std::cos(radians(q)), s = std::sin(radians(q));
    auto turned = [&](double x, double y) { return Point{x * c - y * s, x * s + y * c}; };
    scratch->curveToPointControlPoint1ControlPoint2(turned(-38, -38), turned(-35, -27), turned(-35, -35));
    scratch->lineToPoint(turned(-38, -38));
    scratch->lineToPoint(turned(-25, -25));
    scratch->curveToPointControlPoint1ControlPoint2(turned(-25, -38), turned(-27, -27), turned(-27, -35));
    scratch->curveToPointControlPoint1ControlPoint2(turned(25, -38), turned(-13, -50), turned(13, -50));
  }
  scratch->closePath();
  appendBezierPath(scratch.get());
  fitPathToRect(rect);
}

void ZVBezierPath::appendBezierPathWithHeartInRectInset(const Rect&, float) {
  ZVLogError("appendBezierPathWithHeartInRect:inset: unimplemented");
}

// ---- Class methods -----------------------------------------------------------------

#define VG_SHAPE_FACTORY(Name, Params, Args) \
  Ref<ZVBezierPath> ZVBezierPath::bezierPathWith##Name Params { \
    return build([&](ZVBezierPath& p) { p.appendBezierPathWith##Name Args; }); \
  }

// Each entry defines a class method that runs the append method of the same name on a new path.
// Parameters and arguments are in parentheses so that their commas stay within one macro argument.
// Capturing by reference works because build calls the lambda before it returns.
VG_SHAPE_FACTORY(InsetRoundedRectRadius, (const Rect& rect, float radius), (rect, radius))
VG_SHAPE_FACTORY(BeveledRectRadius, (const Rect& rect, float radius), (rect, radius))
VG_SHAPE_FACTORY(SkewedRectRadius, (const Rect& rect, float radius), (rect, radius))
VG_SHAPE_FACTORY(TwistedRectRadius, (const Rect& rect, float radius), (rect, radius))
VG_SHAPE_FACTORY(InsetSquareRectRadius, (const Rect& rect, float radius), (rect, radius))
VG_SHAPE_FACTORY(DiamondInRect, (const Rect& rect), (rect))
VG_SHAPE_FACTORY(TriangleInRect, (const Rect& rect), (rect))
VG_SHAPE_FACTORY(RightTriangleInRect, (const Rect& rect), (rect))
VG_SHAPE_FACTORY(ArrowInRectInset, (const Rect& rect, Point inset), (rect, inset))
VG_SHAPE_FACTORY(ArrowheadInRectInset, (const Rect& rect, float inset), (rect, inset))
VG_SHAPE_FACTORY(DoubleArrowInRectInset, (const Rect& rect, Point inset), (rect, inset))
VG_SHAPE_FACTORY(StarInRectOffsetCount, (const Rect& rect, float offset, int count), (rect, offset, count))
VG_SHAPE_FACTORY(CogInRectOffsetCount, (const Rect& rect, float offset, int count), (rect, offset, count))
VG_SHAPE_FACTORY(PolygonInRectCount, (const Rect& rect, int count), (rect, count))
VG_SHAPE_FACTORY(ArcInRect, (const Rect& rect), (rect))
VG_SHAPE_FACTORY(SemiOvalInRect, (const Rect& rect), (rect))
VG_SHAPE_FACTORY(BulgingRectBulge, (const Rect& rect, float bulge), (rect, bulge))
VG_SHAPE_FACTORY(TrapezoidInRectInset, (const Rect& rect, float inset), (rect, inset))
VG_SHAPE_FACTORY(CloudInRectCount, (const Rect& rect, int count), (rect, count))
VG_SHAPE_FACTORY(ExclaimInRectOffsetCount, (const Rect& rect, float offset, int count), (rect, offset, count))
VG_SHAPE_FACTORY(Exclaim2InRectOffsetCount, (const Rect& rect, float offset, int count), (rect, offset, count))
VG_SHAPE_FACTORY(RoughOvalInRectRoughness, (const Rect& rect, int roughness), (rect, roughness))
VG_SHAPE_FACTORY(SpaceOvalInRect, (const Rect& rect), (rect))
VG_SHAPE_FACTORY(HeartInRectInset, (const Rect& rect, float inset), (rect, inset))
VG_SHAPE_FACTORY(ScrollRectRadiusForClipping, (const Rect& rect, float radius, bool forClipping),
                 (rect, radius, forClipping))
VG_SHAPE_FACTORY(ScrollRectRadius, (const Rect& rect, float radius), (rect, radius))
VG_SHAPE_FACTORY(RoundedRectRadius, (const Rect& rect, float radius), (rect, radius))

#undef VG_SHAPE_FACTORY

}  // namespace vg
