/*
 * Gives these filters their read distances and builds the multi-pass ones. Filters that override
 * only ROISize leave the rest to the base class, while the Gaussian, oriented bilateral and
 * unsharp filters chain kernels or other filters in outputImage. The Gaussian and unsharp filters
 * fall back to the input when a step fails, but the oriented one gives none once a kernel pass has
 * failed.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIBlurFilters.h"

#include <cmath>

#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIFilterKeys.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIFilterSupport.h"
#include "Platform/Foundation/Class.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Imaging/FilterValues.h"
#include "Platform/Imaging/Stylise/StyliseKernels.h"

namespace vg {

VG_DEFINE_CLASS(ZVCIGaussianBlur)
VG_DEFINE_CLASS(ZVCIMotionBlur)
VG_DEFINE_CLASS(ZVCIBilateralBlur3)
VG_DEFINE_CLASS(ZVCIBilateralBlur5)
VG_DEFINE_CLASS(ZVCIBilateralBlur)
VG_DEFINE_CLASS(ZVCIOrientedBilateralBlur)
VG_DEFINE_CLASS(ZVCIUnsharpMask)
VG_DEFINE_CLASS(ZVCINoisify)
VG_DEFINE_CLASS(ZVCIPainted)
VG_DEFINE_CLASS(ZVCIPainted10)

namespace {
// A value that is not finite becomes 0, not the fallback, and a negative one becomes 0 too, so
// read distances stay bounded.
double clampedNumber(const Filter& f, const QString& key, double fallback, double limit) {
  const double v = f.numberForKey(key, fallback);
  return std::isfinite(v) ? std::clamp(v, 0.0, limit) : 0.0;
}
}  // namespace

Ref<FilterImage> ZVCIGaussianBlur::outputImage() {
  Ref<FilterImage> input = inputImage();
  if (!input) return nullptr;
  const double r = clampedNumber(*this, kCIInputRadiusKey, 10, StyliseMaximumRadius * 4);
  // Below half a pixel the input itself is returned and no kernel runs.
  if (r < 0.5) return input;
  Ref<Kernel> k = kernel();
  if (!k) return input;
  const Rect first = input->extent();
  // Region and vector belong together: the pass given (1, 0) grows its read rect by r in y only,
  // and the pass given (0, 1) in x only. Clipping to the extent keeps either from asking for
  // pixels outside the image.
  Ref<FilterImage> pass1 = k->applyWithExtent(
      first, [r, first](int, const Rect& d) { return RectIntersection(RectInset(d, 0, -r), first); },
      {Value(input), Value(r), Value(FilterVector::vectorWithXY(1, 0))});
  if (!pass1) return input;
  const Rect second = pass1->extent();
  Ref<FilterImage> pass2 = k->applyWithExtent(
      second, [r, second](int, const Rect& d) { return RectIntersection(RectInset(d, -r, 0), second); },
      {Value(pass1), Value(r), Value(FilterVector::vectorWithXY(0, 1))});
  return pass2 ? pass2 : input;
}

double ZVCIMotionBlur::ROISize() const { return clampedNumber(*this, kCIInputRadiusKey, 0, StyliseMaximumRadius * 4); }
double ZVCIBilateralBlur::ROISize() const { return clampedNumber(*this, kCIInputRadiusKey, 0, StyliseMaximumRadius); }
// The reach is ten times the amount, so 0.5 reads 5 pixels and the cap of 10 allows 100.
double ZVCINoisify::ROISize() const { return 10 * clampedNumber(*this, kCIInputAmountKey, 0, 10); }
double ZVCIPainted::ROISize() const { return clampedNumber(*this, kCIInputRadiusKey, 0, StyliseMaximumRadius); }

QStringList ZVCIOrientedBilateralBlur::kernelParameters() const {
  return {kCIInputImageKey, kZVFilterInputFlowImageKey, kZVFilterInputSigmaDKey, kZVFilterInputSigmaRKey,
          kZVFilterInputNumberKey};
}

// Only the picture (index 0) is read beyond the pixel, to two sigmas: the default 3 gives 6. The
// flow is read in place.
double ZVCIOrientedBilateralBlur::ROISizeAtIndex(int index) const {
  return index == 0 ? std::ceil(2 * clampedNumber(*this, kZVFilterInputSigmaDKey, 3, StyliseMaximumSigma)) : 0;
}

Ref<FilterImage> ZVCIOrientedBilateralBlur::outputImage() {
  m_passes = 0;
  Ref<FilterImage> input = inputImage();
  if (!input) return nullptr;
  Ref<FilterImage> flow = imageForKey(kZVFilterInputFlowImageKey);
  // Debug is turned off because this filter needs the flow itself, not a picture of it.
  if (!flow) flow = ZVApplyFilterNamed(QStringLiteral("ZVCITangentFlowMap"), input, {{kZVFilterInputDebugKey, false}});
  const double n = numberForKey(kZVFilterInputNumberKey, 10);
  // Written as a negation so that a count that is not a number also returns the input.
  if (!(n > 0) || !flow) return input;
  // The cap comes before the conversion to int, so a huge count cannot overflow. A count of 2.3
  // gives 3 iterations, hence 6 kernel passes.
  const int iterations = int(std::min(std::ceil(n), double(StyliseMaximumPasses)));
  const double sigmaD = clampedNumber(*this, kZVFilterInputSigmaDKey, 3, StyliseMaximumSigma);
  const double sigmaR = numberForKey(kZVFilterInputSigmaRKey, 0.0425);
  const std::vector<double> margins{2 * sigmaD, 0};
  Ref<FilterImage> current = input;
  for (int i = 0; i < iterations; ++i)
    for (double pass : {0.0, 1.0}) {
      // Pass 0 and pass 1 form one iteration, and pass 1 reads what pass 0 wrote. The flow stays
      // the same throughout and is not recomputed from the smoothed image.
      Ref<FilterImage> next =
          ZVApplyKernelNamed(QStringLiteral("CIOrientedBilateralBlurKernel"), current->extent(), margins,
                             {Value(current), Value(flow), Value(sigmaD), Value(sigmaR), Value(pass)});
      if (!next) return nullptr;
      current = next;
      ++m_passes;
    }
  return current;
}

Ref<FilterImage> ZVCIUnsharpMask::outputImage() {
  Ref<FilterImage> input = inputImage();
  if (!input) return nullptr;
  Ref<FilterImage> blurred = ZVApplyFilterNamed(QStringLiteral("CIGaussianBlur"), input,
                                                {{kCIInputRadiusKey, valueForKey(kCIInputRadiusKey)}});
  if (!blurred) return input;
  // No margins are given, so both images are read only at the destination pixel; the neighbourhood
  // is already in the blurred one.
  Ref<FilterImage> out = ZVApplyKernelNamed(QStringLiteral("CIUnsharpMaskKernel"), input->extent(), {},
                                            {Value(input), Value(blurred), Value(numberForKey(kCIInputIntensityKey))});
  return out ? out : input;
}

}  // namespace vg
