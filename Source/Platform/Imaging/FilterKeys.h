// Input and attribute keys of filters, as the platform spells them.
#pragma once
#include <QString>

namespace vg {

// Being inline, each constant is one object shared by all source files that include the header.
// Lookups compare the string, not the constant's name, so the spelling and case must stay exact.
inline const QString kCIInputImageKey = QStringLiteral("inputImage");
inline const QString kCIInputBackgroundImageKey = QStringLiteral("inputBackgroundImage");
inline const QString kCIOutputImageKey = QStringLiteral("outputImage");
inline const QString kCIInputRadiusKey = QStringLiteral("inputRadius");
inline const QString kCIInputEVKey = QStringLiteral("inputEV");
inline const QString kCIInputContrastKey = QStringLiteral("inputContrast");
inline const QString kCIInputSaturationKey = QStringLiteral("inputSaturation");
inline const QString kCIInputBrightnessKey = QStringLiteral("inputBrightness");
inline const QString kCIInputSharpnessKey = QStringLiteral("inputSharpness");
inline const QString kCIInputTransformKey = QStringLiteral("inputTransform");
inline const QString kCIInputColorKey = QStringLiteral("inputColor");
inline const QString kCIInputIntensityKey = QStringLiteral("inputIntensity");

// Image properties and detector options.
inline const QString kCGImagePropertyOrientation = QStringLiteral("Orientation");
// Differs from the image property's string, so an orientation read from an image's properties has
// to be stored again under this key before a detector can find it.
inline const QString kCIDetectorImageOrientation = QStringLiteral("CIDetectorImageOrientation");

// From here on the strings repeat the constant's name without the leading k, unlike the input keys
// above.
inline const QString kCIAttributeClass = QStringLiteral("CIAttributeClass");
inline const QString kCIAttributeType = QStringLiteral("CIAttributeType");
inline const QString kCIAttributeDefault = QStringLiteral("CIAttributeDefault");
inline const QString kCIAttributeIdentity = QStringLiteral("CIAttributeIdentity");
inline const QString kCIAttributeMin = QStringLiteral("CIAttributeMin");
inline const QString kCIAttributeMax = QStringLiteral("CIAttributeMax");
// Slider ends are kept apart from the Min and Max keys, so a control can offer a narrower range
// than the filter accepts.
inline const QString kCIAttributeSliderMin = QStringLiteral("CIAttributeSliderMin");
inline const QString kCIAttributeSliderMax = QStringLiteral("CIAttributeSliderMax");
inline const QString kCIAttributeDisplayName = QStringLiteral("CIAttributeDisplayName");
inline const QString kCIAttributeDescription = QStringLiteral("CIAttributeDescription");
inline const QString kCIAttributeFilterName = QStringLiteral("CIAttributeFilterName");
// This and the Boolean one are values to store under kCIAttributeType, not keys of their own.
inline const QString kCIAttributeTypeScalar = QStringLiteral("CIAttributeTypeScalar");
inline const QString kCIAttributeTypeBoolean = QStringLiteral("CIAttributeTypeBoolean");
inline const QString kCIUIParameterSet = QStringLiteral("CIUIParameterSet");
// A value for kCIUIParameterSet, not a key.
inline const QString kCIUISetBasic = QStringLiteral("CIUISetBasic");

}  // namespace vg
