/*
 * Fills the shared theme store with the page shadow and with the font, colours and shadow of the
 * canvas's read-outs. Each value is stored under a key from the header, and startApplication runs
 * this before it creates the document controller.
 */
#include "Application/ApplicationTheme.h"

#include "Dozoruzidov/ZVAppKit/Theme/ZVAppTheme.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVShadow.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"

namespace vg {

namespace {
// Sets offset, blur and colour together, so no theme entry relies on a new shadow's initial
// values.
Ref<ZVShadow> makeShadow(Size offset, double blur, const Ref<Color>& color) {
  Ref<ZVShadow> shadow = ZVShadow::shadow();
  shadow->setShadowOffset(offset);
  shadow->setShadowBlurRadius(blur);
  shadow->setShadowColor(color);
  return shadow;
}
}  // namespace

void initializeTheme() {
  ZVAppTheme& theme = ZVAppTheme::sharedAppTheme();
  theme.setShadow(makeShadow({0, -4}, 6, Color::calibratedRGB(0.5, 0.5, 0.5, 0.5)), ZCKComicPageShadow);
  theme.setFont(Font::systemFontOfSize(12), ZCKComicViewDecorationFont);
  theme.setColor(Color::calibratedWhite(1, 1), ZCKComicViewDecorationFontColor);
  // Opaque near-black, which keeps the white text above readable over any page.
  theme.setColor(Color::calibratedWhite(0.1, 1), ZCKComicViewDecorationFillColor);
  // The system's shadow colour: black at a third.
  theme.setShadow(makeShadow({0, -1}, 2, Color::calibratedWhite(0, 1.0 / 3)), ZCKComicViewDecorationShadow);
}

}  // namespace vg
