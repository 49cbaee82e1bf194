// Two-dimensional vector helpers of the curve fitting, after the Graphics Gems
// vector library: in-place operations take and return a pointer to the vector.
#pragma once
#include "Platform/Foundation/Geometry.h"

namespace vg {

double V2SquaredLength(const Point* v);
double V2Length(const Point* v);
// Divided by its length; a zero vector is left unchanged.
Point* V2Normalize(Point* v);
// Scaled to the new length; a zero vector is left unchanged.
Point* V2Scale(Point* v, double newLength);
// out = a + b.
Point* V2Add(const Point* a, const Point* b, Point* out);
double V2Dot(const Point* a, const Point* b);
double V2DistanceBetween2Points(const Point* a, const Point* b);

}  // namespace vg
