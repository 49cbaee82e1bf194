// Colour kernel functions of the built-in filters (straight RGBA in place).
#pragma once
#include "Platform/Imaging/Kernel.h"

namespace vg {

inline float lumaOf(const float* p) { return 0.2125f * p[0] + 0.7154f * p[1] + 0.0721f * p[2]; }

KernelDefinition colorKernel(const char* name, ColorKernelFunction f, std::vector<KernelArgumentType> rest);

void exposureKernel(const KernelArguments& args, float* p, int n);          // ev
void colorControlsKernel(const KernelArguments& args, float* p, int n);     // saturation, brightness, contrast
void highlightShadowKernel(const KernelArguments& args, float* p, int n);   // highlights, shadows
void colorMatrixKernel(const KernelArguments& args, float* p, int n);       // 3 x 3 matrix (vector of 9)
void colorInvertKernel(const KernelArguments& args, float* p, int n);
void sepiaKernel(const KernelArguments& args, float* p, int n);             // intensity
void monochromeKernel(const KernelArguments& args, float* p, int n);        // colour, intensity
void linearStretchKernel(const KernelArguments& args, float* p, int n);     // black, white

}  // namespace vg
