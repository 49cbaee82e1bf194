/*
 * Turns a press, a drag and a release into an alpha mask for the input picture. Starting a stroke
 * samples the LAB colour under the point, and a change of tolerance only drops the cached output.
 * The next request for the output then tests the LAB pixels against that colour, fills the
 * connected region from the pressed pixel and transfers the resulting mask into the picture's
 * alpha. During a stroke the committed mask stays untouched; ending with a commit combines the new
 * region with it, and ending without one rebuilds the output from it. An init method must run
 * first, since it creates the filters and the LAB image used by the strokes.
 */
#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVInstantAlphaProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVByteStretches.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUColorMask.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUContext.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFilter.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUVector.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Imaging/ParallelBands.h"

namespace vg {

VG_DEFINE_CLASS(ZVInstantAlphaProcessor)

namespace {

const QString ToleranceKey = QStringLiteral("tolerance");
const QString ColorKey = QStringLiteral("color");
const QString FactorKey = QStringLiteral("factor");
const QString BackgroundImageKey = QStringLiteral("inputBackgroundImage");
constexpr int32_t InitialQueueSize = 100;
// The region map: 0 within the tolerance (fillable), then the region's mark.
constexpr uint8_t RegionMapOutside = 0xFF, RegionMapFilled = 0x80;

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

// A null image still gets its filters, but no LAB image: strokes then pick no colour and the
// output is none.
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
    // The conversion runs once for the processor's lifetime, and later strokes test against
    // m_labImage.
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
  // Scales the point from the input's size to the LAB image's: with an input 200 wide and a LAB
  // image 100 wide, x = 50 becomes 25. A zero size gives 0 instead of a division by zero.
  m_location = {m_originalSize.width > 0 ? location.x * lab.width / m_originalSize.width : 0,
                m_originalSize.height > 0 ? location.y * lab.height / m_originalSize.height : 0};
  // The colour of the seed pixel itself, so that the pressed pixel always qualifies.
  m_currentColor = m_labImage->colorAtXY(float(std::floor(m_location.x)), float(std::floor(m_location.y)));
}

void ZVInstantAlphaProcessor::updateTolerance(float tolerance) {
  m_tolerance = tolerance;
  // Nothing is computed here, so several changes between two requests for the output cost a single
  // fill.
  m_cachedOutputImage = nullptr;
}

void ZVInstantAlphaProcessor::endTransactionWithCommit(bool commit) {
  // Cleared before the update, which reads it: a commit then takes the merging branch, and a
  // rollback falls back to m_currentMask. The stroke's buffers are let go only afterwards, because
  // the update still works in them.
  m_inTransaction = false;
  updateOutputImage(commit);
  m_regionMap = {};
  m_spareRegionMask = nullptr;
  m_spareOutput = nullptr;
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
  // The filter is given the square, so a tolerance of 3 is passed as 9.
  m_colorMaskFilter->setValueForKey(Value(m_tolerance * m_tolerance), ToleranceKey);
  m_colorMaskFilter->setValueForKey(
      Value(ZVGPUVector::vectorWithArray({double(float(lab.red)), double(float(lab.green)), double(float(lab.blue))})),
      ColorKey);
  // With a colour test available, the region is made directly from the LAB pixels and no mask has
  // to be rendered and read back.
  if (std::optional<ZVGPUColorMaskTest> test = ZVGPUColorMaskTest::forFilterPass(*m_colorMaskFilter))
    return regionMaskFromColorTest(*test);
  Ref<ZVGPUImage> colorMask = m_colorMaskFilter->outputImage();
  // Getting the LAB image itself back means the filter made no mask; filling it would take colours
  // for mask values.
  if (!colorMask || colorMask == m_labImage) return nullptr;
  const Rect extent = colorMask->extent();
  QByteArray readBack = colorMask->texture()->copyRGBA8FromRect(extent);
  colorMask = nullptr;  // the fill then works on the read-back without a copy
  const ZVGPUTexture2D& input = *m_inputImage->texture();
  // The mask and the fill share one size: the read-back's, within the input texture.
  const int width = std::min(int(extent.size.width), input.width());
  const int height = std::min(int(extent.size.height), input.height());
  // The fill walks `height` rows of extent width * 4 bytes, so a shorter read-back would be read
  // past its end.
  if (width <= 0 || height <= 0 || readBack.size() < qsizetype(extent.size.width) * 4 * height) return nullptr;
  // Sized to the whole input texture and zeroed, so pixels beyond the filled width and height stay
  // outside the region.
  QByteArray mask(qsizetype(input.width()) * input.height(), '\0');
  // The two strides differ: the read-back's follows the extent, the mask's follows the input
  // texture. The caller has ruled out negative locations, so the truncation to int picks the same
  // pixel that floor did when the colour was sampled.
  floodfill8(reinterpret_cast<uint8_t*>(readBack.data()), size_t(extent.size.width) * 4,
             reinterpret_cast<uint8_t*>(mask.data()), size_t(input.width()), width, height, int(m_location.x),
             int(m_location.y));
  // Released before the texture is created, so that the read-back does not add to the memory in
  // use.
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
  // From here to the unlock there must be no early return, or the lock would stay held and the
  // caller's context would not be restored. This is why failures below are carried in noColorMask.
  ZVGPUContext::lock();
  Ref<ZVGPUContext> previous = ZVGPUContext::currentContext();
  ZVGPUContext::sharedContext()->makeCurrentContext();
  Ref<ZVGPUImage> mask;
  bool noColorMask = false;
  // A region is computed only for a preview or a commit. After a rollback, or for a press outside
  // the picture, the committed mask is used as it is.
  if (inside && (m_inTransaction || commit) && m_labImage) {
    Ref<ZVGPUImage> region = newRegionMask();
    if (!region) {
      noColorMask = true;
    } else if (m_currentMask && commit && !m_inTransaction) {
      // A later commit is combined with the mask of the earlier ones, which goes in as the
      // background. The first commit has nothing to combine with, so its region becomes the mask
      // itself.
      m_mixFilter->setValueForKey(Value(ZVGPUVector::vectorWithArray({1.0, 1.0})), FactorKey);
      m_mixFilter->setInputImage(region);
      m_mixFilter->setValueForKey(Value(m_currentMask), BackgroundImageKey);
      m_currentMask = m_mixFilter->outputImage();
      // The filter outlives the stroke, so its inputs are cleared to keep it from holding on to
      // the masks.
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
    // A preview puts just the new region on top of the last result made outside a stroke. Outside
    // a stroke the work starts from the input picture again, since m_currentMask already contains
    // the earlier strokes.
    Ref<ZVGPUImage> source = m_inTransaction ? (m_previousResult ? m_previousResult : m_inputImage) : m_inputImage;
    m_transferAlphaFilter->setInputImage(source);
    m_transferAlphaFilter->setValueForKey(Value(mask), BackgroundImageKey);
    output = m_transferAlphaFilter->outputImageReusingTexture(m_spareOutput);
    // Previews are not stored here; otherwise each tolerance change would build on the preview
    // before it, and narrowing the tolerance could not give pixels back.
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
  m_queueSize = 0;
  // Checked here because the fill takes its seed without a test and would write outside the
  // buffers.
  if (!rgba || !mask || width <= 0 || height <= 0 || column < 0 || row < 0 || column >= width || row >= height) return;
  m_queue.reserve(InitialQueueSize);
  ZVInstantAlphaFillRGBA(rgba, rgbaBytesPerRow, mask, maskBytesPerRow, width, height, column, row, m_queue);
  m_queue = {};
}

Ref<ZVGPUImage> ZVInstantAlphaProcessor::regionMaskFromColorTest(const ZVGPUColorMaskTest& test) {
  const ZVGPUTexture2D& lab = *m_labImage->texture();
  const ZVGPUTexture2D& input = *m_inputImage->texture();
  const size_t mapRow = size_t(lab.width());
  m_regionMap.resize(mapRow * size_t(lab.height()));
  // The map may still hold the last update's answers and filled marks, so the test's two values
  // have to replace them before the fill starts.
  test.markTexture(lab, m_regionMap.data(), mapRow, 0, RegionMapOutside);
  // The fill covers the LAB image within the input texture, as over a read-back.
  const int width = std::min(lab.width(), input.width()), height = std::min(lab.height(), input.height());
  const int column = int(m_location.x), row = int(m_location.y);
  // An empty range: if the seed lies outside, y > -1 holds for each row below and the whole mask
  // is cleared.
  ZVInstantAlphaFillRows filled{0, -1};
  if (column >= 0 && row >= 0 && column < width && row < height) {
    m_queue.reserve(InitialQueueSize);
    filled = ZVInstantAlphaFillBytes(m_regionMap.data(), mapRow, RegionMapFilled, width, height, column, row, m_queue);
    m_queue = {};
  }
  // The last preview's mask takes the new region when nothing else holds it any more;
  // the transfer filter lets go of it here, as its next run would.
  m_transferAlphaFilter->setValueForKey(Value(), BackgroundImageKey);
  // A spare that something else still holds, or one of another size, is not reused: rewriting a
  // shared one would change a picture still in use.
  const bool spareFree = m_spareRegionMask && m_spareRegionMask->isUnshared() &&
                         m_spareRegionMask->width() == input.width() && m_spareRegionMask->height() == input.height();
  Ref<ZVGPUTexture2D> texture =
      spareFree ? m_spareRegionMask : ZVGPUTexture2D::textureWithData({}, 9, input.width(), input.height(), {}, true);
  if (!texture) return nullptr;
  // Set on both paths, as a newly created texture was given no content size.
  texture->setContentSize(m_inputImage->extent().size);
  m_spareRegionMask = texture;
  uint8_t* maskBytes = texture->bytes();
  const size_t maskRow = size_t(input.width());
  // Each band writes its own rows of the mask and only reads the map, so the bands need no locking
  // between them.
  forEachIndex(input.height(), [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      uint8_t* out = maskBytes + size_t(y) * maskRow;
      // A reused texture still contains the previous region, so rows the fill did not touch must
      // be cleared. This also covers rows below the LAB image, since filled.last is less than
      // height.
      if (y < filled.first || y > filled.last) {
        std::memset(out, 0, maskRow);
        continue;
      }
      ZVMarkBytesEqual(m_regionMap.data() + size_t(y) * mapRow, width, RegionMapFilled, out);
      // Clears the columns beyond the LAB image: with an input 102 wide and a width of 100, the
      // last 2 bytes. The width never exceeds the input's, so the subtraction cannot wrap.
      std::memset(out + width, 0, maskRow - size_t(width));
    }
  });
  return ZVGPUImage::imageWithTexture(texture);
}

}  // namespace vg
