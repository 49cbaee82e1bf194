// The scanline fill behind ZVFloodFillProcessor, on plain buffers of 32-bit
// little-endian premultiplied RGBA pixels (red in the low byte).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vg {

// Written over filled pixels, and the match answer for pixels outside the region.
inline constexpr uint32_t ZVFloodFillStopValue = 0x00FFFF00;

struct ZVFloodFillBuffers {
  uint32_t* matchMap = nullptr;  // precomputed match values, or none to match the source
  size_t matchBytesPerRow = 0;
  uint32_t* destination = nullptr;
  size_t destinationBytesPerRow = 0;
  uint32_t* source = nullptr;  // rows of `width` pixels
  int width = 0, height = 0;
};

struct ZVFloodFillOptions {
  uint32_t fillColor = 0, seedColor = 0;
  bool mask = false, blend = true;
};

struct ZVFloodFillSpanEntry {
  int32_t x, y;
  uint8_t level;
};

// Inclusive pixel bounds of what was filled; maxX < 0 when nothing was.
struct ZVFloodFillExtent {
  int minX, minY, maxX, maxY;
};

// The match of pixel P against seed T, both packed premultiplied: 0 for the seed
// colour, the stop value outside the region, else the foreign share as a colour.
uint32_t ZVFloodFillColorMatch(uint32_t pixel, uint32_t seed);

// Fills from (column, row), which the caller has checked lies inside. The match map
// (or, without one, the source) is overwritten with the stop value where filled.
// `stack` is the span stack, left empty.
ZVFloodFillExtent ZVFloodFillRegion(const ZVFloodFillBuffers& buffers, const ZVFloodFillOptions& options, int column,
                                    int row, std::vector<ZVFloodFillSpanEntry>& stack);

}  // namespace vg
