#include "Platform/Imaging/Stylise/FlowSpans.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "Platform/Imaging/Stylise/FlowSpans.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>
#include <hwy/contrib/math/math-inl.h>

HWY_BEFORE_NAMESPACE();
namespace vg {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using FlowDoGTag = hn::ScalableTag<float>;
using FlowDoGVec = hn::Vec<FlowDoGTag>;

// Bilinear samples of a plane at local coordinates (all four pixels inside).
HWY_INLINE FlowDoGVec PlaneSamples(const stylise::ChannelPlane& plane, FlowDoGVec px, FlowDoGVec py) {
  const FlowDoGTag d;
  const hn::RebindToSigned<FlowDoGTag> di;
  const auto xi = hn::ConvertTo(di, px), yi = hn::ConvertTo(di, py);
  const FlowDoGVec wx = hn::Sub(px, hn::ConvertTo(d, xi)), wy = hn::Sub(py, hn::ConvertTo(d, yi));
  const int width = plane.rect.width;
  const auto index = hn::Add(hn::Mul(yi, hn::Set(di, width)), xi);
  const float* v = plane.values;
  const FlowDoGVec p00 = hn::GatherIndex(d, v, index), p01 = hn::GatherIndex(d, v + 1, index);
  const FlowDoGVec p10 = hn::GatherIndex(d, v + width, index), p11 = hn::GatherIndex(d, v + width + 1, index);
  const FlowDoGVec top = hn::MulAdd(hn::Sub(p01, p00), wx, p00), bottom = hn::MulAdd(hn::Sub(p11, p10), wx, p10);
  return hn::MulAdd(hn::Sub(bottom, top), wy, top);
}

HWY_INLINE void StoreGrey(FlowDoGVec v, float* out) {
  const FlowDoGTag d;
  hn::StoreInterleaved4(v, v, v, hn::Set(d, 1.0f), d, out);
}

int TensorSpan(const float* below, const float* same, const float* above, int count, float* out) {
  const FlowDoGTag d;
  const size_t lanes = hn::Lanes(d);
  constexpr int Block = 16;  // pixels
  if (Block % lanes != 0) return 0;
  const FlowDoGVec two = hn::Set(d, 2.0f), quarter = hn::Set(d, 0.25f), one = hn::Set(d, 1.0f);
  HWY_ALIGN float gx[4 * Block], gy[4 * Block];
  int i = 0;
  for (; i + Block <= count; i += Block) {
    // The Sobel derivatives of every channel, then the channels' products summed.
    for (size_t j = 0; j < 4 * Block; j += lanes) {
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

int GradientSpan(const stylise::ChannelPlane& lightness, const stylise::FlowPlane& flow, const float* taps, int m,
                 int x, int y, int count, float* out) {
  const FlowDoGTag d;
  const hn::RebindToSigned<FlowDoGTag> di;
  const int lanes = int(hn::Lanes(d));
  const FlowDoGVec ly = hn::Set(d, float(y - lightness.rect.y));
  int i = 0;
  for (; i + lanes <= count; i += lanes) {
    FlowDoGVec tx, ty;
    hn::LoadInterleaved2(d, flow.atInside(x + i - flow.rect.x, y - flow.rect.y), tx, ty);
    // Across the flow: (ty, -tx).
    const FlowDoGVec ux = ty, uy = hn::Neg(tx);
    const FlowDoGVec lx = hn::Iota(d, float(x + i - lightness.rect.x));
    FlowDoGVec sum = hn::Zero(d);
    for (int s = -m; s <= m; ++s) {
      const FlowDoGVec step = hn::Set(d, float(s));
      sum = hn::MulAdd(hn::Set(d, taps[s + m]), PlaneSamples(lightness, hn::MulAdd(step, ux, lx), hn::MulAdd(step, uy, ly)),
                       sum);
    }
    StoreGrey(sum, out + 4 * i);
  }
  (void)di;
  return i;
}

int ThresholdSpan(const stylise::ChannelPlane& difference, const stylise::FlowPlane& flow, const float* taps, int steps,
                  float phi, int x, int y, int count, float* out) {
  const FlowDoGTag d;
  const hn::RebindToSigned<FlowDoGTag> di;
  const int lanes = int(hn::Lanes(d));
  const FlowDoGVec ly = hn::Set(d, float(y - difference.rect.y));
  const FlowDoGVec fy = hn::Set(d, float(y - flow.rect.y) + 0.5f);
  const auto flowWidth = hn::Set(di, flow.rect.width);
  const FlowDoGVec zero = hn::Zero(d), one = hn::Set(d, 1.0f);
  // The unit flow at the nearest pixel, turned to agree with (vx, vy).
  auto follow = [&](FlowDoGVec px, FlowDoGVec py, FlowDoGVec& vx, FlowDoGVec& vy) {
    const auto index = hn::ShiftLeft<1>(hn::Add(hn::Mul(hn::ConvertTo(di, py), flowWidth), hn::ConvertTo(di, px)));
    const FlowDoGVec tx = hn::GatherIndex(d, flow.vectors, index), ty = hn::GatherIndex(d, flow.vectors + 1, index);
    const auto back = hn::Lt(hn::MulAdd(tx, vx, hn::Mul(ty, vy)), zero);
    vx = hn::IfThenElse(back, hn::Neg(tx), tx), vy = hn::IfThenElse(back, hn::Neg(ty), ty);
  };
  int i = 0;
  for (; i + lanes <= count; i += lanes) {
    const FlowDoGVec lx = hn::Iota(d, float(x + i - difference.rect.x));
    const FlowDoGVec fx = hn::Iota(d, float(x + i - flow.rect.x) + 0.5f);
    FlowDoGVec sum = hn::Mul(hn::Set(d, taps[0]),
                             hn::LoadU(d, difference.values + size_t(y - difference.rect.y) * size_t(difference.rect.width) +
                                              size_t(x + i - difference.rect.x)));
    FlowDoGVec sx, sy;
    hn::LoadInterleaved2(d, flow.atInside(x + i - flow.rect.x, y - flow.rect.y), sx, sy);
    FlowDoGVec ax = zero, ay = zero, avx = sx, avy = sy;                  // forwards
    FlowDoGVec bx = zero, by = zero, bvx = hn::Neg(sx), bvy = hn::Neg(sy);  // backwards
    for (int s = 1; s <= steps; ++s) {
      const FlowDoGVec w = hn::Set(d, taps[s]);
      ax = hn::Add(ax, avx), ay = hn::Add(ay, avy);
      bx = hn::Add(bx, bvx), by = hn::Add(by, bvy);
      sum = hn::MulAdd(w, PlaneSamples(difference, hn::Add(lx, ax), hn::Add(ly, ay)), sum);
      sum = hn::MulAdd(w, PlaneSamples(difference, hn::Add(lx, bx), hn::Add(ly, by)), sum);
      follow(hn::Add(fx, ax), hn::Add(fy, ay), avx, avy);
      follow(hn::Add(fx, bx), hn::Add(fy, by), bvx, bvy);
    }
    const FlowDoGVec soft = hn::Add(one, hn::Tanh(d, hn::Mul(hn::Set(d, phi), sum)));
    StoreGrey(hn::IfThenElse(hn::Ge(sum, zero), one, soft), out + 4 * i);
  }
  return i;
}

}  // namespace HWY_NAMESPACE
}  // namespace vg
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vg::stylise {

HWY_EXPORT(TensorSpan);
HWY_EXPORT(GradientSpan);

int structureTensorSpan(const float* below, const float* same, const float* above, int count, float* out) {
  return count > 0 ? HWY_DYNAMIC_DISPATCH(TensorSpan)(below, same, above, count, out) : 0;
}

HWY_EXPORT(ThresholdSpan);

int flowDoGGradientSpan(const ChannelPlane& lightness, const FlowPlane& flow, const float* taps, int m, int x, int y,
                        int count, float* out) {
  return count > 0 ? HWY_DYNAMIC_DISPATCH(GradientSpan)(lightness, flow, taps, m, x, y, count, out) : 0;
}

int flowDoGThresholdSpan(const ChannelPlane& difference, const FlowPlane& flow, const float* taps, int steps, float phi,
                         int x, int y, int count, float* out) {
  return count > 0 ? HWY_DYNAMIC_DISPATCH(ThresholdSpan)(difference, flow, taps, steps, phi, x, y, count, out) : 0;
}

}  // namespace vg::stylise
#endif
