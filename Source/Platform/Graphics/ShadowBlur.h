// The blur of a shadow's alpha: a separable box blur run three times, which comes
// close to a Gaussian of the shadow's blur radius.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vg {

// The box radius of each of the three passes for a shadow blur radius (Gaussian
// sigma = blur / 2); 0 for no blur.
int shadowBoxRadius(double blurRadius);

// Blurs one 8-bit channel in place: rows of `width` bytes, `stride` bytes apart.
// Pixels beyond the edges count as 0.
void boxBlurAlpha(uint8_t* pixels, int width, int height, size_t stride, int boxRadius, int passes = 3);

// Moves one 8-bit channel in place right by `dx` and down by `dy` (each in [0, 1)),
// sampling bilinearly; what enters from the top and left edges is 0.
void shiftAlpha(uint8_t* pixels, int width, int height, size_t stride, double dx, double dy);

}  // namespace vg
