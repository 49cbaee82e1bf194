// Compact copies of what a band reads, so that the line kernels sample one float per
// pixel instead of four: one channel of an image, or a flow field's unit vectors. A
// plane covers the band grown by a margin, clipped to its buffer, and repeats its edges
// as the buffer would: clamping to the plane is clamping to the buffer.
#pragma once
#include <cstdint>
#include <vector>

#include "Platform/Imaging/PixelBuffer.h"

namespace vg::stylise {

struct ChannelPlane {
  PixelRect rect;        // image space
  const float* values;   // rect.width floats a row
  // Where the processor converts and gathers half floats quickly, each pixel's
  // bilinear neighbourhood (x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1) as four half
  // floats in 64 bits, rect.width a row, so that one gather reads a sample's four
  // values; otherwise null.
  const uint64_t* quads = nullptr;
  // Where the processor has eight-lane vectors but no quick half floats, the same
  // neighbourhoods as four floats, 4 * rect.width floats a row, so that one load reads a
  // sample's four values as they are; otherwise null.
  const float* neighbourhoods = nullptr;

  // Whether every bilinear sample within `reach` of a pixel of row y (column x) reads
  // only pixels inside.
  bool holdsRow(int y, int reach) const { return y - reach - 1 >= rect.y && y + reach + 1 < rect.maxY(); }
  bool holdsColumn(int x, int reach) const { return x - reach - 1 >= rect.x && x + reach + 1 < rect.maxX(); }
};

// The part of `wanted` inside `source`; where they miss each other, the edge row or
// column of `source` nearest to it, which is what clamping would read.
PixelRect coverWithin(const PixelRect& wanted, const PixelRect& source);

// Channel `channel` of `source` times `scale` over `band` grown by `margin`. Planes live
// in the calling thread's scratch, valid until the next plane of the same kind.
ChannelPlane channelPlane(const PixelBuffer& source, const PixelRect& band, int margin, int channel, float scale);

// Flow vectors packed into 32 bits: x and y as 16-bit fixed-point numbers of
// FlowPlaneUnit (x in the low half), so that one 32-bit gather reads both.
inline constexpr float FlowPlaneUnit = 32767.0f;

struct FlowPlane {
  PixelRect rect;
  const int32_t* vectors;  // rect.width packed vectors a row

  // Whether every pixel within `reach` of a pixel of row y (column x) lies inside.
  bool holdsRow(int y, int reach) const { return y - reach >= rect.y && y + reach < rect.maxY(); }
  bool holdsColumn(int x, int reach) const { return x - reach >= rect.x && x + reach < rect.maxX(); }
};

// The unit flow vectors of `flow` over `band` grown by `margin` ((0, 1) where the field
// has none, or without a field), as flowAt gives them.
FlowPlane flowPlane(const PixelBuffer* flow, const PixelRect& band, int margin);

}  // namespace vg::stylise
