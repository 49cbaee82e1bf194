#include "Platform/Graphics/ShadowBlur.h"
#include "Platform/Foundation/VectorClones.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// (vectorises well; twice as wide where the processor has AVX2). Window sums stay below
// 2^16 for radii up to 127.
VG_VECTOR_CLONES
void boxColumns(const uint8_t* in, size_t inStride, uint8_t* out, size_t outStride, int width, int height, int radius,
                std::vector<uint16_t>& sums) {
  const size_t w = size_t(width);
  std::fill_n(sums.begin(), w, uint16_t(0));
  for (int y = 0; y <= std::min(radius, height - 1); ++y) {
    const uint8_t* row = in + size_t(y) * inStride;
    for (size_t x = 0; x < w; ++x) sums[x] = uint16_t(sums[x] + row[x]);
  }
  const uint32_t window = uint32_t(2 * radius + 1);
  // Division by the window as a 16-bit fixed-point multiply (off by at most one). The
  // biased sum (at most 255 x 255 + 127) and the reciprocal (at most 65536 / 3) both
  // fit 16 bits, so the product's high half is one vector instruction.
  const uint16_t half = uint16_t(window / 2);
  const uint16_t reciprocal = uint16_t((65536u + half) / window);
  uint16_t* sum = sums.data();
  for (int y = 0; y < height; ++y) {
    uint8_t* row = out + size_t(y) * outStride;
    int enter = y + radius + 1, gone = y - radius;
    const uint8_t* added = enter < height ? in + size_t(enter) * inStride : nullptr;
    const uint8_t* removed = gone >= 0 ? in + size_t(gone) * inStride : nullptr;
    auto output = [&](size_t x) {
      const uint16_t biased = uint16_t(sum[x] + half);
      return uint8_t(std::min<uint16_t>(255, uint16_t((uint32_t(biased) * reciprocal) >> 16)));
    };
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

#if defined(__SSE2__)
// Transposes one 16 x 16 block of bytes. Interleaving the bytes of rows i and i + 8
// rotates each byte's (row, column) bits left by one; four rounds exchange them.
void transposeBlock16(const uint8_t* in, size_t inStride, uint8_t* out, size_t outStride) {
  __m128i a[16], b[16];
  for (int i = 0; i < 16; ++i) a[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + size_t(i) * inStride));
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < 8; ++i) {
      b[2 * i] = _mm_unpacklo_epi8(a[i], a[i + 8]);
      b[2 * i + 1] = _mm_unpackhi_epi8(a[i], a[i + 8]);
    }
    std::copy_n(b, 16, a);
  }
  for (int i = 0; i < 16; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t(i) * outStride), a[i]);
}
#endif

// Transposes a width x height block (rows `inStride` apart) into `out` (rows `outStride` apart).
void transpose(const uint8_t* in, int width, int height, size_t inStride, uint8_t* out, size_t outStride) {
  auto one = [&](int x, int y) { out[size_t(x) * outStride + size_t(y)] = in[size_t(y) * inStride + size_t(x)]; };
  int rows = 0;
#if defined(__SSE2__)
  for (; rows + 16 <= height; rows += 16) {
    int x = 0;
    for (; x + 16 <= width; x += 16)
      transposeBlock16(in + size_t(rows) * inStride + size_t(x), inStride, out + size_t(x) * outStride + size_t(rows),
                       outStride);
    for (int y = rows; y < rows + 16; ++y)
      for (int rest = x; rest < width; ++rest) one(rest, y);
  }
#endif
  for (int y = rows; y < height; ++y)
    for (int x = 0; x < width; ++x) one(x, y);
}

}  // namespace

void boxBlurAlpha(uint8_t* pixels, int width, int height, size_t stride, int boxRadius, int passes) {
  if (!pixels || width <= 0 || height <= 0 || boxRadius <= 0 || passes <= 0) return;
  // Rows at 16-bit fixed point need window sums below 2^16.
  boxRadius = std::min(boxRadius, 127);
  const size_t count = size_t(width) * size_t(height);
  // Passes go back and forth between two buffers; the horizontal passes run as
  // vertical ones on the transposed image.
  std::unique_ptr<uint8_t[]> first(new uint8_t[count]), second(new uint8_t[count]);  // every byte is written before read
  std::vector<uint16_t> sums(static_cast<size_t>(std::max(width, height)));
  const uint8_t* in = pixels;
  size_t inStride = stride;
  uint8_t *out = first.get(), *spare = second.get();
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
  // Separable: each row is first mixed with its left neighbour (at most 255 x 128, 16
  // bits), then with the row above's mix, as the four weights would mix them at once.
  const size_t w = size_t(width);
  const uint16_t keepX = uint16_t(128 - wx), takeX = uint16_t(wx);
  const uint32_t keepY = 128 - wy, takeY = wy;
  std::vector<uint16_t> above(w, 0), current(w);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = pixels + size_t(y) * stride;
    uint16_t* c = current.data();
    const uint16_t* a = above.data();
    c[0] = uint16_t(row[0] * keepX);
    for (size_t x = 1; x < w; ++x) c[x] = uint16_t(row[x] * keepX + row[x - 1] * takeX);
    size_t x = 0;
#if defined(__SSE2__)
    // Both mixes fit signed 16 bits: one multiply-add gives each pair's 32-bit sum.
    const __m128i weights = _mm_set1_epi32(int(keepY | takeY << 16));
    for (; x + 8 <= w; x += 8) {
      const __m128i mine = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + x));
      const __m128i up = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
      const __m128i low = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(mine, up), weights), 14);
      const __m128i high = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(mine, up), weights), 14);
      const __m128i words = _mm_packs_epi32(low, high);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(words, words));
    }
#endif
    for (; x < w; ++x) row[x] = uint8_t((uint32_t(c[x]) * keepY + uint32_t(a[x]) * takeY) >> 14);
    std::swap(above, current);
  }
}

}  // namespace vg
