/*
 * Checks how a DPI is worked out from pixel counts and millimetres, and that the main screen
 * reports usable figures that stay the same when asked again.
 */
#include <gtest/gtest.h>

#include "Platform/Graphics/Screen.h"

namespace vg {
namespace {

TEST(Screen, ResolutionFromPhysicalSize) {
  struct Case {
    double pixelsWide, pixelsHigh, mmWide, mmHigh, dpi;
  };
  // Each side gives pixels / (mm / 25.4): 508 mm is 20 inches, so 1920 pixels make 96. A zero or
  // negative size, or a zero pixel count, falls back to 96.
  const Case cases[] = {
      {1920, 1080, 508, 285.75, 96},       // exactly 96 each way
      {2000, 1000, 254, 254, 158.11},      // 200 and 100: the root mean square
      {1920, 1080, 0, 0, 96},              // unknown size
      {1920, 1080, 600, 0, 96},            // one side unknown: not infinite
      {1920, 1080, -10, 300, 96},
      {0, 0, 500, 300, 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mmWide << " x " << c.mmHigh);
    Size dpi = screenDPIFromPhysicalSize(c.pixelsWide, c.pixelsHigh, c.mmWide, c.mmHigh);
    EXPECT_NEAR(dpi.width, c.dpi, 0.01);
    EXPECT_EQ(dpi.width, dpi.height);
  }
}

TEST(Screen, MainScreenAnswersUsableFigures) {
  ZVScreen::resetCachedDPIs();
  Size dpi = ZVScreen::mainScreenDPI();
  EXPECT_GT(dpi.width, 0);
  EXPECT_EQ(ZVScreen::mainScreenDPI(), dpi);  // cached
  EXPECT_GE(ZVScreen::maxScreenScale(), 1);
  EXPECT_GE(ZVScreen::maxScreenScale(), ZVScreen::mainScreenScale());
}

}  // namespace
}  // namespace vg
