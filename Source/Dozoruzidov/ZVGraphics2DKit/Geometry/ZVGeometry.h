// Plane-geometry helpers: plain functions on points, vectors, angles, lines,
// sizes and rects. Pure, allocation-free and total: degenerate input gives the
// documented fallback of each function. Angles are radians unless a name or
// comment says degrees; rounding is half away from zero.
#pragma once
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "Platform/Foundation/Geometry.h"

namespace vg {

// The marker for a missing point: both coordinates the largest float.
inline constexpr Point ZVPointInvalid{FLT_MAX, FLT_MAX};
// Angles closer than this are the same angle.
inline constexpr double ZVTangentClosenessThreshold = 1e-12;
// Bounds closer than this touch.
inline constexpr double ZVBoundsClosenessThreshold = 1e-9;

// Points and vectors.
// NO only when both coordinates are FLT_MAX.
bool ZVPointIsValid(Point p);
bool ZVEqualPoints(Point a, Point b, double tolerance);
Point ZVRoundPoint(Point p);
Point ZVSwapPoint(Point p);
Point ZVOffsetPoint(Point p, double dx, double dy);
Point ZVOffsetPointByPoint(Point p, Point offset);
inline Point ZVAddPoint(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
// a - b.
inline Point ZVSubtractPoint(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
// b - a.
Point ZVDeltaBetweenPoints(Point a, Point b);
inline Point ZVScalePoint(Point p, double factor) { return {p.x * factor, p.y * factor}; }
inline double ZVDotMultiplyPoint(Point a, Point b) { return a.x * b.x + a.y * b.y; }
inline double ZVPointLength(Point v) { return std::sqrt(v.x * v.x + v.y * v.y); }
inline double ZVDistanceBetweenPoints(Point a, Point b) { return ZVPointLength(ZVSubtractPoint(b, a)); }
// Unit vector; a zero vector comes back unchanged.
inline Point ZVNormalizePoint(Point v) {
  double length = ZVPointLength(v);
  if (length == 0) return v;
  return {v.x / length, v.y / length};
}
// The vector scaled to `length`; a zero vector comes back unchanged.
Point ZVUnitScalePoint(Point v, double length);
// p + distance × the unit direction; a zero direction leaves p in place.
inline Point ZVOffsetPointUsingDirectionAndDistance(Point p, Point direction, double distance) {
  Point unit = ZVNormalizePoint(direction);
  return {p.x + distance * unit.x, p.y + distance * unit.y};
}

// Angles.
// Degrees in [0, 360): 0 when a lies from b towards +y, 90 towards -x; 0 for equal points.
double ZVAngleBetweenPoints(Point a, Point b);
// Degrees between the rays p0→p1 and p0→p2 (not clamped: may be NaN for parallel rays).
double ZVAngleBetweenLines(Point p0, Point p1, Point p2);
// Brought into [0, 2π); a non-finite angle comes back unchanged.
double ZVNormalizeAngle(double radians);
// The vector's direction in [0, 2π); 0 for the zero vector.
double ZVPolarAngle(Point v);
// Whether the open range start→end (wrapping through 0 when start > end) holds the
// angle by more than ZVTangentClosenessThreshold on both sides.
bool ZVAngleRangeContainsAngle(double start, double end, double angle);
// Whether the directions a1, a2 separate b1 from b2.
bool ZVTangentsCross(Point a1, Point a2, Point b1, Point b2);
// Interpolates the shorter way round.
double ZVLerpAngle(double a, double b, double t);

// Lines and segments.
Point ZVPointAlongLine(Point a, Point b, double t);
inline Point ZVLineMidpoint(Point a, Point b) {
  if (a == b) return a;
  return ZVOffsetPointUsingDirectionAndDistance(a, ZVSubtractPoint(b, a), ZVDistanceBetweenPoints(a, b) * 0.5);
}
// The unit normal (a.y - b.y, b.x - a.x) / |ab|; unscaled when a equals b.
inline Point ZVLineNormal(Point a, Point b) {
  Point n{a.y - b.y, b.x - a.x};
  double distance = ZVDistanceBetweenPoints(a, b);
  if (distance == 0) return n;
  return {n.x / distance, n.y / distance};
}
// Distance from p to the segment ab, or its square when `squared`.
double ZVDistanceToSegment(Point p, Point a, Point b, bool squared);
double ZVDistanceToSegment(bool squared, Point p, Point a, Point b);
// Foot of the perpendicular from p on the infinite line ab; a when a equals b.
Point ZVProjectionOnLine(Point p, Point a, Point b);
// Crossing of the infinite lines ab and cd; ZVPointInvalid when parallel.
Point ZVIntersectionBetweenLines(Point a, Point b, Point c, Point d);
bool ZVColinearPoints(Point a, Point b, Point c);
// The point at the same distance from the origin in the nearest 45-degree direction.
Point ZVSnapPointToNearest45Line(Point origin, Point point);
bool ZVLineBoundsMightOverlap(const Rect& a, const Rect& b);

// Sizes.
bool ZVEqualSizes(Size a, Size b, double tolerance);
Size ZVRoundSize(Size s);
Size ZVSwapSize(Size s);

// Rects. Min, max and mid coordinates read a rect of negative size standardised;
// "raw" means the stored fields. The operations that act on valid rects only
// return any other rect unchanged.
// Neither infinite nor null, no NaN, 0 < width ≤ FLT_MAX and 0 < height ≤ FLT_MAX.
bool ZVIsValidRect(const Rect& r);
Rect ZVMakeRectFromCenterAndSize(Point center, Size size);
Rect ZVMakeRectFromPoints(Point a, Point b);
Point ZVCenterOfRect(const Rect& r);
// Raw width × height.
double ZVAreaOfRect(const Rect& r);
// Raw width / height.
double ZVCalcAspectRatio(const Rect& r);
// Raw fields each within the tolerance.
bool ZVEqualRects(const Rect& a, const Rect& b, double tolerance);
Rect ZVSquareRect(const Rect& r);
Rect ZVSwapRect(const Rect& r);
Rect ZVScaleRectByRatio(double ratio, const Rect& r);
Rect ZVScaleRect(double xFactor, double yFactor, const Rect& r);
Rect ZVScaleRect(const Rect& r, double xFactor, double yFactor);
// Origin rounded; the size grows by what the origin lost, then is rounded.
Rect ZVRoundRect(const Rect& r);
// Snapped to whole device pixels at `factor` pixels per point.
Rect ZVRoundRectWithDPIFactor(double factor, const Rect& r);
Rect ZVRoundRectWithDPIFactor(const Rect& r, double factor);
Rect ZVIntegralRectWithDPIFactor(double factor, const Rect& r);
Rect ZVIntegralRectWithDPIFactor(const Rect& r, double factor);
// Lowers *minimum and raises *maximum to include p (a NaN coordinate changes nothing).
inline void ZVExpandBoundsByPoint(Point* minimum, Point* maximum, Point p) {
  if (minimum) {
    if (p.x < minimum->x) minimum->x = p.x;
    if (p.y < minimum->y) minimum->y = p.y;
  }
  if (maximum) {
    if (p.x > maximum->x) maximum->x = p.x;
    if (p.y > maximum->y) maximum->y = p.y;
  }
}
Rect ZVUnionRect(const Rect& a, const Rect& b);
// A rect of r's aspect ratio centred in the container: inside it (fit) or covering it (fill).
Rect ZVFitRectInRect(const Rect& r, const Rect& container, bool fill);
Rect ZVFitRectInRect(bool fill, const Rect& r, const Rect& container);
// The largest rect of the ratio (width / height) centred in the rect.
Rect ZVMakeCenteredRectInRectWithAspectRatio(double aspectRatio, const Rect& r);
// r grown to the aspect ratio of s's size; the grown axis's origin is replaced by the
// centring offset, not added to it.
Rect ZVMakeAspectRatioOfRect(const Rect& r, const Rect& s);
// A rect of b's size centred on a's centre.
Rect ZVCenterInRect(const Rect& a, const Rect& b);
// r moved (never resized) into the bounds, vertically first; a rect larger than the
// bounds ends aligned to their minimum side.
Rect ZVEnsureRectIsInsideRect(const Rect& r, const Rect& bounds);
Point ZVEnsurePointIsInsideRect(Point p, const Rect& r);
// (min x, min y), (max x, min y), (min x, max y), (max x, max y); any pointer may be none.
void ZVRectCornersAsPoints(const Rect& r, Point* p1, Point* p2, Point* p3, Point* p4);
// The gap between the rects along y (`vertical`) or x; FLT_MAX when they overlap or touch.
double ZVDistanceBetweenRects(const Rect& a, const Rect& b, bool vertical);
// Random points from the C library's `rand` (not locked; shares its sequence).
Point ZVRandomPointInRect(const Rect& r);
Point ZVRandomPointInRectWithScaleAndFactor(double scale, double offset, const Rect& r);

// Numbers.
// Whether a and b agree to `decimals` places, truncated toward zero.
bool ZVParameterRangeHasConverged(unsigned decimals, double a, double b);
// The smallest power of two ≥ n; 0 for 0 and for n above 2^63.
uint64_t ZVClosestPowerOfTwoThatFits(uint64_t n);

}  // namespace vg
