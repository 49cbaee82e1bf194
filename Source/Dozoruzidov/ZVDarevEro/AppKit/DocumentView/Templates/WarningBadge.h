// The badge of a damaged template or layout in the choosers: a yellow triangle with a
// dark exclamation mark, drawn in a flipped view's coordinates (apex at the top).
#pragma once
#include "Platform/Foundation/Geometry.h"

namespace vg {

class GraphicsContext;

// The triangle fills the square of side `side` whose top-left corner is `origin`; the
// mark's bar and dot keep their proportions and are 4 points wide.
void drawWarningBadge(GraphicsContext& g, Point origin, double side);

}  // namespace vg
