// Plain functions on quadratic (p0, control p1, p2) and cubic (p0, controls p1, p2,
// end p3) Bezier curves: points, tangents, lengths, flatness and flattening.
#pragma once
#include <cstdint>

#include "Platform/Foundation/Geometry.h"

namespace vg {

// Quadratic curves.
Point ZVPointOnQuadraticBezier(Point p0, Point p1, Point p2, double t);
// The derivative at t, not normalised.
Point ZVTangentToQuadraticBezier(Point p0, Point p1, Point p2, double t);
// (tangent.y, -tangent.x), not normalised.
Point ZVNormalToQuadraticBezier(Point p0, Point p1, Point p2, double t);
// The closed-form arc length; the control-polygon length where that form fails.
double ZVLengthOfQuadraticBezier(Point p0, Point p1, Point p2);
// The point at an arc length, sampled; p0 at or before the start, p2 at or past the end.
Point ZVPointOnQuadraticBezierAtDistance(Point p0, Point p1, Point p2, double distance);
// The control point that puts the curve through m at t (t must not be 0 or 1).
Point ZVP1ForQuadraticBezierWithPoints(Point p0, Point m, Point p2, double t);

// Cubic curves.
// The curve point by de Casteljau's construction.
Point ZVPointOnCubicBezierCurve(Point p0, Point p1, Point p2, Point p3, double t);
// The length of the polyline through the curve at t = 0, 1/n, ..., 1 (0 for n = 0).
double ZVLengthOfCubicBezierCurve(unsigned steps, Point p0, Point p1, Point p2, Point p3);
bool ZVCubicBezierIsFlat(Point p0, Point p1, Point p2, Point p3, double tolerance);
// The number of points of the flattened polyline (p0 first, then each piece's end),
// written to `out` when it is given; call with none first to learn how many to provide.
uint64_t ZVFlattenCubicBezierCurve(Point* out, Point p0, Point p1, Point p2, Point p3, double tolerance);
uint64_t ZVFlattenQuadraticBezierCurve(Point* out, Point p0, Point p1, Point p2, double tolerance);

}  // namespace vg
