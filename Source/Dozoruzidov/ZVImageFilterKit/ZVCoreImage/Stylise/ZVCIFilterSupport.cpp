/*
 * Looks up filters and kernels by name, runs them, and reads inputs with bounds. A failed lookup
 * is logged and answered with none, which lets callers chain steps and test only the result.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIFilterSupport.h"

#include <cmath>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Imaging/KernelLibrary.h"

namespace vg {

Ref<FilterImage> ZVApplyFilterNamed(const QString& name, const Ref<FilterImage>& image, ZVFilterInputs inputs) {
  if (!image) return nullptr;
  Ref<Filter> filter = Filter::filterWithName(name);
  if (!filter) {
    ZVLOG(ZVLogLevelError, "No filter named %@", name);
    return nullptr;
  }
  filter->setInputImage(image);
  for (const auto& [key, value] : inputs) filter->setValueForKey(value, key);
  return filter->outputImage();
}

Ref<FilterImage> ZVApplyKernelNamed(const QString& function, const Rect& extent, std::vector<double> margins,
                                    const ValueArray& arguments) {
  QString error;
  Ref<Kernel> kernel = ZVCIFilter::kernelCode().kernelWithFunctionName(function, KernelKind::General,
                                                                       PixelFormat::RGBAf, &error);
  if (!kernel) {
    ZVLOG(ZVLogLevelError, "Error loading kernel %@ : %@", function, error);
    return nullptr;
  }
  // Margins become whole pixels, rounded up so that no partly covered pixel is lost: 2.4 gives 3,
  // while negative and non-finite ones give 0.
  for (double& m : margins) m = std::isfinite(m) ? std::max(0.0, std::ceil(m)) : 0.0;
  const Rect clip = extent;
  Ref<FilterImage> result = kernel->applyWithExtent(
      extent,
      [margins, clip](int index, const Rect& r) {
        const double m = size_t(index) < margins.size() ? margins[size_t(index)] : 0.0;
        return RectIntersection(RectInset(r, -m, -m), clip);
      },
      arguments, &error);
  if (!result) ZVLOG(ZVLogLevelError, "Kernel %@ could not run: %@", function, error);
  return result;
}

Ref<FilterImage> ZVMultiply(const Ref<FilterImage>& image, const Ref<FilterImage>& background) {
  return ZVApplyFilterNamed(QStringLiteral("ZVCIMultiply"), image, {{kCIInputBackgroundImageKey, Value(background)}});
}

long ZVCountForKey(const Filter& filter, const QString& key, long fallback, long limit) {
  const Value v = filter.valueForKey(key);
  if (!v.isNumber()) return fallback;
  const double d = v.toDouble();
  // A number that is not finite counts as 0; the fallback is only for an input that is missing or
  // no number.
  if (!std::isfinite(d)) return 0;
  // Clamped before the conversion, which would otherwise overflow for huge values. The fraction is
  // dropped: 2.9 gives 2, and -3 gives 0.
  return long(std::clamp(d, 0.0, double(limit)));
}

bool ZVBoolForKey(const Filter& filter, const QString& key, bool fallback) {
  const Value v = filter.valueForKey(key);
  // Only a nil value takes the fallback, so an explicit false is kept.
  return v.isNil() ? fallback : v.toBool();
}

}  // namespace vg
