#include "Platform/Imaging/Stylise/BandPlanes.h"

#include <algorithm>
#include <cmath>

#undef HWY_TARGET_INCLUDE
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
  const auto lowHalf = hn::Set(di, 0xFFFF);
  // Rounded to nearest; vectors taken as unit may be a little longer than 1.
  auto fixed = [&](hn::Vec<decltype(d)> v) {
    v = hn::Min(hn::Max(v, hn::Neg(one)), one);
    return hn::ConvertTo(di, hn::MulAdd(v, unit, hn::CopySign(half, v)));
  };
  int x = 0;
  for (; x + lanes <= count; x += lanes) {
    hn::Vec<decltype(d)> fx, fy, unused0, unused1;
    hn::LoadInterleaved4(d, flow + 4 * size_t(x), fx, fy, unused0, unused1);
    const auto squared = hn::MulAdd(fx, fx, hn::Mul(fy, fy));
    const auto length = hn::Sqrt(squared);
    const auto isUnit = hn::Lt(hn::Abs(hn::Sub(squared, one)), hn::Set(d, 1e-3f));
    const auto directed = hn::Gt(length, hn::Set(d, 1e-6f));
    const auto scale = hn::IfThenElse(isUnit, one, hn::IfThenElseZero(directed, hn::Div(one, hn::IfThenElse(directed, length, one))));
    const auto tx = hn::Mul(fx, scale);
    const auto ty = hn::IfThenElse(hn::Or(isUnit, directed), hn::Mul(fy, scale), one);
    hn::StoreU(hn::Or(hn::And(fixed(tx), lowHalf), hn::ShiftLeft<16>(fixed(ty))), di, out + x);
  }
  return x;
}

}  // namespace HWY_NAMESPACE
}  // namespace vg
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vg::stylise {

HWY_EXPORT(ChannelOfPixels);
HWY_EXPORT(PackedFlowOfPixels);

PixelRect coverWithin(const PixelRect& wanted, const PixelRect& source) {
  PixelRect r;
  r.x = std::clamp(wanted.x, source.x, source.maxX() - 1);
  r.y = std::clamp(wanted.y, source.y, source.maxY() - 1);
  r.width = std::clamp(wanted.maxX(), r.x + 1, source.maxX()) - r.x;
  r.height = std::clamp(wanted.maxY(), r.y + 1, source.maxY()) - r.y;
  return r;
}

ChannelPlane channelPlane(const PixelBuffer& source, const PixelRect& band, int margin, int channel, float scale) {
  const PixelRect rect = coverWithin(inset(band, -margin, -margin), source.rect());
  thread_local std::vector<float> plane;
  plane.resize(size_t(rect.area()));
  const int step = source.channels();
  channel = std::clamp(channel, 0, step - 1);
  for (int y = rect.y; y < rect.maxY(); ++y) {
    const float* s = source.row(y) + size_t(rect.x - source.rect().x) * size_t(step);
    float* d = plane.data() + size_t(y - rect.y) * size_t(rect.width);
    const int done = step == 4 ? HWY_DYNAMIC_DISPATCH(ChannelOfPixels)(s, channel, scale, rect.width, d) : 0;
    for (int x = done; x < rect.width; ++x) d[x] = s[size_t(x) * size_t(step) + size_t(channel)] * scale;
  }
  return {rect, plane.data()};
}

namespace {

int32_t packFlow(float x, float y) {
  // Rounded to nearest; vectors taken as unit may be a little longer than 1.
  const auto fixed = [](float v) {
    v = std::clamp(v, -1.0f, 1.0f);
    return uint32_t(uint16_t(int16_t(v * FlowPlaneUnit + (v >= 0 ? 0.5f : -0.5f))));
  };
  return int32_t(fixed(x) | fixed(y) << 16);
}

}  // namespace

FlowPlane flowPlane(const PixelBuffer* flow, const PixelRect& band, int margin) {
  const PixelRect grown = inset(band, -margin, -margin);
  const PixelRect rect = flow ? coverWithin(grown, flow->rect()) : grown;
  thread_local std::vector<int32_t> plane;
  plane.resize(size_t(rect.area()));
  for (int y = rect.y; y < rect.maxY(); ++y) {
    int32_t* d = plane.data() + size_t(y - rect.y) * size_t(rect.width);
    if (!flow) {
      std::fill_n(d, rect.width, packFlow(0, 1));
      continue;
    }
    const float* f = flow->row(y) + size_t(rect.x - flow->rect().x) * 4;
    const int done = HWY_DYNAMIC_DISPATCH(PackedFlowOfPixels)(f, rect.width, d);
    for (int x = done; x < rect.width; ++x) {
      const float* p = f + size_t(x) * 4;
      // As flowAt: unit vectors stand, others are normalised, null ones point up.
      const float squared = p[0] * p[0] + p[1] * p[1];
      const float length = std::sqrt(squared);
      const bool unit = std::abs(squared - 1.0f) < 1e-3f, directed = length > 1e-6f;
      const float scale = unit ? 1.0f : directed ? 1.0f / length : 0.0f;
      d[x] = packFlow(p[0] * scale, unit || directed ? p[1] * scale : 1.0f);
    }
  }
  return {rect, plane.data()};
}

}  // namespace vg::stylise
#endif
