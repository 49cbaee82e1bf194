// Colours stored in the user defaults: written and read back in a fresh defaults object
// over the same file, the archive the program registers, and data that is no colour.
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVUserDefaultsColor.h"
#include "Platform/Foundation/KeyedArchiver.h"
#include "Platform/Foundation/UserDefaults.h"
#include "TestSupport.h"

namespace vg {
namespace {

QByteArray colourArchive(const Value& root) { return KeyedArchiver::archivedDataWithRootObject(root); }

TEST(ZVUserDefaultsColorTests, AColourSurvivesTheDefaultsFile) {
  test::TemporaryFolder folder;
  const QString path = folder.file(QStringLiteral("defaults.plist"));
  {
    Ref<UserDefaults> defaults = make<UserDefaults>(path, QStringList());
    setColorForKey(*defaults, Color::calibratedRGB(0.25, 0.5, 0.75, 0.5).get(), QStringLiteral("Teal"));
    setColorForKey(*defaults, Color::calibratedWhite(0.3).get(), QStringLiteral("Grey"));
    ASSERT_TRUE(defaults->synchronize());
  }
  Ref<UserDefaults> fresh = make<UserDefaults>(path, QStringList());
  UserDefaults& again = *fresh;
  Ref<Color> teal = colorForKey(again, QStringLiteral("Teal"));
  ASSERT_TRUE(teal);
  EXPECT_EQ(teal->rgba(), (RGBAColor{0.25, 0.5, 0.75, 0.5}));
  Ref<Color> grey = colorForKey(again, QStringLiteral("Grey"));
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->colorSpaceModel(), ColorSpaceModel::Monochrome);
  EXPECT_NEAR(grey->rgba().red, 0.3, 1e-9);
  EXPECT_FALSE(colorForKey(again, QStringLiteral("Absent")));
  setColorForKey(again, nullptr, QStringLiteral("Teal"));
  EXPECT_FALSE(colorForKey(again, QStringLiteral("Teal")));
}

TEST(ZVUserDefaultsColorTests, OnlyAColourArchiveGivesAColour) {
  auto entries = [](int space, const char* key, const char* text) {
    return Value(makeDictionary({{QStringLiteral("NSColorSpace"), Value(space)},
                                 {QString::fromLatin1(key), Value::data(QByteArray(text))}}));
  };
  // As the program registers its guide colour.
  Ref<Color> registered = ZVColorFromArchivedData(colourArchive(entries(1, "NSRGB", "0.188 0.69 0.78 1")));
  ASSERT_TRUE(registered);
  EXPECT_NEAR(registered->rgba().green, 0.69, 1e-9);
  EXPECT_TRUE(ZVColorFromArchivedData(colourArchive(entries(2, "NSRGB", "1 0 0"))));
  const QByteArray refused[] = {
      QByteArray(),
      QByteArray("not an archive"),
      colourArchive(Value(QStringLiteral("a string"))),
      colourArchive(entries(9, "NSRGB", "1 0 0 1")),        // an unknown colour space
      colourArchive(entries(1, "NSRGB", "1 0")),            // too few components
      colourArchive(entries(1, "NSRGB", "1 0 0 1 1")),      // too many
      colourArchive(entries(1, "NSRGB", "1 nan 0 1")),      // not a number
      colourArchive(entries(1, "NSRGB", "1 7 0 1")),        // out of range
      colourArchive(entries(3, "NSWhite", "-0.5")),
      colourArchive(entries(1, "NSWhite", "0.5")),          // the wrong key for the space
  };
  for (const QByteArray& data : refused) EXPECT_FALSE(ZVColorFromArchivedData(data)) << data.toHex().toStdString();
}

}  // namespace
}  // namespace vg
