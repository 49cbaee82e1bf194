// The shared brushes that elements draw their brush strokes with: stroke types from
// 201 on name the resource files "Brushes/Brush001.svg" and so on.
#pragma once
#include <cstdint>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class ZVVectorBrush;

// The shared, centred brush of the type, read once and kept for the whole run; none
// (logged) when the type has no brush resource. Callers set its width and start
// offset before each use. Safe from any thread.
Ref<ZVVectorBrush> brushForBrushType(int32_t brushType);

}  // namespace vg
