#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVFloodFillRegion.h"

#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVPixelStretches.h"

namespace vg {

namespace {

inline uint32_t floodChannel(uint32_t v, int i) { return (v >> (8 * i)) & 0xFF; }
inline int floodAlpha(uint32_t v) { return int(v >> 24); }
inline uint32_t floodPack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }
inline uint32_t floodDivide255(uint32_t x) { return (x * 0x8081u) >> 23; }

// The end of the stretch from `begin` where neighbours need no look: painted ones
// (marked in `values`) or ones already written in `destination`.
inline int floodSettledStretch(const uint32_t* destination, const uint32_t* values, int begin, int end) {
  int x = begin;
#if defined(__SSE2__)
  const __m128i stop = _mm_set1_epi32(int(ZVFloodFillStopValue)), zero = _mm_setzero_si128();
  for (; x + 4 <= end; x += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + x));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(v, stop)) == 0xFFFF) continue;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + x));
    const __m128i open = _mm_andnot_si128(_mm_cmpeq_epi32(v, stop), _mm_cmpeq_epi32(d, zero));
    if (_mm_movemask_epi8(open) != 0) break;
  }
#endif
  while (x < end && (values[x] == ZVFloodFillStopValue || destination[x] != 0)) ++x;
  return x;
}

// The end of the stretch from `begin` of unwritten neighbours holding `value`.
inline int floodOpenStretch(const uint32_t* destination, const uint32_t* values, int begin, int end, uint32_t value) {
  int x = begin;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi32(int(value)), zero = _mm_setzero_si128();
  for (; x + 4 <= end; x += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + x));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + x));
    if (_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi32(v, wanted), _mm_cmpeq_epi32(d, zero))) != 0xFFFF) break;
  }
#endif
  while (x < end && destination[x] == 0 && values[x] == value) ++x;
  return x;
}

