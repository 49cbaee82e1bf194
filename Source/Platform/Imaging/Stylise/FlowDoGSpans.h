// The two flow-based DoG steps over a run of pixels of one row, several pixels at a
// time. Every pixel of the run must read only inside the planes (see the planes' holds);
// each answers how many pixels it wrote (RGBA grey into `out`), the rest of the run is
// left to the caller.
#pragma once

#include "Platform/Imaging/Stylise/BandPlanes.h"

namespace vg::stylise {

// Step 0: sum of taps[s + m] times lightness at s pixels across the flow, s in [-m, m].
int flowDoGGradientSpan(const ChannelPlane& lightness, const FlowPlane& flow, const float* taps, int m, int x, int y,
                        int count, float* out);
// Step 1: the difference smoothed along both ways of the streamline with weights
// taps[0..steps] (summing to 1 over both ways), then the soft threshold with phi.
int flowDoGThresholdSpan(const ChannelPlane& difference, const FlowPlane& flow, const float* taps, int steps, float phi,
                         int x, int y, int count, float* out);

}  // namespace vg::stylise
