/*
 * Answers false for every path without looking at it.
 */
#include "Dozoruzidov/ZVFoundation/ZVURLAdditions.h"

namespace vg {

bool isUbiquitous(const QString&) { return false; }

}  // namespace vg
