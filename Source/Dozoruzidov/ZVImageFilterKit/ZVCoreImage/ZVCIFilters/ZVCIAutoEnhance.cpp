/*
 * Passes the image along a chain of automatic adjustment filters, each working on the result of
 * the one before.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilters/ZVCIAutoEnhance.h"

#include "Platform/Foundation/Class.h"
#include "Platform/Imaging/BuiltinFilters.h"
#include "Platform/Imaging/FilterKeys.h"

namespace vg {

VG_DEFINE_CLASS(ZVCIAutoEnhance)

Ref<FilterImage> ZVCIAutoEnhance::outputImage() {
  Ref<FilterImage> image = inputImage();
  if (!image || !valueForKey(QStringLiteral("inputEnabled")).toBool()) return image;
  DictionaryPtr options;
  const Value orientation = image->properties()->get(kCGImagePropertyOrientation);
  if (!orientation.isNil()) options = makeDictionary({{kCIDetectorImageOrientation, orientation}});
  // The list is worked out once, from the original image, before the loop replaces it.
  for (const Ref<Filter>& filter : autoAdjustmentFilters(image, options)) {
    filter->setInputImage(image);
    // A filter without output is passed over, and the next one continues from the last result.
    if (Ref<FilterImage> out = filter->outputImage()) image = out;
  }
  return image;
}

}  // namespace vg
