// Trimming tail spines where they cross bubble outlines, for stroked tails and
// stroked connecting tails.
#pragma once
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

// The unit normal (b.y − a.y, a.x − b.x) of the segment a → b; zero for a = b.
Point segmentNormal(Point a, Point b);

// The open part of the spine from its first crossing with the outline to 99 % of its
// last curve; none when they do not cross.
Ref<ZVBezierPath> spineBeyondOutline(const ZVBezierPath* spine, const ZVBezierPath* outline);
// The open part of the spine from its start to its first crossing with the outline;
// none when they do not cross.
Ref<ZVBezierPath> spineUpToOutline(const ZVBezierPath* spine, const ZVBezierPath* outline);

}  // namespace vg
