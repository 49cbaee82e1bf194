/*
 * Draws the bubble outlines around the origin. Most families turn the variety into a whole point
 * count, build a unit path for that count once, cache it with its bounds, and stretch a copy from
 * those bounds onto the requested rect. The irregular ones draw their radii and angles from a
 * stream seeded by a constant or by the count, so the number and order of draws are part of the
 * shape. Speech, rounded square and TV outlines follow the variety continuously and are built anew
 * on each call.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BubblePathGenerators.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Shapes/ZVRandom.h"

namespace vg {

namespace {

// p turned by the degrees about the origin.
Point rotated(float degrees, Point p) {
  double t = double(degrees) * M_PI / 180.0;
  double c = std::cos(t), s = std::sin(t);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// A draw rounded to single precision, as every family uses it.
float draw(ZVRandomStream& random, double from, double to) { return float(random.randomFloatFromTo(from, to)); }

// The clamp keeps the result between 0 and the factor, and halves round up: variety 0.25 with
// factor 10 gives 2.5, so 3. NaN gives 0.
int roundedCount(float variety, float factor) { return int(std::round(factor * clampedBubbleVariety(variety))); }

// A unit path and its bounds, computed before the path is shared.
struct UnitPath {
  Ref<ZVBezierPath> path;
  Rect bounds;
};

UnitPath makeUnitPath(Ref<ZVBezierPath> path) {
  // The bounds are read before the return statement moves the path away.
  Rect bounds = path->bounds();
  return {std::move(path), bounds};
}

// Unit paths by point count, built outside the lock; the first stored one wins.
class UnitPathCache {
 public:
  // The builder runs with no lock held, so two threads may build the same key at once. That costs
  // time but not consistency, because a builder's result depends only on its key.
  template <class Build>
  UnitPath pathForKey(int key, Build&& build) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      auto found = m_paths.find(key);
      if (found != m_paths.end()) return found->second;
    }
    UnitPath built = makeUnitPath(build(key));
    std::lock_guard<std::mutex> lock(m_mutex);
    // emplace leaves an existing entry alone, and first points at the stored one, so a thread that
    // lost the race drops its own path and returns the shared one. The result is copied out before
    // the lock is released.
    return m_paths.emplace(key, std::move(built)).first->second;
  }

 private:
  std::mutex m_mutex;
  std::unordered_map<int, UnitPath> m_paths;
};

Ref<ZVBezierPath> emptyClosedPath() {
  auto path = ZVBezierPath::bezierPath();
  path->closePath();
  return path;
}

// Builds a ring of n outward lobes. Each curve starts where the previous one ended, and its two
// control points lie further out than its end points. For n = 12 the step is 30 degrees, the
// radius 42 and the half-width a between 7.5 and 11.25; the step in degrees is thus used as a
// length too.
Ref<ZVBezierPath> buildThought(int n) {
  if (n <= 0) return emptyClosedPath();
  // The seed is the same for every count; adding, dropping or reordering a draw reshapes all lobes
  // after it.
  ZVRandomStream random(100);
  auto path = ZVBezierPath::bezierPath();
  float step = 360.0f / float(n);
  float radius = float(n + 30);
  float lo = step / 2, hi = 0.75f * step;
  float a1 = draw(random, lo, hi) / 2;
  Point start{radius, -a1};
  path->moveToPoint(start);
  // A single lobe has to end on its own start; otherwise the loop's last lobe does so.
  path->curveToPointControlPoint1ControlPoint2(n == 1 ? start : Point{radius, a1}, {radius + a1, -a1 / 2},
                                              {radius + a1, a1 / 2});
  for (int i = 2; i <= n; ++i) {
    float a = draw(random, lo, hi) / 2;
    float theta = float(i - 1) * step;
    // The last lobe ends exactly on the start instead of its rotated point, so closing adds no
    // extra edge.
    Point end = i == n ? start : rotated(theta, {radius, a});
    path->curveToPointControlPoint1ControlPoint2(end, rotated(theta, {radius + a, -a / 2}),
                                                rotated(theta, {radius + a, a / 2}));
  }
  path->closePath();
  return path;
}

// Builds a straight-edged star whose even points lie at radius 35 to 40 and odd ones at 45 to 55.
// The count must be even, as exclaimKey makes it, so that the last point is an outer one beside
// the inner first point.
Ref<ZVBezierPath> buildExclaim(int n) {
  if (n <= 0) return emptyClosedPath();
  ZVRandomStream random(n == 22 ? 150 : 10 * n);
  auto path = ZVBezierPath::bezierPath();
  float step = 360.0f / float(n);
  for (int i = 0; i < n; ++i) {
    float r = i % 2 == 0 ? draw(random, 35, 40) : draw(random, 45, 55);
    Point p = rotated(float(i) * step, {r, 0});
    if (i == 0) path->moveToPoint(p);
    else path->lineToPoint(p);
  }
  path->closePath();
  return path;
}

// Builds spikes with curved sides. Even steps are the tips, at radius 50 to 65; odd steps, at 40
// to 45, are never on the path but serve as both control points of the next curve and pull it
// inwards. The count must be odd, as exclaim2Key makes it: with n = 21 the last step is 20, an
// even one, which closes on the first tip using the inner point of step 19.
Ref<ZVBezierPath> buildExclaim2(int n) {
  if (n <= 0) return emptyClosedPath();
  ZVRandomStream random(n == 21 ? 150 : 10 * n);
  auto path = ZVBezierPath::bezierPath();
  float step = 360.0f / float(n);
  Point p0{draw(random, 50, 65), 0};
  path->moveToPoint(p0);
  Point inner;
  for (int i = 1; i < n; ++i) {
    float r = i % 2 ? draw(random, 40, 45) : draw(random, 50, 65);
    Point p = rotated(float(i) * step, {r, 0});
    if (i == n - 1) path->curveToPointControlPoint1ControlPoint2(p0, inner, inner);
    else if (i % 2) inner = p;
    else path->curveToPointControlPoint1ControlPoint2(p, inner, inner);
  }
  path->closePath();
  return path;
}

// Builds a wobbly circle of n curves around radius 50, with the end points moved by up to 2 and
// the control points by up to 3. Both control points of a curve share one angle, 2 to 6 degrees
// past the curve's start.
Ref<ZVBezierPath> buildRough(int n) {
  auto path = ZVBezierPath::bezierPath();
  path->moveToPoint({50, 0});
  if (n <= 0) {
    path->closePath();
    return path;
  }
  ZVRandomStream random(n == 31 ? 301 : 10 * n);
  float step = 360.0f / float(n);
  float prevC2 = 0, prevEnd = 0;
  for (int i = 0; i < n; ++i) {
    float d1 = draw(random, -3, 3), d2 = draw(random, -3, 3), d3 = draw(random, -2, 2);
    // The last curve must end at (50, 0), where the path began, so its end offset is zeroed. The
    // values are still drawn, which keeps the stream in step for the angle below.
    if (i == n - 1) d2 = d3 = 0;
    // When the controls on both sides of a node lie nearer the centre than the node, the second is
    // replaced by the difference. A node offset of 1 with controls at -2 and -1 turns the -1 into
    // 2.
    if (d1 < prevEnd && prevC2 < prevEnd) d1 = prevEnd - d1;
    float theta = float(i) * step + draw(random, 2, 6);
    path->curveToPointControlPoint1ControlPoint2(rotated(float(i) * step + step, {50 + d3, 0}),
                                                rotated(theta, {50 + d1, 0}), rotated(theta, {50 + d2, 0}));
    prevC2 = d2;
    prevEnd = d3;
  }
  path->closePath();
  return path;
}

// Builds a rougher circle whose nodes stay exactly on radius 50 while the control points swing by
// up to 10 either way, the first 2 to 6 degrees and the second 6 to 10 degrees past the curve's
// start.
Ref<ZVBezierPath> buildRough2(int n) {
  auto path = ZVBezierPath::bezierPath();
  path->moveToPoint({50, 0});
  if (n <= 0) {
    path->closePath();
    return path;
  }
  ZVRandomStream random(n == 30 ? 301 : 10 * n);
  float step = 360.0f / float(n);
  float prev = 0;
  for (int i = 0; i < n; ++i) {
    float o1 = draw(random, -10, 10), o2 = draw(random, -10, 10);
    // Two inward controls around one node would make a dent there, so the second is mirrored
    // outwards: -4 followed by -3 becomes -4 and 3. The first curve has no predecessor and keeps
    // its draw.
    if (o1 < 0 && prev < 0) o1 = -o1;
    // The two points are computed in separate statements because C++ does not fix the order in
    // which call arguments are evaluated, and the draws must come in this order.
    Point c1 = rotated(float(i) * step + draw(random, 2, 6), {50 + o1, 0});
    Point c2 = rotated(float(i) * step + draw(random, 6, 10), {50 + o2, 0});
    path->curveToPointControlPoint1ControlPoint2(rotated(float(i) * step + step, {50, 0}), c1, c2);
    prev = o2;
  }
  path->closePath();
  return path;
}

// Builds a regular zigzag between radii 45 and 55 without random draws. An even count, as buzzKey
// gives, makes the last point an outer one next to the inner first point.
Ref<ZVBezierPath> buildBuzz(int n) {
  if (n <= 0) return emptyClosedPath();
  auto path = ZVBezierPath::bezierPath();
  float step = 360.0f / float(n);
  for (int i = 0; i < n; ++i) {
    Point p = rotated(float(i) * step, {i % 2 ? 55.0 : 45.0, 0});
    if (i == 0) path->moveToPoint(p);
    else path->lineToPoint(p);
  }
  path->closePath();
  return path;
}

// Draws one corner and one bulging side, then repeats them at quarter turns. Each pass ends at
// (25, -38) turned by q, which is the start (-38, -25) turned by q + 90, so the passes join and
// the fourth returns to the start. The count is ignored and exists only to fit the cache's builder
// call.
Ref<ZVBezierPath> buildSpace(int) {
  auto path = ZVBezierPath::bezierPath();
  path->moveToPoint({-38, -25});
  for (int k = 0; k < 4; ++k) {
    float q = 90.0f * float(k);
    path->curveToPointControlPoint1ControlPoint2(rotated(q, {-38, -38}), rotated(q, {-35, -27}),
                                                rotated(q, {-35, -35}));
    path->lineToPoint(rotated(q, {-25, -25}));
    path->curveToPointControlPoint1ControlPoint2(rotated(q, {-25, -38}), rotated(q, {-27, -27}),
                                                rotated(q, {-27, -35}));
    path->curveToPointControlPoint1ControlPoint2(rotated(q, {25, -38}), rotated(q, {-13, -50}),
                                                rotated(q, {13, -50}));
  }
  path->closePath();
  return path;
}

Ref<ZVBezierPath> buildSquare(int) { return ZVBezierPath::bezierPathWithRect({{-50, -50}, {100, 100}}); }

// Each counting family needs its own cache because the counts overlap: 21 is a valid key for both
// exclaim2 and rough. Function-local statics are initialised once, on first use, even with several
// threads.
UnitPathCache& thoughtCache() { static UnitPathCache cache; return cache; }
UnitPathCache& exclaimCache() { static UnitPathCache cache; return cache; }
UnitPathCache& exclaim2Cache() { static UnitPathCache cache; return cache; }
UnitPathCache& roughCache() { static UnitPathCache cache; return cache; }
UnitPathCache& rough2Cache() { static UnitPathCache cache; return cache; }
UnitPathCache& buzzCache() { static UnitPathCache cache; return cache; }
UnitPathCache& onceBuiltCache() { static UnitPathCache cache; return cache; }

// These two shapes share one cache, so their keys must differ.
enum OnceBuiltKey { kSpaceKey = 0, kSquareKey = 1 };

// Truncates instead of rounding: variety 0.5 gives 12.5, so 12 lobes. The range is 5 to 20.
int thoughtKey(float v) { return int(15.0f * clampedBubbleVariety(v) + 5.0f); }
// The doubled count keeps the parity of the added constant: here even, 22 to 42, and odd, 21 to
// 41, for exclaim2. The builders rely on this, so change a constant only by an even amount.
int exclaimKey(float v) { return 2 * roundedCount(v, 10) + 22; }
int exclaim2Key(float v) { return 2 * roundedCount(v, 10) + 21; }
int roughKey(float v) { return 2 * roundedCount(v, 10) + 21; }
int rough2Key(float v) { return 2 * roundedCount(v, 10) + 20; }
int buzzKey(float v) { return 2 * roundedCount(v, 30) + 10; }

UnitPath thoughtUnit(float v) { return thoughtCache().pathForKey(thoughtKey(v), buildThought); }
UnitPath exclaimUnit(float v) { return exclaimCache().pathForKey(exclaimKey(v), buildExclaim); }
UnitPath exclaim2Unit(float v) { return exclaim2Cache().pathForKey(exclaim2Key(v), buildExclaim2); }
UnitPath roughUnit(float v) { return roughCache().pathForKey(roughKey(v), buildRough); }
UnitPath rough2Unit(float v) { return rough2Cache().pathForKey(rough2Key(v), buildRough2); }
UnitPath buzzUnit(float v) { return buzzCache().pathForKey(buzzKey(v), buildBuzz); }
UnitPath spaceUnit(float) { return onceBuiltCache().pathForKey(kSpaceKey, buildSpace); }

// Draws four sides by quarter turns, each from one corner to the next with its control points at
// distance 50. Variety moves the corners from 35 out to 47 and spreads the controls from 10 to 30.
// The curves stay inside 50, so the sized version relies on the measured bounds, not on a 100 by
// 100 frame.
Ref<ZVBezierPath> buildTV(float v) {
  v = clampedBubbleVariety(v);
  float c = 12.0f * v + 35.0f, b = 20.0f * v + 10.0f;
  auto path = ZVBezierPath::bezierPath();
  path->moveToPoint({-c, -c});
  for (int k = 0; k < 4; ++k) {
    float q = 90.0f * float(k);
    path->curveToPointControlPoint1ControlPoint2(rotated(q, {c, -c}), rotated(q, {-b, -50}), rotated(q, {b, -50}));
  }
  path->closePath();
  return path;
}

Rect centredRect(Size size) { return {{-size.width / 2, -size.height / 2}, size}; }

// A copy of the unit path stretched onto the rect of the size centred on the origin.
Ref<ZVBezierPath> sized(const UnitPath& unit, Size size) {
  return ZVAffineTransform::transformFromRectToRect(unit.bounds, centredRect(size))->transformBezierPath(unit.path.get());
}

}  // namespace

float clampedBubbleVariety(float variety) {
  // NaN passes through std::clamp unchanged, and converting it to an integer count would be
  // undefined.
  if (std::isnan(variety)) return 0;
  return std::clamp(variety, 0.0f, 1.0f);
}

// Draws four curves through the middles of the rect's sides. Variety slides the horizontal control
// distance from 0.56 of the half-width to all of it, while the vertical one stays at 0.56: at
// width 100, variety 0.5 gives 28 + 22 * 0.5 = 39. Variety is not clamped here, so values above 1
// push the controls past the rect.
Ref<ZVBezierPath> speechBubblePathOfSizeWithVariety(Size size, float variety) {
  // Must precede the zero test, since NaN equals nothing and would reach the curve arithmetic.
  if (std::isnan(variety)) variety = 0;
  Rect rect = centredRect(size);
  if (variety == 0) return ZVBezierPath::bezierPathWithOvalInRect(rect);
  float minX = float(-size.width / 2), maxX = -minX, minY = float(-size.height / 2), maxY = -minY;
  float a = maxX, h = 0.56f * a;
  float x = h + (a - h) * variety;
  float y = 0.56f * maxY;
  auto path = ZVBezierPath::bezierPath();
  path->moveToPoint({0, minY});
  path->curveToPointControlPoint1ControlPoint2({maxX, 0}, {x, minY}, {maxX, -y});
  path->curveToPointControlPoint1ControlPoint2({0, maxY}, {maxX, y}, {x, maxY});
  path->curveToPointControlPoint1ControlPoint2({minX, 0}, {-x, maxY}, {minX, y});
  path->curveToPointControlPoint1ControlPoint2({0, minY}, {minX, -y}, {-x, minY});
  path->closePath();
  return path;
}

Ref<ZVBezierPath> thoughtBubblePathOfSizeWithVariety(Size size, float v) { return sized(thoughtUnit(v), size); }
Ref<ZVBezierPath> exclaimBubblePathOfSizeWithVariety(Size size, float v) { return sized(exclaimUnit(v), size); }
Ref<ZVBezierPath> exclaim2BubblePathOfSizeWithVariety(Size size, float v) { return sized(exclaim2Unit(v), size); }
Ref<ZVBezierPath> roughBubblePathOfSizeWithVariety(Size size, float v) { return sized(roughUnit(v), size); }
Ref<ZVBezierPath> rough2BubblePathOfSizeWithVariety(Size size, float v) { return sized(rough2Unit(v), size); }
Ref<ZVBezierPath> buzzBubblePathOfSizeWithVariety(Size size, float v) { return sized(buzzUnit(v), size); }
Ref<ZVBezierPath> spaceBubblePathOfSizeWithVariety(Size size, float v) { return sized(spaceUnit(v), size); }
Ref<ZVBezierPath> tvBubblePathOfSizeWithVariety(Size size, float v) { return sized(makeUnitPath(buildTV(v)), size); }

Ref<ZVBezierPath> roundedSquareBubblePathOfSizeWithVariety(Size size, float variety) {
  // The radius comes from the width alone: width 100 and variety 0.2 give 10, whatever the height.
  float radius = clampedBubbleVariety(variety) * float(size.width) / 2;
  return ZVBezierPath::bezierPathWithRoundedRectRadius(centredRect(size), radius);
}

Ref<ZVBezierPath> squareBubblePathOfSizeWithVariety(Size size, float) {
  return ZVBezierPath::bezierPathWithRect(centredRect(size));
}

Ref<ZVBezierPath> speechBubblePathWithVariety(float v) { return speechBubblePathOfSizeWithVariety({100, 100}, v); }
Ref<ZVBezierPath> thoughtBubblePathWithVariety(float v) { return thoughtUnit(v).path; }
Ref<ZVBezierPath> exclaimBubblePathWithVariety(float v) { return exclaimUnit(v).path; }
Ref<ZVBezierPath> exclaim2BubblePathWithVariety(float v) { return exclaim2Unit(v).path; }
Ref<ZVBezierPath> roughBubblePathWithVariety(float v) { return roughUnit(v).path; }
Ref<ZVBezierPath> rough2BubblePathWithVariety(float v) { return rough2Unit(v).path; }
Ref<ZVBezierPath> buzzBubblePathWithVariety(float v) { return buzzUnit(v).path; }
Ref<ZVBezierPath> spaceBubblePathWithVariety(float v) { return spaceUnit(v).path; }
Ref<ZVBezierPath> tvBubblePathWithVariety(float v) { return buildTV(v); }
Ref<ZVBezierPath> roundedSquareBubblePathWithVariety(float v) {
  return roundedSquareBubblePathOfSizeWithVariety({100, 100}, v);
}
// Only the unit square is cached; the sized version builds its rect directly.
Ref<ZVBezierPath> squareBubblePathWithVariety(float) {
  return onceBuiltCache().pathForKey(kSquareKey, buildSquare).path;
}

}  // namespace vg
