/*
 * Turns setting values into control positions and back. The base class reads the input and passes
 * a float to forward() or reverse(), which the subclasses override; the scaling subclasses differ
 * only in their ranges.
 */
#include "Dozoruzidov/ZVGraphKit/Processors/ZVImageCorrectionValueTransformers.h"

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"

namespace vg {

VG_DEFINE_CLASS(ZVImageCorrectionValueTransformer)
VG_DEFINE_CLASS(ZVImageCorrectionContrastValueTransformer)
VG_DEFINE_CLASS(ZVImageCorrectionScalingTransformer)
VG_DEFINE_CLASS(ZVImageCorrectionSaturationValueTransformer)
VG_DEFINE_CLASS(ZVImageCorrectionHighlightValueTransformer)
VG_DEFINE_CLASS(ZVImageCorrectionShadowValueTransformer)
VG_DEFINE_CLASS(ZVImageCorrectionNoiseValueTransformer)
VG_DEFINE_CLASS(ZVImageCorrectionSharpnessValueTransformer)

namespace {
// Leaves *out unset on failure, so callers must check the result first.
bool readFloat(const Value& value, float* out) {
  if (!value.isNumber() && !value.isString()) {
    ZVLOG(ZVLogLevelError, "Value (%@) does not respond to -floatValue.", QString::fromLatin1(value.typeName()));
    return false;
  }
  *out = value.toFloat();
  return true;
}
}  // namespace

Value ZVImageCorrectionValueTransformer::transformedValue(const Value& value) const {
  float v;
  if (value.isNil() || !readFloat(value, &v)) return {};
  return Value(forward(v));
}

Value ZVImageCorrectionValueTransformer::reverseTransformedValue(const Value& value) const {
  float v;
  if (value.isNil() || !readFloat(value, &v)) return {};
  return Value(reverse(v));
}

// Two slopes meet at the neutral contrast 1: 4 gives 3 / 3 = 1, and 0.25 gives -0.75 / 0.75 = -1.
float ZVImageCorrectionContrastValueTransformer::forward(float v) const {
  const float d = v - 1.0f;
  return d >= 0 ? d / 3.0f : d / 0.75f;
}

// The control's sign picks the slope: -0.5 gives 0.625.
float ZVImageCorrectionContrastValueTransformer::reverse(float v) const {
  return v >= 0 ? v * 3.0f + 1.0f : v * 0.75f + 1.0f;
}

float ZVImageCorrectionScalingTransformer::forward(float v) const {
  return float(m_toMin + (v - m_fromMin) * (m_toMax - m_toMin) / (m_fromMax - m_fromMin));
}

// Here the target range must not be empty. With 0..2 onto -1..1, 0.5 gives 1.5.
float ZVImageCorrectionScalingTransformer::reverse(float v) const {
  return float(m_fromMin + (v - m_toMin) * (m_fromMax - m_fromMin) / (m_toMax - m_toMin));
}

}  // namespace vg
