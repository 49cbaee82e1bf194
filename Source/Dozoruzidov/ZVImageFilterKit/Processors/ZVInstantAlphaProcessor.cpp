#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVInstantAlphaProcessor.h"

#include <cmath>
#include <cstring>

#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVPixelStretches.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUContext.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFilter.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUVector.h"
#include "Platform/Graphics/Color.h"

namespace vg {

VG_DEFINE_CLASS(ZVInstantAlphaProcessor)

namespace {

const QString ToleranceKey = QStringLiteral("tolerance");
const QString ColorKey = QStringLiteral("color");
const QString FactorKey = QStringLiteral("factor");
const QString BackgroundImageKey = QStringLiteral("inputBackgroundImage");
constexpr int32_t InitialQueueSize = 100;
// A pixel of the read-back is fillable while its first byte is 0.
constexpr uint32_t FillableMask = 0xFF;

Ref<ZVGPUFilter> filterWithFormat(const QString& name, int64_t format) {
  Ref<ZVGPUFilter> filter = ZVGPUFilter::filterWithName(name);
  filter->setValueForKey(Value(format), ZVGPUFilterOutputPixelFormatKey);
  return filter;
}

}  // namespace

ZVInstantAlphaProcessor::ZVInstantAlphaProcessor() = default;
ZVInstantAlphaProcessor::~ZVInstantAlphaProcessor() = default;

Ref<ZVInstantAlphaProcessor> ZVInstantAlphaProcessor::instantAlphaProcessorWithImage(ZVImage* image) {
  return make<ZVInstantAlphaProcessor>()->initWithZVImage(image);
}

Ref<ZVInstantAlphaProcessor> ZVInstantAlphaProcessor::initWithZVImage(ZVImage* image) {
  return initWithZVGPUImage(image ? ZVGPUImage::imageWithZVImage(image, 1) : nullptr);
}

Ref<ZVInstantAlphaProcessor> ZVInstantAlphaProcessor::initWithZVGPUImage(const Ref<ZVGPUImage>& image) {
  m_originalSize = image ? image->extent().size : Size{};
  m_inputImage = image;
  m_colorMaskFilter = filterWithFormat(QStringLiteral("ColorMask"), 5);
  m_mixFilter = filterWithFormat(QStringLiteral("MultiplyAlpha"), 1);
  m_transferAlphaFilter = filterWithFormat(QStringLiteral("CopyAlpha"), 1);
  if (image) {
    Ref<ZVGPUFilter> toLab = filterWithFormat(QStringLiteral("CIRGB2LAB"), 1);
    toLab->setInputImage(image);
    m_labImage = toLab->outputImage();
    toLab->setInputImage(nullptr);
    m_colorMaskFilter->setInputImage(m_labImage);
  }
  return Ref<ZVInstantAlphaProcessor>(this);
}

void ZVInstantAlphaProcessor::beginTransactionAtLocationTolerance(Point location, float tolerance) {
  m_tolerance = tolerance;
  m_inTransaction = true;
  m_cachedOutputImage = nullptr;
  if (!m_labImage) return;
  const Size lab = m_labImage->extent().size;
  m_location = {m_originalSize.width > 0 ? location.x * lab.width / m_originalSize.width : 0,
                m_originalSize.height > 0 ? location.y * lab.height / m_originalSize.height : 0};
  // The colour of the seed pixel itself, so that the pressed pixel always qualifies.
  m_currentColor = m_labImage->colorAtXY(float(std::floor(m_location.x)), float(std::floor(m_location.y)));
}

void ZVInstantAlphaProcessor::updateTolerance(float tolerance) {
  m_tolerance = tolerance;
  m_cachedOutputImage = nullptr;
}

void ZVInstantAlphaProcessor::endTransactionWithCommit(bool commit) {
  m_inTransaction = false;
  updateOutputImage(commit);
}

Ref<ZVGPUImage> ZVInstantAlphaProcessor::outputImage() {
  if (!m_cachedOutputImage) updateOutputImage(false);
  return m_cachedOutputImage;
}

Ref<ZVImage> ZVInstantAlphaProcessor::outputZVImage() {
  Ref<ZVGPUImage> output = outputImage();
  return output ? output->texture()->content() : nullptr;
}

Ref<ZVGPUImage> ZVInstantAlphaProcessor::newRegionMask() {
  RGBAColor lab = m_currentColor ? m_currentColor->rgba() : RGBAColor{};
  m_colorMaskFilter->setValueForKey(Value(m_tolerance * m_tolerance), ToleranceKey);
  m_colorMaskFilter->setValueForKey(
      Value(ZVGPUVector::vectorWithArray({double(float(lab.red)), double(float(lab.green)), double(float(lab.blue))})),
      ColorKey);
  Ref<ZVGPUImage> colorMask = m_colorMaskFilter->outputImage();
  if (!colorMask || colorMask == m_labImage) return nullptr;
  const Rect extent = colorMask->extent();
  QByteArray readBack = colorMask->texture()->copyRGBA8FromRect(extent);
  colorMask = nullptr;  // the fill then works on the read-back without a copy
  const ZVGPUTexture2D& input = *m_inputImage->texture();
  // The mask and the fill share one size: the read-back's, within the input texture.
  const int width = std::min(int(extent.size.width), input.width());
  const int height = std::min(int(extent.size.height), input.height());
  if (width <= 0 || height <= 0 || readBack.size() < qsizetype(extent.size.width) * 4 * height) return nullptr;
  QByteArray mask(qsizetype(input.width()) * input.height(), '\0');
  floodfill8(reinterpret_cast<uint8_t*>(readBack.data()), size_t(extent.size.width) * 4,
             reinterpret_cast<uint8_t*>(mask.data()), size_t(input.width()), width, height, int(m_location.x),
             int(m_location.y));
  readBack = QByteArray();
  Ref<ZVGPUTexture2D> texture =
      ZVGPUTexture2D::textureWithData(mask, 9, input.width(), input.height(), m_inputImage->extent().size);
  return ZVGPUImage::imageWithTexture(texture);
}

void ZVInstantAlphaProcessor::updateOutputImage(bool commit) {
  if (!m_inputImage) {
    m_cachedOutputImage = nullptr;
    return;
  }
  const Size size = m_inputImage->extent().size;
  const bool inside = m_location.x >= 0 && m_location.x < size.width && m_location.y >= 0 && m_location.y < size.height;
  ZVGPUContext::lock();
  Ref<ZVGPUContext> previous = ZVGPUContext::currentContext();
  ZVGPUContext::sharedContext()->makeCurrentContext();
  Ref<ZVGPUImage> mask;
  bool noColorMask = false;
  if (inside && (m_inTransaction || commit) && m_labImage) {
    Ref<ZVGPUImage> region = newRegionMask();
    if (!region) {
      noColorMask = true;
    } else if (m_currentMask && commit && !m_inTransaction) {
      m_mixFilter->setValueForKey(Value(ZVGPUVector::vectorWithArray({1.0, 1.0})), FactorKey);
      m_mixFilter->setInputImage(region);
      m_mixFilter->setValueForKey(Value(m_currentMask), BackgroundImageKey);
      m_currentMask = m_mixFilter->outputImage();
      m_mixFilter->setInputImage(nullptr);
      m_mixFilter->setValueForKey(Value(), BackgroundImageKey);
      mask = m_currentMask;
    } else {
      if (commit) m_currentMask = region;
      mask = region;
    }
  } else {
    mask = m_currentMask;
  }
  Ref<ZVGPUImage> output;
  if (noColorMask) {
    output = m_inputImage;
  } else if (mask) {
    Ref<ZVGPUImage> source = m_inTransaction ? (m_previousResult ? m_previousResult : m_inputImage) : m_inputImage;
    m_transferAlphaFilter->setInputImage(source);
    m_transferAlphaFilter->setValueForKey(Value(mask), BackgroundImageKey);
    output = m_transferAlphaFilter->outputImage();
    if (!m_inTransaction) m_previousResult = output;
    m_transferAlphaFilter->setInputImage(nullptr);
  } else {
    output = m_inputImage;
  }
  m_cachedOutputImage = output;
  ZVGPUContext::setCurrentContext(previous);
  ZVGPUContext::unlock();
}

void ZVInstantAlphaProcessor::floodfill8(uint8_t* rgba, size_t rgbaBytesPerRow, uint8_t* mask, size_t maskBytesPerRow,
                                         int width, int height, int column, int row) {
  m_queueTop = -1;
  m_queue.clear();
  if (!rgba || !mask || width <= 0 || height <= 0 || column < 0 || row < 0 || column >= width || row >= height) {
    m_queueSize = 0;
    return;
  }
  m_queue.reserve(InitialQueueSize);
  m_queueSize = InitialQueueSize;
  std::vector<Position> above, below;
  // One push at the start of every stretch of fillable pixels next to the run: the
  // region is the same as pushing every pixel, with far fewer stack entries.
  auto stretchStarts = [&](const uint8_t* rgbaRow, int left, int right, int32_t y, std::vector<Position>& pushes) {
    pushes.clear();
    for (int x = left; x <= right;) {
      x = ZVStretchEndUnlike(rgbaRow, x, right + 1, FillableMask, 0);  // past pixels not fillable
      if (x > right) break;
      pushes.push_back({x, y});
      x = ZVStretchEnd(rgbaRow, x + 1, right + 1, FillableMask, 0);  // past the fillable stretch
    }
  };
  m_queue.push_back({column, row});
  while (!m_queue.empty()) {
    const Position p = m_queue.back();
    m_queue.pop_back();
    uint8_t* rgbaRow = rgba + size_t(p.y) * rgbaBytesPerRow;
    const int left = p.x > 0 ? ZVStretchStartLeftwards(rgbaRow, p.x - 1, 0, FillableMask, 0) : p.x;
    const int right = ZVStretchEnd(rgbaRow, p.x + 1, width, FillableMask, 0) - 1;
    std::memset(mask + size_t(p.y) * maskBytesPerRow + size_t(left), 255, size_t(right - left + 1));
    std::memset(rgbaRow + size_t(left) * 4, 0xFF, size_t(right - left + 1) * 4);
    if (p.y > 0) stretchStarts(rgbaRow - rgbaBytesPerRow, left, right, p.y - 1, above);
    else above.clear();
    if (p.y < height - 1) stretchStarts(rgbaRow + rgbaBytesPerRow, left, right, p.y + 1, below);
    else below.clear();
    // In the order of looking pixel by pixel: by column, the row above first.
    size_t i = 0, j = 0;
    while (i < above.size() || j < below.size())
      m_queue.push_back(j == below.size() || (i < above.size() && above[i].x <= below[j].x) ? above[i++] : below[j++]);
    if (int32_t(m_queue.capacity()) > m_queueSize) m_queueSize = int32_t(m_queue.capacity());
  }
  m_queueTop = -1;
  m_queue = {};
  m_queueSize = 0;
}

}  // namespace vg
