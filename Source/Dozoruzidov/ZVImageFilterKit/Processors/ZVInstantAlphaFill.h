// The instant-alpha scanline fill, four-neighbour connectivity, over two kinds of
// rows: a colour-mask read-back of 8-bit RGBA (fillable while a pixel's first byte is
// 0; filled pixels become 0xFF in all four bytes) and a map of one byte per pixel
// (fillable while 0; filled pixels take a mark). The seed is taken without a test.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vg {

struct ZVInstantAlphaFillPosition {
  int32_t x, y;
};

// The rows [first, last] that the fill touched; last < first when it filled nothing.
struct ZVInstantAlphaFillRows {
  int first, last;
};

// Filled pixels also get 255 in `mask`. The seed must lie inside.
ZVInstantAlphaFillRows ZVInstantAlphaFillRGBA(uint8_t* rgba, size_t rgbaBytesPerRow, uint8_t* mask,
                                              size_t maskBytesPerRow, int width, int height, int column, int row,
                                              std::vector<ZVInstantAlphaFillPosition>& stack);

// `filledMark` must not be 0. The seed must lie inside.
ZVInstantAlphaFillRows ZVInstantAlphaFillBytes(uint8_t* map, size_t mapBytesPerRow, uint8_t filledMark, int width,
                                               int height, int column, int row,
                                               std::vector<ZVInstantAlphaFillPosition>& stack);

}  // namespace vg
