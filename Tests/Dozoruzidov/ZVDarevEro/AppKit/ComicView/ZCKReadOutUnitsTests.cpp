// The canvas's length read-outs speak the user's units.
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKSelectionAppKitTool.h"
#include "Platform/Foundation/UserDefaults.h"

namespace vg {
namespace {

// Keeps one guideline offset of 72 points and changes only the units preference, 0 to 3, so each
// text is the same length converted and rounded afresh: 25.4 mm reads "25 mm".
TEST(ZCKReadOuts, GuidelinePositionInTheUsersUnits) {
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  // The preference lives in the shared defaults, so its old value is put back at the end.
  const Value saved = defaults.objectForKey(QStringLiteral("PageSizeUnitsPreference"));
  auto readout = make<ZCKSelectionAppKitToolGuidelineDecoration>();
  readout->setGuidelineOffset(72);
  const std::pair<int, const char*> cases[] = {{0, "1.000 in"}, {1, "25 mm"}, {2, "2.54 cm"}, {3, "72 pt"}};
  for (const auto& [units, text] : cases) {
    defaults.setObjectForKey(Value(units), QStringLiteral("PageSizeUnitsPreference"));
    EXPECT_EQ(readout->text(), QString::fromLatin1(text));
  }
  defaults.setObjectForKey(saved, QStringLiteral("PageSizeUnitsPreference"));
}

}  // namespace
}  // namespace vg
