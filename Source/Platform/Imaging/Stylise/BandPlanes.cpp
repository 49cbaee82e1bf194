/*
 * Copies the part of an image or flow field that a band reads into tightly packed planes, with the
 * inner loops built for several processor targets and the best one picked at run time.
 * channelPlane and flowPlane first clip the grown band with coverWithin, then let a vector loop
 * fill the front of a row and finish the row in scalar code, so both must compute the same thing.
 * channelPlane then asks which neighbourhood layout the target reads and derives it from the
 * finished plane. Results point into per-thread vectors, one set per function, so a thread can
 * hold one channel plane and one flow plane together, but not two of a kind.
 */
#include "Platform/Imaging/Stylise/BandPlanes.h"

#include <algorithm>
#include <cmath>

#undef HWY_TARGET_INCLUDE
// Has to name this very file: foreach_target.h includes it again for each further target, which
// compiles everything down to HWY_AFTER_NAMESPACE once per target in a namespace of its own.
#define HWY_TARGET_INCLUDE "Platform/Imaging/Stylise/BandPlanes.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace vg {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Channel `channel` of `count` RGBA pixels times `scale`; answers how many pixels it
// wrote (whole vectors), the rest being the caller's.
int ChannelOfPixels(const float* rgba, int channel, float scale, int count, float* out) {
  const hn::ScalableTag<float> d;
  const int lanes = int(hn::Lanes(d));
  const auto factor = hn::Set(d, scale);
  int x = 0;
  // Stops before a vector would pass the end of the row. With 8 lanes and 21 pixels it writes 16
  // and answers 16, and the caller does the last 5.
  for (; x + lanes <= count; x += lanes) {
    hn::Vec<decltype(d)> c[4];
    hn::LoadInterleaved4(d, rgba + 4 * size_t(x), c[0], c[1], c[2], c[3]);
    hn::StoreU(hn::Mul(c[channel], factor), d, out + x);
  }
  return x;
}

// The packed unit vectors (see FlowPlane) of `count` flow pixels, normalised as flowAt
// does; answers how many it wrote, as above.
int PackedFlowOfPixels(const float* flow, int count, int32_t* out) {
  const hn::ScalableTag<float> d;
  const hn::RebindToSigned<decltype(d)> di;
  const int lanes = int(hn::Lanes(d));
  const auto one = hn::Set(d, 1.0f), half = hn::Set(d, 0.5f), unit = hn::Set(d, stylise::FlowPlaneUnit);
  // A negative x sign-extends over all 32 bits; without this mask its upper ones would overwrite
  // y.
  const auto lowHalf = hn::Set(di, 0xFFFF);
  // Rounded to nearest; vectors taken as unit may be a little longer than 1.
  auto fixed = [&](hn::Vec<decltype(d)> v) {
    // The unit test below admits a squared length just under 1.001, so a component can reach about
    // 1.0005, which times 32767 is 32783 and would wrap to a negative 16-bit number.
    v = hn::Min(hn::Max(v, hn::Neg(one)), one);
    // ConvertTo truncates towards zero, so adding a half with the sign of v rounds to nearest on
    // both sides: 0.6 becomes 19660.2, then 19660.7, then 19660, and -0.6 gives -19660.
    return hn::ConvertTo(di, hn::MulAdd(v, unit, hn::CopySign(half, v)));
  };
  int x = 0;
  for (; x + lanes <= count; x += lanes) {
    hn::Vec<decltype(d)> fx, fy, unused0, unused1;
    hn::LoadInterleaved4(d, flow + 4 * size_t(x), fx, fy, unused0, unused1);
    const auto squared = hn::MulAdd(fx, fx, hn::Mul(fy, fy));
    const auto isUnit = hn::Lt(hn::Abs(hn::Sub(squared, one)), hn::Set(d, 1e-3f));
    // Skips the square root and the division when the whole vector is already unit; one other lane
    // sends all of them down the general path, which still leaves its unit lanes unscaled.
    if (hn::AllTrue(d, isUnit)) {  // as flow maps hold them
      hn::StoreU(hn::Or(hn::And(fixed(fx), lowHalf), hn::ShiftLeft<16>(fixed(fy))), di, out + x);
      continue;
    }
    const auto length = hn::Sqrt(squared);
    // NaN fails both comparisons, so such lanes count as undirected, just like null and infinite
    // ones.
    const auto directed = hn::And(hn::Gt(length, hn::Set(d, 1e-6f)), hn::Lt(length, hn::Inf(d)));
    // Undirected lanes divide by one instead of by their zero or infinite length, and their scale
    // is then zeroed.
    const auto scale = hn::IfThenElse(isUnit, one, hn::IfThenElseZero(directed, hn::Div(one, hn::IfThenElse(directed, length, one))));
    const auto tx = hn::IfThenElseZero(hn::Or(isUnit, directed), hn::Mul(fx, scale));
    // Together with the zero in tx this makes (0, 1) of an undirected lane, which packs to
    // 0x7FFF0000.
    const auto ty = hn::IfThenElse(hn::Or(isUnit, directed), hn::Mul(fy, scale), one);
    hn::StoreU(hn::Or(hn::And(fixed(tx), lowHalf), hn::ShiftLeft<16>(fixed(ty))), di, out + x);
  }
  return x;
}

