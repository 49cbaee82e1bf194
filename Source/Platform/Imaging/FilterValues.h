// Values that filters take besides images: vectors and colours (stand-ins for the
// platform's filter vector and filter colour classes).
#pragma once
#include <QString>
#include <vector>

#include "Platform/Foundation/Object.h"

namespace vg {

class FilterVector : public Object {
  VG_OBJECT(FilterVector, Object)

 public:
  FilterVector() = default;
  static Ref<FilterVector> vectorWithValues(std::vector<double> values);
  static Ref<FilterVector> vectorWithXY(double x, double y) { return vectorWithValues({x, y}); }
  // Components separated by blanks, optionally inside "[" and "]": "[1 2]"; unreadable
  // components read as 0.
  static Ref<FilterVector> vectorWithString(const QString& text);

  size_t count() const { return m_values.size(); }
  // The component, or 0 past the end.
  double valueAtIndex(size_t index) const { return index < m_values.size() ? m_values[index] : 0.0; }
  const std::vector<double>& values() const { return m_values; }
  double x() const { return valueAtIndex(0); }
  double y() const { return valueAtIndex(1); }
  QString stringRepresentation() const;

  bool isEqual(const Object* other) const override;
  QString description() const override { return stringRepresentation(); }

 private:
  std::vector<double> m_values;
};

// A colour with straight (not premultiplied) components in the working space.
class FilterColor : public Object {
  VG_OBJECT(FilterColor, Object)

 public:
  FilterColor() = default;
  static Ref<FilterColor> colorWithRGBA(double red, double green, double blue, double alpha = 1.0);
  static Ref<FilterColor> greenColor() { return colorWithRGBA(0, 1, 0, 1); }

  double red() const { return m_rgba[0]; }
  double green() const { return m_rgba[1]; }
  double blue() const { return m_rgba[2]; }
  double alpha() const { return m_rgba[3]; }
  const double* components() const { return m_rgba; }

  bool isEqual(const Object* other) const override;
  QString description() const override;

 private:
  double m_rgba[4] = {0, 0, 0, 1};
};

}  // namespace vg
