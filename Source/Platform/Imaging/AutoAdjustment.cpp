// The automatic adjustment filters: a face balance when faces are found, then a levels
// stretch from the image's histogram.
#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>

#include "Platform/Imaging/BuiltinFilters.h"
#include "Platform/Imaging/ColorKernels.h"
#include "Platform/Imaging/FaceBalance.h"
#include "Platform/Imaging/FaceDetection.h"
#include "Platform/Imaging/FilterContext.h"
#include "Platform/Imaging/FilterKeys.h"
#include "Platform/Imaging/FilterValues.h"

namespace vg {

namespace {

const QString kFaceBalanceOrigIKey = QStringLiteral("inputOrigI");
const QString kFaceBalanceOrigQKey = QStringLiteral("inputOrigQ");
const QString kFaceBalanceStrengthKey = QStringLiteral("inputStrength");

// The image reduced by area averaging to at most `side` pixels a side, rendered.
std::shared_ptr<PixelBuffer> reducedPixels(const Ref<FilterImage>& image, double side) {
  const Rect e = image->extent();
  // Scales by the longer side and never enlarges: 4000 x 3000 at a side of 256 gives 0.064, so 256
  // x 192.
  const double scale = std::min(1.0, side / std::max(e.size.width, e.size.height));
  return FilterContext().render(image->imageByApplyingTransform(AffineTransformMakeScale(scale, scale), true));
}

// Takes the luma levels near both ends of the histogram as black and white points and puts them
// into a filter. Null when the image cannot be rendered, has no visible pixel or would gain
// nothing from a stretch.
Ref<Filter> levelsStretch(const Ref<FilterImage>& image) {
  auto pixels = reducedPixels(image, 256);
  if (!pixels) return nullptr;
  std::vector<int> histogram(256, 0);
  int64_t count = 0;
  for (int y = pixels->rect().y; y < pixels->rect().maxY(); ++y) {
    const float* p = pixels->row(y);
    for (int x = 0; x < pixels->rect().width; ++x, p += 4) {
      // A clear pixel has no colour to count, and the division by alpha below needs a value above
      // 0.
      if (p[3] <= 0) continue;
      // Dividing by alpha undoes the premultiplication: a luma of 0.3 at alpha 0.5 counts as 0.6,
      // which is bin 153.
      const float l = std::clamp(lumaOf(p) / p[3], 0.0f, 1.0f);
      ++histogram[size_t(std::lround(l * 255))];
      ++count;
    }
  }
  if (count == 0) return nullptr;
  // The first level at which the running count reaches the fraction. Of 10,000 pixels the black
  // point needs 50 and the white point 9,950, so a few stray pixels at either end do not set them.
  auto percentile = [&](double fraction) {
    int64_t seen = 0;
    for (int i = 0; i < 256; ++i)
      if ((seen += histogram[size_t(i)]) >= fraction * double(count)) return i / 255.0;
    return 1.0;
  };
  const double black = percentile(0.005), white = percentile(0.995);
  // A range under 0.05, about 13 of the 255 steps, is a nearly flat picture and is left alone. So
  // is one whose points already lie within a level of both ends.
  if (white - black < 0.05 || (black <= 1.0 / 255 && white >= 254.0 / 255)) return nullptr;
  // Static, so that the output function, which captures nothing, can still use it after this call
  // has returned.
  static const KernelDefinition d = colorKernel("LinearStretchKernel", linearStretchKernel,
                                                {KernelArgumentType::Number, KernelArgumentType::Number});
  Ref<BuiltinFilter> stretch = BuiltinFilter::make(
      QStringLiteral("CIToneStretch"),
      makeDictionary({{QStringLiteral("inputBlackPoint"), Value(scalarAttribute(0, 0, 1, QStringLiteral("Black"), 0))},
                      {QStringLiteral("inputWhitePoint"), Value(scalarAttribute(1, 0, 1, QStringLiteral("White"), 1))}}),
      {kCIInputImageKey, QStringLiteral("inputBlackPoint"), QStringLiteral("inputWhitePoint")}, [](const Filter& f) {
        return applyColorKernel(f, d,
                                {Value(f.numberForKey(QStringLiteral("inputBlackPoint"))),
                                 Value(f.numberForKey(QStringLiteral("inputWhitePoint"), 1))});
      });
  // Set after make, which ends by applying the defaults and would otherwise replace the measured
  // points.
  stretch->setValueForKey(Value(black), QStringLiteral("inputBlackPoint"));
  stretch->setValueForKey(Value(white), QStringLiteral("inputWhitePoint"));
  return stretch;
}

// The faces' chroma of the last few images asked about: images are immutable, and the
// correction processor asks about the same picture at every change of a setting.
class FaceChromaCache {
 public:
  // The lock is released during detection, so a slow search does not hold up other lookups; two
  // threads asking about a new image at once may both search it. A result without faces is stored
  // too, which spares that picture another search.
  std::optional<FaceChroma> chromaOf(const Ref<FilterImage>& image, int64_t orientation) {
    {
      std::scoped_lock lock(m_mutex);
      for (const Entry& e : m_entries)
        if (e.orientation == orientation && e.node.lock() == image->node()) return e.chroma;
    }
    std::optional<FaceChroma> chroma;
    if (auto pixels = reducedPixels(image, FaceDetectionSide)) chroma = faceChromaOf(detectFaces(*pixels, orientation));
    std::scoped_lock lock(m_mutex);
    m_entries.push_front({image->node(), orientation, chroma});
    // Entries leave in the order they were added; a lookup does not move its entry to the front.
    if (m_entries.size() > 8) m_entries.pop_back();
    return chroma;
  }

