/*
 * Checks the row conversions between premultiplied, straight and 8-bit pixels, and the colour
 * scaling and inversion, against scalar formulas written out in the test. One set of awkward
 * pixels is sent through unpremultiply and back, and through bytes and back to floats, so each
 * later step is judged on the output of the one before. Comparisons are exact, which ties the
 * vectorised rows to the same operations in the same order as the formulas.
 */
#include "Platform/Imaging/PixelConversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vg;

namespace {

// Premultiplied pixels covering the edge cases, repeated to any length.
std::vector<float> pixels(int count) {
  // Includes zero, negative and above-one alpha, and colours outside 0 to 1. The last pixel sits
  // near rounding steps: 0.0019 * 255 + 0.5 = 0.98 becomes byte 0, and 0.998 becomes 254. The
  // count of nine is repeated in the modulus below.
  const float samples[][4] = {{0.2f, 0.4f, 0.6f, 1.0f}, {0.1f, 0.2f, 0.3f, 0.5f}, {0.3f, 0.1f, 0.0f, 0.0f},
                              {0.9f, -0.2f, 1.5f, 0.8f}, {0.5f, 0.5f, 0.5f, 1.25f}, {0.4f, 0.2f, 0.1f, -0.5f},
                              {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0019f, 0.998f, 0.5f, 0.996f}};
  std::vector<float> out;
  for (int i = 0; i < count; ++i) out.insert(out.end(), samples[i % 9], samples[i % 9] + 4);
  return out;
}

}  // namespace

// Rows of every length up to 40 pixels, so that each vector width meets a tail.
TEST(PixelConversions, SIMDRowsMatchTheDefinitionPixelByPixel) {
  for (int count = 1; count <= 40; ++count) {
    SCOPED_TRACE(count);
    const std::vector<float> in = pixels(count);
    std::vector<float> straight(in.size());
    unpremultiplyRow(in.data(), straight.data(), count);
    std::vector<float> back = straight;
    premultiplyRow(back.data(), count);
    std::vector<uint8_t> bytes(in.size());
    premultipliedRowToRGBA8(in.data(), bytes.data(), count);
    std::vector<float> fromBytes(in.size());
    rgba8RowToFloat(bytes.data(), fromBytes.data(), count);
    std::vector<float> scaled = in, inverted = in;
    scaleColorRow(scaled.data(), count, 1.5f);
    invertColorRow(inverted.data(), count);
    for (int i = 0; i < count; ++i) {
      const float* p = &in[size_t(i) * 4];
      const float a = p[3];
      // Zero or negative alpha gives black rather than a division by zero or flipped colours.
      const float inverse = a > 0 ? 1 / a : 0;
      const float clamped = std::clamp(a, 0.0f, 1.0f);
      auto byte = [](float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
      for (int k = 0; k < 4; ++k) {
        const size_t at = size_t(i) * 4 + size_t(k);
        ASSERT_EQ(straight[at], k == 3 ? a : p[k] * inverse) << i << "," << k;
        ASSERT_EQ(back[at], k == 3 ? clamped : straight[at] * clamped) << i << "," << k;
        // A colour byte may not exceed its alpha byte, or the result would no longer be
        // premultiplied: 1.5 under alpha 0.8 is clamped to 255, then cut to 204.
        ASSERT_EQ(int(bytes[at]), k == 3 ? byte(a) : std::min(byte(p[k]), byte(a))) << i << "," << k;
        ASSERT_EQ(fromBytes[at], float(bytes[at]) * (1.0f / 255.0f));
        ASSERT_EQ(scaled[at], k == 3 ? p[k] : p[k] * 1.5f);
        ASSERT_EQ(inverted[at], k == 3 ? p[k] : 1 - p[k]);
      }
    }
  }
  // In place, as the colour chain runs it.
  std::vector<float> row = pixels(13), copy = row;
  // Source and destination are the same row, so each pixel's alpha must be read before it is
  // overwritten.
  unpremultiplyRow(row.data(), row.data(), 13);
  std::vector<float> apart(copy.size());
  unpremultiplyRow(copy.data(), apart.data(), 13);
  EXPECT_EQ(row, apart);
}
