// Seeded random outlines drawn from a random stream of their own: the same shapes as
// the ZVBezierPath constructors that reseed the shared ZVRandom, without touching its
// state, so they may be built on any thread.
#pragma once
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

// The outline of `bezierPathWithExclaim2InRectOffsetCount`.
Ref<ZVBezierPath> exclaim2PathInRectOffsetCountWithOwnRandomStream(const Rect& rect, float offset, int count);

}  // namespace vg
