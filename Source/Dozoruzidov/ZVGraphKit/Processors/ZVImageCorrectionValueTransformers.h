// The mappings between correction settings and the adjust panel's controls. Each reads
// its input as a float and answers a float; nil gives nil, and a value that is not a
// number gives nil with a log line.
#pragma once
#include "Platform/Foundation/Value.h"

namespace vg {

class ZVImageCorrectionValueTransformer {
 public:
  virtual ~ZVImageCorrectionValueTransformer() = default;
  static bool allowsReverseTransformation() { return true; }
  Value transformedValue(const Value& value) const;
  Value reverseTransformedValue(const Value& value) const;

 protected:
  virtual float forward(float v) const = 0;
  virtual float reverse(float v) const = 0;
};

// Contrast 0.25..1..4 on a control of -1..0..1.
class ZVImageCorrectionContrastValueTransformer : public ZVImageCorrectionValueTransformer {
 protected:
  float forward(float v) const override;
  float reverse(float v) const override;
};

// A linear, unclamped map of [fromMin, fromMax] onto [toMin, toMax].
class ZVImageCorrectionScalingTransformer : public ZVImageCorrectionValueTransformer {
 public:
  ZVImageCorrectionScalingTransformer(double fromMin, double fromMax, double toMin, double toMax)
      : m_fromMin(fromMin), m_fromMax(fromMax), m_toMin(toMin), m_toMax(toMax) {}

 protected:
  float forward(float v) const override;
  float reverse(float v) const override;

 private:
  double m_fromMin, m_fromMax, m_toMin, m_toMax;
};

struct ZVImageCorrectionSaturationValueTransformer : ZVImageCorrectionScalingTransformer {
  ZVImageCorrectionSaturationValueTransformer() : ZVImageCorrectionScalingTransformer(0, 2, -1, 1) {}
};
struct ZVImageCorrectionHighlightValueTransformer : ZVImageCorrectionScalingTransformer {
  ZVImageCorrectionHighlightValueTransformer() : ZVImageCorrectionScalingTransformer(1, 0, 0, 1) {}
};
struct ZVImageCorrectionShadowValueTransformer : ZVImageCorrectionScalingTransformer {
  ZVImageCorrectionShadowValueTransformer() : ZVImageCorrectionScalingTransformer(0, 1, 0, 1) {}
};
struct ZVImageCorrectionNoiseValueTransformer : ZVImageCorrectionScalingTransformer {
  ZVImageCorrectionNoiseValueTransformer() : ZVImageCorrectionScalingTransformer(0, 0.1, 0, 1) {}
};
struct ZVImageCorrectionSharpnessValueTransformer : ZVImageCorrectionScalingTransformer {
  ZVImageCorrectionSharpnessValueTransformer() : ZVImageCorrectionScalingTransformer(0, 2, 0, 1) {}
};

}  // namespace vg
