// Per-target helpers of the kernels that keep one pixel a lane on eight-lane vectors:
// whole RGBA pixels read at each lane's own offset, turned into channel vectors, and the
// bilinear blend with the pixel loops' arithmetic (no fused multiply-adds).
#if defined(VG_PIXEL_LANES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef VG_PIXEL_LANES_INL_H_
#undef VG_PIXEL_LANES_INL_H_
#else
#define VG_PIXEL_LANES_INL_H_
#endif

#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace vg {
namespace HWY_NAMESPACE {

#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX2
namespace lanes {
namespace hn = hwy::HWY_NAMESPACE;
using D = hn::Full256<float>;
using V = hn::Vec<D>;
using DI = hn::RebindToSigned<D>;
inline constexpr int Lanes = 8;

// Channels r, g, b, a of the pixels at base + offsets[lane].
HWY_INLINE void Channels(const float* base, const int32_t* offsets, V& r, V& g, V& b, V& a) {
  const D d;
  const hn::Full128<float> d4;
  const hn::Full256<double> dd;
  V rows[4];
  for (int j = 0; j < 4; ++j)
    rows[j] = hn::Combine(d, hn::LoadU(d4, base + offsets[j + 4]), hn::LoadU(d4, base + offsets[j]));
  const auto t0 = hn::BitCast(dd, hn::InterleaveLower(d, rows[0], rows[1]));
  const auto t1 = hn::BitCast(dd, hn::InterleaveLower(d, rows[2], rows[3]));
  const auto t2 = hn::BitCast(dd, hn::InterleaveUpper(d, rows[0], rows[1]));
  const auto t3 = hn::BitCast(dd, hn::InterleaveUpper(d, rows[2], rows[3]));
  r = hn::BitCast(d, hn::InterleaveLower(dd, t0, t1)), g = hn::BitCast(d, hn::InterleaveUpper(dd, t0, t1));
  b = hn::BitCast(d, hn::InterleaveLower(dd, t2, t3)), a = hn::BitCast(d, hn::InterleaveUpper(dd, t2, t3));
}

HWY_INLINE V Lerp(V from, V to, V t) { return hn::Add(from, hn::Mul(hn::Sub(to, from), t)); }

// Whole numbers well inside the range of int32 as integers, without the fix-ups
// ConvertTo makes for values beyond it.
HWY_INLINE hn::Vec<DI> Whole(V v) { return hn::Vec<DI>{_mm256_cvttps_epi32(v.raw)}; }

// The bilinear samples at (px, py) of an RGBA buffer whose first float is `first`, its
// rows `stride` floats apart, its first pixel at (left, top); every neighbourhood must
// lie inside. The four channels go to c.
HWY_INLINE void BilinearSamples(const float* first, int32_t stride, int left, int top, V px, V py, V c[4]) {
  const D d;
  const DI di;
  HWY_ALIGN int32_t offsets[Lanes];
  const V fx = hn::Floor(px), fy = hn::Floor(py);
  const V wx = hn::Sub(px, fx), wy = hn::Sub(py, fy);
  hn::Store(hn::Add(hn::Mul(hn::Sub(Whole(fy), hn::Set(di, top)), hn::Set(di, stride)),
                    hn::Mul(hn::Sub(Whole(fx), hn::Set(di, left)), hn::Set(di, 4))),
            di, offsets);
  V p0[4], p1[4], q0[4], q1[4];
  Channels(first, offsets, p0[0], p0[1], p0[2], p0[3]);
  Channels(first + 4, offsets, p1[0], p1[1], p1[2], p1[3]);
  Channels(first + stride, offsets, q0[0], q0[1], q0[2], q0[3]);
  Channels(first + stride + 4, offsets, q1[0], q1[1], q1[2], q1[3]);
  for (int j = 0; j < 4; ++j) c[j] = Lerp(Lerp(p0[j], p1[j], wx), Lerp(q0[j], q1[j], wx), wy);
}

}  // namespace lanes
#endif

#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
// The same on sixteen-lane vectors, lane order kept: block k holds lanes 4k .. 4k + 3.
namespace lanes16 {
namespace hn = hwy::HWY_NAMESPACE;
using D = hn::Full512<float>;
using V = hn::Vec<D>;
using DI = hn::RebindToSigned<D>;
inline constexpr int Lanes = 16;

HWY_INLINE void Channels(const float* base, const int32_t* offsets, V& r, V& g, V& b, V& a) {
  const D d;
  const hn::Full256<float> d8;
  const hn::Full128<float> d4;
  const hn::Full512<double> dd;
  V rows[4];
  for (int j = 0; j < 4; ++j)
    rows[j] = hn::Combine(d, hn::Combine(d8, hn::LoadU(d4, base + offsets[j + 12]), hn::LoadU(d4, base + offsets[j + 8])),
                          hn::Combine(d8, hn::LoadU(d4, base + offsets[j + 4]), hn::LoadU(d4, base + offsets[j])));
  const auto t0 = hn::BitCast(dd, hn::InterleaveLower(d, rows[0], rows[1]));
  const auto t1 = hn::BitCast(dd, hn::InterleaveLower(d, rows[2], rows[3]));
  const auto t2 = hn::BitCast(dd, hn::InterleaveUpper(d, rows[0], rows[1]));
  const auto t3 = hn::BitCast(dd, hn::InterleaveUpper(d, rows[2], rows[3]));
  r = hn::BitCast(d, hn::InterleaveLower(dd, t0, t1)), g = hn::BitCast(d, hn::InterleaveUpper(dd, t0, t1));
  b = hn::BitCast(d, hn::InterleaveLower(dd, t2, t3)), a = hn::BitCast(d, hn::InterleaveUpper(dd, t2, t3));
}

HWY_INLINE V Lerp(V from, V to, V t) { return hn::Add(from, hn::Mul(hn::Sub(to, from), t)); }

HWY_INLINE hn::Vec<DI> Whole(V v) { return hn::Vec<DI>{_mm512_cvttps_epi32(v.raw)}; }

HWY_INLINE void BilinearSamples(const float* first, int32_t stride, int left, int top, V px, V py, V c[4]) {
  const DI di;
  HWY_ALIGN int32_t offsets[Lanes];
  const V fx = hn::Floor(px), fy = hn::Floor(py);
  const V wx = hn::Sub(px, fx), wy = hn::Sub(py, fy);
  hn::Store(hn::Add(hn::Mul(hn::Sub(Whole(fy), hn::Set(di, top)), hn::Set(di, stride)),
                    hn::Mul(hn::Sub(Whole(fx), hn::Set(di, left)), hn::Set(di, 4))),
            di, offsets);
  V p0[4], p1[4], q0[4], q1[4];
  Channels(first, offsets, p0[0], p0[1], p0[2], p0[3]);
  Channels(first + 4, offsets, p1[0], p1[1], p1[2], p1[3]);
  Channels(first + stride, offsets, q0[0], q0[1], q0[2], q0[3]);
  Channels(first + stride + 4, offsets, q1[0], q1[1], q1[2], q1[3]);
  for (int j = 0; j < 4; ++j) c[j] = Lerp(Lerp(p0[j], p1[j], wx), Lerp(q0[j], q1[j], wx), wy);
}

}  // namespace lanes16
#endif

// The two widths as types, for kernels written once for both.
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX2
struct EightLanes {
  using D = lanes::D;
  using DI = lanes::DI;
  static constexpr int Lanes = lanes::Lanes;
  static HWY_INLINE lanes::hn::Vec<DI> Whole(lanes::hn::Vec<D> v) { return lanes::Whole(v); }
  static HWY_INLINE void Channels(const float* base, const int32_t* offsets, lanes::hn::Vec<D>& r, lanes::hn::Vec<D>& g,
                                  lanes::hn::Vec<D>& b, lanes::hn::Vec<D>& a) {
    lanes::Channels(base, offsets, r, g, b, a);
  }
  static HWY_INLINE void BilinearSamples(const float* first, int32_t stride, int left, int top, lanes::hn::Vec<D> px,
                                         lanes::hn::Vec<D> py, lanes::hn::Vec<D> c[4]) {
    lanes::BilinearSamples(first, stride, left, top, px, py, c);
  }
};
#endif
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
struct SixteenLanes {
  using D = lanes16::D;
  using DI = lanes16::DI;
  static constexpr int Lanes = lanes16::Lanes;
  static HWY_INLINE lanes16::hn::Vec<DI> Whole(lanes16::hn::Vec<D> v) { return lanes16::Whole(v); }
  static HWY_INLINE void Channels(const float* base, const int32_t* offsets, lanes16::hn::Vec<D>& r, lanes16::hn::Vec<D>& g,
                                  lanes16::hn::Vec<D>& b, lanes16::hn::Vec<D>& a) {
    lanes16::Channels(base, offsets, r, g, b, a);
  }
  static HWY_INLINE void BilinearSamples(const float* first, int32_t stride, int left, int top, lanes16::hn::Vec<D> px,
                                         lanes16::hn::Vec<D> py, lanes16::hn::Vec<D> c[4]) {
    lanes16::BilinearSamples(first, stride, left, top, px, py, c);
  }
};
#endif

}  // namespace HWY_NAMESPACE
}  // namespace vg
HWY_AFTER_NAMESPACE();

#endif
