/*
 * Gives two-image blend filters usable inputs without a description, and renders them by applying
 * the kernel to a foreground and a background. The colour base needs only its class record here.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilters/ZVCIColorFilter.h"

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Class.h"

namespace vg {

VG_DEFINE_CLASS(ZVCIColorFilter)
VG_DEFINE_CLASS(ZVCIBlendFilter)

QStringList ZVCIBlendFilter::inputKeys() const {
  // The fallback keys, together with the fallback attributes below, let setupFilterDescriptionFrom
  // keep both images instead of reducing the filter to a single input.
  QStringList keys = ZVCIFilter::inputKeys();
  return keys.isEmpty() ? QStringList{kCIInputImageKey, kCIInputBackgroundImageKey} : keys;
}

DictionaryPtr ZVCIBlendFilter::attributes() const {
  if (DictionaryPtr own = ZVCIFilter::attributes()) return own;
  auto entry = [](const char* display) {
    return Value(makeDictionary({{kCIAttributeClass, "CIImage"},
                                 {kCIAttributeDisplayName, display},
                                 {kCIUIParameterSet, kCIUISetBasic}}));
  };
  return makeDictionary({{kCIInputImageKey, entry("Image")},
                         {kCIInputBackgroundImageKey, entry("Background Image")},
                         {kCIOutputImageKey, entry("Image")}});
}

Ref<FilterImage> ZVCIBlendFilter::outputImage() {
  Ref<FilterImage> input = inputImage();
  if (!input) return nullptr;
  Ref<FilterImage> background = imageForKey(kCIInputBackgroundImageKey);
  if (!background || !kernel()) return input;
  QString error;
  // Blending replaces the base's extent and argument list: the two images go in directly, so other
  // inputs do not reach the kernel.
  Ref<FilterImage> result = kernel()->applyWithForeground(input, background, {}, &error);
  if (!result) ZVLOG(ZVLogLevelError, "Filter %@ passes its input through: %@", name(), error);
  return result ? result : input;
}

}  // namespace vg
