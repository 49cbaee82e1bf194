#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVFloodFillProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUContext.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFilter.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUVector.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

VG_DEFINE_CLASS(ZVFloodFillProcessor)

namespace {

constexpr int32_t InitialQueueSize = 100;

inline uint32_t channel(uint32_t v, int i) { return (v >> (8 * i)) & 0xFF; }
inline uint32_t alphaOf(uint32_t v) { return v >> 24; }
inline uint32_t pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }
inline uint32_t divide255(uint32_t x) { return (x * 0x8081u) >> 23; }

// Whether a pixel of match value m is taken at running level `level`.
inline bool taken(uint32_t m, int level) {
  if (m == ZVFloodFillProcessor::StopValue) return false;
  const int a = int(alphaOf(m));
  return (a == 0 && level < 70) || (a < 255 && (a > level || a + 1 >= level));
}

}  // namespace

ZVFloodFillProcessor::ZVFloodFillProcessor() = default;
ZVFloodFillProcessor::~ZVFloodFillProcessor() = default;

uint32_t ZVFloodFillProcessor::packColor(const Color* color) {
  if (!color) return 0;
  const RGBAColor c = color->rgba();
  if (!(c.alpha > 0)) return 0;
  auto part = [&](double v) { return uint32_t(std::clamp(v * 255 * c.alpha + 0.5, 0.0, 255.0)); };
  return pack(part(c.red), part(c.green), part(c.blue), uint32_t(std::clamp(c.alpha * 255, 0.0, 255.0)));
}

uint32_t ZVFloodFillProcessor::colorMatch(uint32_t p, uint32_t t) {
  if (p == StopValue) return StopValue;
  if (p == t) return 0;
  const uint32_t pa = alphaOf(p);
  uint32_t answer = p;
  if (alphaOf(t) == 0) {
    if (pa == 0) return 0;
  } else {
    const uint32_t ta = alphaOf(t);
    if (ta < 255) {
      auto unpremultiply = [&](int i) { return std::min<uint32_t>(255, (channel(t, i) * 255 + ta / 2) / ta); };
      t = pack(unpremultiply(0), unpremultiply(1), unpremultiply(2), 255);
    }
    if (pa == 0) return StopValue;
    uint32_t h = t;
    if (pa < alphaOf(t)) {
      auto scaled = [&](int i) { return (channel(t, i) * pa + 127) / 255; };
      h = pack(scaled(0), scaled(1), scaled(2), scaled(3));
      if (alphaOf(h) == 0) return StopValue;
    }
    int distance = 0;
    for (int i = 0; i < 4; ++i) {
      const int d = int(channel(p, i)) - int(channel(h, i));
      distance += d * d;
    }
    if (distance <= 225) return 0;
    uint32_t share = 0;
    for (int i = 0; i < 3; ++i) {
      const uint32_t pc = channel(p, i), tc = channel(t, i);
      uint32_t s = 0;
      if (pc > tc) s = (pc - tc) * 255 / (255 - tc);
      else if (pc < tc) s = (tc - pc) * 255 / tc;
      share = std::max(share, s);
    }
    share = std::min(share, pa);
    if (share == 0) return 0;
    uint32_t foreign[3];
    for (int i = 0; i < 3; ++i) foreign[i] = std::min(share, channel(p, i) - divide255(channel(t, i) * (255 - share)));
    answer = pack(foreign[0], foreign[1], foreign[2], share);
  }
  if (pa >= 241 && double(alphaOf(answer)) > 0.95 * pa) return StopValue;
  return answer;
}

