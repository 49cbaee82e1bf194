/*
 * Computes with points, angles, lines, sizes and rects in free functions that hand back results,
 * mostly without state; the random points alone advance a shared sequence, that of the C library.
 * Edge tests read rects through the zvdetail helpers, which standardise negative sizes, while
 * fitting and aspect ratios use the stored fields. Rounding and scaling first ask ZVIsValidRect
 * and return early when it fails. Both device-pixel snaps share one template that scales, snaps
 * and scales back, and the tangent tests compare directions after ZVPolarAngle has brought them
 * into one turn.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

#include <bit>
#include <cmath>
#include <iterator>
#include <cstdlib>
#include <numbers>

#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVRectEdges.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

using namespace zvdetail;

namespace {
constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2 * std::numbers::pi;
constexpr double DegreesPerRadian = 180 / std::numbers::pi;
}  // namespace

// ---- Points and vectors

bool ZVPointIsValid(Point p) { return !(p.x == double(FLT_MAX) && p.y == double(FLT_MAX)); }

bool ZVEqualPoints(Point a, Point b, double tolerance) {
  // Each axis is tested alone and the tolerance is inclusive: (0, 0) and (3, 4) are equal at
  // tolerance 4 although they lie 5 apart. A NaN coordinate makes the points unequal.
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

Point ZVRoundPoint(Point p) { return {std::round(p.x), std::round(p.y)}; }


Point ZVSwapPoint(Point p) { return {p.y, p.x}; }
Point ZVOffsetPoint(Point p, double dx, double dy) { return {p.x + dx, p.y + dy}; }
Point ZVOffsetPointByPoint(Point p, Point offset) { return {p.x + offset.x, p.y + offset.y}; }
Point ZVDeltaBetweenPoints(Point a, Point b) { return {b.x - a.x, b.y - a.y}; }

Point ZVUnitScalePoint(Point v, double length) {
  double current = ZVPointLength(v);
  if (current == 0) return v;
  // One factor serves both axes, so the direction is kept: (3, 4) scaled to 10 has factor 2 and
  // gives (6, 8). A negative length reverses the vector.
  double factor = length / current;
  return {v.x * factor, v.y * factor};
}


// ---- Angles

double ZVAngleBetweenPoints(Point a, Point b) {
  // Without this exit atan2(0, 0) would give 0 and the formula below 270 degrees.
  if (a == b) return 0;
  // The quarter turn moves zero from +x to +y, and the added full turn keeps the fmod operand
  // positive. For a = (-1, 0) and b = (0, 0), atan2 gives π, the subtraction leaves π/2, and the
  // result is 90.
  return std::fmod(std::atan2(a.y - b.y, a.x - b.x) - Pi / 2 + TwoPi, TwoPi) * DegreesPerRadian;
}

double ZVAngleBetweenLines(Point p0, Point p1, Point p2) {
  // If p1 or p2 equals p0, its vector stays zero, the dot product is 0 and the result is 90
  // degrees.
  Point u1 = ZVNormalizePoint(ZVSubtractPoint(p1, p0));
  Point u2 = ZVNormalizePoint(ZVSubtractPoint(p2, p0));
  return std::fabs(std::acos(ZVDotMultiplyPoint(u1, u2))) * DegreesPerRadian;
}

double ZVNormalizeAngle(double radians) {
  // An infinite angle would turn into NaN in the fmod below, so it leaves here.
  if (!std::isfinite(radians)) return radians;
  // Far from the range, stepping by 2π would not move the value at all.
  if (std::fabs(radians) > 64 * TwoPi) radians = std::fmod(radians, TwoPi);
  while (radians < 0) radians += TwoPi;
  while (radians >= TwoPi) radians -= TwoPi;
  // The order of the two loops keeps 2π out of the result: -1e-20 plus a turn rounds to exactly
  // 2π, which the second loop takes back to 0.
  return radians;
}

double ZVPolarAngle(Point v) {
  double angle;
  // atan only covers the right half-plane, so vectors on the left are shifted by half a turn. For
  // (-1, -1), atan gives π/4, the shift makes it -3π/4, and normalising yields 5π/4.
  if (v.x > 0) angle = std::atan(v.y / v.x);
  else if (v.x < 0) angle = v.y >= 0 ? std::atan(v.y / v.x) + Pi : std::atan(v.y / v.x) - Pi;
  else if (v.y > 0) angle = Pi / 2;
  else if (v.y < 0) angle = -Pi / 2;
  else angle = 0;
  return ZVNormalizeAngle(angle);
}

bool ZVAngleRangeContainsAngle(double start, double end, double angle) {
  constexpr double tau = ZVTangentClosenessThreshold;
  // Angles are expected in one turn from 0 to 2π. An empty range, with start equal to end,
  // contains nothing.
  if (start <= end) return start < angle && angle < end && angle - start > tau && end - angle > tau;
  // A wrapping range is tested as two pieces, with the margin applied at start and end but not at
  // the seam. From 6 to 1, the angle 6.2 falls in the first piece and 0.5 in the second.
  return (start < angle && angle <= TwoPi && angle - start > tau) || (0 <= angle && angle < end && end - angle > tau);
}

bool ZVTangentsCross(Point a1, Point a2, Point b1, Point b2) {
  double pa1 = ZVPolarAngle(a1), pa2 = ZVPolarAngle(a2);
  double pb1 = ZVPolarAngle(b1), pb2 = ZVPolarAngle(b2);
  // Both complementary ranges must hold exactly one of b1 and b2. A direction that coincides with
  // a1 or a2 is in neither range, so tangents that merely touch do not count as crossing; one
  // range alone would not tell that apart.
  return ZVAngleRangeContainsAngle(pa1, pa2, pb1) != ZVAngleRangeContainsAngle(pa1, pa2, pb2) &&
         ZVAngleRangeContainsAngle(pa2, pa1, pb1) != ZVAngleRangeContainsAngle(pa2, pa1, pb2);
}

double ZVLerpAngle(double a, double b, double t) {
  // Adding one turn before fmod gives a value in [0, 2π) for inputs down to -2π.
  a = std::fmod(a + TwoPi, TwoPi);
  b = std::fmod(b + TwoPi, TwoPi);
  // More than half a turn apart means the short way passes through 0, so the larger angle is
  // lowered by a turn. Halfway between 350 and 10 degrees, 350 becomes -10 and the blend is 0
  // instead of 180.
  if (std::fabs(a - b) > Pi) {
    if (a > b) a -= TwoPi;
    else b -= TwoPi;
  }
  // The blend can be negative after the lowering above, hence the extra turn before fmod.
  return std::fmod(b * t + (1 - t) * a + TwoPi, TwoPi);
}

// ---- Lines and segments

Point ZVPointAlongLine(Point a, Point b, double t) { return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}; }



double ZVDistanceToSegment(Point p, Point a, Point b, bool squared) {
  Point target = a;
  if (a != b) {
    Point ab = ZVSubtractPoint(b, a);
    // u is the foot of the perpendicular as a fraction of ab; below 0 the nearest point stays a,
    // above 1 it becomes b. For a = (0, 0), b = (10, 0) and p = (13, 4), u is 1.3, so the distance
    // is taken to b and is 5, or 25 squared. Equal endpoints skip this division, which would be
    // 0/0.
    double u = ZVDotMultiplyPoint(ab, ZVSubtractPoint(p, a)) / ZVDotMultiplyPoint(ab, ab);
    if (u > 1) target = b;
    else if (u >= 0) target = {a.x + u * ab.x, a.y + u * ab.y};
  }
  Point delta = ZVSubtractPoint(p, target);
  double d2 = ZVDotMultiplyPoint(delta, delta);
  return squared ? d2 : std::sqrt(d2);
}

double ZVDistanceToSegment(bool squared, Point p, Point a, Point b) { return ZVDistanceToSegment(p, a, b, squared); }

Point ZVProjectionOnLine(Point p, Point a, Point b) {
  if (a == b) return a;
  Point ab = ZVSubtractPoint(b, a);
  // u is not clamped here, unlike in ZVDistanceToSegment, so the foot may lie beyond a or b.
  double u = ZVDotMultiplyPoint(ZVSubtractPoint(p, a), ab) / ZVDotMultiplyPoint(ab, ab);
  return {a.x + u * ab.x, a.y + u * ab.y};
}

Point ZVIntersectionBetweenLines(Point a, Point b, Point c, Point d) {
  // Cross product of the two directions. It is 0 for parallel lines, for coinciding ones, and when
  // either pair of points is a single point.
  double denominator = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
  if (denominator == 0) return ZVPointInvalid;
  // r is the crossing's position along ab. For (0, 0)-(4, 4) and (0, 4)-(4, 0) the denominator is
  // -32 and the numerator -16, so r is 0.5 and the crossing (2, 2).
  double r = ((c.x - a.x) * (d.y - c.y) - (d.x - c.x) * (c.y - a.y)) / denominator;
  return {a.x + r * (b.x - a.x), a.y + r * (b.y - a.y)};
}

bool ZVColinearPoints(Point a, Point b, Point c) {
  // Twice the triangle's area is the length of ac times the distance of b from that line, so the
  // test below asks whether b is within 0.001 of it. With a equal to c both sides are 0 and the
  // strict comparison says no.
  double twiceArea = std::fabs((a.y - b.y) * c.x + (b.y - c.y) * a.x + (c.y - a.y) * b.x);
  return twiceArea < 0.001 * ZVDistanceBetweenPoints(a, c);
}

Point ZVSnapPointToNearest45Line(Point origin, Point point) {
  double angle = ZVAngleBetweenPoints(origin, point);
  // Rounds to a multiple of 45 degrees: 50 becomes 45, and the halfway value 22.5 also goes up to
  // 45.
  double snapped = std::round(angle / 45) * 45;
  double distance = ZVDistanceBetweenPoints(origin, point);
  // Angle 0 from the call above means that the point lies towards -y of the origin, so the
  // reference point is placed there before it is turned by the snapped angle.
  return PointApplyAffineTransform({origin.x, origin.y - distance}, zvdetail::rotationAroundPoint(snapped, origin));
}

bool ZVLineBoundsMightOverlap(const Rect& a, const Rect& b) {
  // The shared x span runs from the larger minimum to the smaller maximum; a positive difference
  // is a gap. Spans 0 to 10 and 12 to 20 give 12 - 10 = 2 and no overlap.
  double largerMinX = std::max(minX(a), minX(b)), smallerMaxX = std::min(maxX(a), maxX(b));
  if (largerMinX - smallerMaxX > ZVBoundsClosenessThreshold) return false;
  double largerMinY = std::max(minY(a), minY(b)), smallerMaxY = std::min(maxY(a), maxY(b));
  return largerMinY <= smallerMaxY || largerMinY - smallerMaxY <= ZVBoundsClosenessThreshold;
}

// ---- Sizes

bool ZVEqualSizes(Size a, Size b, double tolerance) {
  return std::fabs(a.width - b.width) <= tolerance && std::fabs(a.height - b.height) <= tolerance;
}
Size ZVRoundSize(Size s) { return {std::round(s.width), std::round(s.height)}; }
Size ZVSwapSize(Size s) { return {s.height, s.width}; }

// ---- Rects

bool ZVIsValidRect(const Rect& r) {
  if (isInfiniteRect(r) || RectIsNull(r)) return false;
  if (std::isnan(r.origin.x) || std::isnan(r.origin.y) || std::isnan(r.size.width) || std::isnan(r.size.height))
    return false;
  // Zero and negative sizes fail here, so functions guarded by this check do not standardise a
  // flipped rect; they hand it back as it is.
  return r.size.width > 0 && r.size.width <= FLT_MAX && r.size.height > 0 && r.size.height <= FLT_MAX;
}

Rect ZVMakeRectFromCenterAndSize(Point center, Size size) {
  return {{center.x - size.width * 0.5, center.y - size.height * 0.5}, size};
}

Rect ZVMakeRectFromPoints(Point a, Point b) {
  // The points may come in either order: (5, 1) and (2, 7) give origin (2, 1) and size 3 by 6.
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};
}

Point ZVCenterOfRect(const Rect& r) { return {midX(r), midY(r)}; }
double ZVAreaOfRect(const Rect& r) { return r.size.width * r.size.height; }
double ZVCalcAspectRatio(const Rect& r) { return r.size.width / r.size.height; }

bool ZVEqualRects(const Rect& a, const Rect& b, double tolerance) {
  return ZVEqualPoints(a.origin, b.origin, tolerance) && ZVEqualSizes(a.size, b.size, tolerance);
}

Rect ZVSquareRect(const Rect& r) {
  if (!ZVIsValidRect(r)) return r;
  double side = std::max(r.size.width, r.size.height);
  // The square grows from the origin and is not recentred: 10 by 4 at (1, 2) becomes 10 by 10 at
  // (1, 2).
  return {r.origin, {side, side}};
}

Rect ZVSwapRect(const Rect& r) {
  if (!ZVIsValidRect(r)) return r;
  return {{r.origin.y, r.origin.x}, {r.size.height, r.size.width}};
}

Rect ZVScaleRectByRatio(double ratio, const Rect& r) { return ZVScaleRect(ratio, ratio, r); }

Rect ZVScaleRect(double xFactor, double yFactor, const Rect& r) {
  if (!ZVIsValidRect(r)) return r;
  // The origin is scaled too, so the rect moves relative to (0, 0). A negative factor produces a
  // negative size, which later validity checks reject.
  return {{r.origin.x * xFactor, r.origin.y * yFactor}, {r.size.width * xFactor, r.size.height * yFactor}};
}

Rect ZVScaleRect(const Rect& r, double xFactor, double yFactor) { return ZVScaleRect(xFactor, yFactor, r); }

Rect ZVRoundRect(const Rect& r) {
  if (!ZVIsValidRect(r)) return r;
  // Compensating the size for the origin's shift keeps the far edge near its place. With x 0.6 and
  // width 10.2, x becomes 1 and the width round(9.8) = 10, so the edge at 10.8 lands on 11.
  Point origin = ZVRoundPoint(r.origin);
  return {origin,
          {std::round(r.size.width + r.origin.x - origin.x), std::round(r.size.height + r.origin.y - origin.y)}};
}

namespace {

Rect integralRect(const Rect& r) {
  if (RectIsNull(r)) return r;
  // Rounds edges outwards so the result covers the input: x 0.6 with width 10.2 spans 0 to 11,
  // where ZVRoundRect gives 1 to 11.
  double x0 = std::floor(minX(r)), y0 = std::floor(minY(r));
  double x1 = std::ceil(maxX(r)), y1 = std::ceil(maxY(r));
  return {{x0, y0}, {x1 - x0, y1 - y0}};
}

// Scale by the factor, snap with `snap`, scale back; a step whose input is not valid is skipped.
template <class Snap>
Rect snapToDevicePixels(double factor, const Rect& r, Snap snap) {
  if (!ZVIsValidRect(r)) return r;
  // At factor 2, x 0.3 and width 5 become 0.6 and 10 device pixels; ZVRoundRect makes them 1 and
  // 10, which scale back to 0.5 and 5.
  Rect device{{r.origin.x * factor, r.origin.y * factor}, {r.size.width * factor, r.size.height * factor}};
  if (!ZVIsValidRect(device)) return device;
  Rect snapped = snap(device);
  if (!ZVIsValidRect(snapped)) return snapped;
  // A zero or negative factor does not reach this division, because it makes the device size
  // non-positive and the check above returns.
  double inverse = 1 / factor;
  return {{snapped.origin.x * inverse, snapped.origin.y * inverse},
          {snapped.size.width * inverse, snapped.size.height * inverse}};
}

}  // namespace

Rect ZVRoundRectWithDPIFactor(double factor, const Rect& r) { return snapToDevicePixels(factor, r, ZVRoundRect); }
Rect ZVRoundRectWithDPIFactor(const Rect& r, double factor) { return ZVRoundRectWithDPIFactor(factor, r); }
Rect ZVIntegralRectWithDPIFactor(double factor, const Rect& r) { return snapToDevicePixels(factor, r, integralRect); }
Rect ZVIntegralRectWithDPIFactor(const Rect& r, double factor) { return ZVIntegralRectWithDPIFactor(factor, r); }


Rect ZVUnionRect(const Rect& a, const Rect& b) { return RectUnion(a, b); }

Rect ZVFitRectInRect(const Rect& r, const Rect& container, bool fill) {
  // r must have a non-zero height, as nothing here guards the division.
  double ratio = r.size.width / r.size.height;
  double height = container.size.height;
  double width = height * ratio;
  // Starts from the container's full height and switches to its full width if that breaks the
  // mode. For 200 by 100 in a 100 by 100 container the width comes out at 200: fit reduces it to
  // 100 by 50, fill keeps 200 by 100.
  if (fill ? width < container.size.width : width > container.size.width) {
    width = container.size.width;
    height = width / ratio;
  }
  return ZVMakeRectFromCenterAndSize(ZVCenterOfRect(container), {width, height});
}

Rect ZVFitRectInRect(bool fill, const Rect& r, const Rect& container) { return ZVFitRectInRect(r, container, fill); }

Rect ZVMakeCenteredRectInRectWithAspectRatio(double aspectRatio, const Rect& r) {
  Rect result = r;
  // Finds the limiting side. For ratio 2 in a 100 by 30 rect the full width would need height 50,
  // so the height limits, the width becomes 60 and x moves by 20.
  if (r.size.height < r.size.width / aspectRatio) {
    result.size.width = aspectRatio * r.size.height;
    result.origin.x = r.origin.x + (r.size.width - result.size.width) * 0.5;
  } else {
    result.size.height = r.size.width / aspectRatio;
    result.origin.y = r.origin.y + (r.size.height - result.size.height) * 0.5;
  }
  return result;
}

Rect ZVMakeAspectRatioOfRect(const Rect& r, const Rect& s) {
  double target = s.size.width / s.size.height;
  double current = r.size.width / r.size.height;
  Rect result = r;
  // For positive sizes one side grows and neither shrinks: 100 by 50 against a square becomes 100
  // by 100. Equal ratios leave r as it is.
  if (current > target) {
    result.size.height = r.size.width / target;
    result.origin.y = (r.size.height - result.size.height) * 0.5;
  } else if (current < target) {
    result.size.width = target * r.size.height;
    result.origin.x = (r.size.width - result.size.width) * 0.5;
  }
  return result;
}

Rect ZVCenterInRect(const Rect& a, const Rect& b) { return ZVMakeRectFromCenterAndSize(ZVCenterOfRect(a), b.size); }

Rect ZVEnsureRectIsInsideRect(const Rect& r, const Rect& bounds) {
  Rect result = r;
  // At most one correction is made per axis. With bounds from 0 to 10, a rect from 8 to 12
  // overhangs by 2 and its origin moves to 6.
  if (minY(result) < minY(bounds)) result.origin.y = minY(bounds);
  else if (maxY(result) > maxY(bounds)) result.origin.y += maxY(bounds) - maxY(result);
  if (minX(result) < minX(bounds)) result.origin.x = minX(bounds);
  else if (maxX(result) > maxX(bounds)) result.origin.x += maxX(bounds) - maxX(result);
  return result;
}

Point ZVEnsurePointIsInsideRect(Point p, const Rect& r) {
  Point result = p;
  // Clamps each axis alone, and the maximum edges count as inside.
  if (result.x < minX(r)) result.x = minX(r);
  else if (result.x > maxX(r)) result.x = maxX(r);
  if (result.y < minY(r)) result.y = minY(r);
  else if (result.y > maxY(r)) result.y = maxY(r);
  return result;
}

void ZVRectCornersAsPoints(const Rect& r, Point* p1, Point* p2, Point* p3, Point* p4) {
  // The corners go row by row, not round the outline; tracing the outline takes p1, p2, p4, p3.
  if (p1) *p1 = {minX(r), minY(r)};
  if (p2) *p2 = {maxX(r), minY(r)};
  if (p3) *p3 = {minX(r), maxY(r)};
  if (p4) *p4 = {maxX(r), maxY(r)};
}

double ZVDistanceBetweenRects(const Rect& a, const Rect& b, bool vertical) {
  double minA = vertical ? minY(a) : minX(a), maxA = vertical ? maxY(a) : maxX(a);
  double minB = vertical ? minY(b) : minX(b), maxB = vertical ? maxY(b) : maxX(b);
  // Only the chosen axis counts. Spans 0 to 10 and 15 to 20 give 5 in either order; touching spans
  // fail both strict tests and reach the fallback.
  if (maxA < minB) return minB - maxA;
  if (maxB < minA) return minA - maxB;
  return FLT_MAX;
}

namespace {
double randomUnit() { return double(std::rand()) / 2147483647.0; }
}  // namespace

Point ZVRandomPointInRect(const Rect& r) {
  // x takes the first draw and y the second, so reseeding the generator identically repeats the
  // same points.
  double u1 = randomUnit();
  double u2 = randomUnit();
  return {r.origin.x + u1 * r.size.width, r.origin.y + u2 * r.size.height};
}

Point ZVRandomPointInRectWithScaleAndFactor(double scale, double offset, const Rect& r) {
  double u1 = randomUnit();
  double u2 = randomUnit();
  // Scale 1 with offset 0 matches ZVRandomPointInRect. With scale 2 and offset 0.5, draws of 0 and
  // 1 map to -0.5 and 1.5 widths, so points can fall outside r.
  return {r.origin.x + (scale * u1 - offset) * r.size.width, r.origin.y + (scale * u2 - offset) * r.size.height};
}

// ---- Numbers

bool ZVParameterRangeHasConverged(unsigned decimals, double a, double b) {
  static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
  // Truncation compares digits, not distance: at 2 decimals 0.129 and 0.121 agree as 12, while the
  // closer pair 0.1299 and 0.1301 gives 12 and 13 and does not.
  double factor = decimals < std::size(kPowers) ? kPowers[decimals] : std::pow(10.0, double(decimals));
  // Truncating in floating point equals truncating to a 64-bit integer wherever that
  // conversion is defined, and stays defined for huge and non-finite values.
  return std::trunc(a * factor) == std::trunc(b * factor);
}

uint64_t ZVClosestPowerOfTwoThatFits(uint64_t n) {
  // bit_ceil would return 1 for 0 and is undefined when the result does not fit in 64 bits, so
  // both cases leave first. Otherwise 5 gives 8, and 8 stays 8.
  if (n == 0 || n > (uint64_t(1) << 63)) return 0;
  return std::bit_ceil(n);
}

}  // namespace vg
