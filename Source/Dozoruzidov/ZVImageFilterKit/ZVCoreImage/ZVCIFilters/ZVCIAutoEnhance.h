// "ZVCIAutoEnhance": with "inputEnabled", runs the image through the engine's automatic
// adjustment filters in order; otherwise answers the input unchanged.
#pragma once
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilter.h"

namespace vg {

class ZVCIAutoEnhance : public ZVCIFilter {
  VG_OBJECT(ZVCIAutoEnhance, ZVCIFilter)

 public:
  Ref<FilterImage> outputImage() override;
};

}  // namespace vg
