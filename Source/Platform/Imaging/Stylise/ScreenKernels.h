// Position-dependent and two-image kernels of the catalogue (see Screens.cpp).
#pragma once
#include "Platform/Imaging/Kernel.h"

namespace vg {

void halftoneKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);        // image, level, dotWidth
void cmykHalftoneKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);    // image, centre, width, angle, sharpness, UCR, GCR
void lineScreenKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);      // image, centre, sharpness, width, angle
void hatchedScreenKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);   // image, centre, sharpness, width, angle
void crayonKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);          // image, angle, radius
void noiseKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);           // image (its extent only)
void noisifyKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);         // image, amount
void unsharpMaskKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);     // image, blurred, intensity
void gloomKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);           // image, blurred, intensity
void sharpenLuminanceKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);// image, blurred, sharpness
// A paper grain (off-white with darker pooling) over the extent it is applied to; scale.
void paperTextureKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);
// histogram (count x 1), maximum (1 x 1), background colour, height, scale.
void histogramPictureKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);

}  // namespace vg
