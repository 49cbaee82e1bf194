// Drawing an attributed text unwrapped at a place, for decorative capitals.
#pragma once
#include "Platform/Foundation/Geometry.h"

namespace vg {

class AttributedString;
class GraphicsContext;

// Draws the text unwrapped with its top left at the rect's origin (page coordinates, y down).
void drawTextInRect(GraphicsContext& context, const AttributedString& text, const Rect& rect);

}  // namespace vg
