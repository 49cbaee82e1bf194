/*
 * Computes the structure tensor, the tangent flow and the two flow-based DoG steps over runs of
 * pixels in one row, a vector at a time. The body is built once per Highway target, and the
 * functions at the end pick the best target at run time. The tensor and tangent spans write whole
 * blocks or vectors only and answer how many pixels they did, so the caller must finish the row.
 * The gradient and threshold spans write the whole run, overlapping vectors or going through
 * scratch to do so. Without clamping, each sample of a run must fall inside its plane; with it,
 * the plane's edges repeat.
 */
#include "Platform/Imaging/Stylise/FlowSpans.h"

#include <algorithm>

#undef HWY_TARGET_INCLUDE
// Highway includes this path again for each target, so it must name this very source or the other
// targets' functions would not exist for the exports below.
#define HWY_TARGET_INCLUDE "Platform/Imaging/Stylise/FlowSpans.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>
#include <hwy/contrib/math/math-inl.h>

#include "Platform/Imaging/Stylise/PixelLanes-inl.h"

// Code from here to HWY_AFTER_NAMESPACE is compiled with the current target's instruction set, so
// functions using vectors belong between the two.
HWY_BEFORE_NAMESPACE();
namespace vg {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using FlowDoGTag = hn::ScalableTag<float>;
using FlowDoGVec = hn::Vec<FlowDoGTag>;

// The floats at base[index] and base[index + 1] for every lane, read as one 64-bit
// element a lane (half the elements of two gathers).
HWY_INLINE void GatherPairs(const float* base, hn::Vec<hn::RebindToSigned<FlowDoGTag>> index, FlowDoGVec& first,
                            FlowDoGVec& second) {
  const FlowDoGTag d;
#if HWY_TARGET == HWY_SCALAR
  // With a single lane there is no upper half to split off and no pair to widen into, so two plain
  // gathers do.
  first = hn::GatherIndex(d, base, index), second = hn::GatherIndex(d, base + 1, index);
#else
  const hn::Repartition<double, FlowDoGTag> dw;
  const hn::RebindToSigned<decltype(dw)> dwi;
  const hn::Half<hn::RebindToSigned<FlowDoGTag>> dh;
  // The doubles only carry bits: no arithmetic is done on them, so any two floats pass through
  // unchanged.
  const double* pairs = reinterpret_cast<const double*>(base);
  // The indices count floats, so they become byte offsets, widened to 64 bits to match the double
  // lanes. Index 5 gives offset 20 and reads floats 5 and 6 together; scaling by a double's size
  // would skip every other pair.
  const auto low = hn::ShiftLeft<2>(hn::PromoteTo(dwi, hn::LowerHalf(dh, index)));
  const auto high = hn::ShiftLeft<2>(hn::PromoteTo(dwi, hn::UpperHalf(dh, index)));
  const FlowDoGVec lowPairs = hn::BitCast(d, hn::GatherOffset(dw, pairs, low));
  const FlowDoGVec highPairs = hn::BitCast(d, hn::GatherOffset(dw, pairs, high));
  // Each half now reads first, second, first, second; the even lanes are the firsts and the odd
  // ones the seconds. Passing the low half last puts its lanes at the bottom, which restores the
  // order of the indices.
  first = hn::ConcatEven(d, highPairs, lowPairs), second = hn::ConcatOdd(d, highPairs, lowPairs);
#endif
}

#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
// Floats rounded to half floats, as the quads hold them.
HWY_INLINE FlowDoGVec AsHalf(FlowDoGVec f) {
  // Rounding goes to the nearest half float and raises no floating-point exceptions.
  constexpr int kRound = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
  return FlowDoGVec{_mm512_cvtph_ps(_mm512_cvtps_ph(f.raw, kRound))};
}

// The four half floats of the quads at each lane's index, as floats.
HWY_INLINE void HalfQuads(const uint64_t* quads, hn::Vec<hn::RebindToSigned<FlowDoGTag>> index, FlowDoGVec& q00,
                          FlowDoGVec& q01, FlowDoGVec& q10, FlowDoGVec& q11) {
  // Words 0 and 1 of the sixteen quads, then words 2 and 3.
  alignas(64) static constexpr uint16_t kTop[32] = {0,  4,  8,  12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60,
                                                    1,  5,  9,  13, 17, 21, 25, 29, 33, 37, 41, 45, 49, 53, 57, 61};
  alignas(64) static constexpr uint16_t kBottom[32] = {2,  6,  10, 14, 18, 22, 26, 30, 34, 38, 42, 46, 50, 54, 58, 62,
                                                       3,  7,  11, 15, 19, 23, 27, 31, 35, 39, 43, 47, 51, 55, 59, 63};
  // One 64-bit quad is fetched per index, so sixteen lanes need two gathers of eight. Each quad
  // brings all four neighbours of a bilinear sample in a single read.
  const __m512i low = _mm512_i32gather_epi64(_mm512_castsi512_si256(index.raw), quads, 8);
  const __m512i high = _mm512_i32gather_epi64(_mm512_extracti64x4_epi64(index.raw, 1), quads, 8);
  // Table entries 0 to 31 pick words from the low gather and 32 to 63 from the high one. Lane 9 is
  // quad 1 of the high gather, so its word 0 is 32 + 4 = 36, which is entry 9 of kTop. The lower
  // 256 bits thus hold one corner for all sixteen lanes and the upper 256 bits the next.
  const __m512i top = _mm512_permutex2var_epi16(low, _mm512_load_si512(kTop), high);
  const __m512i bottom = _mm512_permutex2var_epi16(low, _mm512_load_si512(kBottom), high);
  q00 = FlowDoGVec{_mm512_cvtph_ps(_mm512_castsi512_si256(top))};
  q01 = FlowDoGVec{_mm512_cvtph_ps(_mm512_extracti64x4_epi64(top, 1))};
  q10 = FlowDoGVec{_mm512_cvtph_ps(_mm512_castsi512_si256(bottom))};
  q11 = FlowDoGVec{_mm512_cvtph_ps(_mm512_extracti64x4_epi64(bottom, 1))};
}
#endif

// Bilinear samples of a plane at local coordinates; with Clamp the plane's edges
// repeat, without it all four pixels must lie inside.
template <bool Clamp>
HWY_INLINE FlowDoGVec PlaneSamples(const stylise::ChannelPlane& plane, FlowDoGVec px, FlowDoGVec py) {
  const FlowDoGTag d;
  const hn::RebindToSigned<FlowDoGTag> di;
  const int width = plane.rect.width;
  const float* v = plane.values;
  if constexpr (Clamp) {
    // Coordinates may be negative here, so they are floored rather than truncated: -0.25 gives
    // pixel -1 with weight 0.75, whereas truncation would give pixel 0 with a negative weight.
    const FlowDoGVec fx = hn::Floor(px), fy = hn::Floor(py);
    const FlowDoGVec wx = hn::Sub(px, fx), wy = hn::Sub(py, fy);
    const auto xi = hn::ConvertTo(di, fx), yi = hn::ConvertTo(di, fy);
    const auto zero = hn::Zero(di), one = hn::Set(di, 1);
    const auto lastX = hn::Set(di, width - 1), lastY = hn::Set(di, plane.rect.height - 1);
    // Both columns are clamped separately, so past an edge they become the same pixel and the
    // blend gives that pixel's value. With width 10, px = 9.5 gives columns 9 and 9.
    const auto x0 = hn::Min(hn::Max(xi, zero), lastX), x1 = hn::Min(hn::Max(hn::Add(xi, one), zero), lastX);
    // The row is clamped before it is multiplied by the width, so y0 and y1 are the indices of row
    // starts within the plane.
    const auto y0 = hn::Mul(hn::Min(hn::Max(yi, zero), lastY), hn::Set(di, width));
    const auto y1 = hn::Mul(hn::Min(hn::Max(hn::Add(yi, one), zero), lastY), hn::Set(di, width));
    // Each corner gets its own gather because the right neighbour is not always at index + 1 once
    // the columns are clamped.
    FlowDoGVec p00 = hn::GatherIndex(d, v, hn::Add(y0, x0)), p01 = hn::GatherIndex(d, v, hn::Add(y0, x1));
    FlowDoGVec p10 = hn::GatherIndex(d, v, hn::Add(y1, x0)), p11 = hn::GatherIndex(d, v, hn::Add(y1, x1));
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
    if (plane.quads) {
      // As the quads hold them, so that no pixel's answer depends on which path it took.
      p00 = AsHalf(p00), p01 = AsHalf(p01), p10 = AsHalf(p10), p11 = AsHalf(p11);
    }
#endif
    const FlowDoGVec top = hn::MulAdd(hn::Sub(p01, p00), wx, p00), bottom = hn::MulAdd(hn::Sub(p11, p10), wx, p10);
    return hn::MulAdd(hn::Sub(bottom, top), wy, top);
  } else {
    const auto xi = hn::ConvertTo(di, px), yi = hn::ConvertTo(di, py);  // positive: truncation is floor
    const FlowDoGVec wx = hn::Sub(px, hn::ConvertTo(d, xi)), wy = hn::Sub(py, hn::ConvertTo(d, yi));
    // This is the top left pixel of the four. It must lie at most at column width - 2 and row
    // height - 2, since the reads below also take the next column and the next row.
    const auto index = hn::Add(hn::Mul(yi, hn::Set(di, width)), xi);
    FlowDoGVec p00, p01, p10, p11;
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
    if (plane.quads) {
      HalfQuads(plane.quads, index, p00, p01, p10, p11);
    } else
#elif HWY_TARGET == HWY_AVX2
    if (plane.neighbourhoods) {
      HWY_ALIGN int32_t offsets[lanes::Lanes];
      // Four values are kept for each pixel, so the index is multiplied by four: pixel 3 starts at
      // offset 12.
      hn::Store(hn::ShiftLeft<2>(index), di, offsets);
      lanes::Channels(plane.neighbourhoods, offsets, p00, p01, p10, p11);
    } else
#endif
    {
      GatherPairs(v, index, p00, p01);
      // The lower two pixels are one row further on, which is the plane's width since rows are
      // packed without padding.
      GatherPairs(v + width, index, p10, p11);
    }
    const FlowDoGVec top = hn::MulAdd(hn::Sub(p01, p00), wx, p00), bottom = hn::MulAdd(hn::Sub(p11, p10), wx, p10);
    return hn::MulAdd(hn::Sub(bottom, top), wy, top);
  }
}

// The plane at pixels x, x + 1, ... of row y, as bilinear samples there give it (the
// edges repeating with Clamp).
template <bool Clamp>
HWY_INLINE FlowDoGVec PlanePixels(const stylise::ChannelPlane& plane, int x, int y) {
  const FlowDoGTag d;
  if constexpr (Clamp) {
    // Whole coordinates give bilinear weights of zero, so the sample is the pixel itself, and
    // lanes beyond the plane take the edge pixel.
    return PlaneSamples<true>(plane, hn::Iota(d, float(x - plane.rect.x)), hn::Set(d, float(y - plane.rect.y)));
  } else {
    // The load below takes a whole vector from here, so x and the lanes after it must all lie in
    // this row of the plane.
    const size_t at = size_t(y - plane.rect.y) * size_t(plane.rect.width) + size_t(x - plane.rect.x);
    FlowDoGVec v = hn::LoadU(d, plane.values + at);
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
    // Samples taken from the quads are rounded to half floats, so a pixel read directly has to be
    // rounded too, or it would differ from a sample at the same place.
    if (plane.quads) v = AsHalf(v);
#endif
    return v;
  }
}

// The vectors of packed flow (see FlowPlane).
HWY_INLINE void UnpackFlow(hn::Vec<hn::RebindToSigned<FlowDoGTag>> packed, FlowDoGVec& tx, FlowDoGVec& ty) {
  const FlowDoGTag d;
  const FlowDoGVec unit = hn::Set(d, 1.0f / stylise::FlowPlaneUnit);
  // The x part is the signed low half of the word. Shifting it up and back down spreads its sign:
  // 0x0002FFFF gives -1 here, and 2 for the y part in the high half.
  tx = hn::Mul(hn::ConvertTo(d, hn::ShiftRight<16>(hn::ShiftLeft<16>(packed))), unit);
  ty = hn::Mul(hn::ConvertTo(d, hn::ShiftRight<16>(packed)), unit);
}

// The flow vectors at the pixels nearest to local coordinates (px, py) + 0.5 (the
// edges repeating with Clamp).
template <bool Clamp>
HWY_INLINE void FlowSamples(const stylise::FlowPlane& flow, FlowDoGVec px, FlowDoGVec py, FlowDoGVec& tx,
                            FlowDoGVec& ty) {
  const hn::RebindToSigned<FlowDoGTag> di;
  // The caller has already added 0.5, so dropping the fraction finds the nearest pixel: 3.6
  // arrives as 4.1 and reads pixel 4. This is enough when the coordinates are not negative.
  auto xi = hn::ConvertTo(di, px), yi = hn::ConvertTo(di, py);
  if constexpr (Clamp) {
    // Positions off the plane take its edge pixel: with width 10, 12.5 reads column 9 and -0.5
    // reads column 0.
    xi = hn::Min(hn::Max(hn::ConvertTo(di, hn::Floor(px)), hn::Zero(di)), hn::Set(di, flow.rect.width - 1));
    yi = hn::Min(hn::Max(hn::ConvertTo(di, hn::Floor(py)), hn::Zero(di)), hn::Set(di, flow.rect.height - 1));
  }
  const auto index = hn::Add(hn::Mul(yi, hn::Set(di, flow.rect.width)), xi);
#if HWY_TARGET == HWY_AVX2
  // Eight loads read faster than a gather here.
  HWY_ALIGN int32_t at[8];
  hn::Store(index, di, at);
  const int32_t* v = flow.vectors;
  UnpackFlow(decltype(index){_mm256_setr_epi32(v[at[0]], v[at[1]], v[at[2]], v[at[3]], v[at[4]], v[at[5]], v[at[6]], v[at[7]])},
             tx, ty);
#else
  UnpackFlow(hn::GatherIndex(di, flow.vectors, index), tx, ty);
#endif
}

// The flow vectors at pixels x, x + 1, ... of row y (the edges repeating with Clamp).
template <bool Clamp>
HWY_INLINE void FlowAtPixels(const stylise::FlowPlane& flow, int x, int y, FlowDoGVec& tx, FlowDoGVec& ty) {
  const FlowDoGTag d;
  if constexpr (Clamp) {
    // No 0.5 is added because these coordinates are whole, and rounding down already lands on the
    // pixel itself.
    FlowSamples<true>(flow, hn::Iota(d, float(x - flow.rect.x)), hn::Set(d, float(y - flow.rect.y)), tx, ty);
  } else {
    const hn::RebindToSigned<FlowDoGTag> di;
    const size_t at = size_t(y - flow.rect.y) * size_t(flow.rect.width) + size_t(x - flow.rect.x);
    UnpackFlow(hn::LoadU(di, flow.vectors + at), tx, ty);
  }
}

// Writes a full vector of opaque RGBA pixels, so `out` needs room for four floats per lane
// whatever the length of the run.
HWY_INLINE void StoreGrey(FlowDoGVec v, float* out) {
  const FlowDoGTag d;
  hn::StoreInterleaved4(v, v, v, hn::Set(d, 1.0f), d, out);
}

// Runs chunk(x, out) over `count` pixels from x a vector at a time, the last vector
// overlapping the one before (each pixel's answer is its own); shorter runs are
// computed a whole vector wide into scratch, reading with the edges repeating.
template <class Chunk>
HWY_INLINE void RunChunks(int x, int count, float* out, Chunk&& chunk) {
  const FlowDoGTag d;
  const int lanes = int(hn::Lanes(d));
  if (count >= lanes) {
    for (int i = 0;; i += lanes) {
      // The last start is pulled back so that its vector ends exactly at the run's end. With 8
      // lanes and 19 pixels the starts are 0, 8 and 11, and pixels 11 to 15 are computed twice
      // with the same result.
      const int at = std::min(i, count - lanes);
      chunk(x + at, out + 4 * at);
      if (at == count - lanes) break;
    }
    return;
  }
  // A chunk writes a whole vector, which would run past the end of a short run in `out`. It goes
  // to scratch instead, and only the first `count` pixels are copied.
  HWY_ALIGN float scratch[4 * hn::MaxLanes(d)];
  chunk(x, scratch);
  std::copy(scratch, scratch + 4 * count, out);
}

// The three pointers address the run's first pixel in adjoining rows, and one pixel to the left
// and right of the run is read as well. The answer is a multiple of 16, so 40 pixels give 32 and
// leave 8 to the caller.
int TensorSpan(const float* below, const float* same, const float* above, int count, float* out) {
  const FlowDoGTag d;
  const size_t lanes = hn::Lanes(d);
  constexpr int Block = 16;  // pixels
  // A vector that doesn't divide the block, such as one of 32 lanes, would overrun the buffers;
  // answering 0 leaves the whole run to the caller.
  if (Block % lanes != 0) return 0;
  const FlowDoGVec two = hn::Set(d, 2.0f), quarter = hn::Set(d, 0.25f), one = hn::Set(d, 1.0f);
  HWY_ALIGN float gx[4 * Block], gy[4 * Block];
  int i = 0;
  for (; i + Block <= count; i += Block) {
    // The Sobel derivatives of every channel, then the channels' products summed.
    for (size_t j = 0; j < 4 * Block; j += lanes) {
      // The channels stay interleaved in this pass: moving by four floats reaches the same channel
      // of the neighbouring pixel, so one set of loads serves every channel.
      const size_t at = size_t(4 * i) + j;
      const FlowDoGVec a = hn::LoadU(d, below + at - 4), b = hn::LoadU(d, below + at), c = hn::LoadU(d, below + at + 4);
      const FlowDoGVec l = hn::LoadU(d, same + at - 4), r = hn::LoadU(d, same + at + 4);
      const FlowDoGVec e = hn::LoadU(d, above + at - 4), f = hn::LoadU(d, above + at), g = hn::LoadU(d, above + at + 4);
      const FlowDoGVec fx = hn::Sub(hn::MulAdd(two, r, hn::Add(c, g)), hn::MulAdd(two, l, hn::Add(a, e)));
      const FlowDoGVec fy = hn::Sub(hn::MulAdd(two, f, hn::Add(e, g)), hn::MulAdd(two, b, hn::Add(a, c)));
      hn::Store(hn::Mul(fx, quarter), d, gx + j), hn::Store(hn::Mul(fy, quarter), d, gy + j);
    }
    for (size_t p = 0; p < Block; p += lanes) {
      FlowDoGVec xr, xg, xb, xa, yr, yg, yb, ya;
      // Splitting the channels apart puts one pixel in each lane. The alpha derivatives are loaded
      // along with the rest but do not enter the sums.
      hn::LoadInterleaved4(d, gx + 4 * p, xr, xg, xb, xa);
      hn::LoadInterleaved4(d, gy + 4 * p, yr, yg, yb, ya);
      const FlowDoGVec E = hn::MulAdd(xb, xb, hn::MulAdd(xg, xg, hn::Mul(xr, xr)));
      const FlowDoGVec F = hn::MulAdd(xb, yb, hn::MulAdd(xg, yg, hn::Mul(xr, yr)));
      const FlowDoGVec G = hn::MulAdd(yb, yb, hn::MulAdd(yg, yg, hn::Mul(yr, yr)));
      hn::StoreInterleaved4(E, F, G, one, d, out + 4 * (size_t(i) + p));
    }
  }
  return i;
}

// Takes the direction (l1 - E, -F), the eigenvector of the smaller eigenvalue, which runs along an
// edge rather than across it. E = 1, F = 0, G = 4 gives l1 = 4 and l2 = 1, hence the direction (1,
// 0) and anisotropy 3 / 5 = 0.6. Pixels beyond the last whole vector are left to the caller.
int TangentSpan(const float* tensors, int count, float* out) {
  const FlowDoGTag d;
  const int lanes = int(hn::Lanes(d));
  const FlowDoGVec zero = hn::Zero(d), one = hn::Set(d, 1.0f), half = hn::Set(d, 0.5f), tiny = hn::Set(d, 1e-12f);
  int i = 0;
  for (; i + lanes <= count; i += lanes) {
    FlowDoGVec E, F, G, unused;
    hn::LoadInterleaved4(d, tensors + 4 * i, E, F, G, unused);
    const FlowDoGVec EG = hn::Sub(E, G);
    const FlowDoGVec root = hn::Sqrt(hn::Add(hn::Mul(EG, EG), hn::Mul(hn::Set(d, 4.0f), hn::Mul(F, F))));
    const FlowDoGVec sum = hn::Add(E, G);
    const FlowDoGVec l1 = hn::Mul(half, hn::Add(sum, root)), l2 = hn::Mul(half, hn::Sub(sum, root));
    const FlowDoGVec vx = hn::Sub(l1, E), vy = hn::Neg(F);
    const FlowDoGVec length = hn::Sqrt(hn::Add(hn::Mul(vx, vx), hn::Mul(vy, vy)));
    const auto directed = hn::Gt(length, tiny);
    // Both sides of a select are computed in every lane, so lanes without a direction divide by
    // one instead of zero. They then take (0, 1), as the scalar kernel does; this is also the
    // right direction when F = 0 and E > G, where the formula gives a null vector.
    const FlowDoGVec safeLength = hn::IfThenElse(directed, length, one);
    const FlowDoGVec tx = hn::IfThenElse(directed, hn::Div(vx, safeLength), zero);
    const FlowDoGVec ty = hn::IfThenElse(directed, hn::Div(vy, safeLength), one);
    const FlowDoGVec trace = hn::Add(l1, l2);
    const auto positive = hn::Gt(trace, tiny);
    const FlowDoGVec anisotropy =
        hn::IfThenElseZero(positive, hn::Div(hn::Sub(l1, l2), hn::IfThenElse(positive, trace, one)));
    hn::StoreInterleaved4(tx, ty, anisotropy, one, d, out + 4 * i);
  }
  return i;
}

// Sums one vector of pixels, each along its own line at right angles to its flow. taps holds 2 m +
// 1 weights with the centre at m, so m = 2 reads taps[0] to taps[4] for steps -2 to 2.
template <bool Clamp>
void GradientChunk(const stylise::ChannelPlane& lightness, const stylise::FlowPlane& flow, const float* taps, int m,
                   int x, int y, float* out) {
  const FlowDoGTag d;
  FlowDoGVec tx, ty;
  FlowAtPixels<Clamp>(flow, x, y, tx, ty);
  // Across the flow: (ty, -tx).
  const FlowDoGVec ux = ty, uy = hn::Neg(tx);
  // Sample positions are relative to the lightness plane's own corner, which need not be the flow
  // plane's.
  const FlowDoGVec lx = hn::Iota(d, float(x - lightness.rect.x)), ly = hn::Set(d, float(y - lightness.rect.y));
  FlowDoGVec sum = hn::Zero(d);
  for (int s = -m; s <= m; ++s) {
    const FlowDoGVec step = hn::Set(d, float(s));
    // The centre lies exactly on the pixel whatever the flow, so it is read directly instead of
    // being interpolated.
    const FlowDoGVec sample = s == 0 ? PlanePixels<Clamp>(lightness, x, y)
                                     : PlaneSamples<Clamp>(lightness, hn::MulAdd(step, ux, lx), hn::MulAdd(step, uy, ly));
    sum = hn::MulAdd(hn::Set(d, taps[s + m]), sample, sum);
  }
  StoreGrey(sum, out);
}

void GradientSpan(const stylise::ChannelPlane& lightness, const stylise::FlowPlane& flow, const float* taps, int m,
                  int x, int y, int count, bool clamp, float* out) {
  RunChunks(x, count, out, [&](int at, float* to) {
    // A run shorter than a vector is still computed a whole vector wide, and the extra lanes may
    // lie outside the planes, so it is clamped even when the caller asks for no clamping.
    if (clamp || count < int(hn::Lanes(FlowDoGTag())))
      GradientChunk<true>(lightness, flow, taps, m, at, y, to);
    else
      GradientChunk<false>(lightness, flow, taps, m, at, y, to);
  });
}

// K vectors of pixels from x on, side by side: each walk waits on the flow it reads at
// every step, and walks of different vectors overlap those waits.
template <bool Clamp, int K>
void ThresholdChunks(const stylise::ChannelPlane& difference, const stylise::FlowPlane& flow, const float* taps,
                     int steps, float phi, int x, int y, float* out) {
  const FlowDoGTag d;
  const int lanes = int(hn::Lanes(d));
  const FlowDoGVec zero = hn::Zero(d), one = hn::Set(d, 1.0f);
  // The unit flow at the nearest pixel, turned to agree with (vx, vy).
  auto follow = [&](FlowDoGVec px, FlowDoGVec py, FlowDoGVec& vx, FlowDoGVec& vy) {
    FlowDoGVec tx, ty;
    FlowSamples<Clamp>(flow, px, py, tx, ty);
    // A flow vector and its opposite describe the same line, so its sign may change from pixel to
    // pixel. A negative dot product with the current heading means it points back: heading (1, 0)
    // and flow (-0.8, 0.6) give -0.8, so the walk goes on along (0.8, -0.6). Without this a walk
    // could turn round and sample the same stretch again.
    const auto back = hn::Lt(hn::MulAdd(tx, vx, hn::Mul(ty, vy)), zero);
    vx = hn::IfThenElse(back, hn::Neg(tx), tx), vy = hn::IfThenElse(back, hn::Neg(ty), ty);
  };
  FlowDoGVec lx[K], fx[K], sum[K], ax[K], ay[K], avx[K], avy[K], bx[K], by[K], bvx[K], bvy[K];
  // The flow coordinates include the 0.5 that the nearest-pixel lookup expects; the difference is
  // interpolated, so its coordinates do not.
  const FlowDoGVec ly = hn::Set(d, float(y - difference.rect.y)), fy = hn::Set(d, float(y - flow.rect.y) + 0.5f);
  for (int k = 0; k < K; ++k) {
    const int at = x + k * lanes;
    lx[k] = hn::Iota(d, float(at - difference.rect.x)), fx[k] = hn::Iota(d, float(at - flow.rect.x) + 0.5f);
    // The centre belongs to both walks but is added once, while each later weight is used twice.
    // The weights therefore sum to one as taps[0] plus twice the rest.
    sum[k] = hn::Mul(hn::Set(d, taps[0]), PlanePixels<Clamp>(difference, at, y));
    FlowDoGVec sx, sy;
    FlowAtPixels<Clamp>(flow, at, y, sx, sy);
    // Each walk keeps its offset from the starting pixel rather than a position, so the same
    // offset can be added to the corners of both planes.
    ax[k] = zero, ay[k] = zero, avx[k] = sx, avy[k] = sy;                  // forwards
    bx[k] = zero, by[k] = zero, bvx[k] = hn::Neg(sx), bvy[k] = hn::Neg(sy);  // backwards
  }
  for (int s = 1; s <= steps; ++s) {
    const FlowDoGVec w = hn::Set(d, taps[s]);
    for (int k = 0; k < K; ++k) {
      // Each walk moves one unit along its heading before it samples, so weight s applies to the
      // point s steps away. The heading for the next step is read only after the move, at the new
      // place.
      ax[k] = hn::Add(ax[k], avx[k]), ay[k] = hn::Add(ay[k], avy[k]);
      bx[k] = hn::Add(bx[k], bvx[k]), by[k] = hn::Add(by[k], bvy[k]);
      sum[k] = hn::MulAdd(w, PlaneSamples<Clamp>(difference, hn::Add(lx[k], ax[k]), hn::Add(ly, ay[k])), sum[k]);
      sum[k] = hn::MulAdd(w, PlaneSamples<Clamp>(difference, hn::Add(lx[k], bx[k]), hn::Add(ly, by[k])), sum[k]);
      if (s == steps) continue;  // the last step's flow leads nowhere
      follow(hn::Add(fx[k], ax[k]), hn::Add(fy, ay[k]), avx[k], avy[k]);
      follow(hn::Add(fx[k], bx[k]), hn::Add(fy, by[k]), bvx[k], bvy[k]);
    }
  }
  for (int k = 0; k < K; ++k) {
    // A smoothed difference of zero or more gives white, and a negative one darkens by tanh: -0.5
    // with phi = 2 gives 1 + tanh(-1), about 0.24. The two branches meet at 1 when the sum is
    // zero, so there is no jump.
    const FlowDoGVec soft = hn::Add(one, hn::Tanh(d, hn::Mul(hn::Set(d, phi), sum[k])));
    StoreGrey(hn::IfThenElse(hn::Ge(sum[k], zero), one, soft), out + 4 * k * lanes);
  }
}

void ThresholdSpan(const stylise::ChannelPlane& difference, const stylise::FlowPlane& flow, const float* taps,
                   int steps, float phi, int x, int y, int count, bool clamp, float* out) {
  const int lanes = int(hn::Lanes(FlowDoGTag()));
  int done = 0;
  // Unclamped runs go two vectors at a time while they fit; clamped runs are left entirely to the
  // loop below.
  if (!clamp)
    for (; done + 2 * lanes <= count; done += 2 * lanes)
      ThresholdChunks<false, 2>(difference, flow, taps, steps, phi, x + done, y, out + 4 * done);
  // Without this return an empty remainder would still compute a whole vector into scratch.
  if (done == count) return;
  // The rest a vector at a time, the last overlapping what was done.
  const int back = std::min(done, std::max(0, lanes - (count - done)));
  RunChunks(x + done - back, count - done + back, out + 4 * (done - back), [&](int at, float* to) {
    // The test is on the length of the whole run: once that reaches a vector, the step back above
    // keeps the remainder at least a vector long, so unclamped reads stay within the run's own
    // pixels.
    if (clamp || count < lanes)
      ThresholdChunks<true, 1>(difference, flow, taps, steps, phi, at, y, to);
    else
      ThresholdChunks<false, 1>(difference, flow, taps, steps, phi, at, y, to);
  });
}

}  // namespace HWY_NAMESPACE
}  // namespace vg
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vg::stylise {

// Each export makes a table with one entry per compiled target, from which the dispatch picks by
// the processor it runs on. This part is compiled once, so the tables and the public functions are
// defined a single time.
HWY_EXPORT(TensorSpan);
HWY_EXPORT(TangentSpan);
HWY_EXPORT(GradientSpan);

int tangentFlowSpan(const float* tensors, int count, float* out) {
  // An empty run answers 0 without touching the pointers; the kernels pass one when no column of
  // the band qualifies.
  return count > 0 ? HWY_DYNAMIC_DISPATCH(TangentSpan)(tensors, count, out) : 0;
}


int structureTensorSpan(const float* below, const float* same, const float* above, int count, float* out) {
  return count > 0 ? HWY_DYNAMIC_DISPATCH(TensorSpan)(below, same, above, count, out) : 0;
}

HWY_EXPORT(ThresholdSpan);

// Unlike the tensor and tangent spans this fills the whole run, so it has no count to return. The
// caller sets `clamp` for runs whose samples may leave the planes.
void flowDoGGradientSpan(const ChannelPlane& lightness, const FlowPlane& flow, const float* taps, int m, int x, int y,
                         int count, bool clamp, float* out) {
  if (count > 0) HWY_DYNAMIC_DISPATCH(GradientSpan)(lightness, flow, taps, m, x, y, count, clamp, out);
}

void flowDoGThresholdSpan(const ChannelPlane& difference, const FlowPlane& flow, const float* taps, int steps,
                          float phi, int x, int y, int count, bool clamp, float* out) {
  if (count > 0) HWY_DYNAMIC_DISPATCH(ThresholdSpan)(difference, flow, taps, steps, phi, x, y, count, clamp, out);
}

}  // namespace vg::stylise
#endif
