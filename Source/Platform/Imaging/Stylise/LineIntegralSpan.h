// Line integral convolution over a run of pixels of one row, several pixels at a time,
// with the arithmetic of one pixel at a time (same operations, same order).
#pragma once

#include "Platform/Imaging/PixelBuffer.h"

namespace vg::stylise {

// Pixels x .. x + count - 1 of row y, each followed `steps` pixels both ways along the
// flow's streamline with weights[0..steps]; every position, its bilinear neighbourhood
// and its nearest flow pixel must fall inside the buffers. Writes RGBA to out and
// answers how many pixels it did, from the first; the caller does the rest.
int lineIntegralSpan(const PixelBuffer& in, const PixelBuffer& flow, const float* weights, int steps, int x, int y,
                     int count, float* out);

}  // namespace vg::stylise
