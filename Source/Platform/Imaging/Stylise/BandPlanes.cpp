#include "Platform/Imaging/Stylise/BandPlanes.h"

#include <algorithm>
#include <cmath>

namespace vg::stylise {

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
  channel = std::min(channel, step - 1);
  for (int y = rect.y; y < rect.maxY(); ++y) {
    const float* s = source.row(y) + size_t(rect.x - source.rect().x) * size_t(step) + size_t(channel);
    float* d = plane.data() + size_t(y - rect.y) * size_t(rect.width);
    for (int x = 0; x < rect.width; ++x) d[x] = s[size_t(x) * size_t(step)] * scale;
  }
  return {rect, plane.data()};
}

FlowPlane flowPlane(const PixelBuffer* flow, const PixelRect& band, int margin) {
  const PixelRect grown = inset(band, -margin, -margin);
  const PixelRect rect = flow ? coverWithin(grown, flow->rect()) : grown;
  thread_local std::vector<int32_t> plane;
  plane.resize(size_t(rect.area()));
  auto pack = [](float x, float y) {
    // Rounded to nearest: |v| <= 1 stays within 16 bits.
    const auto fixed = [](float v) {
      return uint32_t(uint16_t(int16_t(v * FlowPlaneUnit + (v >= 0 ? 0.5f : -0.5f))));
    };
    return int32_t(fixed(x) | fixed(y) << 16);
  };
  for (int y = rect.y; y < rect.maxY(); ++y) {
    int32_t* d = plane.data() + size_t(y - rect.y) * size_t(rect.width);
    if (!flow) {
      std::fill_n(d, rect.width, pack(0, 1));
      continue;
    }
    const float* f = flow->row(y) + size_t(rect.x - flow->rect().x) * 4;
    for (int x = 0; x < rect.width; ++x, f += 4) {
      // As flowAt: unit vectors stand, others are normalised, null ones point up.
      const float squared = f[0] * f[0] + f[1] * f[1];
      const float length = std::sqrt(squared);
      const bool unit = std::abs(squared - 1.0f) < 1e-3f, directed = length > 1e-6f;
      const float scale = unit ? 1.0f : directed ? 1.0f / length : 0.0f;
      d[x] = pack(f[0] * scale, unit || directed ? f[1] * scale : 1.0f);
    }
  }
  return {rect, plane.data()};
}

}  // namespace vg::stylise
