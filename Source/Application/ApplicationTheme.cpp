#include "Application/ApplicationTheme.h"

#include "Dozoruzidov/ZVAppKit/Theme/ZVAppTheme.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVShadow.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"

namespace vg {

namespace {
Ref<ZVShadow> makeShadow(Size offset, double blur, const Ref<Color>& color) {
  Ref<ZVShadow> shadow = ZVShadow::shadow();
  shadow->setShadowOffset(offset);
  shadow->setShadowBlurRadius(blur);
  shadow->setShadowColor(color);
  return shadow;
}
}  // namespace

void initializeTheme() {
  ZVAppTheme& theme = ZVAppTheme::sharedTheme();
  theme.setThemeValue(ZCKComicPageShadow, Value(makeShadow({0, -4}, 6, Color::calibratedRGB(0.5, 0.5, 0.5, 0.5))));
  theme.setThemeValue(ZCKComicViewDecorationFont, Value(Font::systemFontOfSize(12)));
  theme.setThemeValue(ZCKComicViewDecorationFontColor, Value(Color::calibratedWhite(1, 1)));
  theme.setThemeValue(ZCKComicViewDecorationFillColor, Value(Color::calibratedWhite(0.1, 1)));
  // The system's shadow colour: black at a third.
  theme.setThemeValue(ZCKComicViewDecorationShadow, Value(makeShadow({0, -1}, 2, Color::calibratedWhite(0, 1.0 / 3))));
}

}  // namespace vg
