// Compact copies of what a band reads, so that the line kernels sample one float per
// pixel instead of four: one channel of an image, or a flow field's unit vectors. A
// plane covers the band grown by a margin, clipped to its buffer, and repeats its edges
// as the buffer would: clamping to the plane is clamping to the buffer.
#pragma once
#include <algorithm>
#include <vector>

#include "Platform/Imaging/PixelBuffer.h"

namespace vg::stylise {

struct ChannelPlane {
  PixelRect rect;        // image space
  const float* values;   // rect.width floats a row

  // A sample with the edges repeating.
  float bilinear(float x, float y) const;
  // A sample at local coordinates (from rect.x, rect.y) whose four pixels lie inside.
  float bilinearInside(float lx, float ly) const {
    const int x0 = int(lx), y0 = int(ly);  // lx, ly >= 0: truncation is floor
    const float wx = lx - float(x0), wy = ly - float(y0);
    const float* p = values + size_t(y0) * size_t(rect.width) + size_t(x0);
    const float* q = p + rect.width;
    const float top = p[0] + (p[1] - p[0]) * wx, bottom = q[0] + (q[1] - q[0]) * wx;
    return top + (bottom - top) * wy;
  }
  // Whether every sample within `reach` of (x, y) reads only pixels inside.
  bool holds(int x, int y, int reach) const { return holdsRow(y, reach) && holdsColumn(x, reach); }
  bool holdsRow(int y, int reach) const { return y - reach - 1 >= rect.y && y + reach + 1 < rect.maxY(); }
  bool holdsColumn(int x, int reach) const { return x - reach - 1 >= rect.x && x + reach + 1 < rect.maxX(); }
};

// Channel `channel` of `source` times `scale` over `band` grown by `margin`, in the
// calling thread's scratch slot `slot` (0 or 1), valid until that slot is filled again.
ChannelPlane channelPlane(const PixelBuffer& source, const PixelRect& band, int margin, int channel, float scale,
                          int slot = 0);

struct FlowPlane {
  PixelRect rect;
  const float* vectors;  // (x, y) pairs, rect.width pairs a row

  // The unit flow at a pixel, the nearest inside the plane.
  const float* at(int x, int y) const {
    x = std::clamp(x, rect.x, rect.maxX() - 1);
    y = std::clamp(y, rect.y, rect.maxY() - 1);
    return atInside(x - rect.x, y - rect.y);
  }
  const float* atInside(int lx, int ly) const { return vectors + 2 * (size_t(ly) * size_t(rect.width) + size_t(lx)); }
  // Whether every pixel within `reach` of (x, y) lies inside.
  bool holds(int x, int y, int reach) const { return holdsRow(y, reach) && holdsColumn(x, reach); }
  bool holdsRow(int y, int reach) const { return y - reach >= rect.y && y + reach < rect.maxY(); }
  bool holdsColumn(int x, int reach) const { return x - reach >= rect.x && x + reach < rect.maxX(); }
};

// The unit flow vectors of `flow` over `band` grown by `margin` ((0, 1) where the field
// has none, or without a field), as flowAt gives them.
FlowPlane flowPlane(const PixelBuffer* flow, const PixelRect& band, int margin);

}  // namespace vg::stylise
