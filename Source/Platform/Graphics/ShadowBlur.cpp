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

// One vertical box pass from `in` into `out`, row by row with a running sum per column
// (vectorises well). Window sums stay below 2^16 for radii up to 127.
void boxColumns(const uint8_t* in, size_t inStride, uint8_t* out, size_t outStride, int width, int height, int radius,
                std::vector<uint16_t>& sums) {
  const size_t w = size_t(width);
  std::fill_n(sums.begin(), w, uint16_t(0));
  for (int y = 0; y <= std::min(radius, height - 1); ++y) {
    const uint8_t* row = in + size_t(y) * inStride;
    for (size_t x = 0; x < w; ++x) sums[x] = uint16_t(sums[x] + row[x]);
  }
  const uint32_t window = uint32_t(2 * radius + 1);
  const uint32_t half = window / 2;
  // Division by the window as a 16-bit fixed-point multiply (off by at most one).
  const uint32_t reciprocal = (65536u + half) / window;
  uint16_t* sum = sums.data();
  for (int y = 0; y < height; ++y) {
    uint8_t* row = out + size_t(y) * outStride;
    int enter = y + radius + 1, gone = y - radius;
    const uint8_t* added = enter < height ? in + size_t(enter) * inStride : nullptr;
    const uint8_t* removed = gone >= 0 ? in + size_t(gone) * inStride : nullptr;
    auto output = [&](size_t x) { return uint8_t(std::min(255u, ((uint32_t(sum[x]) + half) * reciprocal) >> 16)); };
    if (added && removed) {  // the usual row: one sweep writes and slides the window
      for (size_t x = 0; x < w; ++x) {
        row[x] = output(x);
        sum[x] = uint16_t(sum[x] + added[x] - removed[x]);
      }
      continue;
    }
    for (size_t x = 0; x < w; ++x) row[x] = output(x);
    if (added)
      for (size_t x = 0; x < w; ++x) sum[x] = uint16_t(sum[x] + added[x]);
    if (removed)
      for (size_t x = 0; x < w; ++x) sum[x] = uint16_t(sum[x] - removed[x]);
  }
}

// Transposes a width x height block (rows `inStride` apart) into `out` (rows `outStride` apart).
void transpose(const uint8_t* in, int width, int height, size_t inStride, uint8_t* out, size_t outStride) {
  constexpr int Tile = 32;
  for (int y0 = 0; y0 < height; y0 += Tile)
    for (int x0 = 0; x0 < width; x0 += Tile)
      for (int y = y0; y < std::min(y0 + Tile, height); ++y)
        for (int x = x0; x < std::min(x0 + Tile, width); ++x)
          out[size_t(x) * outStride + size_t(y)] = in[size_t(y) * inStride + size_t(x)];
}

}  // namespace

void boxBlurAlpha(uint8_t* pixels, int width, int height, size_t stride, int boxRadius, int passes) {
  if (!pixels || width <= 0 || height <= 0 || boxRadius <= 0 || passes <= 0) return;
  // Rows at 16-bit fixed point need window sums below 2^16.
  boxRadius = std::min(boxRadius, 127);
  const size_t count = size_t(width) * size_t(height);
  // Passes go back and forth between two buffers; the horizontal passes run as
  // vertical ones on the transposed image.
  std::vector<uint8_t> first(count), second(count);
  std::vector<uint16_t> sums(static_cast<size_t>(std::max(width, height)));
  const uint8_t* in = pixels;
  size_t inStride = stride;
  uint8_t *out = first.data(), *spare = second.data();
  for (int pass = 0; pass < passes; ++pass) {
    boxColumns(in, inStride, out, size_t(width), width, height, boxRadius, sums);
    in = out;
    inStride = size_t(width);
    std::swap(out, spare);
  }
  // `in` holds the vertical result; `out` is free.
  transpose(in, width, height, size_t(width), out, size_t(height));
  std::swap(out, spare);
  for (int pass = 0; pass < passes; ++pass) {
    boxColumns(spare, size_t(height), out, size_t(height), height, width, boxRadius, sums);
    std::swap(out, spare);
  }
  transpose(spare, height, width, size_t(height), pixels, stride);
}

void shiftAlpha(uint8_t* pixels, int width, int height, size_t stride, double dx, double dy) {
  if (!pixels || width <= 0 || height <= 0 || !(dx >= 0 && dx < 1) || !(dy >= 0 && dy < 1)) return;
  // Weights in 1/128ths from the offset at 16.16 fixed point, as pixman's bilinear
  // filter takes them, so that the result matches a mask drawn at the offset.
  // The weight of the pixel to the left (or above): 0 when the offset is whole.
  auto weight = [](double d) {
    long fixed = std::lround(d * 65536);
    return fixed <= 0 ? 0u : 128u - (uint32_t(65536 - fixed) >> 9);
  };
  const uint32_t wx = weight(dx), wy = weight(dy);
  if (wx == 0 && wy == 0) return;
  const uint32_t here = (128 - wx) * (128 - wy), left = wx * (128 - wy), up = (128 - wx) * wy, corner = wx * wy;
  // Each row reads its own and the row above's pixels as they were, kept aside.
  const size_t w = size_t(width);
  std::vector<uint8_t> above(w, 0), current(w);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = pixels + size_t(y) * stride;
    std::copy_n(row, w, current.begin());
    const uint8_t* c = current.data();
    const uint8_t* a = above.data();
    row[0] = uint8_t((c[0] * here + a[0] * up) >> 14);
    for (size_t x = 1; x < w; ++x)
      row[x] = uint8_t((c[x] * here + c[x - 1] * left + a[x] * up + a[x - 1] * corner) >> 14);
    std::swap(above, current);
  }
}

}  // namespace vg
