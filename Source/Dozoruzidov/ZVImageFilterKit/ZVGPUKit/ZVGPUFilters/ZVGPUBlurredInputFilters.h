// Filters whose own pass reads a blurred copy of the input as "blurredImage":
// gloom ("CIGloom"), unsharp mask ("CIUnsharpMask") and sharpen luminance ("CISharpenLuminance").
#pragma once
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFilters/ZVGPUFilterRegistration.h"

namespace vg {

class ZVGPUBlurredInputFilter : public ZVGPUFilter {
  VG_OBJECT(ZVGPUBlurredInputFilter, ZVGPUFilter)

 public:
  ZVGPUBlurredInputFilter() = default;
  Ref<ZVGPUImage> outputImage() override;

 protected:
  // The blurred copy of the input (or the input itself).
  virtual Ref<ZVGPUImage> blurredImage(const Ref<ZVGPUImage>& input);
  static Ref<ZVGPUImage> blurred(const Ref<ZVGPUImage>& input, float radius);
};

class ZVGPUGloomFilter : public ZVGPUBlurredInputFilter {
  VG_OBJECT(ZVGPUGloomFilter, ZVGPUBlurredInputFilter)
  VG_GPU_FILTER_CLASS(ZVGPUGloomFilter)
 public:
  ZVGPUGloomFilter() = default;
};

class ZVGPUUnsharpMaskFilter : public ZVGPUBlurredInputFilter {
  VG_OBJECT(ZVGPUUnsharpMaskFilter, ZVGPUBlurredInputFilter)
  VG_GPU_FILTER_CLASS(ZVGPUUnsharpMaskFilter)
 public:
  ZVGPUUnsharpMaskFilter() = default;

 protected:
  Ref<ZVGPUImage> blurredImage(const Ref<ZVGPUImage>& input) override;
};

class ZVGPUSharpenLuminanceFilter : public ZVGPUBlurredInputFilter {
  VG_OBJECT(ZVGPUSharpenLuminanceFilter, ZVGPUBlurredInputFilter)
  VG_GPU_FILTER_CLASS(ZVGPUSharpenLuminanceFilter)
 public:
  ZVGPUSharpenLuminanceFilter() = default;

 protected:
  Ref<ZVGPUImage> blurredImage(const Ref<ZVGPUImage>& input) override;
};

}  // namespace vg
