// The flow kernels over a run of pixels of one row, several pixels at a time. Each
// answers how many pixels it wrote into `out` (RGBA); the rest of the run is left to
// the caller.
#pragma once

#include "Platform/Imaging/Stylise/BandPlanes.h"

namespace vg::stylise {

// The structure tensor (E, F, G, 1) from the RGBA rows below, at and above the run,
// each pointing at the run's first pixel; reads one pixel either side of the run.
int structureTensorSpan(const float* below, const float* same, const float* above, int count, float* out);

// The tangent flow (tx, ty, anisotropy, 1) of a run of structure tensors.
int tangentFlowSpan(const float* tensors, int count, float* out);

// The flow-based DoG steps over every pixel of a run. With `clamp` the planes' edges
// repeat; without it every pixel of the run must read only inside the planes (see the
// planes' holds). Step 0: sum of taps[s + m] times lightness at s pixels across the
// flow, s in [-m, m].
void flowDoGGradientSpan(const ChannelPlane& lightness, const FlowPlane& flow, const float* taps, int m, int x, int y,
                         int count, bool clamp, float* out);
// Step 1: the difference smoothed along both ways of the streamline with weights
// taps[0..steps] (summing to 1 over both ways), then the soft threshold with phi.
void flowDoGThresholdSpan(const ChannelPlane& difference, const FlowPlane& flow, const float* taps, int steps,
                          float phi, int x, int y, int count, bool clamp, float* out);

}  // namespace vg::stylise
