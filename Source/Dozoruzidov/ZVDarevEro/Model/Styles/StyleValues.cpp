/*
 * Wraps platform colours, fonts and the graphics kit's gradients as Values for use in style
 * settings. Makers return an empty Value when they have nothing usable, so callers test the result
 * before relying on it. Font lookups register the bundled fonts first.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleValues.h"

#include <cstring>

#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVBundledFonts.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"

namespace vg {

Value styleColorCalibratedRGB(double red, double green, double blue, double alpha) {
  return Value(Color::calibratedRGB(red, green, blue, alpha));
}

Value styleColorCalibratedWhite(double white, double alpha) { return Value(Color::calibratedWhite(white, alpha)); }

Value styleColorNamed(const char* name) {
  if (std::strcmp(name, "black") == 0) return Value(Color::black());
  if (std::strcmp(name, "white") == 0) return Value(Color::white());
  if (std::strcmp(name, "red") == 0) return Value(Color::calibratedRGB(1, 0, 0));
  if (std::strcmp(name, "blue") == 0) return Value(Color::calibratedRGB(0, 0, 1));
  // An unrecognised name gives an empty Value, and the match is case-sensitive.
  return {};
}

bool styleValueIsColor(const Value& value) { return value.as<Color>() != nullptr; }

Value styleGradientWithSingleColor(const Value& color) {
  Ref<Color> c = color.asRef<Color>();
  if (!c) return {};
  return Value(ZVGradient::gradientWithSingleColor(c));
}

// Entries that are not colours are skipped, so three stops with one bad colour make a gradient of
// two. With none left the result is empty.
Value styleGradientWithColorsAndLocations(std::initializer_list<std::pair<Value, double>> stops) {
  std::vector<std::pair<Ref<Color>, double>> list;
  for (const auto& [color, location] : stops)
    if (Ref<Color> c = color.asRef<Color>()) list.emplace_back(c, location);
  if (list.empty()) return {};
  return Value(ZVGradient::gradientWithColorsAndLocations(list));
}

bool styleValueIsGradient(const Value& value) { return value.as<ZVGradient>() != nullptr; }

Value styleFontNamed(const QString& family, double size) {
  // The shipped faces and the families that stand in for lettering faces not shipped.
  ZVRegisterBundledFonts();
  return Value(Font::fontWithFamilyFaceSize(family, QString(), size));
}

// Tries the three families in the order written and takes the first one found; the platform's user
// font is the last resort.
Value styleUserFontOfSize(double size) {
  for (const char* family : {"Comic Neue", "DejaVu Sans", "Liberation Sans"})
    if (Value font = styleFontNamed(QString::fromUtf8(family), size)) return font;
  return Value(Font::userFontOfSize(size));
}

}  // namespace vg
