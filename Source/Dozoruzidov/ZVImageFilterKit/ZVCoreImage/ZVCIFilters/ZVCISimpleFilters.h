// Kit filters that are their kernel and description only: monochrome tint, false
// colour, Lab conversions, levels, and the two multiply blends.
#pragma once
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilters/ZVCIColorFilter.h"

namespace vg {

#define VG_ZVCI_SIMPLE_FILTER(Name, Base) \
  class Name : public Base {              \
    VG_OBJECT(Name, Base)                 \
  };

VG_ZVCI_SIMPLE_FILTER(ZVCIColorMonochrome, ZVCIColorFilter)
VG_ZVCI_SIMPLE_FILTER(ZVCILAB2RGB, ZVCIColorFilter)
VG_ZVCI_SIMPLE_FILTER(ZVCIRGB2LAB, ZVCIColorFilter)
VG_ZVCI_SIMPLE_FILTER(ZVCILevels, ZVCIColorFilter)
VG_ZVCI_SIMPLE_FILTER(ZVCIMultiplyAlpha, ZVCIBlendFilter)

#undef VG_ZVCI_SIMPLE_FILTER

// A filter of the general kernel kind whose kernel is a colour kernel.
class ZVCIFalseColor : public ZVCIFilter {
  VG_OBJECT(ZVCIFalseColor, ZVCIFilter)

 public:
  KernelKind kernelClass() const override { return KernelKind::Color; }
};

// Input keys fixed to the foreground and the background image.
class ZVCIMultiply : public ZVCIBlendFilter {
  VG_OBJECT(ZVCIMultiply, ZVCIBlendFilter)

 public:
  QStringList inputKeys() const override { return {kCIInputImageKey, kCIInputBackgroundImageKey}; }
};

}  // namespace vg
