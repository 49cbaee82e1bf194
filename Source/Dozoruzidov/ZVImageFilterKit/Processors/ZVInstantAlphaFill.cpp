/*
 * Fills a four-connected region run by run, with one template that works on two kinds of rows
 * sharing a small interface. A popped position is widened to a whole run, the run is marked, and
 * the rows above and below are searched for new stretches to push. A mark is a non-zero byte, so a
 * filled pixel stops being fillable, and this is what ends the loop. The RGBA entry point fills a
 * separate array of state bytes and copies the result to the pixels and the mask afterwards, while
 * the byte entry point marks the map in place.
 */
#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVInstantAlphaFill.h"

#include <algorithm>
#include <cstring>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVByteStretches.h"

namespace vg {

namespace {

// A pixel of the read-back is fillable while its first byte is 0.
constexpr uint32_t InstantAlphaFillableBits = 0xFF;
// The fill over a read-back walks one byte per pixel, made for a row when the fill
// first reaches it: 0 fillable, 1 not, 2 filled. Filled pixels are written to the
// read-back and the mask row by row afterwards.
constexpr uint8_t InstantAlphaBlocked = 1, InstantAlphaFilled = 2;

// states[x] = 0 where the pixel's first byte is 0, else InstantAlphaBlocked.
inline void instantAlphaClassifyRow(const uint8_t* rgba, int count, uint8_t* states) {
  int x = 0;
#if defined(__SSE2__)
  // SSE2 machines are little-endian, so the low 8 bits of each 32-bit lane are the pixel's first
  // byte. A pixel of bytes 0, 7, 7, 7 becomes 0 after the AND and counts as fillable.
  const __m128i firstByte = _mm_set1_epi32(int(InstantAlphaFillableBits)), zero = _mm_setzero_si128();
  const __m128i blocked = _mm_set1_epi32(InstantAlphaBlocked);
  auto four = [&](int i) {
    const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + size_t(i) * 4)), firstByte);
    // The compare gives all ones where the byte was 0, and the and-not turns that into 0; other
    // lanes keep InstantAlphaBlocked.
    return _mm_andnot_si128(_mm_cmpeq_epi32(v, zero), blocked);
  };
  for (; x + 16 <= count; x += 16) {
    // Two saturating packs narrow sixteen lanes to sixteen bytes in pixel order. The lanes hold
    // only 0 or 1, so saturation changes nothing.
    const __m128i low = _mm_packs_epi32(four(x), four(x + 4)), high = _mm_packs_epi32(four(x + 8), four(x + 12));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(states + x), _mm_packus_epi16(low, high));
  }
#endif
  // Takes the pixels left over, or all of them without SSE2: at a count of 37 the vector loop
  // covers 0 to 31 and this one 32 to 36.
  for (; x < count; ++x) states[x] = rgba[size_t(x) * 4] == 0 ? 0 : InstantAlphaBlocked;
}

class InstantAlphaRGBARows {
 public:
  // The state bytes are left uninitialised, which saves clearing rows the fill may never reach.
  // They may be read only after row() has classified their row.
  InstantAlphaRGBARows(uint8_t* pixels, size_t stride, uint8_t* mask, size_t maskStride, int width, int height)
      : m_pixels(pixels),
        m_stride(stride),
        m_mask(mask),
        m_maskStride(maskStride),
        m_width(width),
        m_states(new uint8_t[size_t(width) * size_t(height)]),
        m_rowReady(size_t(height), 0) {}

  uint8_t* row(int y) const {
    uint8_t* states = m_states.get() + size_t(y) * size_t(m_width);
    // A row is classified once only. The pixels do not change during the fill, so classifying
    // again would erase the filled marks and reopen finished runs.
    if (!m_rowReady[size_t(y)]) {
      instantAlphaClassifyRow(m_pixels + size_t(y) * m_stride, m_width, states);
      m_rowReady[size_t(y)] = 1;
    }
    return states;
  }
  bool fillable(const uint8_t* r, int x) const { return r[x] == 0; }
  int fillableEnd(const uint8_t* r, int begin, int end) const { return ZVByteStretchEnd(r, begin, end, 0); }
  int blockedEnd(const uint8_t* r, int begin, int end) const { return ZVByteStretchEndUnlike(r, begin, end, 0); }
  int fillableStartLeftwards(const uint8_t* r, int begin) const { return ZVByteStretchStartLeftwards(r, begin, 0, 0); }
  // Both bounds are inclusive, hence the + 1.
  void fill(uint8_t* r, int, int left, int right) const {
    std::memset(r + left, InstantAlphaFilled, size_t(right - left + 1));
  }

