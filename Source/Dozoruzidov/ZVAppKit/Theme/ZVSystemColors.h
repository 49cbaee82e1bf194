// Colours of the interface that follow the platform's palette.
#pragma once
#include "Platform/Graphics/GraphicsTypes.h"

namespace vg {

// The accent (the palette's highlight), opaque.
RGBAColor controlAccentColor();
// The background of controls such as rulers (the palette's button face).
RGBAColor controlBackgroundColor();

}  // namespace vg
