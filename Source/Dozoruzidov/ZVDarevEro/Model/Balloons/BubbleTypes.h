// The bubble-type table shared by balloons, bubbles, the outline generators and the
// script model: names, interface names, default varieties and new-balloon widths.
#pragma once
#include <QString>
#include <cstdint>

namespace vg {

enum BubbleType : int32_t {
  kBubbleTypeSpeech = 0,
  kBubbleTypeThought = 1,
  kBubbleTypeExclaim = 2,
  kBubbleTypeExclaim2 = 3,
  kBubbleTypeWhisper = 4,
  kBubbleTypeRough = 5,
  kBubbleTypeRough2 = 6,
  kBubbleTypeRoundedSquare = 7,
  kBubbleTypeSquare = 8,
  kBubbleTypeBuzz = 9,
  kBubbleTypeSpace = 10,
  kBubbleTypeTV = 11,
};
inline constexpr int32_t kBubbleTypeCount = 12;
// Marks a script balloon stanza that continues the previous balloon; no bubble type.
inline constexpr int32_t kStyleBalloonTypeContinuation = 13;

// Whether the type indexes the table; negative numbers count as huge (unsigned).
inline bool isValidBubbleType(int32_t type) { return uint32_t(type) < uint32_t(kBubbleTypeCount); }

// "kStyleBalloonTypeSpeech" ...; "Invalid" outside the table.
QString nameForBubbleType(int32_t type);
// The interface name ("Speech", "Robot", ...) through the string tables; "Invalid" outside.
QString localizedNameForBubbleType(int32_t type);
// 0.5, 0.1, 0.1, 0.5, 0.5, 0.2, 0.8 for types 1, 2, 3, 5, 6, 7, 9; 0 otherwise.
float defaultVarietyForType(int32_t type);
// The first bubble's width in a new balloon: 110 for types 1, 2, 3, 5, 6 and 10, else 100.
double newBalloonWidthForType(int32_t type);
// The first bubble's height in a new balloon.
inline constexpr double kNewBalloonHeight = 50;

}  // namespace vg
