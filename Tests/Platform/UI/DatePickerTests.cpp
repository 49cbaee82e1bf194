// Date pickers: keys in the text style move the date by the section's unit, the
// calendar moves the day and keeps the time of day, and values that cannot be shown
// are refused.
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QTableView>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

#include "Platform/UI/Controls/DatePicker.h"

namespace vg {
namespace {

// Builds dates from local calendar fields and checks the picker against the Qt widget inside it.
// Changes come from two sides: the program sets a value and the widget must show it, or a key
// press goes to the widget and the picker's date must follow. The same conversion makes both
// inputs and expected values, so comparisons do not depend on the machine's time zone.
Date localDate(int year, int month, int day, int hour, int minute) {
  return DatePicker::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute)));
}

TEST(DatePickers, KeysMoveTheDateAndTellTheObservers) {
  Ref<DatePicker> field = DatePicker::create(makeRect(0, 0, 200, 26), DatePickerStyle::TextFieldAndStepper);
  field->setDateValue(localDate(2024, 2, 28, 14, 30));
  int told = 0;
  field->addUserChangeObserver([&](Control&) { ++told; });
  auto* edit = qobject_cast<QDateTimeEdit*>(field->controlWidget());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->dateTime(), QDateTime(QDate(2024, 2, 28), QTime(14, 30)));
  // Key_Up steps whichever section is current, so the day is selected first. 2024 is a leap year:
  // 28 February goes to the 29th, not to 1 March.
  edit->setCurrentSection(QDateTimeEdit::DaySection);
  QTest::keyClick(edit, Qt::Key_Up);
  EXPECT_EQ(field->dateValue(), localDate(2024, 2, 29, 14, 30));
  EXPECT_EQ(told, 1);
  field->setDateValue(localDate(2024, 3, 1, 9, 0));  // the program's change: nobody told
  EXPECT_EQ(told, 1);
  EXPECT_EQ(edit->dateTime(), QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
}

TEST(DatePickers, TheCalendarChangesTheDayAndKeepsTheTime) {
  Ref<DatePicker> calendar = DatePicker::create(makeRect(0, 0, 240, 170), DatePickerStyle::ClockAndCalendar,
                                                DatePickerYearMonthDay);
  calendar->setDateValue(localDate(2023, 12, 31, 23, 15));
  auto* qt = qobject_cast<QCalendarWidget*>(calendar->controlWidget());
  ASSERT_NE(qt, nullptr);
  EXPECT_EQ(qt->selectedDate(), QDate(2023, 12, 31));
  auto* table = qt->findChild<QTableView*>();
  // The arrow keys are handled by the table inside QCalendarWidget, so they are sent there and not
  // to the calendar itself.
  ASSERT_NE(table, nullptr);
  // One day on from 31 December 2023 crosses month and year at once. The time stays 23:15 although
  // this picker shows only year, month and day.
  QTest::keyClick(table, Qt::Key_Right);
  EXPECT_EQ(calendar->dateValue(), localDate(2024, 1, 1, 23, 15));
  QTest::keyClick(table, Qt::Key_Down);  // a week on
  EXPECT_EQ(calendar->dateValue(), localDate(2024, 1, 8, 23, 15));
}

TEST(DatePickers, RefuseValuesThatAreNotShowableDates) {
  Ref<DatePicker> field = DatePicker::create(makeRect(0, 0, 200, 26), DatePickerStyle::TextFieldAndStepper);
  const Date kept = localDate(2020, 6, 1, 12, 0);
  field->setDateValue(kept);
  // In order: no value, text, a bare number that is not a Date, a NaN date, and two finite dates
  // far outside the calendar's range, one on each side.
  const Value refused[] = {Value(), Value(QStringLiteral("tomorrow")), Value(3.5),
                           Value(Date{std::nan("")}), Value(Date{1e300}), Value(Date{-1e18})};
  for (const Value& value : refused) {
    field->setObjectValue(value);
    // Checked after every value, so a refused one cannot be hidden by the next.
    EXPECT_EQ(field->dateValue(), kept);
  }
  // The path for a user's choice has to refuse an infinite date as well, not just the setter.
  field->userPickedDate(Date{INFINITY});
  EXPECT_EQ(field->dateValue(), kept);
}

}  // namespace
}  // namespace vg
