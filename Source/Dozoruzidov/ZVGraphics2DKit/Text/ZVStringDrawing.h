// Text laid out on one unconstrained line or wrapped to a width: its drawing size, its
// drawing and its glyph outlines.
#pragma once
#include <QString>

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Runtime.h"

namespace vg {

class AttributedString;
class Font;
class GraphicsContext;
class ZVBezierPath;

// The drawing size of the text with no width limit (each paragraph one line);
// the rectangle is not used.
Size sizeForRect(const AttributedString& text, const Rect& rect);
// The drawing size of the plain string with only the font as attribute (none: the
// default font), each paragraph one line.
Size sizeWithFont(const QString& string, const Font* font);
inline Size sizeWithZVFont(const QString& string, const Font* font) { return sizeWithFont(string, font); }
// Draws the plain string with only the font as attribute in the rectangle (its origin
// the top-left corner of a top-down space): wrapped to its width and cut at its edges.
void drawInRectWithFont(GraphicsContext& gc, const QString& string, const Rect& rect, const Font* font);

// The drawing size of the text wrapped to the width.
Size sizeForWidth(const AttributedString& text, double width);
// Draws the text wrapped to the width, its top-left corner at the origin of a top-down space.
void drawInWidth(GraphicsContext& gc, const AttributedString& text, Point origin, double width);

// The glyph outlines of the text laid out as one line, baseline at y = 0, y up:
// a move to (0, 0), then each run of glyphs in one font from its first glyph's
// place on the line.
Ref<ZVBezierPath> bezierPath(const AttributedString& text);

}  // namespace vg
