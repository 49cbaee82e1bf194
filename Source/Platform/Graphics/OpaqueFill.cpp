/*
 * Turns a colour into the 32-bit word Cairo would store for it and writes that word over a box of
 * an image surface, splitting large boxes into bands of rows that share no memory.
 */
#include "Platform/Graphics/OpaqueFill.h"

#include <algorithm>
#include <cairo.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace vg {

namespace {

// As Cairo rounds a colour component: to 16 bits, then the top 8 of them.
uint32_t component(double value) {
  const double clamped = std::clamp(value, 0.0, 1.0);
  // 0.5 becomes 32768, whose top 8 bits are 128.
  return uint32_t(clamped * 65535.0 + 0.5) >> 8;
}

}  // namespace

uint32_t opaquePixel(double red, double green, double blue) {
  return 0xff000000u | component(red) << 16 | component(green) << 8 | component(blue);
}

void fillDeviceBox(cairo_surface_t* target, int x0, int y0, int x1, int y1, uint32_t pixel) {
  if (x1 <= x0 || y1 <= y0) return;
  // Cairo's pending drawing must reach the memory before it is written directly; marking the box
  // dirty afterwards tells Cairo to drop what it cached.
  cairo_surface_flush(target);
  uint8_t* data = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  auto rows = [&](int from, int to) {
    for (int y = from; y < to; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride)) + x0;
      std::fill(row, row + (x1 - x0), pixel);
    }
  };
  if (int64_t(x1 - x0) * (y1 - y0) < MinPixelsToFillInBands) {
    rows(y0, y1);
  } else {
    tbb::parallel_for(tbb::blocked_range<int>(y0, y1, 64),
                      [&](const tbb::blocked_range<int>& band) { rows(band.begin(), band.end()); });
  }
  cairo_surface_mark_dirty_rectangle(target, x0, y0, x1 - x0, y1 - y0);
}

}  // namespace vg
