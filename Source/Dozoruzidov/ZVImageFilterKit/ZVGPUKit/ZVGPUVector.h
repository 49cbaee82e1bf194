// Vector and colour parameter values of the GPU filters: a list of numbers.
#pragma once
#include <vector>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class Color;

class ZVGPUVector : public Object {
  VG_OBJECT(ZVGPUVector, Object)

 public:
  ZVGPUVector() = default;
  static Ref<ZVGPUVector> vectorWithArray(const std::vector<double>& values);
  // Numbers of the array; other elements count as 0.
  static Ref<ZVGPUVector> vectorWithValues(const ValueArray& values);
  // "[a b c]" or "a b": split at every single space; empty or non-numeric pieces are 0.
  static Ref<ZVGPUVector> vectorWithString(const QString& text);
  static std::vector<double> valuesFromString(const QString& text);

  const std::vector<double>& values() const { return m_values; }
  void setValues(std::vector<double> values) { m_values = std::move(values); }
  size_t count() const { return m_values.size(); }
  double valueAtIndex(size_t index) const { return index < m_values.size() ? m_values[index] : 0; }

  QString description() const override;
  bool isEqual(const Object* other) const override;
  size_t hash() const override;

 protected:
  std::vector<double> m_values;
};

class ZVGPUColor : public ZVGPUVector {
  VG_OBJECT(ZVGPUColor, ZVGPUVector)

 public:
  ZVGPUColor() = default;
  static Ref<ZVGPUColor> colorWithArray(const std::vector<double>& values);
  static Ref<ZVGPUColor> colorWithValues(const ValueArray& values);
  static Ref<ZVGPUColor> colorWithString(const QString& text);
  // Red, green, blue and alpha in calibrated RGB.
  static Ref<ZVGPUColor> colorWithColor(const Color* color);

  double red() const { return valueAtIndex(0); }
  double green() const { return valueAtIndex(1); }
  double blue() const { return valueAtIndex(2); }
  double alpha() const { return valueAtIndex(3); }
  QString description() const override;
};

}  // namespace vg
