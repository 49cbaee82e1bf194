// End-point figures of open strokes and the dash patterns of stroke types.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

class ZVBezierPath;

// The figure of the end-point type in its unit frame: origin at the end of the stroke,
// positive x pointing back along the stroke, one unit per stroke width. Empty for type 0
// and for types outside the table.
Ref<ZVBezierPath> bezierPathForEndpointType(int32_t type);
// The figure rotated by the angle (degrees) about the origin, scaled, then moved to the point.
Ref<ZVBezierPath> bezierPathForEndpointTypeAtPointAngleScale(int32_t type, Point point, double angle, double scale);
// Sets the path's dash from the dash number (1 solid, 101 to 104 patterns); another
// number leaves the dash as it was and logs an error.
void updateForDashType(ZVBezierPath& path, int32_t dashType);

}  // namespace vg
