#pragma once
#include "Platform/Imaging/Kernel.h"

namespace vg {

// Arguments: image, noise level, sharpness; reads one pixel around each.
void noiseReductionKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);

}  // namespace vg
