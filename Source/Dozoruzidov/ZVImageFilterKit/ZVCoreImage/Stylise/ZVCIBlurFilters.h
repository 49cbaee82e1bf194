// The kit's blurs and smoothers: Gaussian (two passes, sigma = radius / 3 so that each
// pass reads no farther than the radius), motion, bilateral (fixed windows of 3, 5 and
// a given radius), oriented bilateral along the flow, unsharp mask, and the filters
// that only set their kernels' reach (noisify, painted).
#pragma once
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilter.h"

namespace vg {

class ZVCIGaussianBlur : public ZVCIFilter {
  VG_OBJECT(ZVCIGaussianBlur, ZVCIFilter)
 public:
  Ref<FilterImage> outputImage() override;
};

class ZVCIMotionBlur : public ZVCIFilter {
  VG_OBJECT(ZVCIMotionBlur, ZVCIFilter)
 public:
  double ROISize() const override;
};

class ZVCIBilateralBlur3 : public ZVCIFilter {
  VG_OBJECT(ZVCIBilateralBlur3, ZVCIFilter)
 public:
  double ROISize() const override { return 3; }
};

class ZVCIBilateralBlur5 : public ZVCIFilter {
  VG_OBJECT(ZVCIBilateralBlur5, ZVCIFilter)
 public:
  double ROISize() const override { return 5; }
};

class ZVCIBilateralBlur : public ZVCIFilter {
  VG_OBJECT(ZVCIBilateralBlur, ZVCIFilter)
 public:
  double ROISize() const override;
};

class ZVCIOrientedBilateralBlur : public ZVCIFilter {
  VG_OBJECT(ZVCIOrientedBilateralBlur, ZVCIFilter)
 public:
  QStringList kernelParameters() const override;
  double ROISizeAtIndex(int index) const override;
  Ref<FilterImage> outputImage() override;
  // Kernel passes of the last output, for tests.
  int lastPassCount() const { return m_passes; }

 private:
  int m_passes = 0;
};

class ZVCIUnsharpMask : public ZVCIFilter {
  VG_OBJECT(ZVCIUnsharpMask, ZVCIFilter)
 public:
  Ref<FilterImage> outputImage() override;
};

class ZVCINoisify : public ZVCIFilter {
  VG_OBJECT(ZVCINoisify, ZVCIFilter)
 public:
  double ROISize() const override;
};

class ZVCIPainted : public ZVCIFilter {
  VG_OBJECT(ZVCIPainted, ZVCIFilter)
 public:
  double ROISize() const override;
};

class ZVCIPainted10 : public ZVCIFilter {
  VG_OBJECT(ZVCIPainted10, ZVCIFilter)
 public:
  double ROISize() const override { return 10; }
};

}  // namespace vg
