// Dates as text in the platform's formatter styles.
#pragma once
#include <QLocale>
#include <QString>

#include "Platform/Foundation/Value.h"

namespace vg {

// The platform's date formatter styles, with their numbers.
enum DateFormatterStyle : int {
  DateFormatterNoStyle = 0,
  DateFormatterShortStyle = 1,
  DateFormatterMediumStyle = 2,
  DateFormatterLongStyle = 3,
  DateFormatterFullStyle = 4,
};

// The date in local time, its date part and time part in the given styles of the
// locale (the default locale unless one is given), joined by ", ".
QString descriptionWithDateStyleTimeStyle(const Date& date, int dateStyle, int timeStyle,
                                          const QLocale& locale = QLocale());

}  // namespace vg
