// The two-pass Gaussian blur ("CIGaussianBlur"): "inputRadius" below 0.5 gives the input.
#pragma once
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFilters/ZVGPUFilterRegistration.h"

namespace vg {

class ZVGPUGaussianBlurFilter : public ZVGPUFilter {
  VG_OBJECT(ZVGPUGaussianBlurFilter, ZVGPUFilter)
  VG_GPU_FILTER_CLASS(ZVGPUGaussianBlurFilter)

 public:
  ZVGPUGaussianBlurFilter() = default;
  Ref<ZVGPUImage> outputImage() override;
};

}  // namespace vg
