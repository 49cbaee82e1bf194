/*
 * Adds the inputs, defaults and read distances of the catalogue filters and builds the histogram
 * picture. Gloom and luminance sharpening go through withBlur, which hands their kernel the input
 * together with a blurred copy. The histogram filter passes its input to ZVAreaHistogram, that
 * result to ZVAreaMaximum, and both to its own kernel for drawing. The two area functions render
 * pixels at the time of the call, so they cost a full read of what they measure.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCICatalogueFilters.h"

#include <cmath>

#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIFilterKeys.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIFilterSupport.h"
#include "Platform/Foundation/Class.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Imaging/FilterContext.h"
#include "Platform/Imaging/FilterValues.h"

namespace vg {

VG_DEFINE_CLASS(ZVCIColorQuantificationToRGB)
VG_DEFINE_CLASS(ZVCINoiseReduction)
VG_DEFINE_CLASS(ZVCICopyAlpha)
VG_DEFINE_CLASS(ZVCIHatchedScreen)
VG_DEFINE_CLASS(ZVCILineScreen)
VG_DEFINE_CLASS(ZVCICMYKHalftone)
VG_DEFINE_CLASS(ZVCICrayon)
VG_DEFINE_CLASS(ZVCIGloom)
VG_DEFINE_CLASS(ZVCISharpenLuminance)
VG_DEFINE_CLASS(ZVCISepiaTone)
VG_DEFINE_CLASS(ZVCIColorControls)
VG_DEFINE_CLASS(ZVCIImageHistogram)

QStringList ZVCIColorQuantificationToRGB::inputKeys() const { return {kCIInputImageKey, kZVFilterNBinsKey, kZVFilterPhiQKey}; }

void ZVCIColorQuantificationToRGB::setDefaults() {
  ZVCIColorFilter::setDefaults();
  setValueForKey(4.0, kZVFilterNBinsKey);
  setValueForKey(3.4, kZVFilterPhiQKey);
}

// At least 30 pixels are read whatever the radius: 12 gives 30, 50 gives 50, 100 gives 64, and a
// radius that is not finite gives 30.
double ZVCICrayon::ROISize() const {
  const double r = numberForKey(kCIInputRadiusKey, 12);
  return std::max(30.0, std::isfinite(r) ? std::min(r, 64.0) : 0.0);
}

namespace {
// The output keeps the input's extent, even if the blurred copy is larger. Without a blur, a
// kernel or a kernel result the input comes back unchanged.
Ref<FilterImage> withBlur(ZVCIFilter& f, double radius, const QString& amountKey) {
  Ref<FilterImage> input = f.inputImage();
  if (!input) return nullptr;
  Ref<FilterImage> blurred = ZVApplyFilterNamed(QStringLiteral("CIGaussianBlur"), input, {{kCIInputRadiusKey, radius}});
  if (!blurred || !f.kernel()) return input;
  Ref<FilterImage> out = f.applyKernelWithExtent(input->extent(), {Value(input), Value(blurred), f.valueForKey(amountKey)});
  return out ? out : input;
}
}  // namespace

Ref<FilterImage> ZVCIGloom::outputImage() {
  const double r = numberForKey(kCIInputRadiusKey, 10);
  return withBlur(*this, std::isfinite(r) ? r : 0, kCIInputIntensityKey);
}

Ref<FilterImage> ZVCISharpenLuminance::outputImage() { return withBlur(*this, 2.0, kCIInputSharpnessKey); }

Ref<FilterImage> ZVAreaHistogram(const Ref<FilterImage>& image, int count, double scale) {
  // Rendering needs a finite extent, and an empty image would leave no pixels to divide by.
  if (!image || image->isEmpty() || image->isInfinite() || count < 1) return nullptr;
  auto pixels = FilterContext().render(image);
  auto out = PixelBuffer::create({0, 0, count, 1});
  if (!pixels || !out) return nullptr;
  std::vector<double> bins(size_t(count) * 3, 0.0);
  int64_t total = 0;
  for (int y = pixels->rect().y; y < pixels->rect().maxY(); ++y) {
    const float* p = pixels->row(y);
    for (int x = 0; x < pixels->rect().width; ++x, p += 4, ++total) {
      // Bins count unpremultiplied colour: 0.25 at alpha 0.5 counts as 0.5. Pixels with alpha 0
      // count as black and stay in the total.
      const float inv = p[3] > 0 ? 1.0f / p[3] : 0.0f;
      for (int c = 0; c < 3; ++c) {
        const float v = std::clamp(p[c] * inv, 0.0f, 1.0f);
        // With 4 bins, 0.5 falls in bin 2, while 1.0 would give index 4 and is held to the last
        // bin, 3.
        ++bins[size_t(std::min(count - 1, int(v * float(count)))) * 3 + size_t(c)];
      }
    }
  }
  for (int i = 0; i < count; ++i) {
    // With the scale equal to the count, as the histogram filter passes it, an even spread gives 1
    // in each bin.
    for (int c = 0; c < 3; ++c) out->row(0)[i * 4 + c] = float(bins[size_t(i) * 3 + size_t(c)] / double(total) * scale);
    out->row(0)[i * 4 + 3] = 1.0f;
  }
  return FilterImage::imageWithBuffer(out);
}

Ref<FilterImage> ZVAreaMaximum(const Ref<FilterImage>& image, const Rect& rect) {
  if (!image || RectIsEmpty(rect)) return nullptr;
  // Only the part of rect inside the image is rendered. The maxima start at 0, so negative values
  // do not show in the result.
  auto pixels = FilterContext().render(image, RectIntersection(rect, image->extent()));
  auto out = PixelBuffer::create({0, 0, 1, 1});
  if (!pixels || !out) return nullptr;
  float best[4] = {0, 0, 0, 0};
  for (int y = pixels->rect().y; y < pixels->rect().maxY(); ++y) {
    const float* p = pixels->row(y);
    for (int x = 0; x < pixels->rect().width * 4; ++x) best[x % 4] = std::max(best[x % 4], p[x]);
  }
  std::copy(best, best + 4, out->row(0));
  return FilterImage::imageWithBuffer(out);
}

Ref<FilterImage> ZVCIImageHistogram::outputImage() {
  Ref<FilterImage> input = inputImage();
  if (!input) return nullptr;
  const int count = int(ZVCountForKey(*this, QStringLiteral("inputCount"), 256, 4096));
  const double height = std::clamp(numberForKey(QStringLiteral("inputHeight"), 100), 1.0, 16384.0);
  Ref<FilterImage> histogram = ZVAreaHistogram(input, count, count);
  if (!histogram) return nullptr;
  // The inset drops the first and last bins: of 256, bins 1 to 254 are measured. Two bins leave a
  // rect of width 0, and the picture is then none.
  Ref<FilterImage> maximum = ZVAreaMaximum(histogram, RectInset(histogram->extent(), 1, 0));
  if (!maximum || !kernel()) return nullptr;
  Value background = valueForKey(QStringLiteral("inputBackgroundColor"));
  // Anything other than a colour, a missing value included, becomes transparent black.
  if (!background.as<FilterColor>()) background = Value(FilterColor::colorWithRGBA(0, 0, 0, 0));
  return applyKernelWithExtent(makeRect(0, 0, count, height),
                               {Value(histogram), Value(maximum), background, Value(height),
                                Value(numberForKey(QStringLiteral("inputMax"), 1))});
}

}  // namespace vg
