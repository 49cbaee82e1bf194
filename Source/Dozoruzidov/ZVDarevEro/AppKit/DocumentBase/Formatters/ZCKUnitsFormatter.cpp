/*
 * Converts lengths between the points the model keeps and the units the user reads and types, and
 * refuses text outside the allowed range. Formatting and parsing both work from three cached
 * values, the multiplier, the suffix and the decimals, which applyUnitProperties derives from the
 * units in use. Construction, setUnits and a change of the observed setting refresh them together,
 * so number and label belong to the same unit.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Formatters/ZCKUnitsFormatter.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/UserDefaults.h"

namespace vg {

VG_DEFINE_CLASS(ZCKUnitsFormatter)

namespace {

// The observation's context: the key constant itself.
void* unitsContext() { return const_cast<QString*>(&ZCKPageSizeUnitsPreferenceKey); }

// Values outside 0 to 2 are points (the lookups treat the value as unsigned).
int32_t tableRow(int64_t units) { return units >= 0 && units <= 2 ? int32_t(units) : PageFormatPoints; }

// Half-way cases go toward zero.
double roundHalfDown(double v, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double scaled = std::fabs(v) * scale;
  // With 0 decimals 2.5 gives ceil(2.0) = 2, while 2.6 gives ceil(2.1) = 3. The sign was taken off
  // before, so -2.5 becomes -2.
  const double r = std::ceil(scaled - 0.5);
  return std::copysign(r / scale, v);
}

}  // namespace

int64_t ZCKUnitsFormatter::unitsPreferenceValue() {
  return UserDefaults::standardUserDefaults().integerForKey(ZCKPageSizeUnitsPreferenceKey);
}

QString ZCKUnitsFormatter::unitsLabelForUnits(int64_t units) {
  switch (tableRow(units)) {
    case PageFormatInches: return QStringLiteral("in");
    case PageFormatMillimetres: return QStringLiteral("mm");
    case PageFormatCentimetres: return QStringLiteral("cm");
    default: return QStringLiteral("pt");
  }
}

int ZCKUnitsFormatter::numberOfDecimalsForUnits(int64_t units) {
  switch (tableRow(units)) {
    case PageFormatInches: return 3;
    case PageFormatCentimetres: return 2;
    default: return 0;
  }
}

Value ZCKUnitsFormatter::convertFromPoints(const Value& points, int64_t units) {
  if (points.isNil()) return {};
  return Value(PageFormat::convertValueFromPointsToUnits(points.toFloat(), tableRow(units)));
}

Value ZCKUnitsFormatter::convertToPoints(const Value& value, int64_t units) {
  if (value.isNil()) return {};
  return Value(PageFormat::convertValueToPointsFromUnits(value.toFloat(), tableRow(units)));
}

// Sets m_units before applyUnitProperties, which reads it through usedUnits(). The minimum of 0
// makes objectValueForString refuse negative lengths until a caller changes it.
void ZCKUnitsFormatter::initWithObserving(bool observing) {
  m_units = -1;
  m_isObserving = observing;
  if (observing) UserDefaults::standardUserDefaults().addObserver(this, ZCKPageSizeUnitsPreferenceKey, 0, unitsContext());
  applyUnitProperties();
  minimum = 0.0;
}

ZCKUnitsFormatter::~ZCKUnitsFormatter() {
  // Removes only what initWithObserving added, with the same key and context.
  if (m_isObserving) UserDefaults::standardUserDefaults().removeObserver(this, ZCKPageSizeUnitsPreferenceKey, unitsContext());
}

void ZCKUnitsFormatter::setUnits(int64_t units) {
  m_units = units;
  applyUnitProperties();
}

// Derives the multiplier by converting a single point, which works because the conversions are
// plain scalings. At 72 points to the inch that is about 0.0139, so 612 points show as 8.500 in.
void ZCKUnitsFormatter::applyUnitProperties() {
  m_multiplier = convertFromPointsInUsedUnits(Value(1.0f)).toDouble();
  m_suffix = QStringLiteral(" ") + usedUnitsLabel();
  m_decimals = numberOfDecimalsForUnits(usedUnits());
  maximumFractionDigits = m_decimals;
}

void ZCKUnitsFormatter::observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change,
                                               void* context) {
  // The context tells this class's own observation from those of the base class, which are passed
  // on.
  if (context == unitsContext()) return applyUnitProperties();
  NumberFormatter::observeValueForKeyPath(keyPath, object, change, context);
}

QString ZCKUnitsFormatter::formatPoints(double points) const {
  const double units = roundHalfDown(points * m_multiplier, m_decimals);
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  // A small negative length rounds to -0.0; the test swaps in a plain zero so that no minus sign
  // is shown.
  QString text = locale.toString(units == 0 ? 0.0 : units, 'f', m_decimals);
  return text + m_suffix;
}

QString ZCKUnitsFormatter::stringForObjectValue(const Value& value) const {
  if (!value.isNumber()) return QString();
  const double v = value.toDouble();
  return std::isfinite(v) ? formatPoints(v) : QString();
}

QString ZCKUnitsFormatter::editingStringForObjectValue(const Value& value) const {
  QString text = stringForObjectValue(value);
  if (!m_suffix.isEmpty()) text.remove(m_suffix);
  return text;
}

// Strips the current label if present, so "8.5 in", "8.5in" and "8.5" all read as 8.5 while inches
// are in use. Another unit's label stays in the text and fails the pattern.
std::optional<double> ZCKUnitsFormatter::parseUnits(const QString& text) const {
  QString number = text.trimmed();
  const QString label = m_suffix.trimmed();
  if (!label.isEmpty() && number.endsWith(label)) number = number.chopped(label.size()).trimmed();
  // Plain decimal numbers only: no exponents, words or other units.
  static const QRegularExpression plain(QStringLiteral("^[+\\-\\x{2212}]?[0-9.,\\x{00a0}\\x{202f}' ]*[0-9][0-9.,\\x{00a0}\\x{202f}' ]*$"));
  if (!plain.match(number).hasMatch()) return std::nullopt;
  number.replace(QChar(0x2212), QLatin1Char('-'));
  bool ok = false;
  // The user's locale is tried first and the C locale second, so a decimal point can still be
  // accepted where the locale writes a comma.
  double v = QLocale().toDouble(number, &ok);
  if (!ok) v = QLocale::c().toDouble(number, &ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<Value> ZCKUnitsFormatter::objectValueForString(const QString& text, QString* error) const {
  const std::optional<double> units = parseUnits(text);
  const double points = units ? *units / m_multiplier : 0;
  const bool finite = units && std::isfinite(points);
  // The limits are in points and inclusive, so the typed number is converted before it is
  // compared.
  if (finite && (!minimum || points >= *minimum) && (!maximum || points <= *maximum)) return Value(points);
  if (!error) return std::nullopt;
  // No number counts as 0; compared in single precision.
  const float v = finite ? float(points) : 0.0f;
  auto message = [](const char* key, const QString& filler) {
    return Bundle::localizedString(QString::fromLatin1(key)).replace(QStringLiteral("%@"), filler);
  };
  // Unreadable text, taken as 0, gets the "bigger than" message when the minimum is above 0, and
  // "invalid" when the minimum is 0 and the maximum is not negative.
  if (minimum && float(*minimum) > v) *error = message("The value should be bigger than %@", formatPoints(*minimum));
  else if (maximum && v > float(*maximum)) *error = message("The value should be smaller than %@", formatPoints(*maximum));
  else *error = message("The value '%@' is invalid", text);
  return std::nullopt;
}

}  // namespace vg
