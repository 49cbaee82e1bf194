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
  // The scale of the line pass: the shorter side to 2048 pixels, but never making the
  // longer side more than MaximumEdgeSide.
  static constexpr double MaximumEdgeSide = 8192;
  static double edgeScale(const Rect& extent);
  // The procedural paper texture over an extent.
  static Ref<FilterImage> paperTexture(const Rect& extent);
};

}  // namespace vg