// Fills `quads` (see ChannelPlane) from a plane of `width` x `height` floats, the last
// row and column repeating; answers false where the target has no use for them.
bool HalfQuadsOfPlane(const float* values, int width, int height, uint64_t* quads) {
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
  // Word k of each quarter of the two 16-half inputs into quad k: (a, b) then (c, e).
  alignas(64) static constexpr uint16_t kLow[32] = {0, 16, 32, 48, 1, 17, 33, 49, 2, 18, 34, 50, 3, 19, 35, 51,
                                                    4, 20, 36, 52, 5, 21, 37, 53, 6, 22, 38, 54, 7, 23, 39, 55};
  alignas(64) static constexpr uint16_t kHigh[32] = {8,  24, 40, 56, 9,  25, 41, 57, 10, 26, 42, 58, 11, 27, 43, 59,
                                                     12, 28, 44, 60, 13, 29, 45, 61, 14, 30, 46, 62, 15, 31, 47, 63};
  const __m512i low = _mm512_load_si512(kLow), high = _mm512_load_si512(kHigh);
  constexpr int kRound = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
  for (int y = 0; y < height; ++y) {
    const float* row = values + size_t(y) * size_t(width);
    // On the last row this is the row itself, which repeats the bottom edge.
    const float* below = values + size_t(std::min(y + 1, height - 1)) * size_t(width);
    uint64_t* out = quads + size_t(y) * size_t(width);
    int x = 0;
    // The loads at x + 1 read one float beyond the 16 being written, hence 17. A width of 33 runs
    // at x = 0 and 16 and leaves column 32 to the scalar loop, which repeats the right edge.
    for (; x + 17 <= width; x += 16) {
      const __m256i a = _mm512_cvtps_ph(_mm512_loadu_ps(row + x), kRound);
      const __m256i b = _mm512_cvtps_ph(_mm512_loadu_ps(row + x + 1), kRound);
      const __m256i c = _mm512_cvtps_ph(_mm512_loadu_ps(below + x), kRound);
      const __m256i e = _mm512_cvtps_ph(_mm512_loadu_ps(below + x + 1), kRound);
      const __m512i ab = _mm512_inserti64x4(_mm512_castsi256_si512(a), b, 1);
      const __m512i ce = _mm512_inserti64x4(_mm512_castsi256_si512(c), e, 1);
      // Indices below 32 pick from ab and the rest from ce, so quad k holds a[k], b[k], c[k], e[k]
      // from its lowest word up. The scalar loop below has to keep that order.
      _mm512_storeu_si512(out + x, _mm512_permutex2var_epi16(ab, low, ce));
      _mm512_storeu_si512(out + x + 8, _mm512_permutex2var_epi16(ab, high, ce));
    }
    for (; x < width; ++x) {
      const int right = std::min(x + 1, width - 1);
      const __m128 four = _mm_setr_ps(row[x], row[right], below[x], below[right]);
      // The four halves fill the low 64 bits of the register, row[x] lowest.
      out[x] = uint64_t(_mm_cvtsi128_si64(_mm_cvtps_ph(four, kRound)));
    }
  }
  return true;
#else
  (void)values, (void)width, (void)height, (void)quads;
  return false;
#endif
}

