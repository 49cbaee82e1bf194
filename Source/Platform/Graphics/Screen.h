// Screens: physical resolution (cached per screen until reset) and backing scale.
// The main screen is that of the key (focused) window, else the primary screen, as in
// the interface layer. Without a display (headless) it is taken to be 96 DPI at scale 1.
#pragma once

#include "Platform/Foundation/Geometry.h"

class QScreen;

namespace vg {

// (horizontal, vertical) DPI of a display from its pixels and millimetres: both are
// the root mean square of the two directions; a size with a zero or unknown side
// answers 96 DPI.
Size screenDPIFromPhysicalSize(double pixelsWide, double pixelsHigh, double millimetresWide, double millimetresHigh);

// The resolution of a screen (a QScreen), measured on the main thread and cached by
// screen until resetCachedDPIs. Other threads measure nothing: the first screen of the
// list answers the first cached value (96 DPI while none is), any other screen the
// first screen's answer until the main thread has measured it. None: 96 DPI.
Size screenDPI(QScreen* screen);

class ZVScreen {
 public:
  static Size mainScreenDPI();
  static double mainScreenScale();
  // The largest backing scale of all screens, at least 1.
  static double maxScreenScale();
  static void resetCachedDPIs();
};

}  // namespace vg
