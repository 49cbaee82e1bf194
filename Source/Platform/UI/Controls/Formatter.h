// Formatters turn a control's value into text and the user's text back into a value.
#pragma once
#include <QString>
#include <optional>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class Formatter : public Object {
  VG_OBJECT(Formatter, Object)
 public:
  virtual QString stringForObjectValue(const Value& value) const { return value.isString() ? value.string() : value.description(); }
  // The text a field shows while the user edits it.
  virtual QString editingStringForObjectValue(const Value& value) const { return stringForObjectValue(value); }
  // The value for the text; on refusal, none and `error` says why.
  virtual std::optional<Value> objectValueForString(const QString& text, QString* error) const {
    (void)error;
    return Value(text);
  }
};

// Numbers, optionally limited to a range and a number of fraction digits.
class NumberFormatter : public Formatter {
  VG_OBJECT(NumberFormatter, Formatter)
 public:
  std::optional<double> minimum, maximum;
  int maximumFractionDigits = 6;
  bool allowsFloats = true;

  QString stringForObjectValue(const Value& value) const override;
  std::optional<Value> objectValueForString(const QString& text, QString* error) const override;
};

}  // namespace vg
