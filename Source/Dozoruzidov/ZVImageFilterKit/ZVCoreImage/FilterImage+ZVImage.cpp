/*
 * Carries pictures between FilterImage and ZVImage, with a BitmapImage as the middle step in both
 * directions. Going out, the image is rendered through a context built for that one call. Coming
 * in, the stored pixels are wrapped as they are and the orientation travels beside them as a
 * property, so whoever draws the result has to apply it.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/FilterImage+ZVImage.h"

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilter.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Imaging/BitmapBridge.h"
#include "Platform/Imaging/FilterKeys.h"

namespace vg {

Ref<ZVImage> ZVImageUsingColorSpaceWithName(const Ref<FilterImage>& image, const QString& colorSpaceName,
                                            bool sixteenBit) {
  FilterContextOptions options;
  options.workingColorSpace = colorSpaceName.isEmpty() ? QStringLiteral("GenericRGB") : colorSpaceName;
  options.highQualityDownsample = true;
  QString error;
  Ref<BitmapImage> bitmap = bitmapFromFilterImage(image, FilterContext(options), sixteenBit, &error);
  if (!bitmap) {
    ZVLOG(ZVLogLevelWarn, "Cannot render a filtered image: %@", error);
    return nullptr;
  }
  return ZVImage::imageWithCGImage(bitmap.get());
}

Ref<FilterImage> filterImageWithZVImage(const ZVImage* image) {
  if (!image) return FilterImage::emptyImage();
  Ref<BitmapImage> bitmap = image->CGImage();
  Ref<FilterImage> pixels = filterImageFromBitmap(bitmap.get());
  // The stored pixels, with the orientation they are shown in among the properties.
  const int64_t orientation = image->orientation();
  // An orientation outside 1 to 8 is left out instead of being stored, and a null or empty image
  // returns before a property is set on it.
  if (!pixels || pixels->isEmpty() || orientation < 1 || orientation > 8) return pixels;
  return pixels->imageBySettingProperties(makeDictionary({{kCGImagePropertyOrientation, Value(orientation)}}));
}

}  // namespace vg
