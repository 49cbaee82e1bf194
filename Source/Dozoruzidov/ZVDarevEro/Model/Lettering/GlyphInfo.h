// Where the text system put one glyph of a lettering's string, and its outline.
#pragma once
#include <cstdint>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Foundation/Geometry.h"

namespace vg {

struct GlyphInfo {
  uint16_t glyph = 0;
  int64_t glyphIndex = 0;
  int64_t charIndex = 0;
  int64_t lineIndex = 0;
  Range lineGlyphRange;
  // Position among the stored glyphs of its line.
  uint64_t glyphLineIndex = 0;
  // The used rectangle of the glyph's line, in text-container coordinates.
  Rect usedRect;
  double actualXOffset = 0;
  double actualYOffset = 0;
  // actualXOffset over the right edge of all outlines.
  double relativeXOffset = 0;
  Ref<ZVBezierPath> glyphPath;
};

}  // namespace vg
