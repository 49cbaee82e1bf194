/*
 * Takes the smallest and largest coordinates over the points each element reports, and uses two
 * such boxes as a cheap test that spares closer work on outlines far apart.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVPathPointsBox.h"

#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

std::optional<Rect> ZVPathPointsBox(const ZVBezierPath* path) {
  if (!path) return std::nullopt;
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (int64_t i = 0; i < path->elementCount(); ++i) {
    Point p[3];
    const uint64_t kind = path->elementAtIndexAssociatedPoints(i, p);
    const int count = kind == ZVCurveToBezierPathElement ? 3 : kind == ZVClosePathBezierPathElement ? 0 : 1;
    for (int k = 0; k < count; ++k)
      minX = std::min(minX, p[k].x), minY = std::min(minY, p[k].y), maxX = std::max(maxX, p[k].x),
      maxY = std::max(maxY, p[k].y);
  }
  // With no point read, minX is still +infinity and maxX -infinity, so this fails; one point
  // passes and gives a box of zero size.
  if (!(minX <= maxX)) return std::nullopt;
  return Rect{{minX, minY}, {maxX - minX, maxY - minY}};
}

bool ZVPathsLieApart(const ZVBezierPath* a, const ZVBezierPath* b) {
  const std::optional<Rect> boxA = ZVPathPointsBox(a), boxB = ZVPathPointsBox(b);
  return boxA && boxB && !ZVLineBoundsMightOverlap(*boxA, *boxB);
}

}  // namespace vg
