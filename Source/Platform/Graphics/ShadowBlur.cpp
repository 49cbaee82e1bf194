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
  return std::max(1, int(std::lround((width - 1) / 2)));
}

namespace {

// One box pass over `count` samples `step` apart, through the scratch line.
void boxLine(uint8_t* data, int count, size_t step, int radius, std::vector<uint8_t>& line) {
  for (int i = 0; i < count; ++i) line[size_t(i)] = data[size_t(i) * step];
  const uint32_t window = uint32_t(2 * radius + 1);
  const uint32_t half = window / 2;
  uint32_t sum = 0;
  for (int i = 0; i <= std::min(radius, count - 1); ++i) sum += line[size_t(i)];
  for (int i = 0; i < count; ++i) {
    data[size_t(i) * step] = uint8_t((sum + half) / window);
    int in = i + radius + 1, out = i - radius;
    if (in < count) sum += line[size_t(in)];
    if (out >= 0) sum -= line[size_t(out)];
  }
}

// One vertical box pass, row by row with a running sum per column.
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
  // Division by the window as a multiply and shift (exact for sums below 2^16).
  const uint32_t reciprocal = uint32_t(((1ull << 32) + window - 1) / window);
  for (int y = 0; y < height; ++y) {
    uint8_t* out = pixels + size_t(y) * stride;
    for (size_t x = 0; x < w; ++x) out[x] = uint8_t((uint64_t(sums[x] + half) * reciprocal) >> 32);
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

}  // namespace

void boxBlurAlpha(uint8_t* pixels, int width, int height, size_t stride, int boxRadius, int passes) {
  if (!pixels || width <= 0 || height <= 0 || boxRadius <= 0) return;
  std::vector<uint8_t> line(static_cast<size_t>(width));
  std::vector<uint8_t> copy(size_t(width) * size_t(height));
  std::vector<uint32_t> sums(static_cast<size_t>(width));
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < height; ++y) boxLine(pixels + size_t(y) * stride, width, 1, boxRadius, line);
    boxColumns(pixels, width, height, stride, boxRadius, copy, sums);
  }
}

}  // namespace vg
