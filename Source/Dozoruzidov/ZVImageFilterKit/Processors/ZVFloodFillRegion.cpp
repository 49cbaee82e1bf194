#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVFloodFillRegion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVByteStretches.h"
#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVPixelStretches.h"
#include "Platform/Imaging/ParallelBands.h"

namespace vg {

namespace {

inline uint32_t floodChannel(uint32_t v, int i) { return (v >> (8 * i)) & 0xFF; }
inline int floodAlpha(uint32_t v) { return int(v >> 24); }
inline uint32_t floodPack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }
inline uint32_t floodDivide255(uint32_t x) { return (x * 0x8081u) >> 23; }

// The fill walks a map of one byte per pixel, made for a row when the fill first
// reaches it, rather than the 32-bit values and destination: far less memory to move
// when rows are visited column by column. Pixels of the seed colour painted during the
// fill are written to the destination and marked in the values afterwards, row by row.
constexpr uint8_t FloodStateSeedColour = 0;  // the seed colour itself (match 0)
constexpr uint8_t FloodStateOther = 1;       // another value, matched when looked at
constexpr uint8_t FloodStateStopped = 2;     // the stop value, a match of it, or painted
constexpr uint8_t FloodStatePaintedSeed = 3;  // seed colour painted, written out after the fill
constexpr uint8_t FloodStateWritten = 0x80;   // flag: the destination was not 0 before the fill
// Any state from FloodStateStopped up, or with the flag, needs no look as a neighbour.
constexpr uint8_t FloodStateSettledBits = 0xFE;
// Fills of fewer pixels than this write their seed-colour pixels out on one thread.
constexpr int64_t FloodParallelWriteMinimum = int64_t(1) << 18;

// Whether a pixel of match value m is taken at running level `level`.
inline bool floodTaken(uint32_t m, int level) {
  if (m == ZVFloodFillStopValue) return false;
  const int a = floodAlpha(m);
  return (a == 0 && level < 70) || (a < 255 && (a > level || a + 1 >= level));
}

inline bool floodSettled(uint8_t state) { return (state & FloodStateSettledBits) != 0; }
inline bool floodSeedColour(uint8_t state) { return (state & ~FloodStateWritten) == FloodStateSeedColour; }

// States of `count` pixels from their values and destination.
inline void floodClassifyRow(const uint32_t* values, const uint32_t* destination, int count, bool hasSeedColour,
                             uint32_t seedValue, uint8_t* states) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i seed = _mm_set1_epi32(int(seedValue)), stop = _mm_set1_epi32(int(ZVFloodFillStopValue));
  const __m128i seedKnown = hasSeedColour ? _mm_set1_epi32(-1) : _mm_setzero_si128();
  const __m128i one = _mm_set1_epi32(1), written = _mm_set1_epi32(FloodStateWritten), zero = _mm_setzero_si128();
  auto four = [&](int i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + i));
    const __m128i isSeed = _mm_and_si128(_mm_cmpeq_epi32(v, seed), seedKnown);
    const __m128i state = _mm_add_epi32(_mm_andnot_si128(isSeed, one), _mm_and_si128(_mm_cmpeq_epi32(v, stop), one));
    return _mm_or_si128(state, _mm_andnot_si128(_mm_cmpeq_epi32(d, zero), written));
  };
  for (; x + 16 <= count; x += 16) {
    const __m128i low = _mm_packs_epi32(four(x), four(x + 4)), high = _mm_packs_epi32(four(x + 8), four(x + 12));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(states + x), _mm_packus_epi16(low, high));
  }
#endif
  for (; x < count; ++x) {
    const uint32_t v = values[x];
    const uint8_t state = hasSeedColour && v == seedValue ? FloodStateSeedColour
                          : v == ZVFloodFillStopValue     ? FloodStateStopped
                                                          : FloodStateOther;
    states[x] = uint8_t(state | (destination[x] != 0 ? FloodStateWritten : 0));
  }
}

