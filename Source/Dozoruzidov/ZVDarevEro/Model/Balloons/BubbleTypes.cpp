/*
 * Answers the fixed properties of a bubble type from one constant table. Every lookup checks the
 * type before indexing and has its own fallback for numbers outside the table, so callers may pass
 * unchecked values.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BubbleTypes.h"

#include "Platform/Foundation/Bundle.h"

namespace vg {

namespace {

struct BubbleTypeRow {
  const char* name;
  // The text looked up for display, which need not match the constant's name: the rounded square
  // is shown as "Robot".
  const char* interfaceName;
  float defaultVariety;
  double newBalloonWidth;
};

// Rows are found by position, so a new type needs its row at the index of its enum value and a
// matching kBubbleTypeCount.
constexpr BubbleTypeRow kRows[kBubbleTypeCount] = {
    {"kStyleBalloonTypeSpeech", "Speech", 0.0f, 100},
    {"kStyleBalloonTypeThought", "Thought", 0.5f, 110},
    {"kStyleBalloonTypeExclaim", "Exclaim", 0.1f, 110},
    {"kStyleBalloonTypeExclaim2", "Exclaim 2", 0.1f, 110},
    {"kStyleBalloonTypeWhisper", "Whisper", 0.0f, 100},
    {"kStyleBalloonTypeRough", "Rough", 0.5f, 110},
    {"kStyleBalloonTypeRough2", "Rough 2", 0.5f, 110},
    {"kStyleBalloonTypeRoundedSquare", "Robot", 0.2f, 100},
    {"kStyleBalloonTypeSquare", "Square", 0.0f, 100},
    {"kStyleBalloonTypeBuzz", "Buzz", 0.8f, 100},
    {"kStyleBalloonTypeSpace", "Space", 0.0f, 110},
    {"kStyleBalloonTypeTV", "TV", 0.0f, 100},
};

}  // namespace

QString nameForBubbleType(int32_t type) {
  return isValidBubbleType(type) ? QString::fromLatin1(kRows[type].name) : QStringLiteral("Invalid");
}

QString localizedNameForBubbleType(int32_t type) {
  // The fallback word goes through the string lookup too, unlike in nameForBubbleType.
  return Bundle::localizedString(isValidBubbleType(type) ? QString::fromLatin1(kRows[type].interfaceName)
                                                         : QStringLiteral("Invalid"));
}

float defaultVarietyForType(int32_t type) { return isValidBubbleType(type) ? kRows[type].defaultVariety : 0.0f; }

double newBalloonWidthForType(int32_t type) { return isValidBubbleType(type) ? kRows[type].newBalloonWidth : 100; }

}  // namespace vg
