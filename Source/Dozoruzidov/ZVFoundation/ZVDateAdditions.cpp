/*
 * Formats a date by choosing one locale pattern for the date and one for the time, then applying
 * both to the same local moment. Medium and long date patterns are derived from the locale's long
 * one by cutting and shortening. No style, or an unknown number, yields an empty pattern, and that
 * part is left out.
 */
#include "Dozoruzidov/ZVFoundation/ZVDateAdditions.h"

#include <QDateTime>
#include <QRegularExpression>

namespace vg {

namespace {
// The long date without the weekday.
QString dateWithoutWeekday(const QLocale& locale) {
  // Anchored, since the weekday may stand at either end: "dddd, MMMM d, yyyy" becomes "MMMM d,
  // yyyy".
  static const QRegularExpression leading(QStringLiteral("^dddd[,.]?\\s*"));
  static const QRegularExpression trailing(QStringLiteral("[,.]?\\s*dddd$"));
  QString format = locale.dateFormat(QLocale::LongFormat);
  return format.remove(leading).remove(trailing);
}

QString dateFormat(const QLocale& locale, int style) {
  switch (style) {
    case DateFormatterShortStyle: return locale.dateFormat(QLocale::ShortFormat);
    case DateFormatterMediumStyle: {
      static const QRegularExpression fullMonth(QStringLiteral("M{4}"));
      // Shortens the month name, so "MMMM d, yyyy" becomes "MMM d, yyyy".
      return dateWithoutWeekday(locale).replace(fullMonth, QStringLiteral("MMM"));
    }
    case DateFormatterLongStyle: return dateWithoutWeekday(locale);
    case DateFormatterFullStyle: return locale.dateFormat(QLocale::LongFormat);
    default: return {};
  }
}

QString timeFormat(const QLocale& locale, int style) {
  switch (style) {
    case DateFormatterShortStyle: return locale.timeFormat(QLocale::ShortFormat);
    case DateFormatterMediumStyle: {
      // Drops the time zone with the space before it: "h:mm:ss AP t" becomes "h:mm:ss AP".
      static const QRegularExpression zone(QStringLiteral("\\s*t+"));
      return locale.timeFormat(QLocale::LongFormat).remove(zone);
    }
    case DateFormatterLongStyle:
    case DateFormatterFullStyle: return locale.timeFormat(QLocale::LongFormat);
    default: return {};
  }
}
}  // namespace

QString descriptionWithDateStyleTimeStyle(const Date& date, int dateStyle, int timeStyle, const QLocale& locale) {
  QDateTime when = QDateTime::fromMSecsSinceEpoch(qint64(date.unixSeconds() * 1000.0));
  QString datePart = dateFormat(locale, dateStyle);
  QString timePart = timeFormat(locale, timeStyle);
  QStringList parts;
  if (!datePart.isEmpty()) parts << locale.toString(when.date(), datePart);
  // Takes the whole date and time, because a bare time has no zone to fill in for "t".
  if (!timePart.isEmpty()) parts << locale.toString(when, timePart);
  return parts.join(QStringLiteral(", "));
}

}  // namespace vg