// The fill over one kind of value buffer: precomputed match values, or source pixels
// matched on the fly. Pixels of the seed colour (match 0) take the short paths.
template <bool kUsesMatchMap>
class ZVFloodFillScanner {
 public:
  ZVFloodFillScanner(const ZVFloodFillBuffers& b, const ZVFloodFillOptions& o, std::vector<ZVFloodFillSpanEntry>& stack)
      : m_values(kUsesMatchMap ? b.matchMap : b.source),
        m_valuesStride(kUsesMatchMap ? b.matchBytesPerRow / 4 : size_t(b.width)),
        m_destination(b.destination),
        m_destinationStride(b.destinationBytesPerRow / 4),
        m_source(b.source),
        m_width(b.width),
        m_height(b.height),
        m_options(o),
        m_stack(stack),
        m_states(new uint8_t[size_t(b.width) * size_t(b.height)]),
        m_rowReady(size_t(b.height), 0) {
    m_seedAlpha = float(floodAlpha(o.seedColor)) / 255.0f;
    for (int i = 0; i < 3; ++i) m_fill[i] = float(floodChannel(o.fillColor, i)) / 255;
    m_fill[3] = float(floodAlpha(o.fillColor)) / 255;
    m_pureOutput = output(0, o.seedColor);
    m_pureValue = kUsesMatchMap ? 0 : o.seedColor;
    m_hasPure = kUsesMatchMap || o.seedColor != ZVFloodFillStopValue;
  }

  ZVFloodFillExtent run(int column, int row) {
    ZVFloodFillExtent extent{m_width, m_height, -1, -1};
    m_stack.push_back({column, row, 0});
    while (!m_stack.empty()) {
      const ZVFloodFillSpanEntry e = m_stack.back();
      m_stack.pop_back();
      uint8_t* states = statesRow(e.y);
      const uint32_t* values = valuesRow(e.y);
      if (!floodTaken(match(states, values, e.x), e.level)) continue;
      bool allSeedColour = floodSeedColour(states[e.x]);
      const int left = scan(states, values, e.x, e.level, -1, allSeedColour);
      const int right = scan(states, values, e.x, e.level, 1, allSeedColour);
      extent.minX = std::min(extent.minX, left), extent.maxX = std::max(extent.maxX, right);
      extent.minY = std::min(extent.minY, e.y), extent.maxY = std::max(extent.maxY, e.y);
      paintRun(states, e.y, left, right, allSeedColour);
    }
    if (extent.maxX >= 0) writePaintedSeedColour(extent);
    return extent;
  }

 private:
  uint32_t* valuesRow(int y) const { return m_values + size_t(y) * m_valuesStride; }
  uint32_t* destinationRow(int y) const { return m_destination + size_t(y) * m_destinationStride; }
  uint8_t* statesRow(int y) {
    uint8_t* states = m_states.get() + size_t(y) * size_t(m_width);
    if (!m_rowReady[size_t(y)]) {
      floodClassifyRow(valuesRow(y), destinationRow(y), m_width, m_hasPure, m_pureValue, states);
      m_rowReady[size_t(y)] = 1;
    }
    return states;
  }

  uint32_t matchValue(uint32_t v) {
    if constexpr (kUsesMatchMap) {
      return v;
    } else {
      if (v == ZVFloodFillStopValue) return ZVFloodFillStopValue;
      if (v == m_options.seedColor) return 0;
      if (v != m_lastMatched) m_lastMatched = v, m_lastMatch = ZVFloodFillColorMatch(v, m_options.seedColor);
      return m_lastMatch;  // edges and walls often repeat one colour
    }
  }
  // The match of pixel x of a row; a pixel found outside the region is remembered so.
  uint32_t match(uint8_t* states, const uint32_t* values, int x) {
    const uint8_t state = states[x] & ~FloodStateWritten;
    if (state == FloodStateSeedColour) return 0;
    if (state != FloodStateOther) return ZVFloodFillStopValue;
    const uint32_t m = matchValue(values[x]);
    if (m == ZVFloodFillStopValue) states[x] = FloodStateStopped;
    return m;
  }

