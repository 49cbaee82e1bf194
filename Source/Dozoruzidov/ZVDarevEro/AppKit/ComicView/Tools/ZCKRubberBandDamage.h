// What a rubber band step must repaint: the strips along the old and the new border and
// what one band covers and the other does not. The shared inside keeps its tint.
#pragma once
#include <vector>

#include "Platform/Foundation/Geometry.h"

namespace vg {

// Rects covering every point whose look changes when the band goes from `before` to
// `after` (either may be the null rect: no band); `edge` is how far the border's stroke
// reaches to either side of the band's edge.
std::vector<Rect> rubberBandDamage(const Rect& before, const Rect& after, double edge);

}  // namespace vg
