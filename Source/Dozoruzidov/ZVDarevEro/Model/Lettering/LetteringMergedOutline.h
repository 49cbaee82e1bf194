// One outline of many glyph outlines: united pairwise in a balanced tree, so that
// each union works on outlines of similar size, holes kept.
#pragma once
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

// An empty path for no outlines; outlines of no extent are left out.
Ref<ZVBezierPath> letteringMergedOutline(const std::vector<Ref<ZVBezierPath>>& outlines);

}  // namespace vg