void ZVFloodFillProcessor::floodfill(uint32_t* matchMap, size_t matchBytesPerRow, uint32_t* destination,
                                     size_t destinationBytesPerRow, uint32_t* source, int width, int height, int column,
                                     int row, uint32_t fillColor, uint32_t seedColor, Rect* bounds, bool mask,
                                     bool blend) {
  m_queueTop = -1;
  m_queue.clear();
  m_queueSize = 0;
  if (!destination || (!matchMap && !source) || width <= 0 || height <= 0 || column < 0 || row < 0 ||
      column >= width || row >= height)
    return;
  // Values come from the match map when given, else from the source pixels; that
  // buffer is also the one marked as filled.
  uint32_t* values = matchMap ? matchMap : source;
  const size_t valuesRow = matchMap ? matchBytesPerRow / 4 : size_t(width);
  const size_t destinationRow = destinationBytesPerRow / 4;
  auto valueAt = [&](int x, int y) {
    const uint32_t v = values[size_t(y) * valuesRow + size_t(x)];
    return matchMap ? v : colorMatch(v, seedColor);
  };
  const float seedAlpha = float(alphaOf(seedColor)) / 255.0f;
  const float fill[4] = {float(channel(fillColor, 0)) / 255, float(channel(fillColor, 1)) / 255,
                         float(channel(fillColor, 2)) / 255, float(alphaOf(fillColor)) / 255};
  auto blended = [&](uint32_t m, int x, int y) {
    const float f = float(alphaOf(m)) / 255.0f;
    float k = 1;
    if (seedAlpha > 0 && f == 0 && source && !matchMap && fill[3] > 0) {
      const float pixelAlpha = float(alphaOf(source[size_t(y) * size_t(width) + size_t(x)])) / 255.0f;
      if (pixelAlpha > 0) k = std::min(1.0f, pixelAlpha / seedAlpha) / fill[3];
    }
    uint32_t out[4];
    for (int i = 0; i < 3; ++i)
      out[i] = uint32_t(std::clamp(std::lround((fill[i] * k * (1 - f) + float(channel(m, i)) / 255) * 255), 0L, 255L));
    out[3] = uint32_t(std::clamp(std::lround((fill[3] * k * (1 - f) + f) * 255), 0L, 255L));
    return pack(out[0], out[1], out[2], out[3]);
  };
  int minX = width, minY = height, maxX = -1, maxY = -1;
  m_queue.reserve(InitialQueueSize);
  m_queueSize = InitialQueueSize;
  auto push = [&](int x, int y, int level) {
    m_queue.push_back({x, y, uint8_t(std::clamp(level, 0, 255))});
    if (int32_t(m_queue.capacity()) > m_queueSize) m_queueSize = int32_t(m_queue.capacity());
  };
  push(column, row, 0);
  while (!m_queue.empty()) {
    const Entry e = m_queue.back();
    m_queue.pop_back();
    if (!taken(valueAt(e.x, e.y), e.level)) continue;
    int left = e.x, level = e.level;
    for (int x = e.x - 1; x >= 0; --x) {
      const uint32_t m = valueAt(x, e.y);
      if (!taken(m, level)) break;
      left = x;
      level = std::max(level, int(alphaOf(m)));
    }
    int right = e.x;
    level = e.level;
    for (int x = e.x + 1; x < width; ++x) {
      const uint32_t m = valueAt(x, e.y);
      if (!taken(m, level)) break;
      right = x;
      level = std::max(level, int(alphaOf(m)));
    }
    for (int d = left; d <= right; ++d) {
      const uint32_t m = valueAt(d, e.y);
      const int a = int(alphaOf(m));
      if (m != StopValue) {
        uint32_t& out = destination[size_t(e.y) * destinationRow + size_t(d)];
        if (mask) out = uint32_t(255 - a) * 0x01010101u;
        else if (blend) out = blended(m, d, e.y);
        else out = fillColor;
      }
      values[size_t(e.y) * valuesRow + size_t(d)] = StopValue;
      minX = std::min(minX, d), maxX = std::max(maxX, d), minY = std::min(minY, e.y), maxY = std::max(maxY, e.y);
      for (int ny : {e.y - 1, e.y + 1}) {
        if (ny < 0 || ny >= height || destination[size_t(ny) * destinationRow + size_t(d)] != 0) continue;
        const uint32_t n = valueAt(d, ny);
        if (n == StopValue) continue;
        const int na = int(alphaOf(n));
        if (a >= 70 || na > 0) {
          if (na < 255 && na >= a - 1) push(d, ny, std::max(a, na));
        } else {
          push(d, ny, a);
        }
      }
    }
  }
  if (bounds) *bounds = maxX < 0 ? RectNull : makeRect(minX, minY, maxX - minX + 1, maxY - minY + 1);
  m_queue = {};
  m_queueTop = -1;
  m_queueSize = 0;
}

Ref<ZVGPUTexture2D> ZVFloodFillProcessor::floodFillTexture(ZVGPUTexture2D* texture, Point point, const Color* color,
                                                           Rect* floodedBounds, bool mask, bool blend, bool) {
  if (!texture || !texture->isValid()) return nullptr;
  ZVGPUBracket bracket;
  const int width = texture->width(), height = texture->height();
  const uint32_t seed = packColor(texture->colorAtXY(float(point.x), float(point.y)).get());
  QByteArray pixels = texture->copyRGBA8FromRect(makeRect(0, 0, width, height));
  QByteArray destination(qsizetype(width) * height * 4, '\0');
  std::vector<uint32_t> source(size_t(width) * size_t(height));
  std::memcpy(source.data(), pixels.constData(), source.size() * 4);
  pixels = QByteArray();
  // Truncated towards zero, as the fill's seed; negative seeds fill nothing.
  const double x = std::trunc(point.x), y = std::trunc(point.y);
  if (x >= 0 && y >= 0 && x < width && y < height)
    floodfill(nullptr, 0, reinterpret_cast<uint32_t*>(destination.data()), size_t(width) * 4, source.data(), width,
              height, int(x), int(y), packColor(color), seed, floodedBounds, mask, blend);
  return ZVGPUTexture2D::textureWithData(destination, 1, width, height, {double(width), double(height)});
}

Ref<ZVGPUImage> ZVFloodFillProcessor::maskForFloodFillTextureAtPointWithColor(ZVGPUTexture2D* texture, Point point,
                                                                              const Color*) {
  if (!texture) return nullptr;
  Ref<ZVGPUFilter> filter = ZVGPUFilter::filterWithName(QStringLiteral("ZVSmartColorMask"));
  filter->setValueForKey(Value(int64_t(1)), ZVGPUFilterOutputPixelFormatKey);
  const RGBAColor c = texture->colorAtXY(float(point.x), float(point.y))->rgba();
  Ref<ZVGPUColor> colour = ZVGPUColor::colorWithArray(c.alpha > 0 ? std::vector<double>{c.red, c.green, c.blue, 1.0}
                                                                   : std::vector<double>{0, 0, 0, 0});
  filter->setValueForKey(Value(0.0025), QStringLiteral("tolerance"));
  filter->setValueForKey(Value(colour), QStringLiteral("color"));
  filter->setInputImage(ZVGPUImage::imageWithTexture(Ref<ZVGPUTexture2D>(texture)));
  return filter->outputImage();
}

}  // namespace vg
