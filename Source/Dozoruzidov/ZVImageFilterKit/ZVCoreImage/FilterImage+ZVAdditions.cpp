/*
 * Works out one scale factor per axis from the image's extent and leaves the resampling to the
 * image's own transform.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/FilterImage+ZVAdditions.h"

#include <algorithm>
#include <cmath>

namespace vg {

Ref<FilterImage> imageByResizingToSize(const Ref<FilterImage>& image, Size size, bool keepAspectRatio) {
  if (!image || image->isEmpty()) return image;
  Ref<FilterImage> source = image;
  if (source->isInfinite()) source = source->imageByCroppingToRect(makeRect(0, 0, size.width, size.height));
  const Rect extent = source->extent();
  if (extent.size.width <= 0 || extent.size.height <= 0) return source;
  double sx = size.width / extent.size.width, sy = size.height / extent.size.height;
  if (sx == 1 && sy == 1) return source;
  // The tests are written as !(s > 0) so that NaN is refused together with zero and negative
  // factors.
  if (!(sx > 0) || !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy)) return FilterImage::emptyImage();
  // A 400x200 image asked into 100x100 has factors 0.25 and 0.5; both become 0.25 and the result
  // is 100x50.
  if (keepAspectRatio) sx = sy = std::min(sx, sy);
  return source->imageByApplyingTransform(AffineTransformMakeScale(sx, sy), true);
}

}  // namespace vg
