// The kit's kernel library: every "<base>Kernel" function the kit's filters run.
#pragma once

namespace vg {

class KernelLibrary;

// Adds the kit's kernels to the library.
void ZVAddImageFilterKitKernels(KernelLibrary& library);

// Lab encoding shared by the two conversions: L / 100, (a + 128) / 255, (b + 128) / 255
// from sRGB-encoded colour (D65).
void ZVRGBToLab(const float* rgb, float* lab);
void ZVLabToRGB(const float* lab, float* rgb);
// The same over `count` RGBA pixels in place, alpha kept.
void ZVRGBToLabRow(float* pixels, int count);
void ZVLabToRGBRow(float* pixels, int count);
// Lab to RGB with the lightness softly quantised first: into `bins` (1..256) steps of
// lightness 0..100, each a tanh step of sharpness `phi`.
void ZVQuantizedLabToRGB(const float* lab, float bins, float phi, float* rgb);
void ZVQuantizedLabToRGBRow(float* pixels, int count, float bins, float phi);

}  // namespace vg
