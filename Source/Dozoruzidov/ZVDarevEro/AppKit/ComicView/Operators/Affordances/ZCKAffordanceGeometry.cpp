/*
 * Turns handle numbers, pointer positions and angles into sizes, handles and cursor kinds, with no
 * state kept between calls. Handle numbers index small tables and switches, so the range test in
 * ZCKIsResizeHandle comes before a table is read. Swapping handles builds on ZCKPointForHandle and
 * ZCKOppositeHandle. Angles are in degrees and are wrapped by hand, because fmod keeps the sign of
 * its first argument.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordanceGeometry.h"

#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

namespace vg {

bool ZCKIsResizeHandle(int64_t handle) { return handle >= 1 && handle <= ZCKResizeHandleCount; }
bool ZCKIsCornerHandle(int64_t handle) { return handle >= 5 && handle <= 8; }
bool ZCKIsBottomHandle(int64_t handle) { return handle == 4 || handle == 7 || handle == 8; }
bool ZCKIsLeftHandle(int64_t handle) { return handle == 2 || handle == 5 || handle == 7; }

int64_t ZCKOppositeHandle(int64_t handle) {
  // Slot 0 is filler for "no handle". Corners pair diagonally: 5 with 8, 6 with 7.
  static constexpr int64_t opposite[] = {0, 4, 3, 2, 1, 8, 7, 6, 5};
  return ZCKIsResizeHandle(handle) ? opposite[handle] : 0;
}

Point ZCKPointForHandle(int64_t handle, const Rect& r, bool* known) {
  const double minX = r.origin.x, minY = r.origin.y;
  const double maxX = minX + r.size.width, maxY = minY + r.size.height;
  const double midX = minX + r.size.width / 2, midY = minY + r.size.height / 2;
  // Set before the switch because the cases return directly; just the default falls through to the
  // lines that take it back.
  if (known) *known = true;
  switch (handle) {
    case 1: return {midX, minY};
    case 2: return {minX, midY};
    case 3: return {maxX, midY};
    case 4: return {midX, maxY};
    case 5: return {minX, minY};
    case 6: return {maxX, minY};
    case 7: return {minX, maxY};
    case 8: return {maxX, maxY};
    default: break;
  }
  if (known) *known = false;
  return {0, 0};
}

Size ZCKResizeSizeByDelta(Size initial, Point d, int64_t handle) {
  if (!ZCKIsFiniteSize(initial)) initial = {1, 1};
  if (!ZCKIsFinitePoint(d)) d = {0, 0};
  // Handles on the top or left subtract the movement, since dragging them outwards is negative.
  // Handle 5 moved by (10, -5) turns 100 x 50 into 90 x 55.
  double w = initial.width, h = initial.height;
  switch (handle) {
    case 1: h -= d.y; break;
    case 2: w -= d.x; break;
    case 3: w += d.x; break;
    case 4: h += d.y; break;
    case 5: w -= d.x; h -= d.y; break;
    case 6: w += d.x; h -= d.y; break;
    case 7: w -= d.x; h += d.y; break;
    case 8: w += d.x; h += d.y; break;
    default: break;
  }
  return {w < 1 ? 1.0 : w, h < 1 ? 1.0 : h};
}

Size ZCKSizeWithAspectRatio(Size s, double ratio, int64_t handle) {
  // Written as !(ratio > 0) so that NaN is refused too.
  if (!(ratio > 0) || !std::isfinite(ratio)) return s;
  if (ZCKIsCornerHandle(handle)) {
    // For a corner at 100 x 80, ratio 0.5 gives 100 x 200 and ratio 2 gives 160 x 80, so the
    // derived side is the longer one.
    if (ratio < 1)
      s.height = s.width / ratio;
    else
      s.width = ratio * s.height;
  } else if (handle == 2 || handle == 3) {
    s.height = s.width / ratio;
  } else if (handle == 1 || handle == 4) {
    s.width = ratio * s.height;
  }
  // Dividing by a tiny ratio can overflow to infinity, which ends as 1 x 1. The minimum of 1 wins
  // over the ratio: width 2 at ratio 4 gives 2 x 1.
  if (!ZCKIsFiniteSize(s)) return {1, 1};
  return {s.width < 1 ? 1.0 : s.width, s.height < 1 ? 1.0 : s.height};
}

int64_t ZCKBestResizeHandleForPoint(Point p, int64_t active, const Rect& rect) {
  if (!ZCKIsResizeHandle(active) || !ZCKIsFinitePoint(p)) return active;
  const Point activePoint = ZCKPointForHandle(active, rect);
  int64_t best = active;
  double bestDistance = ZVDistanceBetweenPoints(p, activePoint);
  auto consider = [&](int64_t candidate) {
    const double d = ZVDistanceBetweenPoints(p, ZCKPointForHandle(candidate, rect));
    // Strictly nearer, so a tie keeps the active handle. That also lets the corner loop pass over
    // the active corner itself without effect.
    if (d < bestDistance) {
      best = candidate;
      bestDistance = d;
    }
  };
  if (ZCKIsCornerHandle(active))
    for (int64_t h = 5; h <= 8; ++h) consider(h);
  else
    consider(ZCKOppositeHandle(active));
  if (best == active) return active;
  const Point bestPoint = ZCKPointForHandle(best, rect);
  auto strictlyBetween = [](double v, double a, double b) { return (v > a && v < b) || (v > b && v < a); };
  // Being nearer isn't enough: the pointer must also have passed the other handle. On a frame from
  // x 0 to 100 with handle 3 active, x 20 is nearer to handle 2 but still between them, so 3
  // stays; x -5 switches to 2. Corners sharing the same x are compared by y instead.
  const bool between = activePoint.x != bestPoint.x ? strictlyBetween(p.x, activePoint.x, bestPoint.x)
                                                    : strictlyBetween(p.y, activePoint.y, bestPoint.y);
  return between ? active : best;
}

unsigned ZCKSnapDirectionMaskForHandle(int64_t handle, double angle) {
  const bool square = std::fmod(angle, 180.0) == 0;
  if (handle == 1 || handle == 4) return square ? 1 : 2;
  if (handle == 2 || handle == 3) return square ? 2 : 1;
  return 3;
}

double ZCKRotationHandleAngle(Point center, Point point, bool snap) {
  if (!ZCKIsFinitePoint(center) || !ZCKIsFinitePoint(point)) return 0;
  // Narrowing to float can round a value just under 360 up to 360, so the wrap comes after it.
  // Snapping truncates and can't reach 360 again: 359 becomes 345.
  float a = float(ZVAngleBetweenPoints(center, point));
  if (a >= 360) a -= 360;
  if (snap) a = std::trunc(a / 15.0f) * 15.0f;
  return a;
}

double ZCKHandleRotationAngle(Point center, Point point, double offset, bool snap) {
  if (!ZCKIsFinitePoint(center) || !ZCKIsFinitePoint(point) || !std::isfinite(offset)) return 0;
  const double a = ZVAngleBetweenPoints(center, point);
  // Adding 360 keeps the usual differences positive; a larger offset is caught by the next line.
  // Direction 10 less offset 45 gives 325, snapped to 330.
  float actual = std::fmod(float(a + 360 - offset), 360.0f);
  if (actual < 0) actual += 360;
  if (snap) actual = std::round(actual / 15.0f) * 15.0f;
  // Comes after the snap because rounding can reach a full turn: 355 becomes 360, then 0.
  if (actual >= 360) actual -= 360;
  return actual;
}

ZCKResizeCursorKind ZCKResizeCursorKindForHandle(int64_t handle, double angle) {
  // Each handle's direction from the centre, clockwise from the top. Handle 4 has 0 like handle 1,
  // so both get the same cursor at every angle. Handle 6 on an element turned by 90 gives 45 + 90
  // = 135, DiagonalDown.
  static constexpr double offsets[] = {0, 0, 270, 90, 0, 315, 45, 225, 135};
  if (!ZCKIsResizeHandle(handle)) return ZCKResizeCursorKind::Arrow;
  double o = std::fmod((std::isfinite(angle) ? angle : 0) + offsets[handle], 360.0);
  if (o < 0) o += 360;
  auto in = [o](double a, double b) { return o > a && o < b; };
  if (o <= 22.5 || o >= 337.5 || in(157.5, 202.5)) return ZCKResizeCursorKind::Vertical;
  if (in(22.5, 67.5) || in(202.5, 247.5)) return ZCKResizeCursorKind::DiagonalUp;
  if (in(67.5, 112.5) || in(247.5, 292.5)) return ZCKResizeCursorKind::Horizontal;
  if (in(112.5, 157.5) || in(292.5, 337.5)) return ZCKResizeCursorKind::DiagonalDown;
  return ZCKResizeCursorKind::None;
}

int ZCKRotateCursorQuarter(double a) {
  if (!std::isfinite(a)) return 0;
  // Brings negative and multiple turns into one turn first: -60 becomes 300 and answers 270.
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360;
  if (a < 45 || a > 315) return 0;
  if (a < 135) return 90;
  if (a <= 225) return 180;
  return 270;
}

bool ZCKIsFinitePoint(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool ZCKIsFiniteSize(Size s) { return std::isfinite(s.width) && std::isfinite(s.height); }

}  // namespace vg
