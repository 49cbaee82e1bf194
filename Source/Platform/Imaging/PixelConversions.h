// Row operations on RGBA pixels in SIMD: conversions between straight and
// premultiplied float and 8-bit premultiplied bytes (R, G, B, A in memory order),
// and the simplest colour operations on straight colour.
#pragma once
#include <cstdint>

namespace vg {

// Premultiplied to straight colour; a pixel of alpha 0 (or NaN) becomes clear.
// `in` may equal `out`.
void unpremultiplyRow(const float* in, float* out, int pixels);
// Straight to premultiplied in place, alpha clamped to 0...1 first.
void premultiplyRow(float* pixels, int count);
// Premultiplied float to bytes, rounded, colour kept within alpha so that the
// bytes are a valid premultiplied pixel.
void premultipliedRowToRGBA8(const float* in, uint8_t* out, int pixels);
// Bytes to float (each / 255).
void rgba8RowToFloat(const uint8_t* in, float* out, int pixels);

// Colour times `gain`, alpha kept.
void scaleColorRow(float* pixels, int count, float gain);
// Colour c becomes 1 - c, alpha kept.
void invertColorRow(float* pixels, int count);

}  // namespace vg
