// A reversible transformer that maps one numeric range linearly onto another, without
// clamping; the ends need not be ascending.
#pragma once
#include "Platform/Foundation/Bindings/ValueTransformer.h"

namespace vg {

class ZVScalingValueTransformer : public ValueTransformer {
  VG_OBJECT(ZVScalingValueTransformer, ValueTransformer)
 public:
  ZVScalingValueTransformer() = default;
  ZVScalingValueTransformer(double fromMin, double fromMax, double toMin, double toMax) {
    initWithTransfromFromMin(fromMin, fromMax, toMin, toMax);
  }
  void initWithTransfromFromMin(double fromMin, double fromMax, double toMin, double toMax);

  // A float number, or nil for nil; an input without a numeric value is logged and gives nil.
  Value transformedValue(const Value& value) const override;
  bool allowsReverseTransformation() const override { return true; }
  Value reverseTransformedValue(const Value& value) const override;

  double fromMin() const { return m_fromMin; }
  void setFromMin(double v) { m_fromMin = v; }
  double fromMax() const { return m_fromMax; }
  void setFromMax(double v) { m_fromMax = v; }
  double toMin() const { return m_toMin; }
  void setToMin(double v) { m_toMin = v; }
  double toMax() const { return m_toMax; }
  void setToMax(double v) { m_toMax = v; }

  static void describe(ClassBuilder<ZVScalingValueTransformer>& b);

 private:
  double m_fromMin = 0;
  double m_fromMax = 0;
  double m_toMin = 0;
  double m_toMax = 0;
};

}  // namespace vg