// Fills `neighbourhoods` (see ChannelPlane) likewise, as floats; answers false where the
// target has no use for them.
bool NeighbourhoodsOfPlane(const float* values, int width, int height, float* neighbourhoods) {
#if HWY_TARGET == HWY_AVX2
  const hn::ScalableTag<float> d;
  const int lanes = int(hn::Lanes(d));
  for (int y = 0; y < height; ++y) {
    const float* row = values + size_t(y) * size_t(width);
    const float* below = values + size_t(std::min(y + 1, height - 1)) * size_t(width);
    float* out = neighbourhoods + size_t(y) * size_t(width) * 4;
    int x = 0;
    // Needs one float more than a vector for the loads at x + 1; the last column is therefore left
    // to the scalar loop, where `right` stops at the edge.
    for (; x + lanes + 1 <= width; x += lanes)
      hn::StoreInterleaved4(hn::LoadU(d, row + x), hn::LoadU(d, row + x + 1), hn::LoadU(d, below + x),
                            hn::LoadU(d, below + x + 1), d, out + 4 * size_t(x));
    for (; x < width; ++x) {
      const int right = std::min(x + 1, width - 1);
      float* o = out + 4 * size_t(x);
      o[0] = row[x], o[1] = row[right], o[2] = below[x], o[3] = below[right];
    }
  }
  return true;
#else
  (void)values, (void)width, (void)height, (void)neighbourhoods;
  return false;
#endif
}

