/*
 * Fills the connected area around a point of a texture, or builds a mask from the colour at that
 * point with a filter. For a fill, the texture is read back into memory, the colour under the
 * point becomes the seed, and floodfill() checks its arguments and hands the buffers to
 * ZVFloodFillRegion; the painted pixels become a new texture. The fill's stack is a member, so
 * fills on one object must not overlap.
 */
#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVFloodFillProcessor.h"

#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVFloodFillRegion.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUContext.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFilter.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUVector.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

VG_DEFINE_CLASS(ZVFloodFillProcessor)

namespace {
constexpr int32_t InitialQueueSize = 100;
}  // namespace

ZVFloodFillProcessor::ZVFloodFillProcessor() = default;
ZVFloodFillProcessor::~ZVFloodFillProcessor() = default;

uint32_t ZVFloodFillProcessor::packColor(const Color* color) {
  if (!color) return 0;
  const RGBAColor c = color->rgba();
  if (!(c.alpha > 0)) return 0;
  // With red 1 and alpha 0.5, red is 127.5 + 0.5 = 128 while alpha is cut from 127.5 to 127,
  // giving 0x7F000080.
  auto part = [&](double v) { return uint32_t(std::clamp(v * 255 * c.alpha + 0.5, 0.0, 255.0)); };
  return part(c.red) | part(c.green) << 8 | part(c.blue) << 16 | uint32_t(std::clamp(c.alpha * 255, 0.0, 255.0)) << 24;
}

uint32_t ZVFloodFillProcessor::colorMatch(uint32_t p, uint32_t t) { return ZVFloodFillColorMatch(p, t); }

void ZVFloodFillProcessor::floodfill(uint32_t* matchMap, size_t matchBytesPerRow, uint32_t* destination,
                                     size_t destinationBytesPerRow, uint32_t* source, int width, int height, int column,
                                     int row, uint32_t fillColor, uint32_t seedColor, Rect* bounds, bool mask,
                                     bool blend) {
  m_queueTop = -1;
  m_queue.clear();
  m_queueSize = 0;
  // On a missing buffer, an empty size or a start outside the image nothing is painted, and bounds
  // keeps its old value.
  if (!destination || (!matchMap && !source) || width <= 0 || height <= 0 || column < 0 || row < 0 ||
      column >= width || row >= height)
    return;
  m_queue.reserve(InitialQueueSize);
  m_queueSize = int32_t(m_queue.capacity());
  const ZVFloodFillExtent e =
      ZVFloodFillRegion({matchMap, matchBytesPerRow, destination, destinationBytesPerRow, source, width, height},
                        {fillColor, seedColor, mask, blend}, column, row, m_queue);
  // The extent is inclusive, hence the + 1: columns 2 to 5 give a width of 4. maxX stays -1 when
  // no run was taken, which gives the null rectangle.
  if (bounds) *bounds = e.maxX < 0 ? RectNull : makeRect(e.minX, e.minY, e.maxX - e.minX + 1, e.maxY - e.minY + 1);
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
  // The fill marks the read-back as it goes: a copy of its own (detached from the texture's bytes).
  QByteArray pixels = texture->copyRGBA8FromRect(makeRect(0, 0, width, height));
  // Must start as zeros: the fill takes a neighbour whose destination is not 0 as settled and does
  // not spread to it. Pixels left unfilled stay transparent.
  QByteArray destination(qsizetype(width) * height * 4, '\0');
  // Truncated towards zero, as the fill's seed; negative seeds fill nothing.
  const double x = std::trunc(point.x), y = std::trunc(point.y);
  // A read-back shorter than the full image skips the fill, which indexes rows by width alone; the
  // result is then fully transparent and floodedBounds is not set.
  if (x >= 0 && y >= 0 && x < width && y < height && pixels.size() >= destination.size())
    floodfill(nullptr, 0, reinterpret_cast<uint32_t*>(destination.data()), size_t(width) * 4,
              reinterpret_cast<uint32_t*>(pixels.data()), width, height, int(x), int(y), packColor(color), seed,
              floodedBounds, mask, blend);
  pixels = QByteArray();
  return ZVGPUTexture2D::textureWithData(destination, 1, width, height, {double(width), double(height)});
}

Ref<ZVGPUImage> ZVFloodFillProcessor::maskForFloodFillTextureAtPointWithColor(ZVGPUTexture2D* texture, Point point,
                                                                              const Color*) {
  if (!texture) return nullptr;
  Ref<ZVGPUFilter> filter = ZVGPUFilter::filterWithName(QStringLiteral("ZVSmartColorMask"));
  filter->setValueForKey(Value(int64_t(1)), ZVGPUFilterOutputPixelFormatKey);
  const RGBAColor c = texture->colorAtXY(float(point.x), float(point.y))->rgba();
  // A visible colour is passed as opaque, so half-transparent red selects the same colour as solid
  // red; a fully transparent pixel gives four zeros.
  Ref<ZVGPUColor> colour = ZVGPUColor::colorWithArray(c.alpha > 0 ? std::vector<double>{c.red, c.green, c.blue, 1.0}
                                                                   : std::vector<double>{0, 0, 0, 0});
  filter->setValueForKey(Value(0.0025), QStringLiteral("tolerance"));
  filter->setValueForKey(Value(colour), QStringLiteral("color"));
  filter->setInputImage(ZVGPUImage::imageWithTexture(Ref<ZVGPUTexture2D>(texture)));
  return filter->outputImage();
}

}  // namespace vg
