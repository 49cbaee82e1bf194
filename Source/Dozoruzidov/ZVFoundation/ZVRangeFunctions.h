// Range arithmetic on vg::Range.
#pragma once
#include "Platform/Foundation/Geometry.h"

namespace vg {

// R without S as one range: R unchanged when S lies inside it or misses it, the
// not-found range when S covers it.
Range ZVSubtractRange(Range r, Range s);
// The range from start up to end; the not-found range when end is below start.
Range ZVMakeRangeBetween(uint64_t start, uint64_t end);

}  // namespace vg
