// Lengths shown and typed in the user's units: points in the model, text in inches,
// millimetres, centimetres or points, refusals explained.
#include <gtest/gtest.h>

#include <QLocale>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Formatters/ZCKUnitsFormatter.h"
#include "Platform/Foundation/UserDefaults.h"

namespace vg {
namespace {

// Checks a length formatter in both directions against the units number held in the shared user
// defaults. Each test stores that number through setUnits(), makes formatters and compares their
// text, points or messages with expected values. In these tables 0 is inches, 1 millimetres and 2
// centimetres, and the other numbers used give points. The defaults and the default locale belong
// to the whole process, so the fixture saves the preference before a test and puts it back
// afterwards.
class ZCKUnitsFormatterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The C locale fixes the decimal point and the grouping comma, so "1.000 in" and "1,000" read
    // the same on every machine.
    QLocale::setDefault(QLocale::c());
    m_saved = defaults().objectForKey(ZCKPageSizeUnitsPreferenceKey);
  }
  void TearDown() override {
    defaults().setObjectForKey(m_saved, ZCKPageSizeUnitsPreferenceKey);
    QLocale::setDefault(QLocale::system());
  }
  static UserDefaults& defaults() { return UserDefaults::standardUserDefaults(); }
  static void setUnits(int64_t units) { defaults().setObjectForKey(Value(units), ZCKPageSizeUnitsPreferenceKey); }
  Value m_saved;
};

// At 0.3528 mm to the point, 72 points are 25.4016 mm and show as "25 mm", while 10 points are
// 3.528 mm and round up to "4 mm".
TEST_F(ZCKUnitsFormatterTest, ShowsPointsInEachUnitWithItsLabelAndDecimals) {
  struct Case {
    int64_t units;
    double points;
    const char* shown;
  } cases[] = {
      {0, 72, "1.000 in"},  {1, 72, "25 mm"},   {2, 72, "2.54 cm"}, {3, 72, "72 pt"},
      {5, 72.4, "72 pt"},   {-1, 72, "72 pt"},  {1, 10, "4 mm"},    {2, 0, "0.00 cm"},
      {0, -36, "-0.500 in"}, {4294967296LL, 72, "72 pt"},  // outside 0…2 even when it wraps to 0
  };
  for (const Case& c : cases) {
    setUnits(c.units);
    // A formatter made with false keeps the units it was made with, so a new one has to follow
    // each change of the setting.
    Ref<ZCKUnitsFormatter> f = ZCKUnitsFormatter::create(false);
    EXPECT_EQ(f->stringForObjectValue(Value(c.points)), QString::fromLatin1(c.shown)) << c.units << " " << c.points;
  }
  // A nil value is no length: it shows as empty text and stays nil through both conversions,
  // instead of turning into 0.
  EXPECT_EQ(ZCKUnitsFormatter::create(false)->stringForObjectValue(Value()), QString());
  EXPECT_TRUE(ZCKUnitsFormatter::convertFromPoints(Value()).isNil());
  EXPECT_TRUE(ZCKUnitsFormatter::convertToPoints(Value(), 1).isNil());
}

TEST_F(ZCKUnitsFormatterTest, ParsesTypedLengthsWithOrWithoutTheLabel) {
  struct Case {
    int64_t units;
    const char* typed;
    double points;
  } cases[] = {
      {0, "2", 144},           {0, "2 in", 144},   {0, " 2in ", 144}, {1, "100", 100 / 0.3528},
      {2, "2 cm", 2 / 0.03528}, {3, "12.5 pt", 12.5}, {1, "1,000", 1000 / 0.3528},
  };
  for (const Case& c : cases) {
    setUnits(c.units);
    Ref<ZCKUnitsFormatter> f = ZCKUnitsFormatter::create(false);
    QString error;
    std::optional<Value> v = f->objectValueForString(QString::fromLatin1(c.typed), &error);
    ASSERT_TRUE(v) << c.typed << ": " << error.toStdString();
    // The tolerance is tight enough to tell 0.3528 from 25.4 / 72: 100 mm is 283.447 points with
    // the first and 283.465 with the second.
    EXPECT_NEAR(v->toDouble(), c.points, 1e-3) << c.typed;
    EXPECT_TRUE(error.isEmpty());
  }
  // "2 cm" with the centimetre setting: the page format's 0.03528 cm to the point.
  setUnits(2);
  EXPECT_NEAR(ZCKUnitsFormatter::create(false)->objectValueForString(QStringLiteral("2 cm"), nullptr)->toDouble(), 56.6893, 1e-3);
}

