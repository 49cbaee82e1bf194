/*
 * Does vector arithmetic on points passed by pointer, none of which may be null. Normalising and
 * scaling overwrite their argument and return it, so calls can be nested.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVVector2.h"

#include <cmath>

namespace vg {

double V2SquaredLength(const Point* v) { return v->x * v->x + v->y * v->y; }

double V2Length(const Point* v) { return std::sqrt(V2SquaredLength(v)); }

Point* V2Normalize(Point* v) {
  const double length = V2Length(v);
  if (length != 0) {
    v->x /= length;
    v->y /= length;
  }
  return v;
}

Point* V2Scale(Point* v, double newLength) {
  // Measured once, before x changes: (3, 4) scaled to 10 becomes (6, 8).
  const double length = V2Length(v);
  if (length != 0) {
    v->x *= newLength / length;
    v->y *= newLength / length;
  }
  return v;
}

Point* V2Add(const Point* a, const Point* b, Point* out) {
  // out may be a or b, since each coordinate is read before it is overwritten.
  out->x = a->x + b->x;
  out->y = a->y + b->y;
  return out;
}

double V2Dot(const Point* a, const Point* b) { return a->x * b->x + a->y * b->y; }

double V2DistanceBetween2Points(const Point* a, const Point* b) {
  const double dx = a->x - b->x, dy = a->y - b->y;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace vg
