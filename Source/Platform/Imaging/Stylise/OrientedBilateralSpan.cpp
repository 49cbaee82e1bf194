#include "Platform/Imaging/Stylise/OrientedBilateralSpan.h"

#include "Platform/Imaging/Stylise/StyliseKernels.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "Platform/Imaging/Stylise/OrientedBilateralSpan.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "Platform/Imaging/Stylise/PixelLanes-inl.h"

HWY_BEFORE_NAMESPACE();
namespace vg {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// One pixel a lane, on processors with eight-lane vectors (elsewhere the caller's loop
// does every pixel). Each lane's four neighbours are read as whole pixels and turned
// into channel vectors; the bilinear blend, colour distance, weight and sums are those
// of the pixel loop, without fused multiply-adds, so every lane gives that loop's
// result exactly.
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX2
// The bilinear samples at (px, py) as the pixel loop's clamped path reads them: each of
// the four neighbours clamped to the input on its own.
HWY_INLINE void ClampedBilinearSamples(const stylise::OrientedBilateralSamples& s, lanes::V px, lanes::V py,
                                       lanes::V c[4]) {
  const lanes::D d;
  const lanes::DI di;
  const lanes::V fx = hn::Floor(px), fy = hn::Floor(py);
  const lanes::V wx = hn::Sub(px, fx), wy = hn::Sub(py, fy);
  const auto ix = lanes::Whole(fx), iy = lanes::Whole(fy), one = hn::Set(di, 1);
  const auto left = hn::Set(di, s.left), right = hn::Set(di, s.right);
  const auto top = hn::Set(di, s.top), bottom = hn::Set(di, s.bottom);
  const auto x0 = hn::Sub(hn::Min(hn::Max(ix, left), right), left);
  const auto x1 = hn::Sub(hn::Min(hn::Max(hn::Add(ix, one), left), right), left);
  const auto y0 = hn::Mul(hn::Sub(hn::Min(hn::Max(iy, top), bottom), top), hn::Set(di, int32_t(s.stride)));
  const auto y1 = hn::Mul(hn::Sub(hn::Min(hn::Max(hn::Add(iy, one), top), bottom), top), hn::Set(di, int32_t(s.stride)));
  HWY_ALIGN int32_t offsets[4][lanes::Lanes];
  hn::Store(hn::Add(y0, hn::ShiftLeft<2>(x0)), di, offsets[0]);
  hn::Store(hn::Add(y0, hn::ShiftLeft<2>(x1)), di, offsets[1]);
  hn::Store(hn::Add(y1, hn::ShiftLeft<2>(x0)), di, offsets[2]);
  hn::Store(hn::Add(y1, hn::ShiftLeft<2>(x1)), di, offsets[3]);
  lanes::V p0[4], p1[4], q0[4], q1[4];
  lanes::Channels(s.first, offsets[0], p0[0], p0[1], p0[2], p0[3]);
  lanes::Channels(s.first, offsets[1], p1[0], p1[1], p1[2], p1[3]);
  lanes::Channels(s.first, offsets[2], q0[0], q0[1], q0[2], q0[3]);
  lanes::Channels(s.first, offsets[3], q1[0], q1[1], q1[2], q1[3]);
  for (int j = 0; j < 4; ++j) c[j] = lanes::Lerp(lanes::Lerp(p0[j], p1[j], wx), lanes::Lerp(q0[j], q1[j], wx), wy);
}
#endif

// Pixels a lane: eight, or sixteen where the target has them for the unclamped samples.
template <bool Clamp, class Lanes>
int OrientedBilateralLanes(const stylise::OrientedBilateralSamples& s, const float* ux, const float* uy, int x, int y,
                           int count, float* out) {
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX2
  using D = typename Lanes::D;
  using V = hn::Vec<D>;
  const D d;
  constexpr int L = Lanes::Lanes;
  const V one = hn::Set(d, 1.0f), sixteenth = hn::Set(d, 1.0f / 16.0f), rangeScale = hn::Set(d, s.rangeScale);
  const V yV = hn::Set(d, float(y));
  const float* centreRow = s.first + ptrdiff_t(y - s.top) * s.stride;
  // Each sample's channels and weight, for every lane.
  constexpr int Most = 2 * int(StyliseMaximumSigma) * 2;
  HWY_ALIGN float samples[Most][4][L], weights[Most][L];
  int done = 0;
  for (; done + L <= count; done += L) {
    const int at = x + done;
    const V xV = hn::Add(hn::Set(d, float(at)), hn::Iota(d, 0.0f));
    const V dx = hn::LoadU(d, ux + done), dy = hn::LoadU(d, uy + done);
    V cr, cg, cb, ca;
    hn::LoadInterleaved4(d, centreRow + ptrdiff_t(at - s.left) * 4, cr, cg, cb, ca);
    // The samples first, then their weights, then the sums, each step over all the
    // samples: the steps' long chains then overlap instead of waiting on each other.
    for (int k = 0; k < s.n; ++k) {
      const V step = hn::Set(d, s.steps[k]);
      const V px = hn::Add(xV, hn::Mul(step, dx)), py = hn::Add(yV, hn::Mul(step, dy));
      V c[4];
      if constexpr (Clamp)
        ClampedBilinearSamples(s, px, py, c);
      else
        Lanes::BilinearSamples(s.first, int32_t(s.stride), s.left, s.top, px, py, c);
      for (int j = 0; j < 4; ++j) hn::Store(c[j], d, samples[k][j]);
      const V er = hn::Sub(c[0], cr), eg = hn::Sub(c[1], cg), eb = hn::Sub(c[2], cb);
      hn::Store(hn::Add(hn::Add(hn::Mul(er, er), hn::Mul(eg, eg)), hn::Mul(eb, eb)), d, weights[k]);
    }
    for (int k = 0; k < s.n; ++k) {
      // decay(t) = (1 + t / 16)^-16, as the pixel loop works it out.
      const V distance = hn::Load(d, weights[k]);
      V w = hn::Div(one, hn::Add(one, hn::Mul(hn::Mul(distance, rangeScale), sixteenth)));
      w = hn::Mul(w, w), w = hn::Mul(w, w), w = hn::Mul(w, w);
      hn::Store(hn::Mul(hn::Set(d, s.spatial[k]), hn::Mul(w, w)), d, weights[k]);
    }
    V sr = cr, sg = cg, sb = cb, sa = ca, total = one;
    for (int k = 0; k < s.n; ++k) {
      const V w = hn::Load(d, weights[k]);
      sr = hn::Add(sr, hn::Mul(w, hn::Load(d, samples[k][0]))), sg = hn::Add(sg, hn::Mul(w, hn::Load(d, samples[k][1])));
      sb = hn::Add(sb, hn::Mul(w, hn::Load(d, samples[k][2]))), sa = hn::Add(sa, hn::Mul(w, hn::Load(d, samples[k][3])));
      total = hn::Add(total, w);
    }
    hn::StoreInterleaved4(hn::Div(sr, total), hn::Div(sg, total), hn::Div(sb, total), hn::Div(sa, total), d,
                          out + ptrdiff_t(done) * 4);
  }
  return done;
#else
  (void)s, (void)ux, (void)uy, (void)x, (void)y, (void)count, (void)out;
  return 0;
#endif
}

int OrientedBilateralSpan(const stylise::OrientedBilateralSamples& s, const float* ux, const float* uy, int x, int y,
                          int count, bool clamp, float* out) {
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
  if (!clamp) return OrientedBilateralLanes<false, SixteenLanes>(s, ux, uy, x, y, count, out);
#endif
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX2
  return clamp ? OrientedBilateralLanes<true, EightLanes>(s, ux, uy, x, y, count, out)
               : OrientedBilateralLanes<false, EightLanes>(s, ux, uy, x, y, count, out);
#else
  (void)s, (void)ux, (void)uy, (void)x, (void)y, (void)count, (void)clamp, (void)out;
  return 0;
#endif
}

int OrientedBilateralDirections(const float* flow, int count, bool alongFlow, float* ux, float* uy) {
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX2
  // As flowAt: unit vectors stand, others are normalised, null and endless ones point up.
  using lanes::V;
  const lanes::D d;
  const V one = hn::Set(d, 1.0f), zero = hn::Zero(d), closeToOne = hn::Set(d, 1e-3f), tiny = hn::Set(d, 1e-6f);
  int done = 0;
  for (; done + lanes::Lanes <= count; done += lanes::Lanes) {
    V f0, f1, f2, f3;
    hn::LoadInterleaved4(d, flow + ptrdiff_t(done) * 4, f0, f1, f2, f3);
    const V squared = hn::Add(hn::Mul(f0, f0), hn::Mul(f1, f1));
    const auto unit = hn::Lt(hn::Abs(hn::Sub(squared, one)), closeToOne);
    V tx = f0, ty = f1;
    if (!hn::AllTrue(d, unit)) {  // flow maps hold unit vectors
      const V length = hn::Sqrt(squared);
      const auto some = hn::And(hn::Gt(length, tiny), hn::Lt(length, hn::Inf(d)));
      tx = hn::IfThenElse(unit, f0, hn::IfThenElse(some, hn::Div(f0, length), zero));
      ty = hn::IfThenElse(unit, f1, hn::IfThenElse(some, hn::Div(f1, length), one));
    }
    hn::StoreU(alongFlow ? tx : ty, d, ux + done);
    hn::StoreU(alongFlow ? ty : hn::Neg(tx), d, uy + done);
  }
  return done;
#else
  (void)flow, (void)count, (void)alongFlow, (void)ux, (void)uy;
  return 0;
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace vg
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vg::stylise {

HWY_EXPORT(OrientedBilateralSpan);
HWY_EXPORT(OrientedBilateralDirections);

int orientedBilateralSpan(const OrientedBilateralSamples& s, const float* ux, const float* uy, int x, int y,
                          int count, bool clamp, float* out) {
  return count > 0 ? HWY_DYNAMIC_DISPATCH(OrientedBilateralSpan)(s, ux, uy, x, y, count, clamp, out) : 0;
}

int orientedBilateralDirections(const float* flow, int count, bool alongFlow, float* ux, float* uy) {
  return count > 0 ? HWY_DYNAMIC_DISPATCH(OrientedBilateralDirections)(flow, count, alongFlow, ux, uy) : 0;
}

}  // namespace vg::stylise
#endif
