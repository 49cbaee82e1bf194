// The bevelled frame the colour and gradient wells share: a background taken from the
// enclosing view, a shading, the well's content in the inner rectangle, its frame, and
// a white wash when the well is disabled.
#pragma once
#include <functional>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class Color;
class View;
class ZVGradient;

// The bounds inset by 1 (outer) and by 3 (inner), each moved by half a point.
Rect zvWellOuterBounds(const Rect& bounds);
Rect zvWellInnerBounds(const Rect& bounds);
// The value for "color" of the nearest enclosing view that has one, else `fallback`.
Ref<Color> zvEnclosingViewColor(const View& view, const Ref<Color>& fallback);
// A two-stop shading of type 0 from one calibrated 0xRRGGBB colour to another.
Ref<ZVGradient> zvWellShading(uint32_t from, uint32_t to, float angle);

struct ZVWellAppearance {
  Ref<Color> background;
  const ZVGradient* shading = nullptr;
  bool enabled = true;
  bool mainWindow = false;
};
// The look of the well in its window: the dark shading and frame in the main window.
ZVWellAppearance zvWellAppearance(const View& well, bool enabled, const Ref<Color>& background, const ZVGradient& light,
                                  const ZVGradient& dark);
// Draws the frame into the current context; `fillInner` fills the inner rectangle.
void zvDrawWell(const Rect& bounds, const ZVWellAppearance& look,
                const std::function<void(const Rect& inner)>& fillInner);

}  // namespace vg