// "1e3" is finite but refused, so exponents are not accepted at all, and "5 cm" fails because the
// setting is millimetres. "-5" is a number, so it meets the default minimum of 0 and gets the
// limit message.
TEST_F(ZCKUnitsFormatterTest, RefusesBadTextWithTheReason) {
  setUnits(1);
  Ref<ZCKUnitsFormatter> f = ZCKUnitsFormatter::create(false);
  struct Case {
    const char* typed;
    const char* message;
  } cases[] = {
      {"abc", "The value 'abc' is invalid"},
      {"-5", "The value should be bigger than 0 mm"},
      {"1e309", "The value '1e309' is invalid"},
      {"1e3", "The value '1e3' is invalid"},
      {"", "The value '' is invalid"},
      {"5 cm", "The value '5 cm' is invalid"},
      {"nan", "The value 'nan' is invalid"},
      {"99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
       "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
       "999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999",
       nullptr},
  };
  for (const Case& c : cases) {
    QString error;
    EXPECT_FALSE(f->objectValueForString(QString::fromLatin1(c.typed), &error)) << c.typed;
    // The row without a message is a run of nines too long for a finite double; it only has to be
    // refused with some reason.
    if (c.message) EXPECT_EQ(error, QString::fromLatin1(c.message));
    else EXPECT_FALSE(error.isEmpty());
  }
  // The limits are points; their messages show them in the units.
  f->minimum = 10.0;
  f->maximum = 100.0;
  QString error;
  // 1 mm is about 2.83 points, below the minimum of 10, which the message shows as 3.528 mm
  // rounded to 4.
  EXPECT_FALSE(f->objectValueForString(QStringLiteral("1"), &error));
  EXPECT_EQ(error, QStringLiteral("The value should be bigger than 4 mm"));
  // 50 mm is about 141.7 points, above the maximum of 100, which is 35.28 mm and shows as 35.
  EXPECT_FALSE(f->objectValueForString(QStringLiteral("50 mm"), &error));
  EXPECT_EQ(error, QStringLiteral("The value should be smaller than 35 mm"));
  EXPECT_FALSE(f->objectValueForString(QStringLiteral("1"), nullptr));
}

TEST_F(ZCKUnitsFormatterTest, FollowsTheSettingUnlessItsUnitsAreFixed) {
  setUnits(0);
  Ref<ZCKUnitsFormatter> following = ZCKUnitsFormatter::create(true);
  Ref<ZCKUnitsFormatter> fixed = ZCKUnitsFormatter::create(true);
  // Setting units on the formatter itself outranks the preference, even though this one was made
  // to observe it.
  fixed->setUnits(2);
  Ref<ZCKUnitsFormatter> still = ZCKUnitsFormatter::create(false);
  EXPECT_EQ(following->stringForObjectValue(Value(72.0)), QStringLiteral("1.000 in"));
  EXPECT_EQ(following->editingStringForObjectValue(Value(72.0)), QStringLiteral("1.000"));
  setUnits(1);
  EXPECT_EQ(following->stringForObjectValue(Value(72.0)), QStringLiteral("25 mm"));
  EXPECT_EQ(fixed->stringForObjectValue(Value(72.0)), QStringLiteral("2.54 cm"));
  EXPECT_EQ(fixed->usedUnitsLabel(), QStringLiteral("cm"));
  // Not observing: the units it was made with stay until asked again.
  EXPECT_EQ(still->positiveSuffix(), QStringLiteral(" in"));
  // The static functions read the preference as it is now, millimetres, whatever units the
  // formatters above hold.
  EXPECT_EQ(ZCKUnitsFormatter::unitsLabel(), QStringLiteral("mm"));
  EXPECT_EQ(ZCKUnitsFormatter::numberOfDecimals(), 0);
  EXPECT_EQ(ZCKUnitsFormatter::numberOfDecimalsForUnits(0), 3);
}

}  // namespace
}  // namespace vg
