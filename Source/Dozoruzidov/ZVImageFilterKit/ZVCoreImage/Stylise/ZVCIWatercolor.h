// "ZVCIWatercolor": a watercolour look composed of the anisotropic Kuwahara filter
// (flat washes), flow-based lines laid over them, and paper grain.
#pragma once
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilter.h"

namespace vg {

class ZVCIWatercolor : public ZVCIFilter {
  VG_OBJECT(ZVCIWatercolor, ZVCIFilter)
 public:
  Ref<FilterImage> outputImage() override;

  // The Kuwahara radius for the input radius on an extent: scaled by
  // sqrt(longer side / 1024), clamped to 1..16.
  static double kuwaharaRadius(double inputRadius, const Rect& extent);
  // Large pictures are flattened at a reduced size, where the radius is at most
  // MaximumFlatteningRadius pixels, and scaled back: the washes cost the same per pixel
  // whatever the picture's size. The reduction for a radius (1 up to that radius).
  static constexpr double MaximumFlatteningRadius = 8;
  static double flatteningScale(double radius);
  // The Kuwahara filter with the washes' settings, at the image's own size.
  static Ref<FilterImage> washes(const Ref<FilterImage>& image, double radius);
  // The Kuwahara flattening of the input with the radius, reduced as above.
  static Ref<FilterImage> flattened(const Ref<FilterImage>& input, double radius);
  // The scale of the line pass: the shorter side to 2048 pixels, but never making the
  // longer side more than MaximumEdgeSide.
  static constexpr double MaximumEdgeSide = 8192;
  static double edgeScale(const Rect& extent);
  // The procedural paper texture over an extent.
  static Ref<FilterImage> paperTexture(const Rect& extent);
};

}  // namespace vg