  int seedStretchEnd(const uint8_t* states, int begin, int end) const {
    return ZVByteStretchEndWhile<true, true>(states, begin, end, FloodStateSeedColour, uint8_t(~FloodStateWritten));
  }

  // The last column taken walking from x in direction `step`, the level rising to the
  // alpha of every pixel taken.
  // `allSeedColour` is cleared when a pixel of another colour is taken.
  int scan(uint8_t* states, const uint32_t* values, int x, int level, int step, bool& allSeedColour) {
    int last = x;
    for (int next = x + step;;) {
      if (level < 70 && m_hasPure && next >= 0 && next < m_width) {
        // pixels of the seed colour are taken and leave the level alone
        const int stretchEnd = step > 0 ? seedStretchEnd(states, next, m_width)
                                        : ZVByteStretchStartLeftwards<true>(states, next, 0, FloodStateSeedColour,
                                                                            uint8_t(~FloodStateWritten)) -
                                              1;
        if (stretchEnd != next) last = stretchEnd - step, next = stretchEnd;
      }
      if (next < 0 || next >= m_width) break;
      const uint32_t m = match(states, values, next);
      if (!floodTaken(m, level)) break;
      level = std::max(level, floodAlpha(m));
      allSeedColour = allSeedColour && floodSeedColour(states[next]);
      last = next, next += step;
    }
    return last;
  }

  // What the destination gets for match value m at a pixel whose source is `pixel`.
  uint32_t output(uint32_t m, uint32_t pixel) const {
    const int a = floodAlpha(m);
    if (m_options.mask) return uint32_t(255 - a) * 0x01010101u;
    if (!m_options.blend) return m_options.fillColor;
    const float f = float(a) / 255.0f;
    float k = 1;
    if (!kUsesMatchMap && m_source && m_seedAlpha > 0 && f == 0 && m_fill[3] > 0) {
      const float pixelAlpha = float(floodAlpha(pixel)) / 255.0f;
      if (pixelAlpha > 0) k = std::min(1.0f, pixelAlpha / m_seedAlpha) / m_fill[3];
    }
    uint32_t out[4];
    for (int i = 0; i < 3; ++i)
      out[i] = uint32_t(
          std::clamp(std::lround((m_fill[i] * k * (1 - f) + float(floodChannel(m, i)) / 255) * 255), 0L, 255L));
    out[3] = uint32_t(std::clamp(std::lround((m_fill[3] * k * (1 - f) + f) * 255), 0L, 255L));
    return floodPack(out[0], out[1], out[2], out[3]);
  }

  // The neighbour at column d of row ny, seen from a run pixel of alpha a; `last` is
  // the level of the push for the stretch of seed-colour neighbours being walked.
  void look(uint8_t* states, const uint32_t* values, int d, int ny, int a, int& last) {
    if (floodSettled(states[d])) {
      last = -1;
      return;
    }
    const uint32_t n = match(states, values, d);
    if (n == ZVFloodFillStopValue) {
      last = -1;
      return;
    }
    const int na = floodAlpha(n);
    if (a >= 70 || na > 0) {
      last = -1;
      if (na < 255 && na >= a - 1) m_stack.push_back({d, ny, uint8_t(std::max(a, na))});
    } else if (last != a) {
      // A neighbour pushed at the level of the one before it would be scanned through
      // from that one at the same level, so it is left out.
      m_stack.push_back({d, ny, uint8_t(a)});
      last = a;
    }
  }

  // Neighbours of a stretch [begin, end) of seed-colour run pixels (alpha 0): the
  // same pushes as looking at each in turn, with settled and unbroken seed-colour
  // stretches skipped in tight loops.
  void lookAlongSeedStretch(uint8_t* states, const uint32_t* values, int begin, int end, int ny, int& last,
                            std::vector<ZVFloodFillSpanEntry>& pushes) {
    for (int x = begin; x < end;) {
      if (floodSettled(states[x])) {
        last = -1;
        x = ZVByteStretchEndWhile<false, true>(states, x + 1, end, 0, FloodStateSettledBits);
        continue;
      }
      const uint32_t n = match(states, values, x);
      if (n == ZVFloodFillStopValue) {
        last = -1;
        ++x;
        continue;
      }
      const int na = floodAlpha(n);
      if (na > 0) {
        last = -1;
        if (na < 255) pushes.push_back({x, ny, uint8_t(na)});
        ++x;
        continue;
      }
      if (last != 0) pushes.push_back({x, ny, 0});
      last = 0;
      x = m_hasPure ? ZVByteStretchEnd(states, x + 1, end, FloodStateSeedColour) : x + 1;
    }
  }

