// The images of the ruler's markers: the named resource ("Images/<name>.png", the 2x
// drawing where there is one) at 9 x 9 points, tinted with the accent colour.
#pragma once
#include <QString>

#include "Dozoruzidov/ZVAppKit/Theme/ZVSystemColors.h"
#include "Platform/UI/Images/RasterImage.h"

namespace vg {

inline constexpr double ZVRulerMarkerImageSize = 9;

// Kept once loaded; none for a name without an image.
RasterImage* ZVRulerMarkerImage(const QString& name);

}  // namespace vg
