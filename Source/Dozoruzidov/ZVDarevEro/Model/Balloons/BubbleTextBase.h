// The class a bubble's text-bearing behaviour comes from.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextElement.h"

namespace vg {

using BubbleTextBase = TextElement;

}  // namespace vg
