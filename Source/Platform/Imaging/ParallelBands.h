// Splits a rect into bands of rows (or of columns) and runs them on the shared pool.
// Kernels must give the same result for any split.
#pragma once
#include <functional>

#include "Platform/Imaging/PixelBuffer.h"

namespace vg {

// Bands hold at least `minimumSize` rows (columns) where the rect has them.
void forEachBand(const PixelRect& rect, const std::function<void(const PixelRect& band)>& body,
                 bool splitColumns = false, int minimumSize = 1);

// Runs body(i) for 0 <= i < count on the shared pool.
void forEachIndex(int count, const std::function<void(int begin, int end)>& body);

}  // namespace vg