  // The filled pixels of rows [first, last] into the mask (255) and the read-back (0xFF).
  void writeFilled(int first, int last) const {
    for (int y = first; y <= last; ++y) {
      // The states of a row that was never reached hold indeterminate bytes, so they are not
      // scanned.
      if (!m_rowReady[size_t(y)]) continue;
      const uint8_t* states = m_states.get() + size_t(y) * size_t(m_width);
      for (int x = 0;;) {
        x = ZVByteStretchEndUnlike(states, x, m_width, InstantAlphaFilled);
        if (x >= m_width) break;
        // The pixel at x is known to be filled, so the search starts one further. For states 1 2 2
        // 0 2 the first stretch is x = 1, end = 3: 2 mask bytes and 8 pixel bytes are written,
        // then the next stretch starts at 4.
        const int end = ZVByteStretchEnd(states, x + 1, m_width, InstantAlphaFilled);
        std::memset(m_mask + size_t(y) * m_maskStride + size_t(x), 255, size_t(end - x));
        std::memset(m_pixels + size_t(y) * m_stride + size_t(x) * 4, 0xFF, size_t(end - x) * 4);
        x = end;
      }
    }
  }

 private:
  uint8_t* m_pixels;
  size_t m_stride;
  uint8_t* m_mask;
  size_t m_maskStride;
  int m_width;
  std::unique_ptr<uint8_t[]> m_states;
  // Mutable because row() is const but classifies on first use.
  mutable std::vector<uint8_t> m_rowReady;
};

struct InstantAlphaByteRows {
  uint8_t* map;
  size_t stride;
  // Must differ from 0, or filled pixels would stay fillable and be pushed again without end.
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
  // Starts as an empty range, so the first run sets both ends through min and max.
  ZVInstantAlphaFillRows touched{height, -1};
  // Pushes one entry per stretch within [left, right]. For a neighbour row 0 0 1 0 over 0 to 3 it
  // pushes x = 0 and x = 3. A stretch that begins before left is still filled whole, because the
  // popped entry is widened in both directions.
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
    // The same stretch can be pushed from above and from below, so a later entry may find its
    // pixel already filled.
    if (!seed && !rows.fillable(r, p.x)) continue;
    seed = false;
    // At column 0 there is no pixel to the left to search from.
    const int left = p.x > 0 ? rows.fillableStartLeftwards(r, p.x - 1) : p.x;
    // The end is exclusive, so a blocked right neighbour gives right = p.x. In the last column the
    // searched range is empty.
    const int right = rows.fillableEnd(r, p.x + 1, width) - 1;
    rows.fill(r, p.y, left, right);
    touched.first = std::min(touched.first, int(p.y)), touched.last = std::max(touched.last, int(p.y));
    // The row the entry came from is searched too: this run may reach past the run that pushed it
    // and open new stretches there. Its filled part no longer counts as fillable.
    if (p.y > 0) pushStretchStarts(rows.row(p.y - 1), left, right, p.y - 1);
    if (p.y < height - 1) pushStretchStarts(rows.row(p.y + 1), left, right, p.y + 1);
  }
  return touched;
}

}  // namespace

ZVInstantAlphaFillRows ZVInstantAlphaFillRGBA(uint8_t* rgba, size_t rgbaBytesPerRow, uint8_t* mask,
                                              size_t maskBytesPerRow, int width, int height, int column, int row,
                                              std::vector<ZVInstantAlphaFillPosition>& stack) {
  const InstantAlphaRGBARows rows(rgba, rgbaBytesPerRow, mask, maskBytesPerRow, width, height);
  const ZVInstantAlphaFillRows touched = fillInstantAlphaRegion(rows, width, height, column, row, stack);
  // Has to follow the fill, which needs the pixels unchanged while it classifies rows and which
  // supplies the range to write.
  rows.writeFilled(touched.first, touched.last);
  return touched;
}

ZVInstantAlphaFillRows ZVInstantAlphaFillBytes(uint8_t* map, size_t mapBytesPerRow, uint8_t filledMark, int width,
                                               int height, int column, int row,
                                               std::vector<ZVInstantAlphaFillPosition>& stack) {
  return fillInstantAlphaRegion(InstantAlphaByteRows{map, mapBytesPerRow, filledMark}, width, height, column, row,
                                stack);
}

}  // namespace vg
