#include "Platform/Graphics/ShadowBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vg {

int shadowBoxRadius(double blurRadius) {
  if (!(blurRadius > 0) || !std::isfinite(blurRadius)) return 0;
  double sigma = std::min(blurRadius, 4096.0) / 2;
  // Three boxes of width w have the variance of a Gaussian with 3 (w^2 - 1) / 12 = sigma^2.
  double width = std::sqrt(4 * sigma * sigma + 1);
  // Capped where the blur's fixed-point sums would overflow.
  return std::clamp(int(std::lround((width - 1) / 2)), 1, 127);
}

namespace {

// One vertical box pass, row by row with a running sum per column (vectorises well).
void boxColumns(uint8_t* pixels, int width, int height, size_t stride, int radius, std::vector<uint8_t>& copy,
                std::vector<uint32_t>& sums) {
  const size_t w = size_t(width);
  for (int y = 0; y < height; ++y) std::copy_n(pixels + size_t(y) * stride, w, copy.begin() + ptrdiff_t(size_t(y) * w));
  std::fill(sums.begin(), sums.end(), 0u);
  for (int y = 0; y <= std::min(radius, height - 1); ++y) {
    const uint8_t* row = copy.data() + size_t(y) * w;
    for (size_t x = 0; x < w; ++x) sums[x] += row[x];
  }
  const uint32_t window = uint32_t(2 * radius + 1);
  const uint32_t half = window / 2;
  // Division by the window as a 16-bit fixed-point multiply (off by at most one).
  const uint32_t reciprocal = (65536u + half) / window;
  for (int y = 0; y < height; ++y) {
    uint8_t* out = pixels + size_t(y) * stride;
    for (size_t x = 0; x < w; ++x) out[x] = uint8_t(std::min(255u, ((sums[x] + half) * reciprocal) >> 16));
    int in = y + radius + 1, gone = y - radius;
    if (in < height) {
      const uint8_t* row = copy.data() + size_t(in) * w;
      for (size_t x = 0; x < w; ++x) sums[x] += row[x];
    }
    if (gone >= 0) {
      const uint8_t* row = copy.data() + size_t(gone) * w;
      for (size_t x = 0; x < w; ++x) sums[x] -= row[x];
    }
  }
}

// Transposes a width x height block (rows `stride` apart) into `out` (rows height apart).
void transpose(const uint8_t* in, int width, int height, size_t stride, uint8_t* out) {
  constexpr int Tile = 32;
  for (int y0 = 0; y0 < height; y0 += Tile)
    for (int x0 = 0; x0 < width; x0 += Tile)
      for (int y = y0; y < std::min(y0 + Tile, height); ++y)
        for (int x = x0; x < std::min(x0 + Tile, width); ++x)
          out[size_t(x) * size_t(height) + size_t(y)] = in[size_t(y) * stride + size_t(x)];
}

}  // namespace

void boxBlurAlpha(uint8_t* pixels, int width, int height, size_t stride, int boxRadius, int passes) {
  if (!pixels || width <= 0 || height <= 0 || boxRadius <= 0) return;
  // Rows at 16-bit fixed point need window sums below 2^16.
  boxRadius = std::min(boxRadius, 127);
  const size_t count = size_t(width) * size_t(height);
  std::vector<uint8_t> copy(count);
  std::vector<uint32_t> sums(static_cast<size_t>(std::max(width, height)));
  for (int pass = 0; pass < passes; ++pass) boxColumns(pixels, width, height, stride, boxRadius, copy, sums);
  // The horizontal passes run as vertical ones on the transposed image.
  std::vector<uint8_t> turned(count);
  transpose(pixels, width, height, stride, turned.data());
  for (int pass = 0; pass < passes; ++pass)
    boxColumns(turned.data(), height, width, size_t(height), boxRadius, copy, sums);
  transpose(turned.data(), height, width, size_t(height), copy.data());
  for (int y = 0; y < height; ++y)
    std::copy_n(copy.data() + size_t(y) * size_t(width), size_t(width), pixels + size_t(y) * stride);
}

}  // namespace vg
