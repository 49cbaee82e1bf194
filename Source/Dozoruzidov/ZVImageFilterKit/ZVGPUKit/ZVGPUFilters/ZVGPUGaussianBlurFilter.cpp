/*
 * Blurs along x and then along y with one pipeline, switching the "direction" parameter between
 * the passes; the second pass reads the first one's result.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFilters/ZVGPUGaussianBlurFilter.h"

#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUVector.h"

namespace vg {

VG_DEFINE_CLASS(ZVGPUGaussianBlurFilter)
VG_DEFINE_GPU_FILTER_REGISTRATION(ZVGPUGaussianBlurFilter, "CIGaussianBlur")

void ZVGPUGaussianBlurFilter::didInitialize() {}

Ref<ZVGPUImage> ZVGPUGaussianBlurFilter::outputImage() {
  Ref<ZVGPUImage> input = inputImage();
  const float radius = parameter(QStringLiteral("inputRadius")).toFloat();
  // Written as a negated test so that a NaN radius also returns the input.
  if (!input || !(radius >= 0.5f)) return input;
  const ZVGPUTexture2D& texture = *input->texture();
  // The direction is one texel long: {0.005, 0} for a width of 200.
  setParameter(QStringLiteral("direction"), Value(ZVGPUVector::vectorWithArray({1.0 / texture.width(), 0.0})));
  Ref<ZVGPUImage> horizontal = renderImage(input, filterPipelineDescriptor().get());
  setParameter(QStringLiteral("direction"), Value(ZVGPUVector::vectorWithArray({0.0, 1.0 / texture.height()})));
  return renderImage(horizontal, filterPipelineDescriptor().get());
}

}  // namespace vg
