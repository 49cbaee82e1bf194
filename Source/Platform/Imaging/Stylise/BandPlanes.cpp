#include "Platform/Imaging/Stylise/BandPlanes.h"

#include <algorithm>
#include <cmath>

#include "Platform/Imaging/Stylise/FlowWalk.h"

namespace vg::stylise {

namespace {

enum PlaneScratchKind { ChannelScratch, FlowScratch };

std::vector<float>& planeScratch(PlaneScratchKind kind) {
  thread_local std::vector<float> scratch[2];
  return scratch[kind];
}

}  // namespace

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
  std::vector<float>& plane = planeScratch(ChannelScratch);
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
  std::vector<float>& plane = planeScratch(FlowScratch);
  plane.resize(size_t(rect.area()) * 2);
  for (int y = rect.y; y < rect.maxY(); ++y) {
    float* d = plane.data() + size_t(y - rect.y) * size_t(rect.width) * 2;
    if (!flow) {
      for (int x = 0; x < rect.width; ++x) d[2 * x] = 0, d[2 * x + 1] = 1;
      continue;
    }
    const float* f = flow->row(y) + size_t(rect.x - flow->rect().x) * 4;
    for (int x = 0; x < rect.width; ++x, d += 2, f += 4) {
      // As flowAt: unit vectors stand, others are normalised, null ones point up.
      const float squared = f[0] * f[0] + f[1] * f[1];
      if (std::abs(squared - 1.0f) < 1e-3f) {
        d[0] = f[0], d[1] = f[1];
        continue;
      }
      const FlowVector t = flowAt(flow, rect.x + x, y);
      d[0] = t.x, d[1] = t.y;
    }
  }
  return {rect, plane.data()};
}

}  // namespace vg::stylise
