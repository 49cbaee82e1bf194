/*
 * Reads the page size unit from the user defaults on each call, without caching it.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ZCKUnitsFormatter.h"

#include "Platform/Foundation/UserDefaults.h"

namespace vg {

int64_t ZCKUnitsFormatter::unitsPreferenceValue() {
  return UserDefaults::standardUserDefaults().integerForKey(QStringLiteral("PageSizeUnitsPreference"));
}

}  // namespace vg
