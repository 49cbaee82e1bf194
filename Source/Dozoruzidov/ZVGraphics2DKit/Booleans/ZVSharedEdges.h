// Dissolving the edges that two contours of a union share: where two closed outlines
// run along the same stretch in opposite directions, that stretch lies inside the
// union (a seam between neighbours), so both copies go and the rest is relinked into
// closed outlines.
#pragma once
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

// The path without the stretches its subpaths share in opposite directions; the path
// itself when there are none or when what is left does not close up.
Ref<ZVBezierPath> pathDissolvingSharedEdges(const Ref<ZVBezierPath>& path);

}  // namespace vg
