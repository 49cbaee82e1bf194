// The natural size of an attributed text (unwrapped, as drawn on one or more lines)
// and drawing it at a place, for captions and decorative capitals.
#pragma once
#include "Platform/Foundation/Geometry.h"

namespace vg {

class AttributedString;
class GraphicsContext;

Size naturalSizeOfText(const AttributedString& text);
// Draws the text unwrapped with its top left at the rect's origin (page coordinates, y down).
void drawTextInRect(GraphicsContext& context, const AttributedString& text, const Rect& rect);

}  // namespace vg
