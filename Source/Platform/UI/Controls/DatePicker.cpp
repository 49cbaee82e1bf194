/*
 * Keeps a date in m_date and shows it in a calendar or a date-time editor, depending on the style.
 * What the user picks passes through userPickedDate, which checks it, stores it and reports it; a
 * calendar day first goes through userPickedDay to regain its time. Program changes go through
 * setObjectValue. Both ways end in updateWidget, where m_updating silences the widget's change
 * signals.
 */
#include "Platform/UI/Controls/DatePicker.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QLocale>
#include <cmath>

namespace vg {

VG_DEFINE_CLASS(DatePicker)

namespace {

// Beyond these a date cannot be shown (Qt's date range for the widgets).
constexpr double LatestUnixSeconds = 253402300799.0;     // 9999-12-31 23:59:59 UTC
constexpr double EarliestUnixSeconds = -62135596800.0;   // 0001-01-01 00:00:00 UTC

// The finite test turns away NaN and infinities; both ends of the range are themselves accepted.
bool showable(const Date& date) {
  const double s = date.unixSeconds();
  return std::isfinite(s) && s >= EarliestUnixSeconds && s <= LatestUnixSeconds;
}

QString displayFormat(unsigned elements) {
  const QLocale locale;
  QStringList parts;
  if ((elements & DatePickerYearMonthDay) == DatePickerYearMonthDay) parts << locale.dateFormat(QLocale::ShortFormat);
  // Seconds are tested first because their mask 0x0e contains 0x0c, the mask of hours and minutes.
  // The default elements 0xec give 0xec & 0x0e = 0x0c, so they fail here and take the short time
  // format below.
  if ((elements & DatePickerHourMinuteSecond) == DatePickerHourMinuteSecond) parts << locale.timeFormat(QLocale::LongFormat).remove(QStringLiteral(" t")).trimmed();
  else if ((elements & DatePickerHourMinute) == DatePickerHourMinute) parts << locale.timeFormat(QLocale::ShortFormat);
  // With no known part selected the short date is shown, so the editor does not get an empty
  // format.
  return parts.isEmpty() ? locale.dateFormat(QLocale::ShortFormat) : parts.join(u' ');
}

}  // namespace

DatePicker::~DatePicker() = default;

Ref<DatePicker> DatePicker::create(const Rect& frame, DatePickerStyle style, unsigned elements) {
  auto picker = make<DatePicker>();
  picker->m_style = style;
  picker->m_elements = elements;
  picker->storeValue(Value(picker->m_date));
  picker->initWithFrame(frame);
  return picker;
}

QDateTime DatePicker::toQDateTime(const Date& date) {
  // Rounds to whole milliseconds: 1.2346 seconds becomes 1235 ms, so a finer fraction is lost on
  // the way to the widget.
  return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(date.unixSeconds() * 1000)));
}

Date DatePicker::fromQDateTime(const QDateTime& dateTime) { return Date::fromUnix(double(dateTime.toMSecsSinceEpoch()) / 1000); }

void DatePicker::setElements(unsigned elements) {
  m_elements = elements;
  updateWidget();
}

void DatePicker::setObjectValue(const Value& value) {
  // A rejected value leaves m_date alone, and the call below then stores and shows the old date
  // again.
  if (value.isDate() && showable(value.date())) m_date = value.date();
  Control::setObjectValue(Value(m_date));
}

void DatePicker::userPickedDate(const Date& date) {
  if (!isEnabled() || !showable(date) || date == m_date) return;
  // Set before reporting, because objectValue() answers m_date and observers may read it.
  m_date = date;
  userChangedValue(Value(date));
  updateWidget();
}

// Joins the picked day to the current time of day, both in local time: with 3 May 14:30 stored,
// picking 9 May gives 9 May 14:30.
void DatePicker::userPickedDay(const Date& day) {
  const QDateTime current = toQDateTime(m_date);
  userPickedDate(fromQDateTime(QDateTime(toQDateTime(day).date(), current.time())));
}

QWidget* DatePicker::makeControlWidget() {
  if (m_style == DatePickerStyle::ClockAndCalendar) {
    auto* calendar = new QCalendarWidget();
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setFocusPolicy(Qt::TabFocus);
    QObject::connect(calendar, &QCalendarWidget::selectionChanged, [this, calendar] {
      if (!m_updating) userPickedDay(fromQDateTime(QDateTime(calendar->selectedDate(), QTime(0, 0))));
    });
    return calendar;
  }
  auto* edit = new QDateTimeEdit();
  edit->setCalendarPopup(false);
  edit->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, [this](const QDateTime& dateTime) {
    if (!m_updating && dateTime.isValid()) userPickedDate(fromQDateTime(dateTime));
  });
  return edit;
}

void DatePicker::updateWidget() {
  QWidget* widget = controlWidget();
  if (!widget) return;
  // Without the flag, setting the widget would come back as a user's pick, with the date cut to
  // milliseconds.
  m_updating = true;
  const QDateTime shown = toQDateTime(m_date);
  if (auto* calendar = qobject_cast<QCalendarWidget*>(widget)) {
    calendar->setSelectedDate(shown.date());
  } else if (auto* edit = qobject_cast<QDateTimeEdit*>(widget)) {
    edit->setDisplayFormat(displayFormat(m_elements));
    edit->setDateTime(shown);
  }
  m_updating = false;
}

}  // namespace vg
