// The mappings between correction settings and the adjust panel's controls, as value
// transformers for the controls' bindings. Each reads its input as a float and answers a
// float; nil gives nil, and a value that is not a number gives nil with a log line.
#pragma once
#include "Platform/Foundation/Bindings/ValueTransformer.h"

namespace vg {

class ZVImageCorrectionValueTransformer : public ValueTransformer {
  VG_OBJECT(ZVImageCorrectionValueTransformer, ValueTransformer)
 public:
  bool allowsReverseTransformation() const override { return true; }
  Value transformedValue(const Value& value) const override;
  Value reverseTransformedValue(const Value& value) const override;

 protected:
  virtual float forward(float v) const { return v; }
  virtual float reverse(float v) const { return v; }
};

// Contrast 0.25..1..4 on a control of -1..0..1.
class ZVImageCorrectionContrastValueTransformer : public ZVImageCorrectionValueTransformer {
  VG_OBJECT(ZVImageCorrectionContrastValueTransformer, ZVImageCorrectionValueTransformer)
 protected:
  float forward(float v) const override;
  float reverse(float v) const override;
};

// A linear, unclamped map of [fromMin, fromMax] onto [toMin, toMax].
class ZVImageCorrectionScalingTransformer : public ZVImageCorrectionValueTransformer {
  VG_OBJECT(ZVImageCorrectionScalingTransformer, ZVImageCorrectionValueTransformer)
 public:
  ZVImageCorrectionScalingTransformer() = default;
  ZVImageCorrectionScalingTransformer(double fromMin, double fromMax, double toMin, double toMax)
      : m_fromMin(fromMin), m_fromMax(fromMax), m_toMin(toMin), m_toMax(toMax) {}

 protected:
  float forward(float v) const override;
  float reverse(float v) const override;

 private:
  double m_fromMin = 0, m_fromMax = 1, m_toMin = 0, m_toMax = 1;
};

class ZVImageCorrectionSaturationValueTransformer : public ZVImageCorrectionScalingTransformer {
  VG_OBJECT(ZVImageCorrectionSaturationValueTransformer, ZVImageCorrectionScalingTransformer)
 public:
  ZVImageCorrectionSaturationValueTransformer() : ZVImageCorrectionScalingTransformer(0, 2, -1, 1) {}
};
class ZVImageCorrectionHighlightValueTransformer : public ZVImageCorrectionScalingTransformer {
  VG_OBJECT(ZVImageCorrectionHighlightValueTransformer, ZVImageCorrectionScalingTransformer)
 public:
  ZVImageCorrectionHighlightValueTransformer() : ZVImageCorrectionScalingTransformer(1, 0, 0, 1) {}
};
class ZVImageCorrectionShadowValueTransformer : public ZVImageCorrectionScalingTransformer {
  VG_OBJECT(ZVImageCorrectionShadowValueTransformer, ZVImageCorrectionScalingTransformer)
 public:
  ZVImageCorrectionShadowValueTransformer() : ZVImageCorrectionScalingTransformer(0, 1, 0, 1) {}
};
class ZVImageCorrectionNoiseValueTransformer : public ZVImageCorrectionScalingTransformer {
  VG_OBJECT(ZVImageCorrectionNoiseValueTransformer, ZVImageCorrectionScalingTransformer)
 public:
  ZVImageCorrectionNoiseValueTransformer() : ZVImageCorrectionScalingTransformer(0, 0.1, 0, 1) {}
};
class ZVImageCorrectionSharpnessValueTransformer : public ZVImageCorrectionScalingTransformer {
  VG_OBJECT(ZVImageCorrectionSharpnessValueTransformer, ZVImageCorrectionScalingTransformer)
 public:
  ZVImageCorrectionSharpnessValueTransformer() : ZVImageCorrectionScalingTransformer(0, 2, 0, 1) {}
};

}  // namespace vg
