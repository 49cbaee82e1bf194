// Makers of the object values that styles hold: colours, gradients and fonts.
// Colours are platform colours, gradients the graphics kit's, fonts platform fonts;
// all code themselves through the XML graphics vocabulary and compare by value.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

// A calibrated RGB colour, components 0 to 1.
Value styleColorCalibratedRGB(double red, double green, double blue, double alpha = 1.0);
// A calibrated grey.
Value styleColorCalibratedWhite(double white, double alpha = 1.0);
// The platform's named colours the defaults use: "black", "white", "red", "blue".
Value styleColorNamed(const char* name);
// Whether the value is a colour made here.
bool styleValueIsColor(const Value& value);

// A gradient whose only colour is the given one (a plain fill).
Value styleGradientWithSingleColor(const Value& color);
// A gradient through the colours at the locations.
Value styleGradientWithColorsAndLocations(std::initializer_list<std::pair<Value, double>> stops);
bool styleValueIsGradient(const Value& value);

// The installed font of the family at the size, or of the shipped family that stands
// in for it; none when neither is installed.
Value styleFontNamed(const QString& family, double size);
// The user's default font at the size.
Value styleUserFontOfSize(double size);

}  // namespace vg