 private:
  static constexpr double FaceDetectionSide = 400;
  struct Entry {
    // Weak, so the cache keeps no picture alive. An expired entry locks to null and cannot match a
    // new node at the same address.
    std::weak_ptr<const ImageNode> node;
    int64_t orientation;
    std::optional<FaceChroma> chroma;
  };
  std::mutex m_mutex;
  std::deque<Entry> m_entries;
};

// Null when no face chroma was found. The static cache serves every call, whichever image it is
// for.
Ref<Filter> faceBalance(const Ref<FilterImage>& image, int64_t orientation) {
  static FaceChromaCache cache;
  const std::optional<FaceChroma> chroma = cache.chromaOf(image, orientation);
  if (!chroma) return nullptr;
  static const KernelDefinition d = colorKernel("FaceBalanceKernel", colorMatrixKernel, {KernelArgumentType::Vector});
  Ref<BuiltinFilter> balance = BuiltinFilter::make(
      QStringLiteral("CIFaceBalance"),
      makeDictionary({{kFaceBalanceOrigIKey, Value(scalarAttribute(0, -1, 1, QStringLiteral("Face I"), 0))},
                      {kFaceBalanceOrigQKey, Value(scalarAttribute(0, -1, 1, QStringLiteral("Face Q"), 0))},
                      {kFaceBalanceStrengthKey, Value(scalarAttribute(0.5, 0, 1, QStringLiteral("Strength"), 0))}}),
      {kCIInputImageKey, kFaceBalanceOrigIKey, kFaceBalanceOrigQKey, kFaceBalanceStrengthKey}, [](const Filter& f) {
        // Read from the filter's keys and not captured, so a chroma or strength changed later
        // takes effect in the next output.
        const FaceChroma face{f.numberForKey(kFaceBalanceOrigIKey), f.numberForKey(kFaceBalanceOrigQKey)};
        const auto m = faceBalanceMatrix(face, f.numberForKey(kFaceBalanceStrengthKey, 0.5));
        if (!m) return f.inputImage();
        return applyColorKernel(f, d, {Value(FilterVector::vectorWithValues({m->begin(), m->end()}))});
      });
  balance->setValueForKey(Value(chroma->i), kFaceBalanceOrigIKey);
  balance->setValueForKey(Value(chroma->q), kFaceBalanceOrigQKey);
  balance->setValueForKey(Value(0.5), kFaceBalanceStrengthKey);
  return balance;
}

}  // namespace

// Both filters are measured on the image as given: the stretch comes second in the list, but its
// points do not take the face balance into account. An infinite image is refused, as it has no
// finite size to reduce.
std::vector<Ref<Filter>> autoAdjustmentFilters(const Ref<FilterImage>& image, const DictionaryPtr& options) {
  if (!image || image->isEmpty() || image->isInfinite()) return {};
  int64_t orientation = 1;
  if (options) {
    const Value v = options->get(kCIDetectorImageOrientation);
    // Only the eight EXIF orientations are accepted; another value leaves it at 1, upright.
    if (v.isNumber() && v.toInt64() >= 1 && v.toInt64() <= 8) orientation = v.toInt64();
  }
  std::vector<Ref<Filter>> filters;
  if (Ref<Filter> balance = faceBalance(image, orientation)) filters.push_back(balance);
  if (Ref<Filter> stretch = levelsStretch(image)) filters.push_back(stretch);
  return filters;
}

}  // namespace vg
