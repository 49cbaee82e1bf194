// Short labels drawn in one font through the text layout, for controls that draw
// their own titles: the size a label takes, and drawing it with its top-left corner
// at a point of a top-down (flipped) space.
#pragma once
#include <QString>

#include "Platform/Graphics/Font.h"

namespace vg {

class GraphicsContext;

Size sizeOfString(const QString& text, const Ref<Font>& font, double width = 1e6);
void drawString(GraphicsContext& gc, const QString& text, const Ref<Font>& font, Point origin, double width);

}  // namespace vg
