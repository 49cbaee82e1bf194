// Screens: physical resolution (cached per screen until reset) and backing scale.
// Without a display (headless) the main screen is taken to be 96 DPI at scale 1.
#pragma once

#include "Platform/Foundation/Geometry.h"

namespace vg {

// (horizontal, vertical) DPI of a display from its pixels and millimetres: both are
// the root mean square of the two directions; a size with a zero or unknown side
// answers 96 DPI.
Size screenDPIFromPhysicalSize(double pixelsWide, double pixelsHigh, double millimetresWide, double millimetresHigh);

class ZVScreen {
 public:
  static Size mainScreenDPI();
  static double mainScreenScale();
  // The largest backing scale of all screens, at least 1.
  static double maxScreenScale();
  static void resetCachedDPIs();
};

}  // namespace vg
