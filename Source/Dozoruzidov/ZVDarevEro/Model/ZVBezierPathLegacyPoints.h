// The closed panel outline of an old panel template stored as eight point slots
// and a count, built through the editable node path.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

class ZVBezierPath;

// A move to the first slot used, lines to the others, a line back and a close. The
// count picks the slots: 0, 2, 4 for 3 or less, then 6, 1, 3, 5 and 7 join as it grows.
Ref<ZVBezierPath> pathFromLegacyPointArrayCount(const Point points[8], unsigned count);

}  // namespace vg
