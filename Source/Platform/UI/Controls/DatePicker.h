// Date pickers: a date (with its time of day) shown as text with a stepper or as a
// month calendar. The calendar changes the day only; the time of day stays.
#pragma once
#include "Platform/UI/Controls/Control.h"

class QDateTime;

namespace vg {

enum class DatePickerStyle { TextFieldAndStepper, ClockAndCalendar };

// Which parts of the date the text style shows.
enum DatePickerElements : unsigned {
  DatePickerHourMinute = 0x000c,
  DatePickerHourMinuteSecond = 0x000e,
  DatePickerYearMonthDay = 0x00e0,
};

class DatePicker : public Control {
  VG_OBJECT(DatePicker, Control)

 public:
  DatePicker() = default;
  ~DatePicker() override;
  static Ref<DatePicker> create(const Rect& frame, DatePickerStyle style,
                                unsigned elements = DatePickerYearMonthDay | DatePickerHourMinute);

  DatePickerStyle style() const { return m_style; }
  unsigned elements() const { return m_elements; }
  void setElements(unsigned elements);
  Date dateValue() const { return m_date; }
  void setDateValue(const Date& date) { setObjectValue(Value(date)); }

  // Anything but a finite date leaves the value as it is.
  Value objectValue() const override { return Value(m_date); }
  void setObjectValue(const Value& value) override;

  // What picking a date in the widget does (the calendar passes the day at midnight).
  void userPickedDate(const Date& date);
  void userPickedDay(const Date& day);

  static QDateTime toQDateTime(const Date& date);
  static Date fromQDateTime(const QDateTime& dateTime);

 protected:
  QWidget* makeControlWidget() override;
  void updateWidget() override;

 private:
  DatePickerStyle m_style = DatePickerStyle::TextFieldAndStepper;
  unsigned m_elements = DatePickerYearMonthDay | DatePickerHourMinute;
  Date m_date = Date::now();
  bool m_updating = false;
};

}  // namespace vg
