// The box of every point of a path, control points included: the path lies within it.
#pragma once
#include <optional>

#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

namespace vg {

class ZVBezierPath;

// None for a path without points.
std::optional<Rect> ZVPathPointsBox(const ZVBezierPath* path);

// Whether two paths' point boxes are apart, so that the outlines cannot meet.
bool ZVPathsLieApart(const ZVBezierPath* a, const ZVBezierPath* b);

}  // namespace vg
