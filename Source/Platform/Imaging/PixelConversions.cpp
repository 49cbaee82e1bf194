/*
 * Converts and adjusts rows of RGBA pixels with Highway, four values to a pixel. The row functions
 * in the middle are compiled once for each enabled instruction set. The entry points at the end
 * exist once, drop counts of zero or less and jump to the build that suits the running CPU. A
 * vector build handles whole vectors first and leaves the last pixels to one-pixel code, so both
 * must apply the same formula or a row's end would differ from its start.
 */
#include "Platform/Imaging/PixelConversions.h"

#include <algorithm>
#include <cstddef>

#undef HWY_TARGET_INCLUDE
// Must name this very file, because foreach_target.h includes it again for each further target.
#define HWY_TARGET_INCLUDE "Platform/Imaging/PixelConversions.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

// One pixel in plain code: the vector loops' tails and the scalar target
// (defined once, though the file is compiled once per target).
#ifndef VG_PIXEL_CONVERSIONS_ONE_PIXEL
#define VG_PIXEL_CONVERSIONS_ONE_PIXEL
namespace vg::pixel {
// The comparison fails for zero, negative and NaN alpha, so colour is then multiplied by 0 instead
// of a meaningless reciprocal. (0.2, 0.1, 0, 0.5) has inverse 2 and gives (0.4, 0.2, 0, 0.5).
inline void unpremultiply(const float* s, float* q) {
  const float a = s[3];
  const float inv = a > 0.0f ? 1.0f / a : 0.0f;
  q[0] = s[0] * inv, q[1] = s[1] * inv, q[2] = s[2] * inv, q[3] = a;
}
// Colour is multiplied by the clamped alpha, so an alpha of 1.5 is stored as 1 and leaves colour
// as it was.
inline void premultiply(float* q) {
  const float a = std::clamp(q[3], 0.0f, 1.0f);
  q[0] *= a, q[1] *= a, q[2] *= a, q[3] = a;
}
inline void toRGBA8(const float* s, uint8_t* d) {
  int v[4];
  // Adding 0.5 before the truncating cast rounds to nearest: 0.5 becomes 128.
  for (int k = 0; k < 4; ++k) v[k] = int(std::clamp(s[k], 0.0f, 1.0f) * 255.0f + 0.5f);
  // The limit is applied after rounding, on the final integers: colour 0.6 over alpha 0.5 gives
  // 153 and 128, and is stored as 128.
  d[0] = uint8_t(std::min(v[0], v[3])), d[1] = uint8_t(std::min(v[1], v[3])), d[2] = uint8_t(std::min(v[2], v[3]));
  d[3] = uint8_t(v[3]);
}
}  // namespace vg::pixel
#endif

