// Glyph outlines by face, glyph and size, shared by every lettering: a string that
// is laid out again (a font or text change) finds its outlines made already.
#pragma once
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

class Font;

// A new path: a move to `origin`, then the glyph's outline there as the font defines
// it (y upwards). Only a move for a glyph without contours.
Ref<ZVBezierPath> glyphOutlineAtPoint(uint16_t glyph, const Font& font, Point origin);
// Outlines held and the number of times one was made, for tests and benchmarks.
uint64_t glyphOutlineCacheCount();
uint64_t glyphOutlinesMade();
void clearGlyphOutlineCache();

}  // namespace vg
