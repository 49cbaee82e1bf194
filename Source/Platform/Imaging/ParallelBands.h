// Splits a rect into bands of rows (or of columns) and runs them on the shared pool.
// Kernels must give the same result for any split.
#pragma once
#include <functional>

#include "Platform/Imaging/PixelBuffer.h"

namespace vg {

void forEachBand(const PixelRect& rect, const std::function<void(const PixelRect& band)>& body,
                 bool splitColumns = false);

// Runs body(i) for 0 <= i < count on the shared pool.
void forEachIndex(int count, const std::function<void(int begin, int end)>& body);

}  // namespace vg
