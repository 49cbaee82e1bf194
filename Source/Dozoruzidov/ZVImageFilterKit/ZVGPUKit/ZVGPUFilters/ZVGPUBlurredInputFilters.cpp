/*
 * Renders a filter's own pass with a second image, a blurred version of the same input, bound as
 * "blurredImage". The base's outputImage runs the sequence and gets that copy from the virtual
 * blurredImage, so a subclass only picks the radius: gloom uses "inputRadius" as it stands,
 * unsharp mask does so above 0, and sharpen luminance has a fixed 2. The blur itself is a separate
 * "CIGaussianBlur" stage.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFilters/ZVGPUBlurredInputFilters.h"

#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUContext.h"

namespace vg {

VG_DEFINE_CLASS(ZVGPUBlurredInputFilter)
VG_DEFINE_CLASS(ZVGPUGloomFilter)
VG_DEFINE_CLASS(ZVGPUUnsharpMaskFilter)
VG_DEFINE_CLASS(ZVGPUSharpenLuminanceFilter)
VG_DEFINE_GPU_FILTER_REGISTRATION(ZVGPUGloomFilter, "CIGloom")
VG_DEFINE_GPU_FILTER_REGISTRATION(ZVGPUUnsharpMaskFilter, "CIUnsharpMask")
VG_DEFINE_GPU_FILTER_REGISTRATION(ZVGPUSharpenLuminanceFilter, "CISharpenLuminance")

void ZVGPUGloomFilter::didInitialize() {}
void ZVGPUUnsharpMaskFilter::didInitialize() {}
void ZVGPUSharpenLuminanceFilter::didInitialize() {}

namespace {
const QString BlurredImageKey = QStringLiteral("blurredImage");
const QString RadiusKey = QStringLiteral("inputRadius");
}  // namespace

Ref<ZVGPUImage> ZVGPUBlurredInputFilter::blurred(const Ref<ZVGPUImage>& input, float radius) {
  Ref<ZVGPUFilter> blur = ZVGPUStage(QStringLiteral("CIGaussianBlur"), false, true);
  // With no blur stage to run, the filter's own pass reads the sharp input as its blurred copy.
  if (!blur) return input;
  blur->setParameter(RadiusKey, Value(radius));
  return ZVGPURunStage(*blur, input);
}

Ref<ZVGPUImage> ZVGPUBlurredInputFilter::blurredImage(const Ref<ZVGPUImage>& input) {
  return blurred(input, parameter(RadiusKey).toFloat());
}

Ref<ZVGPUImage> ZVGPUUnsharpMaskFilter::blurredImage(const Ref<ZVGPUImage>& input) {
  const float radius = parameter(RadiusKey).toFloat();
  return radius > 0 ? blurred(input, radius) : input;
}

Ref<ZVGPUImage> ZVGPUSharpenLuminanceFilter::blurredImage(const Ref<ZVGPUImage>& input) { return blurred(input, 2); }

Ref<ZVGPUImage> ZVGPUBlurredInputFilter::outputImage() {
  Ref<ZVGPUImage> input = inputImage();
  if (!input) return nullptr;
  Ref<ZVGPUImage> copy = blurredImage(input);
  ZVGPUBracket bracket;
  setParameter(BlurredImageKey, Value(copy));
  Ref<ZVGPUImage> result = renderImage(input, filterPipelineDescriptor().get());
  // The copy belongs to this render alone; left in the table, it would stay there until the next
  // one.
  parameters().remove(BlurredImageKey);
  return result;
}

}  // namespace vg
