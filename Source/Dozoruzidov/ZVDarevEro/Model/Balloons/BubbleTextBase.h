// The class a bubble's text-bearing behaviour comes from.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Contour.h"

namespace vg {

using BubbleTextBase = Contour;

}  // namespace vg