// Which neighbourhoods the target reads: 1 half-float quads, 2 floats, 0 none.
int NeighbourhoodKind() {
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
  // These conditions mirror those around HalfQuadsOfPlane and NeighbourhoodsOfPlane and must
  // change with them: a kind whose filler answers false leaves the plane with a null pointer.
  return 1;
#elif HWY_TARGET == HWY_AVX2
  return 2;
#else
  return 0;
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace vg
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vg::stylise {

// Each export builds the table of per-target versions that HWY_DYNAMIC_DISPATCH chooses from, so
// it belongs in the part compiled once.
HWY_EXPORT(ChannelOfPixels);
HWY_EXPORT(PackedFlowOfPixels);
HWY_EXPORT(HalfQuadsOfPlane);
HWY_EXPORT(NeighbourhoodsOfPlane);
HWY_EXPORT(NeighbourhoodKind);

PixelRect coverWithin(const PixelRect& wanted, const PixelRect& source) {
  PixelRect r;
  // `source` must have at least one row and one column, since std::clamp needs a lower bound no
  // greater than the upper one.
  r.x = std::clamp(wanted.x, source.x, source.maxX() - 1);
  r.y = std::clamp(wanted.y, source.y, source.maxY() - 1);
  // The lower bound r.x + 1 keeps the result at least one column wide. For a source over 0..100
  // and a wanted 120..130, r.x is 99, the right end 100 and the width 1.
  r.width = std::clamp(wanted.maxX(), r.x + 1, source.maxX()) - r.x;
  r.height = std::clamp(wanted.maxY(), r.y + 1, source.maxY()) - r.y;
  return r;
}

ChannelPlane channelPlane(const PixelBuffer& source, const PixelRect& band, int margin, int channel, float scale) {
  const PixelRect rect = coverWithin(inset(band, -margin, -margin), source.rect());
  thread_local std::vector<float> plane;
  plane.resize(size_t(rect.area()));
  const int step = source.channels();
  // A channel the source lacks falls back to its last one, so a one-channel image answers with
  // channel 0.
  channel = std::clamp(channel, 0, step - 1);
  for (int y = rect.y; y < rect.maxY(); ++y) {
    const float* s = source.row(y) + size_t(rect.x - source.rect().x) * size_t(step);
    float* d = plane.data() + size_t(y - rect.y) * size_t(rect.width);
    // The vector loop knows only four interleaved channels; for other layouts `done` is 0 and the
    // scalar loop does the whole row.
    const int done = step == 4 ? HWY_DYNAMIC_DISPATCH(ChannelOfPixels)(s, channel, scale, rect.width, d) : 0;
    for (int x = done; x < rect.width; ++x) d[x] = s[size_t(x) * size_t(step) + size_t(channel)] * scale;
  }
  ChannelPlane out{rect, plane.data()};
  // At most one extra layout is filled; on other targets both pointers stay null and readers have
  // only `values`.
  switch (HWY_DYNAMIC_DISPATCH(NeighbourhoodKind)()) {
    case 1: {
      thread_local std::vector<uint64_t> quads;
      quads.resize(plane.size());
      if (HWY_DYNAMIC_DISPATCH(HalfQuadsOfPlane)(plane.data(), rect.width, rect.height, quads.data()))
        out.quads = quads.data();
      break;
    }
    case 2: {
      thread_local std::vector<float> neighbourhoods;
      neighbourhoods.resize(plane.size() * 4);
      if (HWY_DYNAMIC_DISPATCH(NeighbourhoodsOfPlane)(plane.data(), rect.width, rect.height, neighbourhoods.data()))
        out.neighbourhoods = neighbourhoods.data();
      break;
    }
    default:
      break;
  }
  return out;
}

namespace {

// Scalar twin of `fixed` in PackedFlowOfPixels: clamping and rounding must agree, or the pixels at
// the end of a row would differ from the rest.
int32_t packFlow(float x, float y) {
  // Rounded to nearest; vectors taken as unit may be a little longer than 1.
  const auto fixed = [](float v) {
    v = std::clamp(v, -1.0f, 1.0f);
    // Passing through uint16_t drops the sign extension, so a negative x leaves the upper half
    // free for y.
    return uint32_t(uint16_t(int16_t(v * FlowPlaneUnit + (v >= 0 ? 0.5f : -0.5f))));
  };
  return int32_t(fixed(x) | fixed(y) << 16);
}

}  // namespace

FlowPlane flowPlane(const PixelBuffer* flow, const PixelRect& band, int margin) {
  const PixelRect grown = inset(band, -margin, -margin);
  // Without a field there is nothing to clip to, so the plane covers the whole grown band.
  const PixelRect rect = flow ? coverWithin(grown, flow->rect()) : grown;
  thread_local std::vector<int32_t> plane;
  plane.resize(size_t(rect.area()));
  for (int y = rect.y; y < rect.maxY(); ++y) {
    int32_t* d = plane.data() + size_t(y - rect.y) * size_t(rect.width);
    if (!flow) {
      std::fill_n(d, rect.width, packFlow(0, 1));
      continue;
    }
    // Flow buffers are read as four floats a pixel, of which the first two are the vector.
    const float* f = flow->row(y) + size_t(rect.x - flow->rect().x) * 4;
    const int done = HWY_DYNAMIC_DISPATCH(PackedFlowOfPixels)(f, rect.width, d);
    for (int x = done; x < rect.width; ++x) {
      const float* p = f + size_t(x) * 4;
      // As flowAt: unit vectors stand, others are normalised, null and endless ones point up.
      const float squared = p[0] * p[0] + p[1] * p[1];
      const float length = std::sqrt(squared);
      // Same limits as the vector loop; changing one side alone would make the result depend on
      // the lane count.
      const bool unit = std::abs(squared - 1.0f) < 1e-3f, directed = length > 1e-6f && std::isfinite(length);
      const float scale = unit ? 1.0f : directed ? 1.0f / length : 0.0f;
      d[x] = packFlow(unit || directed ? p[0] * scale : 0.0f, unit || directed ? p[1] * scale : 1.0f);
    }
  }
  return {rect, plane.data()};
}

}  // namespace vg::stylise
#endif
