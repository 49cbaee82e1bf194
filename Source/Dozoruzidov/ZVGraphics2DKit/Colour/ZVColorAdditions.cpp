/*
 * Builds colours from hex values, components and text, reads their components back, and compares
 * and converts them between colour spaces. The functions keep no state of their own. Conversions
 * come in two kinds: those by space name fall back to the colour they were given, while direct
 * ones can give null, which the code using them checks before reading components.
 * ZVStringFromColor and ZVColorFromString form a pair, the second reading the four numbers the
 * first writes.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVColorAdditions.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"

namespace vg {

namespace {

double channel(uint32_t value, int shift) { return double(float((value >> shift) & 0xff) / 255.0f); }

}  // namespace

// Red is in the top byte and alpha in the lowest: 0xFF800040 gives red 1, green about 0.502, blue
// 0 and alpha about 0.251.
Ref<Color> colorWithWebhex(uint32_t rrggbbaa) {
  return Color::calibratedRGB(channel(rrggbbaa, 24), channel(rrggbbaa, 16), channel(rrggbbaa, 8), channel(rrggbbaa, 0));
}

// Bits above the low 24 are ignored, so a value that also carries alpha would be misread:
// 0xFF8000FF gives the channels 80, 00 and FF.
Ref<Color> colorWithWebhexAlpha(uint32_t rrggbb, float alpha) {
  return Color::calibratedRGB(channel(rrggbb, 16), channel(rrggbb, 8), channel(rrggbb, 0), double(alpha));
}

Ref<Color> colorWithCalibratedHexRGBAlpha(uint32_t rrggbb, float alpha) { return colorWithWebhexAlpha(rrggbb, alpha); }

Ref<Color> zvColorWithWhiteAlpha(double white, double alpha) { return Color::calibratedWhite(white, alpha); }

Ref<Color> zvColorWithCalibratedWhiteAlpha(double white, double alpha) { return Color::calibratedWhite(white, alpha); }

Ref<Color> zvColorWithCalibratedRedGreenBlueAlpha(double red, double green, double blue, double alpha) {
  return Color::calibratedRGB(red, green, blue, alpha);
}

Ref<Color> zvColorWithDeviceCyanMagentaYellowBlackAlpha(double cyan, double magenta, double yellow, double black,
                                                        double alpha) {
  return Color::deviceCMYK(cyan, magenta, yellow, black, alpha);
}

ColorSpaceModel zvColorSpaceModel(const Color& color) { return color.colorSpaceModel(); }

QString zvColorSpaceName(const Color& color) { return color.colorSpace() ? color.colorSpace()->name() : QString(); }

// Never null: an unknown space name or a failed conversion returns the very object passed in. A
// caller that depends on the target space has to check the model of the result, as
// ZVStringFromColor does.
Ref<Color> zvColorUsingCGColorSpaceName(const Color& color, const QString& spaceName) {
  Ref<ColorSpace> space = ColorSpace::withName(spaceName);
  Ref<Color> converted = space ? color.colorUsingColorSpace(space) : nullptr;
  return converted ? converted : Ref<Color>(const_cast<Color*>(&color));
}

// Keeps the colour's model: RGB goes to generic RGB and grey to generic grey, while any other
// model comes back as the same object.
Ref<Color> zvCalibratedColor(const Color& color) {
  switch (color.colorSpaceModel()) {
    case ColorSpaceModel::RGB: return zvColorUsingCGColorSpaceName(color, QLatin1String(ColorSpaceName::GenericRGB));
    case ColorSpaceModel::Monochrome:
      return zvColorUsingCGColorSpaceName(color, QLatin1String(ColorSpaceName::GenericGray));
    default: return Ref<Color>(const_cast<Color*>(&color));
  }
}

// There is no fallback here, so test the result for null before use.
Ref<Color> zvColorInCalibratedRGBColorspace(const Color& color) {
  return color.colorUsingColorSpace(ColorSpace::genericRGB());
}

double zvAlphaComponent(const Color& color) { return color.alpha(); }

// Reads the components in the colour's own RGB space without converting. On false the outputs are
// left untouched, and a null pointer skips that output.
bool zvGetColorSpaceRedGreenBlueAlpha(const Color& color, double* red, double* green, double* blue, double* alpha) {
  if (color.colorSpaceModel() != ColorSpaceModel::RGB) return false;
  if (red) *red = color.component(0);
  if (green) *green = color.component(1);
  if (blue) *blue = color.component(2);
  if (alpha) *alpha = color.alpha();
  return true;
}

bool zvGetColorSpaceWhiteAlpha(const Color& color, double* white, double* alpha) {
  if (color.colorSpaceModel() != ColorSpaceModel::Monochrome) return false;
  if (white) *white = color.component(0);
  if (alpha) *alpha = color.alpha();
  return true;
}

void zvGetColorSpaceHueSaturationBrightnessAlpha(const Color& color, double* hue, double* saturation,
                                                 double* brightness, double* alpha) {
  // Hue is read from red, green and blue: a grey is its level in all three, any other
  // model is converted to RGB first.
  double r = 0, g = 0, b = 0;
  if (color.colorSpaceModel() == ColorSpaceModel::RGB) {
    r = color.component(0), g = color.component(1), b = color.component(2);
  } else if (color.colorSpaceModel() == ColorSpaceModel::Monochrome) {
    r = g = b = color.component(0);
  } else if (Ref<Color> rgb = zvColorInCalibratedRGBColorspace(color)) {
    r = rgb->component(0), g = rgb->component(1), b = rgb->component(2);
  }
  // If the conversion to RGB failed, all three are still 0 and the colour reads as black with its
  // own alpha.
  double lo = std::min({r, g, b}), hi = std::max({r, g, b});
  double h = 0, s = 0;
  // Equal channels mean a grey: hue and saturation stay 0, and the division by hi - lo is avoided.
  if (lo != hi) {
    double f, i;
    // The smallest channel picks a third of the colour circle, and i is its middle in steps of 60
    // degrees. Red 1, green 0.5, blue 0 takes the blue case: f = 0.5, i = 1, so the hue is 30 /
    // 360, about 0.083. Blue is tested before the last case so that pure red, where green and blue
    // tie, gives hue 0 and not 1.
    if (r == lo) {
      f = g - b;
      i = 3;
    } else if (b == lo) {
      f = r - g;
      i = 1;
    } else {
      f = b - r;
      i = 5;
    }
    h = (i - f / (hi - lo)) * 60 / 360;
    s = hi != 0 ? 1 - lo / hi : 0;
  }
  if (hue) *hue = h;
  if (saturation) *saturation = s;
  if (brightness) *brightness = hi;
  if (alpha) *alpha = color.alpha();
}

bool isEqualToColor(const Color& color, const Color* other) {
  return other == &color || (other && color.isEqual(other));
}

bool isEqualToValueOfObject(const Color& color, const Object* other) {
  if (other == &color) return true;
  auto* o = dynamic_cast<const Color*>(other);
  // An object that is not a colour is left to the colour's own isEqual; null is unequal.
  if (!o) return other && color.isEqual(other);
  // As soon as one side is a catalogue colour, only the names decide and components are not
  // compared.
  if (color.isCatalogColor() || o->isCatalogColor())
    return color.catalogName() == o->catalogName() && color.colorName() == o->colorName();
  if (color.colorSpaceModel() != o->colorSpaceModel()) return false;
  // The other colour is brought into this one's space and compared exactly, with no tolerance for
  // rounding.
  Ref<Color> converted = o->colorUsingColorSpace(color.colorSpace());
  if (!converted || converted->numberOfComponents() != color.numberOfComponents()) return false;
  return converted->components() == color.components();
}

Ref<Color> monoContrastColor(const Color& color) {
  Ref<Color> rgb = color.colorUsingColorSpace(ColorSpace::deviceRGB());
  RGBAColor c = rgb ? RGBAColor{rgb->component(0), rgb->component(1), rgb->component(2), 1} : color.rgba();
  // Green weighs most: pure green gives 0.7154 and so black, pure red 0.2125 and so white. Exactly
  // 0.5 gives white, and the colour's alpha plays no part.
  double luminance = 0.2125 * c.red + 0.7154 * c.green + 0.0721 * c.blue;
  return Color::calibratedWhite(luminance > 0.5 ? 0 : 1, 1);
}

QString webString(const Color& color) {
  Ref<Color> rgb = color.colorUsingColorSpace(ColorSpace::genericRGB());
  // A colour with no RGB form is logged and written as white, "ffffff".
  if (!rgb) {
    ZVLogWarn("unable to convert %@ to RGB", color.description());
    rgb = Color::calibratedRGB(1, 1, 1, 1);
  }
  // Clamping keeps each channel to two hex digits. The product is cut off, not rounded: 0.5 gives
  // 127.5 and is written 7f. Alpha is not written.
  auto byte = [](double v) { return int(std::clamp(v, 0.0, 1.0) * 255); };
  return QString::asprintf("%02x%02x%02x", byte(rgb->component(0)), byte(rgb->component(1)), byte(rgb->component(2)));
}

QString ZVStringFromColor(const Color& color) {
  // The result is never null, so only its model needs checking.
  Ref<Color> rgb = zvColorUsingCGColorSpaceName(color, QLatin1String(ColorSpaceName::GenericRGB));
  // A colour that cannot be converted (a catalogue colour) gives its appearance.
  RGBAColor c = rgb->colorSpaceModel() == ColorSpaceModel::RGB
                    ? RGBAColor{rgb->component(0), rgb->component(1), rgb->component(2), rgb->alpha()}
                    : color.rgba();
  return QString::asprintf("%lf %lf %lf %lf", c.red, c.green, c.blue, c.alpha);
}

Ref<Color> ZVColorFromString(const QString& text) {
  // Missing numbers are 0, a missing alpha 1; reading stops at the first non-number.
  double values[4] = {0, 0, 0, 1};
  const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  // "0.2 x 0.9" stops at the x and gives red 0.2, green and blue 0, alpha 1. Words after the
  // fourth are ignored.
  for (int i = 0; i < 4 && i < words.size(); ++i) {
    bool ok = false;
    double v = words[i].toDouble(&ok);
    if (!ok) break;
    // "nan" parses as a number, so it is replaced by 0 here, for alpha too.
    values[i] = std::isnan(v) ? 0 : v;
  }
  return Color::calibratedRGB(values[0], values[1], values[2], values[3]);
}

}  // namespace vg
