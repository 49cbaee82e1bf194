// The bilateral blur over one band, for the kernels with a fixed and a given radius.
#pragma once
#include "Platform/Imaging/PixelBuffer.h"

namespace vg {

// Each pixel of the band: the mean of the disc of the radius around it, weighted by
// distance (sd) and by colour difference (sr).
void bilateralBlurBand(const PixelBuffer* in, double radius, double sr, double sd, PixelBuffer& out,
                       const PixelRect& band);

}  // namespace vg
