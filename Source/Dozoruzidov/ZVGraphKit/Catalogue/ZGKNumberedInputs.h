// Shared by the nodes whose inputs are "input0", "input1", ... of one value type.
#pragma once
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKNode.h"

namespace vg {

// Most numbered inputs a node is given; more is refused as a mistake.
inline constexpr uint64_t ZGKMaximumNumberedInputs = 1024;

// The list with `fixed` leading inputs kept and numbered inputs removed from or added
// to the end until there are `count`, new ones named "input%d" from 0 and of `type`.
ZGKInputList ZGKNumberedInputList(ZGKNode* node, const ZGKInputList& current, size_t fixed, uint64_t count,
                                  int64_t type);

}  // namespace vg
