#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVInstantAlphaFill.h"

#include <algorithm>
#include <cstring>

#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVByteStretches.h"
#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVPixelStretches.h"

namespace vg {

namespace {

// A pixel of the read-back is fillable while its first byte is 0.
constexpr uint32_t InstantAlphaFillableBits = 0xFF;

struct InstantAlphaRGBARows {
  uint8_t* pixels;
  size_t stride;
  uint8_t* mask;
  size_t maskStride;

  uint8_t* row(int y) const { return pixels + size_t(y) * stride; }
  bool fillable(const uint8_t* r, int x) const { return r[size_t(x) * 4] == 0; }
  int fillableEnd(const uint8_t* r, int begin, int end) const {
    return ZVStretchEnd(r, begin, end, InstantAlphaFillableBits, 0);
  }
  int blockedEnd(const uint8_t* r, int begin, int end) const {
    return ZVStretchEndUnlike(r, begin, end, InstantAlphaFillableBits, 0);
  }
  int fillableStartLeftwards(const uint8_t* r, int begin) const {
    return ZVStretchStartLeftwards(r, begin, 0, InstantAlphaFillableBits, 0);
  }
  void fill(uint8_t* r, int y, int left, int right) const {
    std::memset(mask + size_t(y) * maskStride + size_t(left), 255, size_t(right - left + 1));
    std::memset(r + size_t(left) * 4, 0xFF, size_t(right - left + 1) * 4);
  }
};

struct InstantAlphaByteRows {
  uint8_t* map;
  size_t stride;
  uint8_t mark;

  uint8_t* row(int y) const { return map + size_t(y) * stride; }
  bool fillable(const uint8_t* r, int x) const { return r[x] == 0; }
  int fillableEnd(const uint8_t* r, int begin, int end) const { return ZVByteStretchEnd(r, begin, end, 0); }
  int blockedEnd(const uint8_t* r, int begin, int end) const { return ZVByteStretchEndUnlike(r, begin, end, 0); }
  int fillableStartLeftwards(const uint8_t* r, int begin) const { return ZVByteStretchStartLeftwards(r, begin, 0, 0); }
  void fill(uint8_t* r, int, int left, int right) const { std::memset(r + left, mark, size_t(right - left + 1)); }
};

// Fills whole runs and pushes the start of every stretch of fillable pixels next to a
// run: the region is the same as pushing every neighbour, with far fewer entries. An
// entry filled since its push is skipped; only the seed is taken untested.
template <class Rows>
ZVInstantAlphaFillRows fillInstantAlphaRegion(const Rows& rows, int width, int height, int column, int row,
                                              std::vector<ZVInstantAlphaFillPosition>& stack) {
  ZVInstantAlphaFillRows touched{height, -1};
  auto pushStretchStarts = [&](const uint8_t* r, int left, int right, int32_t y) {
    for (int x = left; x <= right;) {
      x = rows.blockedEnd(r, x, right + 1);
      if (x > right) break;
      stack.push_back({x, y});
      x = rows.fillableEnd(r, x + 1, right + 1);
    }
  };
  stack.clear();
  stack.push_back({column, row});
  bool seed = true;
  while (!stack.empty()) {
    const ZVInstantAlphaFillPosition p = stack.back();
    stack.pop_back();
    uint8_t* r = rows.row(p.y);
    if (!seed && !rows.fillable(r, p.x)) continue;
    seed = false;
    const int left = p.x > 0 ? rows.fillableStartLeftwards(r, p.x - 1) : p.x;
    const int right = rows.fillableEnd(r, p.x + 1, width) - 1;
    rows.fill(r, p.y, left, right);
    touched.first = std::min(touched.first, int(p.y)), touched.last = std::max(touched.last, int(p.y));
    if (p.y > 0) pushStretchStarts(rows.row(p.y - 1), left, right, p.y - 1);
    if (p.y < height - 1) pushStretchStarts(rows.row(p.y + 1), left, right, p.y + 1);
  }
  return touched;
}

}  // namespace

ZVInstantAlphaFillRows ZVInstantAlphaFillRGBA(uint8_t* rgba, size_t rgbaBytesPerRow, uint8_t* mask,
                                              size_t maskBytesPerRow, int width, int height, int column, int row,
                                              std::vector<ZVInstantAlphaFillPosition>& stack) {
  return fillInstantAlphaRegion(InstantAlphaRGBARows{rgba, rgbaBytesPerRow, mask, maskBytesPerRow}, width, height,
                                column, row, stack);
}

ZVInstantAlphaFillRows ZVInstantAlphaFillBytes(uint8_t* map, size_t mapBytesPerRow, uint8_t filledMark, int width,
                                               int height, int column, int row,
                                               std::vector<ZVInstantAlphaFillPosition>& stack) {
  return fillInstantAlphaRegion(InstantAlphaByteRows{map, mapBytesPerRow, filledMark}, width, height, column, row,
                                stack);
}

}  // namespace vg
