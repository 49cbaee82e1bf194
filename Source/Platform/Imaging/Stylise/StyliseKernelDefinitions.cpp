/*
 * Builds the table that ties each library name to a band function, the argument types it takes and
 * its smallest band size. Most entries point straight at a kernel declared in the headers; small
 * adapters supply a constant where the named kernel takes fewer arguments than the shared
 * function. Kernels read their arguments by position, so a schema and the indices used in its
 * function have to change together.
 */
#include <cmath>

#include "Platform/Imaging/NoiseReductionKernel.h"
#include "Platform/Imaging/Stylise/BilateralBlur.h"
#include "Platform/Imaging/Stylise/ScreenKernels.h"
#include "Platform/Imaging/Stylise/StyliseKernels.h"

namespace vg {

namespace {

using T = KernelArgumentType;

// Fixes the shared blur's second argument at 3, leaving the caller to give only the image and two
// numbers, which are passed on in the same order.
void bilateral3Kernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  bilateralBlurBand(args[0].image, 3, args[1].number(), args[2].number(), out, band);
}
// The same adapter with the constant 5.
void bilateral5Kernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  bilateralBlurBand(args[0].image, 5, args[1].number(), args[2].number(), out, band);
}
// Presents the one-image kernel as paintedKernel with a radius of 10. It builds a second argument
// list, since that function looks for its radius at index 1; the list lives until the call
// returns.
void painted10Kernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  KernelArguments withRadius{args[0], KernelArgument{T::Number, {10.0}, nullptr}};
  paintedKernel(withRadius, out, band);
}

// Fills in a definition of the general kind, whose function belongs in the `general` field. The
// schema comes by value and is moved in, so entries can share oneImage without changing it. The
// band size stays 1 unless an entry asks for more.
KernelDefinition general(const char* name, GeneralKernelFunction f, std::vector<T> schema, int minimumBandSize = 1) {
  KernelDefinition d;
  d.name = QString::fromLatin1(name);
  d.kind = KernelKind::General;
  d.general = f;
  d.schema = std::move(schema);
  d.minimumBandSize = minimumBandSize;
  return d;
}

// The flow DoG steps copy their band's planes with margins of a few pixels.
constexpr int PlaneBandRows = 16;

}  // namespace

// Returns a new vector on every call. A function may serve several names: both Kuwahara entries
// share one, as do GaussFsKernel and CIGaussianBlurKernel, so a change to either function reaches
// both of its names. Only the two flow DoG steps ask for bands of at least PlaneBandRows, which
// spreads the cost of copying their margins over more rows.
std::vector<KernelDefinition> styliseKernelDefinitions() {
  const std::vector<T> oneImage{T::Image};
  return {
      general("CIBilateralBlurKernel", bilateralKernel, {T::Image, T::Number, T::Number, T::Number}),
      general("CIBilateralBlur3Kernel", bilateral3Kernel, {T::Image, T::Number, T::Number}),
      general("CIBilateralBlur5Kernel", bilateral5Kernel, {T::Image, T::Number, T::Number}),
      general("SstFsKernel", structureTensorKernel, oneImage),
      general("GaussFsKernel", directionalGaussianKernel, {T::Image, T::Number, T::Vector}),
      general("CITangentFlowMapKernel", tangentFlowKernel, oneImage),
      general("CIOrientedBilateralBlurKernel", orientedBilateralKernel,
              {T::Image, T::Image, T::Number, T::Number, T::Number}),
      general("CILICKernel", lineIntegralKernel, {T::Image, T::Image, T::Number}),
      general("CIFDoG0FsKernel", flowDoGGradientKernel, {T::Image, T::Image, T::Number, T::Number, T::Number},
              PlaneBandRows),
      general("CIFDoG1FsKernel", flowDoGThresholdKernel, {T::Image, T::Image, T::Number, T::Number}, PlaneBandRows),
      general("CIDogKernel", separableDoGKernel,
              {T::Image, T::Number, T::Number, T::Number, T::Number, T::Number, T::Number}),
      general("DogFSKernel", differenceOfGaussiansKernel, {T::Image, T::Number, T::Number, T::Number, T::Number}),
      general("CIXDoGKernel", extendedDoGKernel, {T::Image, T::Image, T::Number, T::Number, T::Number}),
      general("CIAnisotropicKuwaharaKernel", anisotropicKuwaharaKernel,
              {T::Image, T::Image, T::Image, T::Number, T::Number, T::Number, T::Number}),
      general("CIAnisotropicKuwaharaKernel8", anisotropicKuwaharaKernel,
              {T::Image, T::Image, T::Image, T::Number, T::Number, T::Number, T::Number}),
      general("CIGaussianBlurKernel", directionalGaussianKernel, {T::Image, T::Number, T::Vector}),
      general("CIMotionBlurKernel", motionBlurKernel, {T::Image, T::Number, T::Number}),
      general("CIPaintedKernel", paintedKernel, {T::Image, T::Number}),
      general("CIPainted10Kernel", painted10Kernel, oneImage),
      general("CIHalftoneKernel", halftoneKernel, {T::Image, T::Number, T::Number}),
      general("CICMYKHalftoneKernel", cmykHalftoneKernel,
              {T::Image, T::Vector, T::Number, T::Number, T::Number, T::Number, T::Number}),
      general("CILineScreenKernel", lineScreenKernel, {T::Image, T::Vector, T::Number, T::Number, T::Number}),
      general("CIHatchedScreenKernel", hatchedScreenKernel, {T::Image, T::Vector, T::Number, T::Number, T::Number}),
      general("CICrayonKernel", crayonKernel, {T::Image, T::Number, T::Number}),
      general("CINoiseKernel", noiseKernel, oneImage),
      general("CINoisifyKernel", noisifyKernel, {T::Image, T::Number}),
      general("CIUnsharpMaskKernel", unsharpMaskKernel, {T::Image, T::Image, T::Number}),
      general("CIGloomKernel", gloomKernel, {T::Image, T::Image, T::Number}),
      general("CISharpenLuminanceKernel", sharpenLuminanceKernel, {T::Image, T::Image, T::Number}),
      general("CIImageHistogramKernel", histogramPictureKernel, {T::Image, T::Image, T::Color, T::Number, T::Number}),
      general("CINoiseReductionKernel", noiseReductionKernel, {T::Image, T::Number, T::Number}),
  };
}

}  // namespace vg