  void paintRun(uint8_t* states, int y, int left, int right, bool allSeedColour) {
    uint32_t* const values = valuesRow(y);
    uint32_t* const destination = destinationRow(y);
    const bool hasAbove = y > 0, hasBelow = y + 1 < m_height;
    uint8_t* const aboveStates = hasAbove ? statesRow(y - 1) : nullptr;
    const uint32_t* const aboveValues = hasAbove ? valuesRow(y - 1) : nullptr;
    uint8_t* const belowStates = hasBelow ? statesRow(y + 1) : nullptr;
    const uint32_t* const belowValues = hasBelow ? valuesRow(y + 1) : nullptr;
    int lastAbove = -1, lastBelow = -1;
    for (int d = left; d <= right;) {
      if (floodSeedColour(states[d])) {
        const int end = allSeedColour ? right + 1 : seedStretchEnd(states, d + 1, right + 1);
        std::memset(states + d, FloodStatePaintedSeed, size_t(end - d));
        m_abovePushes.clear();
        m_belowPushes.clear();
        if (hasAbove) lookAlongSeedStretch(aboveStates, aboveValues, d, end, y - 1, lastAbove, m_abovePushes);
        if (hasBelow) lookAlongSeedStretch(belowStates, belowValues, d, end, y + 1, lastBelow, m_belowPushes);
        mergePushes();
        d = end;
        continue;
      }
      const uint32_t m = match(states, values, d);
      const int a = floodAlpha(m);
      if (m != ZVFloodFillStopValue) destination[d] = output(m, kUsesMatchMap ? 0 : sourcePixel(y, d));
      values[d] = ZVFloodFillStopValue;
      states[d] = FloodStateStopped;
      if (hasAbove) look(aboveStates, aboveValues, d, y - 1, a, lastAbove);
      if (hasBelow) look(belowStates, belowValues, d, y + 1, a, lastBelow);
      ++d;
    }
  }

  // The stretch's pushes in the order of looking pixel by pixel: by column, above first.
  void mergePushes() {
    size_t i = 0, j = 0;
    while (i < m_abovePushes.size() || j < m_belowPushes.size()) {
      if (j == m_belowPushes.size() || (i < m_abovePushes.size() && m_abovePushes[i].x <= m_belowPushes[j].x))
        m_stack.push_back(m_abovePushes[i++]);
      else
        m_stack.push_back(m_belowPushes[j++]);
    }
  }

  // The seed-colour pixels painted during the fill get their output and the stop value;
  // rows are independent, so large fills share them out.
  void writePaintedSeedColour(const ZVFloodFillExtent& extent) {
    const int rows = extent.maxY - extent.minY + 1;
    auto writeRows = [&](int begin, int end) {
      for (int y = extent.minY + begin; y < extent.minY + end; ++y) writePaintedSeedColourRow(y, extent.minX, extent.maxX + 1);
    };
    if (int64_t(rows) * (extent.maxX - extent.minX + 1) < FloodParallelWriteMinimum)
      writeRows(0, rows);
    else
      forEachIndex(rows, writeRows);
  }

  void writePaintedSeedColourRow(int y, int begin, int end) const {
    if (!m_rowReady[size_t(y)]) return;
    const uint8_t* states = m_states.get() + size_t(y) * size_t(m_width);
    uint32_t* const values = valuesRow(y);
    uint32_t* const destination = destinationRow(y);
    for (int x = begin;;) {
      x = ZVByteStretchEndUnlike(states, x, end, FloodStatePaintedSeed);
      if (x >= end) break;
      const int stretchEnd = ZVByteStretchEnd(states, x + 1, end, FloodStatePaintedSeed);
      ZVFillPixels(destination, x, stretchEnd, m_pureOutput);
      ZVFillPixels(values, x, stretchEnd, ZVFloodFillStopValue);
      x = stretchEnd;
    }
  }

