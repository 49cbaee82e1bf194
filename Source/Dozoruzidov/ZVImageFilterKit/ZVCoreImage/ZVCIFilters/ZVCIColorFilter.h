// Bases of the kit's per-pixel colour filters and two-image blend filters.
#pragma once
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilter.h"

namespace vg {

class ZVCIColorFilter : public ZVCIFilter {
  VG_OBJECT(ZVCIColorFilter, ZVCIFilter)

 public:
  KernelKind kernelClass() const override { return KernelKind::Color; }
};

class ZVCIBlendFilter : public ZVCIFilter {
  VG_OBJECT(ZVCIBlendFilter, ZVCIFilter)

 public:
  KernelKind kernelClass() const override { return KernelKind::Blend; }
  // The description's, else the input image and the background image.
  QStringList inputKeys() const override;
  DictionaryPtr attributes() const override;
  // None without an input image; the input itself without a background image.
  Ref<FilterImage> outputImage() override;
};

}  // namespace vg