// Whether a pixel of match value m is taken at running level `level`.
inline bool floodTaken(uint32_t m, int level) {
  if (m == ZVFloodFillStopValue) return false;
  const int a = floodAlpha(m);
  return (a == 0 && level < 70) || (a < 255 && (a > level || a + 1 >= level));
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
        m_stack(stack) {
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
      uint32_t* values = valuesRow(e.y);
      if (!floodTaken(match(values[e.x]), e.level)) continue;
      bool allSeedColour = pure(values[e.x]);
      const int left = scan(values, e.x, e.level, -1, allSeedColour);
      const int right = scan(values, e.x, e.level, 1, allSeedColour);
      extent.minX = std::min(extent.minX, left), extent.maxX = std::max(extent.maxX, right);
      extent.minY = std::min(extent.minY, e.y), extent.maxY = std::max(extent.maxY, e.y);
      paintRun(values, e.y, left, right, allSeedColour);
    }
    return extent;
  }

 private:
  uint32_t* valuesRow(int y) const { return m_values + size_t(y) * m_valuesStride; }
  uint32_t* destinationRow(int y) const { return m_destination + size_t(y) * m_destinationStride; }

  // Whether a stored value means the seed colour itself (match 0).
  bool pure(uint32_t v) const { return m_hasPure && v == m_pureValue; }
  uint32_t match(uint32_t v) {
    if constexpr (kUsesMatchMap) {
      return v;
    } else {
      if (v == ZVFloodFillStopValue) return ZVFloodFillStopValue;
      if (v == m_options.seedColor) return 0;
      if (v != m_lastMatched) m_lastMatched = v, m_lastMatch = ZVFloodFillColorMatch(v, m_options.seedColor);
      return m_lastMatch;  // edges and walls often repeat one colour
    }
  }

  // The last column taken walking from x in direction `step`, the level rising to the
  // alpha of every pixel taken.
  // `allSeedColour` is cleared when a pixel of another colour is taken.
  int scan(const uint32_t* values, int x, int level, int step, bool& allSeedColour) {
    int last = x;
    for (int next = x + step;;) {
      if (level < 70 && m_hasPure && next >= 0 && next < m_width) {
        // pixels of the seed colour are taken and leave the level alone
        const int stretchEnd = step > 0 ? ZVStretchEnd(values, next, m_width, ~0u, m_pureValue)
                                        : ZVStretchStartLeftwards(values, next, 0, ~0u, m_pureValue) - 1;
        if (stretchEnd != next) last = stretchEnd - step, next = stretchEnd;
      }
      if (next < 0 || next >= m_width) break;
      const uint32_t m = match(values[next]);
      if (!floodTaken(m, level)) break;
      level = std::max(level, floodAlpha(m));
      allSeedColour = allSeedColour && pure(values[next]);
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
  void look(const uint32_t* destination, const uint32_t* values, int d, int ny, int a, int& last) {
    if (destination[d] != 0) {
      last = -1;
      return;
    }
    const uint32_t n = match(values[d]);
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
  // same pushes as looking at each in turn, with already painted and unbroken
  // seed-colour stretches skipped in tight loops.
  void lookAlongSeedStretch(const uint32_t* destination, const uint32_t* values, int begin, int end, int ny, int& last,
                            std::vector<ZVFloodFillSpanEntry>& pushes) {
    for (int x = begin; x < end;) {
      if (destination[x] != 0 || values[x] == ZVFloodFillStopValue) {
        last = -1;
        x = floodSettledStretch(destination, values, x + 1, end);
        continue;
      }
      const uint32_t n = match(values[x]);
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
      x = m_hasPure ? floodOpenStretch(destination, values, x + 1, end, m_pureValue) : x + 1;
    }
  }

  void paintRun(uint32_t* values, int y, int left, int right, bool allSeedColour) {
    uint32_t* const destination = destinationRow(y);
    const bool hasAbove = y > 0, hasBelow = y + 1 < m_height;
    const uint32_t* const aboveDestination = hasAbove ? destinationRow(y - 1) : nullptr;
    const uint32_t* const aboveValues = hasAbove ? valuesRow(y - 1) : nullptr;
    const uint32_t* const belowDestination = hasBelow ? destinationRow(y + 1) : nullptr;
    const uint32_t* const belowValues = hasBelow ? valuesRow(y + 1) : nullptr;
    int lastAbove = -1, lastBelow = -1;
    for (int d = left; d <= right;) {
      const uint32_t v = values[d];
      if (pure(v)) {
        const int end = allSeedColour ? right + 1 : ZVStretchEnd(values, d + 1, right + 1, ~0u, m_pureValue);
        ZVFillPixels(destination, d, end, m_pureOutput);
        ZVFillPixels(values, d, end, ZVFloodFillStopValue);
        m_abovePushes.clear();
        m_belowPushes.clear();
        if (hasAbove) lookAlongSeedStretch(aboveDestination, aboveValues, d, end, y - 1, lastAbove, m_abovePushes);
        if (hasBelow) lookAlongSeedStretch(belowDestination, belowValues, d, end, y + 1, lastBelow, m_belowPushes);
        mergePushes();
        d = end;
        continue;
      }
      const uint32_t m = match(v);
      const int a = floodAlpha(m);
      if (m != ZVFloodFillStopValue) destination[d] = output(m, kUsesMatchMap ? 0 : sourcePixel(y, d));
      values[d] = ZVFloodFillStopValue;
      if (hasAbove) look(aboveDestination, aboveValues, d, y - 1, a, lastAbove);
      if (hasBelow) look(belowDestination, belowValues, d, y + 1, a, lastBelow);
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

  uint32_t sourcePixel(int y, int x) const { return m_source ? m_source[size_t(y) * size_t(m_width) + size_t(x)] : 0; }

  uint32_t* m_values;
  size_t m_valuesStride;
  uint32_t* m_destination;
  size_t m_destinationStride;
  const uint32_t* m_source;
  int m_width, m_height;
  ZVFloodFillOptions m_options;
  std::vector<ZVFloodFillSpanEntry>& m_stack;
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
