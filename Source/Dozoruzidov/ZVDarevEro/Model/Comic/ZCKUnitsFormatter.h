// Lengths in the units the user chose: "PageSizeUnitsPreference".
#pragma once
#include <cstdint>

namespace vg {

class ZCKUnitsFormatter {
 public:
  // 0 inches, 1 millimetres, 2 centimetres, 3 points, as the user defaults say.
  static int64_t unitsPreferenceValue();
};

}  // namespace vg
