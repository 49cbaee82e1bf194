// Helpers shared by the path's source files.
#pragma once

namespace vg::detail {

// Rounds to single precision. Out of line on purpose: GCC 12's SLP vectoriser
// drops inlined double-float-double round trips at -O2.
double roundToFloat(double value);

}  // namespace vg::detail
