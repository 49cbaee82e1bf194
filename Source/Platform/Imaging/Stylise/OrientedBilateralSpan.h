// The oriented bilateral blur over a run of pixels of one row, several pixels at a
// time, with the arithmetic of one pixel at a time (same operations, same order).
#pragma once
#include <cstddef>

#include "Platform/Imaging/PixelBuffer.h"

namespace vg::stylise {

struct OrientedBilateralSamples {
  const float* first;  // the input buffer's first float
  ptrdiff_t stride;    // floats a row of the input
  int left, top;       // the input's first column and row
  int right, bottom;   // and its last
  const float* steps;    // n offsets along the direction, in pixels
  const float* spatial;  // their spatial weights
  int n;
  float rangeScale;
};

// Pixels x .. x + count - 1 of row y, inside the input; without `clamp` every sample of
// them must fall inside the input (bilinear neighbourhoods included), with it samples
// read the input's edges where they fall outside. ux and uy give each pixel's
// direction. Writes RGBA to out and answers how many pixels it did, from the first;
// the caller does the rest.
int orientedBilateralSpan(const OrientedBilateralSamples& s, const float* ux, const float* uy, int x, int y,
                          int count, bool clamp, float* out);

// The directions of `count` RGBA flow pixels, each normalised as flowAt does: the flow
// itself when `alongFlow`, else across it (ty, -tx). Answers how many it did, from the
// first; the caller does the rest.
int orientedBilateralDirections(const float* flow, int count, bool alongFlow, float* ux, float* uy);

}  // namespace vg::stylise
