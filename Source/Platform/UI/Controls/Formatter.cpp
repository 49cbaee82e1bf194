/*
 * Turns numbers into plain text and reads typed text back as numbers, within the limits set on the
 * formatter. Parsing refuses by returning no value and, when the caller passed a place for it, a
 * short reason.
 */
#include "Platform/UI/Controls/Formatter.h"

#include <QLocale>
#include <cmath>

namespace vg {

VG_DEFINE_CLASS(Formatter)
VG_DEFINE_CLASS(NumberFormatter)

QString NumberFormatter::stringForObjectValue(const Value& value) const {
  if (!value.isNumber()) return QString();
  const double v = value.toDouble();
  if (!allowsFloats) return QString::number(std::llround(v));
  QString text = QString::number(v, 'f', maximumFractionDigits);
  // With two fraction digits 1.50 becomes 1.5 and 2.00 becomes 2. Without a point nothing is cut,
  // so 100 keeps its zeros.
  if (text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  }
  return text;
}

std::optional<Value> NumberFormatter::objectValueForString(const QString& text, QString* error) const {
  bool ok = false;
  const QString trimmed = text.trimmed();
  double v = trimmed.toDouble(&ok);
  // Plain notation is tried first, so 1,5 gets through only where the locale reads it.
  if (!ok) v = QLocale().toDouble(trimmed, &ok);
  auto fail = [&](const QString& why) -> std::optional<Value> {
    if (error) *error = why;
    return std::nullopt;
  };
  // Text such as "inf" or "nan" parses successfully, hence the second test.
  if (!ok || !std::isfinite(v)) return fail(QStringLiteral("Invalid number"));
  if (!allowsFloats && v != std::trunc(v)) return fail(QStringLiteral("Invalid number"));
  if (minimum && v < *minimum) return fail(QStringLiteral("Value too small"));
  if (maximum && v > *maximum) return fail(QStringLiteral("Value too large"));
  if (!allowsFloats) return Value(int64_t(v));
  return Value(v);
}

}  // namespace vg
