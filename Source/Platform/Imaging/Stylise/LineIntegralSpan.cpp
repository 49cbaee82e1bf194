#include "Platform/Imaging/Stylise/LineIntegralSpan.h"

#include <type_traits>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "Platform/Imaging/Stylise/LineIntegralSpan.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "Platform/Imaging/Stylise/PixelLanes-inl.h"

HWY_BEFORE_NAMESPACE();
namespace vg {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// One pixel a lane on eight-lane vectors (elsewhere the caller's loop does every pixel):
// each lane walks its own streamline, reading the flow at the nearest pixel and the
// picture bilinearly, and sums as the pixel loop does, in the same order.
template <class Lanes>
int LineIntegralLanes(const PixelBuffer& in, const PixelBuffer& flow, const float* weights, int steps, int x, int y,
                      int count, float* out) {
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX2
  using D = typename Lanes::D;
  using V = hn::Vec<D>;
  const D d;
  const typename Lanes::DI di;
  constexpr int L = Lanes::Lanes;
  const PixelRect& r = in.rect();
  const PixelRect& fr = flow.rect();
  const float* first = in.row(r.y);
  const float* flowFirst = flow.row(fr.y);
  const int32_t stride = int32_t(in.stride()), flowStride = int32_t(flow.stride());
  const V zero = hn::Zero(d), one = hn::Set(d, 1.0f), half = hn::Set(d, 0.5f);
  const V closeToOne = hn::Set(d, 1e-3f), tiny = hn::Set(d, 1e-6f);
  HWY_ALIGN int32_t offsets[L];
  // The unit flow at the nearest pixels of (px, py), as flowAt gives it.
  auto flowAt = [&](V px, V py, V& tx, V& ty) {
    const auto ix = Lanes::Whole(hn::Floor(hn::Add(px, half)));
    const auto iy = Lanes::Whole(hn::Floor(hn::Add(py, half)));
    hn::Store(hn::Add(hn::Mul(hn::Sub(iy, hn::Set(di, fr.y)), hn::Set(di, flowStride)),
                      hn::Mul(hn::Sub(ix, hn::Set(di, fr.x)), hn::Set(di, 4))),
              di, offsets);
    V f0, f1, f2, f3;
    Lanes::Channels(flowFirst, offsets, f0, f1, f2, f3);
    const V squared = hn::Add(hn::Mul(f0, f0), hn::Mul(f1, f1));
    const auto unit = hn::Lt(hn::Abs(hn::Sub(squared, one)), closeToOne);
    if (hn::AllTrue(d, unit)) {  // as flow maps hold them
      tx = f0, ty = f1;
      return;
    }
    const V length = hn::Sqrt(squared);
    const auto some = hn::And(hn::Gt(length, tiny), hn::Lt(length, hn::Inf(d)));
    tx = hn::IfThenElse(unit, f0, hn::IfThenElse(some, hn::Div(f0, length), zero));
    ty = hn::IfThenElse(unit, f1, hn::IfThenElse(some, hn::Div(f1, length), one));
  };
  // K vectors of pixels side by side from `at`: each walk waits on the flow it reads at
  // every step, and walks of different vectors overlap those waits.
  auto pixels = [&](auto k, int at) {
    constexpr int K = decltype(k)::value;
    V x0[K], sums[K][4], total[K], startX[K], startY[K];
    const V y0 = hn::Set(d, float(y));
    auto visit = [&](int i, V px, V py, int s) {
      V c[4];
      Lanes::BilinearSamples(first, stride, r.x, r.y, px, py, c);
      const V w = hn::Set(d, weights[s]);
      for (int j = 0; j < 4; ++j) sums[i][j] = hn::Add(sums[i][j], hn::Mul(w, c[j]));
      total[i] = hn::Add(total[i], w);
    };
    for (int i = 0; i < K; ++i) {
      x0[i] = hn::Add(hn::Set(d, float(at + i * L)), hn::Iota(d, 0.0f));
      for (int j = 0; j < 4; ++j) sums[i][j] = zero;
      total[i] = zero;
      visit(i, x0[i], y0, 0);
      flowAt(x0[i], y0, startX[i], startY[i]);
    }
    for (const float direction : {1.0f, -1.0f}) {
      V px[K], py[K], vx[K], vy[K];
      for (int i = 0; i < K; ++i)
        px[i] = x0[i], py[i] = y0, vx[i] = hn::Mul(startX[i], hn::Set(d, direction)),
        vy[i] = hn::Mul(startY[i], hn::Set(d, direction));
      for (int s = 1; s <= steps; ++s)
        for (int i = 0; i < K; ++i) {
          px[i] = hn::Add(px[i], vx[i]), py[i] = hn::Add(py[i], vy[i]);
          visit(i, px[i], py[i], s);
          V tx, ty;
          flowAt(px[i], py[i], tx, ty);
          // A tangent pointing back is turned round.
          const auto back = hn::Lt(hn::Add(hn::Mul(tx, vx[i]), hn::Mul(ty, vy[i])), zero);
          vx[i] = hn::IfThenElse(back, hn::Neg(tx), tx), vy[i] = hn::IfThenElse(back, hn::Neg(ty), ty);
        }
    }
    for (int i = 0; i < K; ++i)
      hn::StoreInterleaved4(hn::Div(sums[i][0], total[i]), hn::Div(sums[i][1], total[i]), hn::Div(sums[i][2], total[i]),
                            hn::Div(sums[i][3], total[i]), d, out + ptrdiff_t(at + i * L - x) * 4);
  };
  int done = 0;
  for (; done + 2 * L <= count; done += 2 * L) pixels(std::integral_constant<int, 2>(), x + done);
  for (; done + L <= count; done += L) pixels(std::integral_constant<int, 1>(), x + done);
  return done;
#else
  (void)in, (void)flow, (void)weights, (void)steps, (void)x, (void)y, (void)count, (void)out;
  return 0;
#endif
}

// Sixteen pixels at a time where the target has the lanes, then eight.
int LineIntegralSpan(const PixelBuffer& in, const PixelBuffer& flow, const float* weights, int steps, int x, int y,
                     int count, float* out) {
  int done = 0;
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
  done = LineIntegralLanes<SixteenLanes>(in, flow, weights, steps, x, y, count, out);
#endif
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX2
  done += LineIntegralLanes<EightLanes>(in, flow, weights, steps, x + done, y, count - done, out + ptrdiff_t(done) * 4);
#else
  (void)in, (void)flow, (void)weights, (void)steps, (void)x, (void)y, (void)count, (void)out;
#endif
  return done;
}

}  // namespace HWY_NAMESPACE
}  // namespace vg
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vg::stylise {

HWY_EXPORT(LineIntegralSpan);

int lineIntegralSpan(const PixelBuffer& in, const PixelBuffer& flow, const float* weights, int steps, int x, int y,
                     int count, float* out) {
  return HWY_DYNAMIC_DISPATCH(LineIntegralSpan)(in, flow, weights, steps, x, y, count, out);
}

}  // namespace vg::stylise
#endif
