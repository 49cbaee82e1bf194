// Large opaque fills written straight into a 32-bit image surface, bands of rows on
// several threads: Cairo fills on one thread, and a canvas fills millions of pixels a
// frame, as fast as memory takes them.
#pragma once
#include <cstdint>

typedef struct _cairo_surface cairo_surface_t;

namespace vg {

// The fewest pixels worth handing to other threads.
inline constexpr int64_t MinPixelsToFillInBands = 256 * 1024;

// The pixel Cairo writes for an opaque colour of components in [0, 1].
uint32_t opaquePixel(double red, double green, double blue);

// Fills the device box [x0, x1) x [y0, y1) of `target`, an ARGB32 or RGB24 image
// surface, with `pixel`. The box must lie inside the surface.
void fillDeviceBox(cairo_surface_t* target, int x0, int y0, int x1, int y1, uint32_t pixel);

}  // namespace vg
