/*
 * Builds a Path from the legacy point slots and returns that path's bezier form.
 */
#include "Dozoruzidov/ZVDarevEro/Model/ZVBezierPathLegacyPoints.h"

#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

Ref<ZVBezierPath> pathFromLegacyPointArrayCount(const Point points[8], unsigned count) {
  return Path::pathFromLegacyPointArrayCount(points, count)->bezierPath();
}

}  // namespace vg
