// Helpers of the drawing tests: a white bitmap in page space (top-left origin, y
// downwards, `scale` pixels per point), pixel reads at page points, and style
// overrides from plain colours.
#pragma once
#include <QString>
#include <cstdlib>
#include <ostream>

#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ExportDrawingContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/Color.h"

namespace vg {
inline void PrintTo(const PremultipliedPixel& p, std::ostream* os) {
  *os << "(" << int(p.red) << ", " << int(p.green) << ", " << int(p.blue) << ", " << int(p.alpha) << ")";
}
}  // namespace vg

namespace vg::test {

struct PageCanvas {
  PageCanvas(Size pageSize, double scale, bool white = true) : size(pageSize), scale(scale) {
    bitmap = BitmapContext::create(int(pageSize.width * scale), int(pageSize.height * scale));
    if (white) {
      bitmap->setFillColor({1, 1, 1, 1});
      bitmap->fillRect({{0, 0}, {double(bitmap->width()), double(bitmap->height())}});
    }
    bitmap->translateCTM(0, pageSize.height * scale);
    bitmap->scaleCTM(scale, -scale);
    context.settings.scale = float(scale);
  }
  // The pixel under the page point.
  PremultipliedPixel at(double x, double y) { return bitmap->pixelAt(int(x * scale), int((size.height - y) * scale)); }
  void draw(Element& element) { element.drawWithContext(*bitmap, context); }
  // Writes the bitmap as PNG (for looking at it).
  bool save(const QString& path) { return ZVImage::imageWithCGImage(bitmap->makeImage().get())->writeToFile(path); }

  Size size;
  double scale;
  Ref<BitmapContext> bitmap;
  ExportDrawingContext context;
};

inline Value rgb(double r, double g, double b, double a = 1) { return Value(Color::deviceRGB(r, g, b, a)); }
inline Value solid(double r, double g, double b, double a = 1) {
  return Value(ZVGradient::gradientWithSingleColor(Color::deviceRGB(r, g, b, a)));
}
inline PremultipliedPixel pixel(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) { return {r, g, b, a}; }
// Every channel within the tolerance (blending rounds either way).
inline ::testing::AssertionResult near(const PremultipliedPixel& actual, const PremultipliedPixel& expected,
                                       int tolerance = 2) {
  auto close = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) <= tolerance; };
  if (close(actual.red, expected.red) && close(actual.green, expected.green) && close(actual.blue, expected.blue) &&
      close(actual.alpha, expected.alpha))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is not near "
                                       << ::testing::PrintToString(expected);
}

// A plain filled element: the fill in the colour, no stroke, no shadow.
inline void setFlatFill(Element& e, double r, double g, double b, double a = 1) {
  e.setValueForKey(Value(true), StyleFillEnabled);
  e.setValueForKey(Value(1), StyleFillType);
  e.setValueForKey(solid(r, g, b, a), StyleFillGradient);
  e.setValueForKey(Value(false), StyleStrokeEnabled);
  e.setValueForKey(Value(false), StyleShadowEnabled);
}

// A 4 x 4 picture of one opaque colour.
inline Ref<ZVImage> solidPicture(double r, double g, double b) {
  auto bitmap = BitmapContext::create(4, 4);
  bitmap->setFillColor({r, g, b, 1});
  bitmap->fillRect({{0, 0}, {4, 4}});
  return ZVImage::imageWithCGImage(bitmap->makeImage().get());
}

}  // namespace vg::test