  uint32_t sourcePixel(int y, int x) const { return m_source ? m_source[size_t(y) * size_t(m_width) + size_t(x)] : 0; }

  uint32_t* m_values;
  size_t m_valuesStride;
  uint32_t* m_destination;
  size_t m_destinationStride;
  const uint32_t* m_source;
  int m_width, m_height;
  ZVFloodFillOptions m_options;
  std::vector<ZVFloodFillSpanEntry>& m_stack;
  std::unique_ptr<uint8_t[]> m_states;  // rows of `width` states, each made on first use
  std::vector<uint8_t> m_rowReady;
  float m_seedAlpha = 0;
  float m_fill[4] = {};
  uint32_t m_pureOutput = 0;
  uint32_t m_pureValue = 0;
  bool m_hasPure = true;
  uint32_t m_lastMatched = ZVFloodFillStopValue, m_lastMatch = ZVFloodFillStopValue;
  std::vector<ZVFloodFillSpanEntry> m_abovePushes, m_belowPushes;
};

}  // namespace

uint32_t ZVFloodFillColorMatch(uint32_t p, uint32_t t) {
  if (p == ZVFloodFillStopValue) return ZVFloodFillStopValue;
  if (p == t) return 0;
  const uint32_t pa = uint32_t(floodAlpha(p));
  uint32_t answer = p;
  if (floodAlpha(t) == 0) {
    if (pa == 0) return 0;
  } else {
    const uint32_t ta = uint32_t(floodAlpha(t));
    if (ta < 255) {
      auto unpremultiply = [&](int i) { return std::min<uint32_t>(255, (floodChannel(t, i) * 255 + ta / 2) / ta); };
      t = floodPack(unpremultiply(0), unpremultiply(1), unpremultiply(2), 255);
    }
    if (pa == 0) return ZVFloodFillStopValue;
    uint32_t h = t;
    if (pa < uint32_t(floodAlpha(t))) {
      auto scaled = [&](int i) { return (floodChannel(t, i) * pa + 127) / 255; };
      h = floodPack(scaled(0), scaled(1), scaled(2), scaled(3));
      if (floodAlpha(h) == 0) return ZVFloodFillStopValue;
    }
    int distance = 0;
    for (int i = 0; i < 4; ++i) {
      const int d = int(floodChannel(p, i)) - int(floodChannel(h, i));
      distance += d * d;
    }
    if (distance <= 225) return 0;
    uint32_t share = 0;
    for (int i = 0; i < 3; ++i) {
      const uint32_t pc = floodChannel(p, i), tc = floodChannel(t, i);
      uint32_t s = 0;
      if (pc > tc)
        s = (pc - tc) * 255 / (255 - tc);
      else if (pc < tc)
        s = (tc - pc) * 255 / tc;
      share = std::max(share, s);
    }
    share = std::min(share, pa);
    if (share == 0) return 0;
    uint32_t foreign[3];
    for (int i = 0; i < 3; ++i)
      foreign[i] = std::min(share, floodChannel(p, i) - floodDivide255(floodChannel(t, i) * (255 - share)));
    answer = floodPack(foreign[0], foreign[1], foreign[2], share);
  }
  if (pa >= 241 && double(floodAlpha(answer)) > 0.95 * pa) return ZVFloodFillStopValue;
  return answer;
}

ZVFloodFillExtent ZVFloodFillRegion(const ZVFloodFillBuffers& buffers, const ZVFloodFillOptions& options, int column,
                                    int row, std::vector<ZVFloodFillSpanEntry>& stack) {
  stack.clear();
  ZVFloodFillExtent extent = buffers.matchMap ? ZVFloodFillScanner<true>(buffers, options, stack).run(column, row)
                                              : ZVFloodFillScanner<false>(buffers, options, stack).run(column, row);
  return extent;
}

}  // namespace vg
