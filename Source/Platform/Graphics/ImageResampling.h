// Bilinear resampling of a bitmap through an affine map, the kernel behind drawing a
// large picture into a bitmap: rows can be split over the shared thread pool, and any
// split gives the same pixels.
#pragma once
#include <cstdint>

namespace vg {

// Rows of 32-bit native-endian words: premultiplied ARGB, or XRGB when opaque.
struct ResamplePixels {
  uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  int bytesPerRow = 0;
  bool opaque = false;
};

// From destination pixel coordinates to source ones (pixel centres at half units):
// x' = a x + c y + tx, y' = b x + d y + ty.
struct ResampleMap {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

// Sets every destination pixel to the source sampled bilinearly at the pixel's centre
// through the map, the source's edges extended outwards. Bands of rows run on the
// shared pool when `inParallel`. False (nothing written) for empty pixels or a map
// beyond the kernel's fixed-point range.
bool resampleBilinear(const ResamplePixels& source, const ResampleMap& map, const ResamplePixels& destination,
                      bool inParallel);

}  // namespace vg
