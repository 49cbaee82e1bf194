/*
 * Works out full-size pixels from a reduced image, weighting the four reduced pixels around each
 * by bilinear position and by how near the reduced guide's colour is to the full-size guide's.
 * Highway includes the file again for each target, and the exported entry picks the kernel at run
 * time. The count it answers tells the caller where its own loop takes over.
 */
#include "Platform/Imaging/Stylise/GuidedUpsamplingSpan.h"

#include <algorithm>

#undef HWY_TARGET_INCLUDE
// Must name this very file, since foreach_target.h includes it by this path once per target.
#define HWY_TARGET_INCLUDE "Platform/Imaging/Stylise/GuidedUpsamplingSpan.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "Platform/Imaging/Stylise/PixelLanes-inl.h"

HWY_BEFORE_NAMESPACE();
namespace vg {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// One pixel a lane, on processors with eight-lane vectors (elsewhere the caller's loop
// does every pixel), without fused multiply-adds, so every lane gives that loop's
// result exactly.
int GuidedUpsamplingSpan(const stylise::GuidedUpsampling& g, int x, int y, int y0, float wy, int count, float* out) {
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX2
  using lanes::V;
  const lanes::D d;
  const lanes::DI di;
  constexpr int L = lanes::Lanes;
  const PixelRect& gr = g.guide.rect();
  // Only the row is clamped; columns are read as they come, so the run must lie inside the guide.
  const float* guideRow = g.guide.row(std::clamp(y, gr.y, gr.maxY() - 1));
  const V one = hn::Set(d, 1.0f), sixteenth = hn::Set(d, 1.0f / 16.0f), rangeScale = hn::Set(d, g.rangeScale);
  const V half = hn::Set(d, 0.5f), originX = hn::Set(d, g.originX), scaleX = hn::Set(d, g.scaleX);
  const V guideWeight = hn::Set(d, g.guideWeight);
  const V wyV = hn::Set(d, wy), spatialY[2] = {hn::Sub(one, wyV), wyV};
  // Rows y0 and y0 + 1 of both reduced buffers, and their columns' clamps.
  struct Reduced {
    const float* rows[2];
    hn::Vec<lanes::DI> left, last;
  };
  auto reducedOf = [&](const PixelBuffer& b) {
    const PixelRect& r = b.rect();
    // Each row is clamped on its own: with rows 0 to 9, y0 = 9 gives row 9 twice and y0 = -1 gives
    // row 0 twice.
    return Reduced{{b.row(std::clamp(y0, r.y, r.maxY() - 1)), b.row(std::clamp(y0 + 1, r.y, r.maxY() - 1))},
                   hn::Set(di, r.x), hn::Set(di, r.maxX() - 1)};
  };
  const Reduced guides = reducedOf(g.reducedGuide), images = reducedOf(g.reduced);
  HWY_ALIGN int32_t guideOffsets[L], imageOffsets[L];
  int done = 0;
  for (; done + L <= count; done += L) {
    const int at = x + done;
    V c[4];
    hn::LoadInterleaved4(d, guideRow + ptrdiff_t(at - gr.x) * 4, c[0], c[1], c[2], c[3]);
    // Maps pixel centres, not corners: with origin 0 and scale 0.25, pixel 5 gives 5.5 * 0.25 -
    // 0.5 = 0.875, so column 0 with weight 0.875 towards column 1.
    const V u = hn::Sub(hn::Mul(hn::Sub(hn::Add(hn::Add(hn::Set(d, float(at)), hn::Iota(d, 0.0f)), half), originX), scaleX),
                        half);
    const V fx = hn::Floor(u), wx = hn::Sub(u, fx);
    const auto x0 = lanes::Whole(fx);
    const V spatialX[2] = {hn::Sub(one, wx), wx};
    V sum[4] = {hn::Zero(d), hn::Zero(d), hn::Zero(d), hn::Zero(d)}, total = hn::Zero(d);
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        const auto column = hn::Add(x0, hn::Set(di, i));
        // Offsets count floats, four a pixel, from the buffer's first column. Each buffer has its
        // own clamp because their rects may differ.
        hn::Store(hn::ShiftLeft<2>(hn::Sub(hn::Min(hn::Max(column, guides.left), guides.last), guides.left)), di,
                  guideOffsets);
        hn::Store(hn::ShiftLeft<2>(hn::Sub(hn::Min(hn::Max(column, images.left), images.last), images.left)), di,
                  imageOffsets);
        const V spatial = hn::Mul(spatialX[i], spatialY[j]);
        V q[4], p[4];
        lanes::Channels(guides.rows[j], guideOffsets, q[0], q[1], q[2], q[3]);
        // Alpha takes no part in the distance, though it is blended below.
        const V er = hn::Sub(q[0], c[0]), eg = hn::Sub(q[1], c[1]), eb = hn::Sub(q[2], c[2]);
        const V distance = hn::Add(hn::Add(hn::Mul(er, er), hn::Mul(eg, eg)), hn::Mul(eb, eb));
        // decay(t) = (1 + t / 16)^-16, as the pixel loop works it out.
        V w = hn::Div(one, hn::Add(one, hn::Mul(hn::Mul(distance, rangeScale), sixteenth)));
        // Three squarings make the 8th power and the product below the 16th: a scaled distance of
        // 16 gives 1/2, then 1/256, then 1/65536.
        w = hn::Mul(w, w), w = hn::Mul(w, w), w = hn::Mul(w, w);
        w = hn::Mul(spatial, hn::Mul(w, w));
        lanes::Channels(images.rows[j], imageOffsets, p[0], p[1], p[2], p[3]);
        for (int k = 0; k < 4; ++k) sum[k] = hn::Add(sum[k], hn::Mul(w, p[k]));
        total = hn::Add(total, w);
      }
    // The guide's own pixel joins as a fifth sample, so the result leans to it as the neighbours'
    // weights fall.
    const V denominator = hn::Add(total, guideWeight);
    V result[4];
    for (int k = 0; k < 4; ++k) result[k] = hn::Div(hn::Add(sum[k], hn::Mul(guideWeight, c[k])), denominator);
    hn::StoreInterleaved4(result[0], result[1], result[2], result[3], d, out + ptrdiff_t(done) * 4);
  }
  // A multiple of the lane count: with eight lanes, 21 pixels give 16 and leave 5.
  return done;
#else
  (void)g, (void)x, (void)y, (void)y0, (void)wy, (void)count, (void)out;
  return 0;
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace vg
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vg::stylise {

HWY_EXPORT(GuidedUpsamplingSpan);

int guidedUpsamplingSpan(const GuidedUpsampling& g, int x, int y, int y0, float wy, int count, float* out) {
  return count > 0 ? HWY_DYNAMIC_DISPATCH(GuidedUpsamplingSpan)(g, x, y, y0, wy, count, out) : 0;
}

}  // namespace vg::stylise
#endif
