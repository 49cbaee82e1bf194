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
int OrientedBilateralSpan(const stylise::OrientedBilateralSamples& s, const float* ux, const float* uy, int x, int y,
                          int count, float* out) {
#if HWY_TARGET == HWY_AVX2
  using lanes::V;
  const lanes::D d;
  constexpr int L = lanes::Lanes;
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
      lanes::BilinearSamples(s.first, int32_t(s.stride), s.left, s.top, px, py, c);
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

}  // namespace HWY_NAMESPACE
}  // namespace vg
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vg::stylise {

HWY_EXPORT(OrientedBilateralSpan);

int orientedBilateralSpan(const OrientedBilateralSamples& s, const float* ux, const float* uy, int x, int y,
                          int count, float* out) {
  return HWY_DYNAMIC_DISPATCH(OrientedBilateralSpan)(s, ux, uy, x, y, count, out);
}

}  // namespace vg::stylise
#endif
