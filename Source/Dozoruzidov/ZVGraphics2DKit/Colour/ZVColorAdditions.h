// The colour helpers the program uses instead of calling the platform colour directly:
// hexadecimal and named constructors, conversions by space name, components,
// hue-saturation-brightness, value equality, contrast colour, web and text forms.
#pragma once
#include <QString>

#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/Color.h"

namespace vg {

// Constructors.
Ref<Color> colorWithWebhex(uint32_t rrggbbaa);
Ref<Color> colorWithWebhexAlpha(uint32_t rrggbb, float alpha);
Ref<Color> colorWithCalibratedHexRGBAlpha(uint32_t rrggbb, float alpha);
Ref<Color> zvColorWithWhiteAlpha(double white, double alpha);
Ref<Color> zvColorWithCalibratedWhiteAlpha(double white, double alpha);
Ref<Color> zvColorWithCalibratedRedGreenBlueAlpha(double red, double green, double blue, double alpha);
Ref<Color> zvColorWithDeviceCyanMagentaYellowBlackAlpha(double cyan, double magenta, double yellow, double black,
                                                        double alpha);

// Queries and conversions.
ColorSpaceModel zvColorSpaceModel(const Color& color);
QString zvColorSpaceName(const Color& color);
// The colour matched into the named space; the colour itself when that fails.
Ref<Color> zvColorUsingCGColorSpaceName(const Color& color, const QString& spaceName);
Ref<Color> zvCalibratedColor(const Color& color);
// None when the colour cannot be converted.
Ref<Color> zvColorInCalibratedRGBColorspace(const Color& color);
double zvAlphaComponent(const Color& color);
// The components as they are (the caller converts first); false when the model differs.
bool zvGetColorSpaceRedGreenBlueAlpha(const Color& color, double* red, double* green, double* blue, double* alpha);
bool zvGetColorSpaceWhiteAlpha(const Color& color, double* white, double* alpha);
// Each out-value is written only when given.
void zvGetColorSpaceHueSaturationBrightnessAlpha(const Color& color, double* hue, double* saturation,
                                                 double* brightness, double* alpha);
bool isEqualToColor(const Color& color, const Color* other);
// The style system's value equality.
bool isEqualToValueOfObject(const Color& color, const Object* other);
Ref<Color> monoContrastColor(const Color& color);
QString webString(const Color& color);

// "%lf %lf %lf %lf" in the generic RGB space, and back (missing numbers: 0, alpha 1).
QString ZVStringFromColor(const Color& color);
Ref<Color> ZVColorFromString(const QString& text);

}  // namespace vg