HWY_BEFORE_NAMESPACE();
namespace vg {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR
// The scalar target has one lane, too few to hold a pixel, so its versions go pixel by pixel.
void UnpremultiplyRow(const float* in, float* out, int pixels) {
  for (int i = 0; i < pixels; ++i) pixel::unpremultiply(in + 4 * i, out + 4 * i);
}
void PremultiplyRow(float* p, int count) {
  for (int i = 0; i < count; ++i) pixel::premultiply(p + 4 * i);
}
void PremultipliedRowToRGBA8(const float* in, uint8_t* out, int pixels) {
  for (int i = 0; i < pixels; ++i) pixel::toRGBA8(in + 4 * i, out + 4 * i);
}
void RGBA8RowToFloat(const uint8_t* in, float* out, int pixels) {
  for (int i = 0; i < pixels * 4; ++i) out[i] = float(in[i]) * (1.0f / 255.0f);
}
void ScaleColorRow(float* p, int count, float gain) {
  for (int i = 0; i < count; ++i, p += 4) p[0] *= gain, p[1] *= gain, p[2] *= gain;
}
void InvertColorRow(float* p, int count) {
  for (int i = 0; i < count; ++i, p += 4) p[0] = 1 - p[0], p[1] = 1 - p[1], p[2] = 1 - p[2];
}
#else
// Whole pixels per vector: every lane count here is a multiple of four.
using FloatTag = hn::ScalableTag<float>;

// Lanes holding alpha (every fourth).
template <class D>
HWY_INLINE hn::Mask<D> AlphaLanes(D d) {
  const hn::RebindToUnsigned<D> du;
  const auto three = hn::Set(du, 3u);
  // Lane numbers with both low bits set are 3, 7, 11 and so on.
  return hn::RebindMask(d, hn::Eq(hn::And(hn::Iota(du, 0), three), three));
}

// Runs `vector` at each float offset a whole vector fits, then `onePixel` on the rest.
template <class Vector, class OnePixel>
HWY_INLINE void ForEachVector(int pixels, Vector vector, OnePixel onePixel) {
  // Offsets count floats, not pixels. With 8 lanes, 5 pixels make 20 floats: vectors start at 0
  // and 8, and one single pixel at 16.
  const size_t n = hn::Lanes(FloatTag()), total = size_t(pixels) * 4;
  size_t i = 0;
  for (; i + n <= total; i += n) vector(i);
  for (; i < total; i += 4) onePixel(i);
}

void UnpremultiplyRow(const float* in, float* out, int pixels) {
  const FloatTag d;
  const auto alpha = AlphaLanes(d);
  const auto zero = hn::Zero(d), one = hn::Set(d, 1.0f);
  ForEachVector(
      pixels,
      [&](size_t i) {
        const auto v = hn::LoadU(d, in + i);
        // Broadcast works within each block of four lanes, so each pixel gets its own alpha.
        const auto a = hn::Broadcast<3>(v);
        // The division runs in every lane; the mask then discards results where alpha is not above
        // zero.
        const auto inverse = hn::IfThenElseZero(hn::Gt(a, zero), hn::Div(one, a));
        hn::StoreU(hn::IfThenElse(alpha, v, hn::Mul(v, inverse)), d, out + i);
      },
      [&](size_t i) { pixel::unpremultiply(in + i, out + i); });
}

void PremultiplyRow(float* p, int count) {
  const FloatTag d;
  const auto alpha = AlphaLanes(d);
  const auto zero = hn::Zero(d), one = hn::Set(d, 1.0f);
  ForEachVector(
      count,
      [&](size_t i) {
        const auto v = hn::LoadU(d, p + i);
        const auto a = hn::Min(hn::Max(hn::Broadcast<3>(v), zero), one);
        // Alpha lanes take the clamped alpha itself, since the product would square it.
        hn::StoreU(hn::IfThenElse(alpha, a, hn::Mul(v, a)), d, p + i);
      },
      [&](size_t i) { pixel::premultiply(p + i); });
}

void PremultipliedRowToRGBA8(const float* in, uint8_t* out, int pixels) {
  const FloatTag d;
  const hn::RebindToSigned<FloatTag> di;
  const hn::Rebind<uint8_t, FloatTag> d8;
  const auto zero = hn::Zero(d), one = hn::Set(d, 1.0f), scale = hn::Set(d, 255.0f), half = hn::Set(d, 0.5f);
  ForEachVector(
      pixels,
      [&](size_t i) {
        // Clamping first keeps the sums within 0.5 to 255.5, so the truncated values fit a byte.
        const auto v = hn::Add(hn::Mul(hn::Min(hn::Max(hn::LoadU(d, in + i), zero), one), scale), half);
        const auto bytes = hn::ConvertTo(di, v);  // truncates: the values are not negative
        // d8 has as many lanes as the float vector, so the float offset i is also the byte offset.
        hn::StoreU(hn::DemoteTo(d8, hn::Min(bytes, hn::Broadcast<3>(bytes))), d8, out + i);
      },
      [&](size_t i) { pixel::toRGBA8(in + i, out + i); });
}

void RGBA8RowToFloat(const uint8_t* in, float* out, int pixels) {
  const FloatTag d;
  const hn::RebindToSigned<FloatTag> di;
  const hn::Rebind<uint8_t, FloatTag> d8;
  const auto scale = hn::Set(d, 1.0f / 255.0f);
  ForEachVector(
      pixels, [&](size_t i) { hn::StoreU(hn::Mul(hn::ConvertTo(d, hn::PromoteTo(di, hn::LoadU(d8, in + i))), scale), d, out + i); },
      [&](size_t i) {
        // Multiplies by the same reciprocal as the vector path instead of dividing, which could
        // round differently.
        for (size_t k = i; k < i + 4; ++k) out[k] = float(in[k]) * (1.0f / 255.0f);
      });
}

void ScaleColorRow(float* p, int count, float gain) {
  const FloatTag d;
  // A factor of 1 in the alpha lanes lets one multiplication serve the whole pixel.
  const auto factors = hn::IfThenElse(AlphaLanes(d), hn::Set(d, 1.0f), hn::Set(d, gain));
  ForEachVector(
      count, [&](size_t i) { hn::StoreU(hn::Mul(hn::LoadU(d, p + i), factors), d, p + i); },
      [&](size_t i) { p[i] *= gain, p[i + 1] *= gain, p[i + 2] *= gain; });
}

// Needs straight colour: premultiplied 0.2 at alpha 0.5 is straight 0.4, which inverts to 0.6, or
// 0.3 premultiplied, whereas 1 - 0.2 would give 0.8.
void InvertColorRow(float* p, int count) {
  const FloatTag d;
  const auto alpha = AlphaLanes(d);
  const auto one = hn::Set(d, 1.0f);
  ForEachVector(
      count,
      [&](size_t i) {
        const auto v = hn::LoadU(d, p + i);
        hn::StoreU(hn::IfThenElse(alpha, v, hn::Sub(one, v)), d, p + i);
      },
      [&](size_t i) { p[i] = 1 - p[i], p[i + 1] = 1 - p[i + 1], p[i + 2] = 1 - p[i + 2]; });
}
#endif

}  // namespace HWY_NAMESPACE
}  // namespace vg
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vg {

// Each export builds the table of per-target functions that HWY_DYNAMIC_DISPATCH picks from, so a
// new row function needs one too.
HWY_EXPORT(UnpremultiplyRow);
HWY_EXPORT(PremultiplyRow);
HWY_EXPORT(PremultipliedRowToRGBA8);
HWY_EXPORT(RGBA8RowToFloat);
HWY_EXPORT(ScaleColorRow);
HWY_EXPORT(InvertColorRow);

void unpremultiplyRow(const float* in, float* out, int pixels) {
  // The guard matters for negative counts, which ForEachVector would turn into a huge unsigned
  // total.
  if (pixels > 0) HWY_DYNAMIC_DISPATCH(UnpremultiplyRow)(in, out, pixels);
}

void premultiplyRow(float* pixels, int count) {
  if (count > 0) HWY_DYNAMIC_DISPATCH(PremultiplyRow)(pixels, count);
}

void premultipliedRowToRGBA8(const float* in, uint8_t* out, int pixels) {
  if (pixels > 0) HWY_DYNAMIC_DISPATCH(PremultipliedRowToRGBA8)(in, out, pixels);
}

void rgba8RowToFloat(const uint8_t* in, float* out, int pixels) {
  if (pixels > 0) HWY_DYNAMIC_DISPATCH(RGBA8RowToFloat)(in, out, pixels);
}

void scaleColorRow(float* pixels, int count, float gain) {
  if (count > 0) HWY_DYNAMIC_DISPATCH(ScaleColorRow)(pixels, count, gain);
}

void invertColorRow(float* pixels, int count) {
  if (count > 0) HWY_DYNAMIC_DISPATCH(InvertColorRow)(pixels, count);
}

}  // namespace vg
#endif
