// The window system's transform given the constructors, rect mapping and dump of
// ZVAffineTransform, for the code that works with the platform transform directly.
#pragma once
#include "Platform/Graphics/AffineTransform.h"

namespace vg {

// Identity, then translation by -p, the scale or rotation, translation by p.
AffineTransform transformToScaleXByYByAroundPoint(float sx, float sy, Point p);
AffineTransform transformToRotateByDegreesAroundPoint(float degrees, Point p);
// Maps r onto s origin to origin, raw sizes scaled.
AffineTransform transformFromRectToRect(const Rect& r, const Rect& s);
// The box of the images of the rect's edge midpoints (taken from the raw fields),
// in single precision.
Rect transformRect(const AffineTransform& t, const Rect& r);
// Writes the matrix to the log at DEBUG in four lines.
void dump(const AffineTransform& t);

}  // namespace vg
