#include "Platform/Imaging/Stylise/OrientedBilateralSpan.h"

#include "Platform/Imaging/Stylise/StyliseKernels.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "Platform/Imaging/Stylise/OrientedBilateralSpan.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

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
  const hn::Full256<float> d;
  const hn::Full128<float> d4;
  const hn::Full256<double> dd;
  const hn::RebindToSigned<decltype(d)> di;
  using V = hn::Vec<decltype(d)>;
  constexpr int L = 8;
  const V one = hn::Set(d, 1.0f), sixteenth = hn::Set(d, 1.0f / 16.0f), rangeScale = hn::Set(d, s.rangeScale);
  const V yV = hn::Set(d, float(y));
  const auto strideV = hn::Set(di, int32_t(s.stride)), topV = hn::Set(di, s.top), leftV = hn::Set(di, s.left);
  const auto four = hn::Set(di, 4);
  const float* centreRow = s.first + ptrdiff_t(y - s.top) * s.stride;
  HWY_ALIGN int32_t offsets[L];
  // Each sample's channels and weight, for every lane.
  constexpr int Most = 2 * int(StyliseMaximumSigma) * 2;
  HWY_ALIGN float samples[Most][4][L], weights[Most][L];
  // Channels r, g, b, a of the pixels at base + offsets[lane].
  auto channels = [&](const float* base, V& r, V& g, V& b, V& a) {
    V rows[4];
    for (int j = 0; j < 4; ++j)
      rows[j] = hn::Combine(d, hn::LoadU(d4, base + offsets[j + 4]), hn::LoadU(d4, base + offsets[j]));
    const auto t0 = hn::BitCast(dd, hn::InterleaveLower(d, rows[0], rows[1]));
    const auto t1 = hn::BitCast(dd, hn::InterleaveLower(d, rows[2], rows[3]));
    const auto t2 = hn::BitCast(dd, hn::InterleaveUpper(d, rows[0], rows[1]));
    const auto t3 = hn::BitCast(dd, hn::InterleaveUpper(d, rows[2], rows[3]));
    r = hn::BitCast(d, hn::InterleaveLower(dd, t0, t1)), g = hn::BitCast(d, hn::InterleaveUpper(dd, t0, t1));
    b = hn::BitCast(d, hn::InterleaveLower(dd, t2, t3)), a = hn::BitCast(d, hn::InterleaveUpper(dd, t2, t3));
  };
  auto lerp = [](V from, V to, V t) { return hn::Add(from, hn::Mul(hn::Sub(to, from), t)); };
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
      const V fx = hn::Floor(px), fy = hn::Floor(py);
      const V wx = hn::Sub(px, fx), wy = hn::Sub(py, fy);
      hn::Store(hn::Add(hn::Mul(hn::Sub(hn::ConvertTo(di, fy), topV), strideV),
                        hn::Mul(hn::Sub(hn::ConvertTo(di, fx), leftV), four)),
                di, offsets);
      V p0[4], p1[4], q0[4], q1[4];
      channels(s.first, p0[0], p0[1], p0[2], p0[3]);
      channels(s.first + 4, p1[0], p1[1], p1[2], p1[3]);
      channels(s.first + s.stride, q0[0], q0[1], q0[2], q0[3]);
      channels(s.first + s.stride + 4, q1[0], q1[1], q1[2], q1[3]);
      V c[4];
      for (int j = 0; j < 4; ++j) {
        const V upper = lerp(p0[j], p1[j], wx), lower = lerp(q0[j], q1[j], wx);
        c[j] = lerp(upper, lower, wy);
        hn::Store(c[j], d, samples[k][j]);
      }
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
