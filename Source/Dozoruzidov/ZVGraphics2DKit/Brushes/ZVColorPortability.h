// The two colour helpers that portable drawing code uses on the drawing layer's
// colour value.
#pragma once
#include "Platform/Graphics/GraphicsTypes.h"

namespace vg {

inline double zvAlphaComponent(const RGBAColor& color) { return color.alpha; }

inline RGBAColor rgbaColorWithCalibratedRedGreenBlueAlpha(double red, double green, double blue, double alpha) {
  return {red, green, blue, alpha};
}

}  // namespace vg
