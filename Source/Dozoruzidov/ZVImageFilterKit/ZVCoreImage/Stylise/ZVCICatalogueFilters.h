// The catalogue's kernel filters: soft colour quantisation, noise reduction, copy
// alpha, the screens, crayon, CMYK halftone, gloom, luminance sharpening, sepia,
// colour controls, noise and the histogram picture.
#pragma once
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilters/ZVCIColorFilter.h"

namespace vg {

class ZVCIColorQuantificationToRGB : public ZVCIColorFilter {
  VG_OBJECT(ZVCIColorQuantificationToRGB, ZVCIColorFilter)
 public:
  QStringList inputKeys() const override;
  void setDefaults() override;
};

class ZVCINoiseReduction : public ZVCIFilter {
  VG_OBJECT(ZVCINoiseReduction, ZVCIFilter)
 public:
  double ROISize() const override { return 1; }
};

class ZVCICopyAlpha : public ZVCIBlendFilter {
  VG_OBJECT(ZVCICopyAlpha, ZVCIBlendFilter)
 public:
  QStringList inputKeys() const override { return {kCIInputImageKey, kCIInputBackgroundImageKey}; }
};

// The screens read where a pixel is, so their kernels are general ones reading the
// pixel only.
class ZVCIHatchedScreen : public ZVCIColorFilter {
  VG_OBJECT(ZVCIHatchedScreen, ZVCIColorFilter)
 public:
  KernelKind kernelClass() const override { return KernelKind::General; }
};

class ZVCILineScreen : public ZVCIColorFilter {
  VG_OBJECT(ZVCILineScreen, ZVCIColorFilter)
 public:
  KernelKind kernelClass() const override { return KernelKind::General; }
};

class ZVCICMYKHalftone : public ZVCIFilter {
  VG_OBJECT(ZVCICMYKHalftone, ZVCIFilter)
};

class ZVCICrayon : public ZVCIFilter {
  VG_OBJECT(ZVCICrayon, ZVCIFilter)
 public:
  double ROISize() const override;
};

class ZVCIGloom : public ZVCIFilter {
  VG_OBJECT(ZVCIGloom, ZVCIFilter)
 public:
  Ref<FilterImage> outputImage() override;
};

class ZVCISharpenLuminance : public ZVCIFilter {
  VG_OBJECT(ZVCISharpenLuminance, ZVCIFilter)
 public:
  Ref<FilterImage> outputImage() override;
};

class ZVCISepiaTone : public ZVCIColorFilter {
  VG_OBJECT(ZVCISepiaTone, ZVCIColorFilter)
};

class ZVCIColorControls : public ZVCIColorFilter {
  VG_OBJECT(ZVCIColorControls, ZVCIColorFilter)
};

// A histogram picture: inputCount bins across, inputHeight tall; the first and last
// bins do not set the maximum.
class ZVCIImageHistogram : public ZVCIFilter {
  VG_OBJECT(ZVCIImageHistogram, ZVCIFilter)
 public:
  Ref<FilterImage> outputImage() override;
};

// The histogram of an image as a count x 1 image (each channel's share of the pixels
// in each bin, times the scale), and the channel-wise maximum of an image's rect as a
// 1 x 1 image: the engine's area histogram and area maximum.
Ref<FilterImage> ZVAreaHistogram(const Ref<FilterImage>& image, int count, double scale);
Ref<FilterImage> ZVAreaMaximum(const Ref<FilterImage>& image, const Rect& rect);

}  // namespace vg
