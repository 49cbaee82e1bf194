// Guided upsampling over a run of pixels of one row, several pixels at a time, with
// the arithmetic of one pixel at a time (same operations, same order).
#pragma once

#include "Platform/Imaging/PixelBuffer.h"

namespace vg::stylise {

struct GuidedUpsampling {
  const PixelBuffer& guide;         // full size
  const PixelBuffer& reducedGuide;  // reduced size, as the reduced image
  const PixelBuffer& reduced;
  float originX, scaleX;  // full-size origin and scale to the reduced size, across
  float guideWeight, rangeScale;
};

// Pixels x .. x + count - 1 of row y, all inside the guide's columns; the row's
// reduced rows y0 and y0 + 1 (clamped to the buffers) and its weight wy towards the
// second are given. Writes RGBA to out and answers how many pixels it did, from the
// first; the caller does the rest.
int guidedUpsamplingSpan(const GuidedUpsampling& g, int x, int y, int y0, float wy, int count, float* out);

}  // namespace vg::stylise
