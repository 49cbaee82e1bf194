// Lengths in the units the user chose ("PageSizeUnitsPreference"): the model keeps
// points, the user sees and types inches, millimetres, centimetres or points. Bound to a
// text field, the object values are points and the text is in units with a label; the
// class functions are the one place where the setting, labels, decimals and conversions
// are looked up.
#pragma once
#include <cstdint>

#include "Platform/UI/Controls/Formatter.h"

namespace vg {

inline const QString ZCKPageSizeUnitsPreferenceKey = QStringLiteral("PageSizeUnitsPreference");

class ZCKUnitsFormatter : public NumberFormatter {
  VG_OBJECT(ZCKUnitsFormatter, NumberFormatter)
 public:
  // 0 inches, 1 millimetres, 2 centimetres; any other value points.
  static int64_t unitsPreferenceValue();
  static QString unitsLabelForUnits(int64_t units);
  static QString unitsLabel() { return unitsLabelForUnits(unitsPreferenceValue()); }
  static int numberOfDecimalsForUnits(int64_t units);
  static int numberOfDecimals() { return numberOfDecimalsForUnits(unitsPreferenceValue()); }
  // Single-precision numbers, as the page format converts them; nil for nil.
  static Value convertFromPoints(const Value& points, int64_t units);
  static Value convertFromPoints(const Value& points) { return convertFromPoints(points, unitsPreferenceValue()); }
  static Value convertToPoints(const Value& value, int64_t units);
  static Value convertToPoints(const Value& value) { return convertToPoints(value, unitsPreferenceValue()); }

  // Follows the setting (units -1); an observing formatter redisplays in new units at once.
  ZCKUnitsFormatter() { initWithObserving(true); }
  explicit ZCKUnitsFormatter(bool observing) { initWithObserving(observing); }
  ~ZCKUnitsFormatter() override;
  static Ref<ZCKUnitsFormatter> create(bool observing = true) { return make<ZCKUnitsFormatter>(observing); }

  int64_t units() const { return m_units; }
  // Fixed units, or -1 to follow the setting.
  void setUnits(int64_t units);
  int64_t usedUnits() const { return m_units == -1 ? unitsPreferenceValue() : m_units; }
  bool isObserving() const { return m_isObserving; }
  Value convertFromPointsInUsedUnits(const Value& points) const { return convertFromPoints(points, usedUnits()); }
  Value convertToPointsInUsedUnits(const Value& value) const { return convertToPoints(value, usedUnits()); }
  int usedNumberOfDecimals() const { return m_decimals; }
  QString usedUnitsLabel() const { return unitsLabelForUnits(usedUnits()); }
  // Units per point, " <label>".
  double multiplier() const { return m_multiplier; }
  const QString& positiveSuffix() const { return m_suffix; }

  // Points in, "<number in units> <label>" out; nothing for what is no number.
  QString stringForObjectValue(const Value& value) const override;
  // The number alone, as a field being edited shows it.
  QString editingStringForObjectValue(const Value& value) const override;
  // Text in units (the label may be left out) to points; refused text gets one of the
  // three messages: bigger than the minimum, smaller than the maximum, or invalid.
  std::optional<Value> objectValueForString(const QString& text, QString* error) const override;

  void observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context) override;

 private:
  void initWithObserving(bool observing);
  void applyUnitProperties();
  // The number in the text (in units, suffix optional), or none.
  std::optional<double> parseUnits(const QString& text) const;
  QString formatPoints(double points) const;

  int64_t m_units = -1;
  bool m_isObserving = false;
  double m_multiplier = 1;
  QString m_suffix;
  int m_decimals = 0;
};

}  // namespace vg
