/*
 * Finds the direction of flow in a picture, draws lines from differences of blurs, and combines
 * these with smoothing into a stylised image. ZVCITangentFlowMap makes the flow that the line,
 * smearing and bilateral steps follow. ZVCIStructureAdaptiveFiltering is the conductor: it
 * computes Lab and flow once, hands the flow on to the steps that take one, and multiplies the
 * line image with the smoothed colours. The steps run other filters by name and pass none along on
 * failure.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIFlowFilters.h"

#include <cmath>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIFilterKeys.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIFilterSupport.h"
#include "Platform/Foundation/Class.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Imaging/BuiltinFilters.h"
#include "Platform/Imaging/Kernel.h"
#include "Platform/Imaging/Stylise/StyliseKernels.h"

namespace vg {

VG_DEFINE_CLASS(ZVCITangentFlowMap)
VG_DEFINE_CLASS(ZVCIFDog)
VG_DEFINE_CLASS(ZVCIXDoG)
VG_DEFINE_CLASS(ZVCIStructureAdaptiveFiltering)
VG_DEFINE_CLASS(ZVCILIC)
VG_DEFINE_CLASS(ZVDogFS)
VG_DEFINE_CLASS(ZVCIDog)

namespace {
// A value that is not finite becomes 0, not the fallback. The cap also bounds the read distances,
// which are taken as twice a sigma.
double sigmaFor(const Filter& f, const QString& key, double fallback) {
  const double v = f.numberForKey(key, fallback);
  return std::isfinite(v) ? std::clamp(v, 0.0, StyliseMaximumSigma) : 0.0;
}

// `reduced`, made from `reducedGuide` at scale (sx, sy) of `guide`'s extent, brought back
// to that extent with `guide` keeping its edges.
Ref<FilterImage> guidedUpsampled(const Ref<FilterImage>& reduced, const Ref<FilterImage>& reducedGuide,
                                 const Ref<FilterImage>& guide, double sx, double sy, double sigmaR) {
  // Built once on the first call and shared by later ones.
  static const Ref<Kernel> kernel = [] {
    KernelDefinition d;
    d.name = QStringLiteral("GuidedUpsamplingKernel");
    d.general = guidedUpsamplingKernel;
    using T = KernelArgumentType;
    // The order has to match the argument list below: three images, the extent's origin, the two
    // scales and sigmaR.
    d.schema = {T::Image, T::Image, T::Image, T::Number, T::Number, T::Number, T::Number, T::Number};
    return Kernel::kernelWithDefinition(d);
  }();
  const Rect e = guide->extent(), small = reduced->extent();
  auto roi = [=](int index, const Rect& r) {
    if (index == 0) return r;
    // The full-size guide is read in place, but the two small images lie at a different scale.
    // With the extent starting at x = 20 and sx = 0.5, a rect at x = 100 of width 40 maps to
    // 40..60 and is read from 38 to 62.
    const Rect down = makeRect((r.origin.x - e.origin.x) * sx, (r.origin.y - e.origin.y) * sy, r.size.width * sx,
                               r.size.height * sy);
    return RectIntersection(RectInset(down, -2, -2), small);
  };
  return kernel->applyWithExtent(e, roi,
                                 {Value(guide), Value(reducedGuide), Value(reduced), Value(e.origin.x),
                                  Value(e.origin.y), Value(sx), Value(sy), Value(sigmaR)});
}

// `image` over `e` reduced to width x height pixels at the origin, each the pixel
// nearest its centre.
Ref<FilterImage> nearestReduced(const Ref<FilterImage>& image, const Rect& e, double width, double height) {
  static const Ref<Kernel> kernel = [] {
    KernelDefinition d;
    d.name = QStringLiteral("NearestReductionKernel");
    d.general = nearestReductionKernel;
    using T = KernelArgumentType;
    d.schema = {T::Image, T::Number, T::Number, T::Number, T::Number};
    return Kernel::kernelWithDefinition(d);
  }();
  // The scales come from the rounded size, so the small image spans the whole of e in both
  // directions.
  const double sx = width / e.size.width, sy = height / e.size.height;
  auto roi = [=](int, const Rect& r) {
    // The reverse of the mapping above: at sx = 0.4 with e at 0, destination 40..80 covers source
    // 100..200, read from 99 to 201 so that rounding to the nearest pixel stays inside.
    const Rect up = makeRect(e.origin.x + r.origin.x / sx, e.origin.y + r.origin.y / sy, r.size.width / sx,
                             r.size.height / sy);
    return RectIntersection(RectInset(up, -1, -1), image->extent());
  };
  return kernel->applyWithExtent(makeRect(0, 0, width, height), roi,
                                 {Value(image), Value(e.origin.x), Value(e.origin.y), Value(sx), Value(sy)});
}

}  // namespace

Ref<FilterImage> ZVCITangentFlowMap::outputImage() {
  Ref<FilterImage> input = inputImage();
  if (!input) return nullptr;
  // The tensor kernel looks one pixel around each pixel, hence the margin of 1.
  Ref<FilterImage> tensor =
      ZVApplyKernelNamed(QStringLiteral("SstFsKernel"), input->extent(), {1}, {Value(input)});
  if (!tensor) return nullptr;
  // Smoothing the tensor before the direction is taken lets neighbouring pixels agree on it. The
  // crop brings the result back to the tensor's extent.
  Ref<FilterImage> smoothed = gaussianBlurredImage(tensor, sigmaFor(*this, kZVFilterInputSigmaKey, 4))
                                  ->imageByCroppingToRect(tensor->extent());
  Ref<FilterImage> flow =
      ZVApplyKernelNamed(QStringLiteral("CITangentFlowMapKernel"), smoothed->extent(), {0}, {Value(smoothed)});
  // A failed flow also leaves here, as none.
  if (!flow || !ZVBoolForKey(*this, kZVFilterInputDebugKey, false)) return flow;
  // For debugging, noise is smeared along the flow so that its direction can be seen. The result
  // is a picture and cannot serve as a flow.
  Ref<FilterImage> noise = ZVApplyFilterNamed(QStringLiteral("ZVCINoise"), flow);
  return ZVApplyFilterNamed(QStringLiteral("ZVCILIC"), noise,
                            {{kZVFilterInputFlowImageKey, Value(flow)}, {kZVFilterInputSigmaKey, 8.0}});
}

Ref<FilterImage> ZVCIFDog::outputImage() {
  m_passes = m_multiplies = 0;
  Ref<FilterImage> input = inputImage();
  if (!input) return nullptr;
  // The flow is settled before the count is looked at, so a flow that cannot be made gives none
  // even where zero passes would return the input.
  Ref<FilterImage> flow = imageForKey(kZVFilterInputFlowImageKey);
  if (!flow) flow = ZVApplyFilterNamed(QStringLiteral("ZVCITangentFlowMap"), input, {{kZVFilterInputDebugKey, false}});
  if (!flow) return nullptr;
  const long n = ZVCountForKey(*this, kZVFilterInputNumberKey, 1, StyliseMaximumPasses);
  if (n < 1) return input;
  const double sigmaE = sigmaFor(*this, kZVFilterInputSigmaEKey, 1), sigmaR = sigmaFor(*this, kZVFilterInputSigmaRKey, 1.6);
  const double sigmaM = sigmaFor(*this, kZVFilterInputSigmaMKey, 3);
  const double tau = numberForKey(kZVFilterInputTauKey, 0.99), phi = numberForKey(kZVFilterInputPhiKey, 2);
  auto pass = [&](const Ref<FilterImage>& image) -> Ref<FilterImage> {
    // The first kernel reads the image up to two sigmaR away, 3.2 rounded up to 4 by default, and
    // the flow only at the pixel.
    Ref<FilterImage> step0 =
        ZVApplyKernelNamed(QStringLiteral("CIFDoG0FsKernel"), image->extent(), {std::ceil(2 * sigmaR), 0},
                           {Value(image), Value(flow), Value(sigmaE), Value(sigmaR), Value(tau)});
    if (!step0) return nullptr;
    ++m_passes;
    // The second kernel reads both the first one's result and the flow away from the pixel, so
    // both need the margin: sigmaM 3 gives 6.
    const double m = std::ceil(2 * sigmaM);
    return ZVApplyKernelNamed(QStringLiteral("CIFDoG1FsKernel"), step0->extent(), {m, m},
                              {Value(step0), Value(flow), Value(sigmaM), Value(phi)});
  };
  Ref<FilterImage> result = pass(input);
  for (long i = 1; i < n && result; ++i) {
    // The lines found so far are laid over the original input, not over the previous product, and
    // the next pass looks for lines in that. A count of 3 gives 3 passes and 2 multiplications.
    Ref<FilterImage> product = ZVMultiply(input, result);
    ++m_multiplies;
    result = product ? pass(product) : nullptr;
  }
  return result;
}

Ref<FilterImage> ZVCIXDoG::outputImage() {
  Ref<FilterImage> input = inputImage();
  if (!input) return nullptr;
  const double sigma = sigmaFor(*this, kZVFilterInputSigmaKey, 1);
  const double k = std::clamp(numberForKey(QStringLiteral("inputK"), 1.6), 0.0, 16.0);
  // The second blur is k times as wide, 1.6 for sigma 1. Since k may be as large as 16, the
  // product is capped again.
  Ref<FilterImage> g1 = gaussianBlurredImage(input, sigma), g2 = gaussianBlurredImage(input, std::min(k * sigma, StyliseMaximumSigma));
  if (!g1 || !g2) return input;
  // The blurs already hold the neighbourhood, so no margins are needed and each pixel is computed
  // from its own two values.
  Ref<FilterImage> out = ZVApplyKernelNamed(
      QStringLiteral("CIXDoGKernel"), input->extent(), {},
      {Value(g1), Value(g2), Value(numberForKey(QStringLiteral("inputGamma"), 0.98)),
       Value(numberForKey(QStringLiteral("inputEpsilon"))), Value(numberForKey(kZVFilterInputPhiKey, 2))});
  return out ? out : input;
}

// Types 1 and 2 are Gaussian blurs of radius 3 and 5, and type 3 smears along the flow with the
// given sigma. Type 3 without a flow, and other numbers including 0, return the image as it is.
Ref<FilterImage> ZVCIStructureAdaptiveFiltering::smooth(const Ref<FilterImage>& image, long type,
                                                        const Ref<FilterImage>& flow, double sigma) {
  if (!image) return nullptr;
  switch (type) {
    case 1:
    case 2:
      return ZVApplyFilterNamed(QStringLiteral("CIGaussianBlur"), image, {{kCIInputRadiusKey, type == 1 ? 3.0 : 5.0}});
    case 3:
      if (flow)
        return ZVApplyFilterNamed(QStringLiteral("ZVCILIC"), image,
                                  {{kZVFilterInputFlowImageKey, Value(flow)}, {kZVFilterInputSigmaKey, sigma}});
      return image;
    default:
      return image;
  }
}

Ref<FilterImage> ZVCIStructureAdaptiveFiltering::bilateral(const Ref<FilterImage>& image, const Ref<FilterImage>& flow,
                                                           long iterations, double sigmaD, double sigmaR) {
  // No iterations means no change, so callers may pass a remainder of 0.
  if (iterations <= 0 || !image) return image;
  return ZVApplyFilterNamed(QStringLiteral("ZVCIOrientedBilateralBlur"), image,
                            {{kZVFilterInputFlowImageKey, Value(flow)},
                             {kZVFilterInputNumberKey, Value(double(iterations))},
                             {kZVFilterInputSigmaDKey, sigmaD},
                             {kZVFilterInputSigmaRKey, sigmaR}});
}

double ZVCIStructureAdaptiveFiltering::abstractionScale(double sigmaD, const Rect& extent) {
  // The tests are negated so that a value that is not a number also gives 1, meaning full size.
  // Small pictures and narrow blurs stay at full size as well.
  if (!(extent.size.width * extent.size.height >= ReducedAbstractionArea) || !(sigmaD > ReducedSigmaD)) return 1;
  // The scale brings the blur down to ReducedSigmaD: a sigmaD twice that large gives 0.5, as long
  // as it is within the maximum.
  return ReducedSigmaD / std::min(sigmaD, StyliseMaximumSigma);
}

// Shrinks image and flow, runs the bilateral iterations there and brings the result back with the
// full-size image as guide. The cost of a wide blur falls twice, through fewer pixels and a
// smaller window.
Ref<FilterImage> ZVCIStructureAdaptiveFiltering::reducedBilateral(const Ref<FilterImage>& image,
                                                                  const Ref<FilterImage>& flow, long iterations,
                                                                  double sigmaD, double sigmaR, double scale) {
  if (iterations <= 0 || !image || !flow) return image;
  const Rect e = image->extent();
  // Whole pixels at the reduced size, so that scaling back covers the extent exactly.
  const double width = std::max(1.0, std::round(e.size.width * scale));
  const double height = std::max(1.0, std::round(e.size.height * scale));
  // Rounding can undo the reduction for tiny images, and an infinite image has no size to reduce;
  // both are filtered at full size.
  if (!(scale < 1) || image->isInfinite() || (width >= e.size.width && height >= e.size.height))
    return bilateral(image, flow, iterations, sigmaD, sigmaR);
  Ref<FilterImage> reduced = nearestReduced(image, e, width, height);
  // sigmaD shrinks by the ratio really reached, not by the scale asked for: a width of 1001 at 0.5
  // rounds to 501, so a sigmaD of 12 becomes 6.006. sigmaR is passed unchanged.
  Ref<FilterImage> blurred = bilateral(reduced, nearestReduced(flow, e, width, height), iterations,
                                       std::min(sigmaD, StyliseMaximumSigma) * width / e.size.width, sigmaR);
  if (!blurred) return nullptr;
  // The small unblurred image goes along as the counterpart of the full-size guide, since the
  // blurred one no longer has the same values.
  return guidedUpsampled(blurred, reduced, image, width / e.size.width, height / e.size.height, sigmaR);
}

// Lab and flow come first, then the edge image and the more strongly smoothed abstraction. Lines
// are drawn from the edge image, colours from the abstraction, and their product is smoothed once
// more. The output type then picks the final picture or one of the stages.
Ref<FilterImage> ZVCIStructureAdaptiveFiltering::outputImage() {
  Ref<FilterImage> input = inputImage();
  if (!input) return nullptr;
  // Integer inputs read through this, the type numbers and the bin count included, are held to
  // 0..StyliseMaximumPasses.
  auto count = [&](const char* key, long fallback) {
    return ZVCountForKey(*this, QString::fromLatin1(key), fallback, StyliseMaximumPasses);
  };
  auto number = [&](const char* key, double fallback) { return numberForKey(QString::fromLatin1(key), fallback); };
  Ref<FilterImage> lab = ZVApplyFilterNamed(QStringLiteral("ZVCIRGB2LAB"), input);
  // The flow is taken from the input in its own colours, not from the Lab image.
  Ref<FilterImage> flow = ZVApplyFilterNamed(QStringLiteral("ZVCITangentFlowMap"), input,
                                             {{kZVFilterInputSigmaKey, number("inputSSTSigma", 6.5)}});
  if (!lab || !flow) return nullptr;
  const double sigmaD = number("inputBFSigmaD", 12.3), sigmaR = number("inputBFSigmaR", 0.061);
  const long edgeIterations = count("inputBFNe", 1), colourIterations = count("inputBFNa", 10);
  Ref<FilterImage> edges = bilateral(lab, flow, edgeIterations, sigmaD, sigmaR);
  // Both blurs start from the Lab image with the same flow, so the colour blur goes on
  // from the edge image where that has done some of its iterations already. Its
  // iterations after the first may run at a reduced size: the first keeps the edges.
  Ref<FilterImage> abstraction;
  // At least one iteration always runs at full size before a reduction, even when the edge image
  // asks for none.
  const long firstIterations = std::max(edgeIterations, 1L);
  // With the defaults 1 and 10, the edge image is the start and 9 iterations remain. With 3 and 2
  // the edge image is already too smooth, so the colour blur starts again from Lab with 2.
  if (colourIterations < firstIterations) {
    abstraction = bilateral(lab, flow, colourIterations, sigmaD, sigmaR);
  } else {
    // With no edge iterations the edge image is plain Lab, so the one full-size iteration is run
    // here: 0 and 10 give 1, then 9.
    Ref<FilterImage> first = edgeIterations > 0 ? edges : bilateral(lab, flow, 1, sigmaD, sigmaR);
    abstraction = reducedBilateral(first, flow, colourIterations - firstIterations, sigmaD, sigmaR,
                                   abstractionScale(sigmaD, input->extent()));
  }
  if (!edges || !abstraction) return nullptr;
  Ref<FilterImage> lines;
  const Value sigmaE(number("inputFDoGSigmaE", 1.46)), lineSigmaR(number("inputFDoGSigmaR", 2.08));
  const Value tau(number("inputFDoGTau", 0.98)), phi(number("inputFDoGPhi", 4.5));
  const Value passes(double(count("inputFDoGNumber", 2)));
  // Type 0 draws lines guided by the flow. Any other type uses the filter without flow, which
  // therefore gets neither the flow nor sigmaM.
  if (count("inputFDoGType", 0) == 0)
    lines = ZVApplyFilterNamed(QStringLiteral("ZVCIFDog"), edges,
                               {{kZVFilterInputFlowImageKey, Value(flow)},
                                {kZVFilterInputSigmaEKey, sigmaE},
                                {kZVFilterInputSigmaRKey, lineSigmaR},
                                {kZVFilterInputSigmaMKey, Value(number("inputFDoGSigmaM", 4.9))},
                                {kZVFilterInputTauKey, tau},
                                {kZVFilterInputPhiKey, phi},
                                {kZVFilterInputNumberKey, passes}});
  else
    lines = ZVApplyFilterNamed(QStringLiteral("ZVDogFS"), edges,
                               {{kZVFilterInputSigmaEKey, sigmaE},
                                {kZVFilterInputSigmaRKey, lineSigmaR},
                                {kZVFilterInputTauKey, tau},
                                {kZVFilterInputPhiKey, phi},
                                {kZVFilterInputNumberKey, passes}});
  // Without bins the abstraction is only converted to RGB. With at least one, the quantising
  // filter takes the Lab image in place of that conversion.
  const long bins = count("inputCQNBins", 0);
  Ref<FilterImage> colour =
      bins < 1 ? ZVApplyFilterNamed(QStringLiteral("ZVCILAB2RGB"), abstraction)
               : ZVApplyFilterNamed(QStringLiteral("ZVCIColorQuantificationToRGB"), abstraction,
                                    {{kZVFilterNBinsKey, Value(double(bins))},
                                     {kZVFilterPhiQKey, Value(number("inputCQPhiQ", 22))}});
  // No flow is handed over here, so type 3 leaves the colours as they are; only the two Gaussian
  // types have an effect.
  Ref<FilterImage> smoothed = smooth(colour, count("inputCQFilter", 0), nullptr, 0);
  // Both parts are required. If either is missing, combined is none, and smooth passes that on to
  // the final image.
  Ref<FilterImage> combined = smoothed && lines ? ZVMultiply(smoothed, lines) : nullptr;
  Ref<FilterImage> final = smooth(combined, count("inputFSType", 3), flow, number("inputFSSigma", 3));
  // The choice falls after the stages are built, so even type 1, which returns the input, gives
  // none when Lab, flow, edges or abstraction fail.
  const long type = long(numberForKey(QStringLiteral("inputOutputType"), 0));
  switch (type) {
    case 0: return final;
    case 1: return input;
    case 2:
      // Shows the flow as noise smeared along it, like the flow map's debug picture but with sigma
      // 5 instead of 8.
      return ZVApplyFilterNamed(QStringLiteral("ZVCILIC"), ZVApplyFilterNamed(QStringLiteral("ZVCINoise"), input),
                                {{kZVFilterInputFlowImageKey, Value(flow)}, {kZVFilterInputSigmaKey, 5.0}});
    case 3: return ZVApplyFilterNamed(QStringLiteral("ZVCILAB2RGB"), edges);
    case 4: return ZVApplyFilterNamed(QStringLiteral("ZVCILAB2RGB"), abstraction);
    case 5: return lines;
    case 6: return smoothed;
    default:
      // An unknown type is logged and treated like type 0.
      ZVLOG(ZVLogLevelError, "Unexpected output type: %ld", type);
      return final;
  }
}

QStringList ZVCILIC::kernelParameters() const {
  return {kCIInputImageKey, kZVFilterInputFlowImageKey, kZVFilterInputSigmaKey};
}

// Two sigmas rounded up to whole pixels: the default 4 gives 8.
double ZVCILIC::ROISize() const { return std::ceil(2 * sigmaFor(*this, kZVFilterInputSigmaKey, 4)); }

// Supplies a flow when none was given, so the kernel's flow argument can be read like any other
// input. It is computed anew at each request and not stored, and other keys go straight to the
// base class.
Value ZVCILIC::valueForKey(const QString& key) const {
  if (key != kZVFilterInputFlowImageKey) return ZVCIFilter::valueForKey(key);
  Value given = ZVCIFilter::valueForKey(key);
  // A given image wins, and without an input picture there is nothing to derive a flow from.
  if (given.as<FilterImage>() || !inputImage()) return given;
  Ref<FilterImage> lab = ZVApplyFilterNamed(QStringLiteral("ZVCIRGB2LAB"), inputImage());
  const Value tfmSigma = ZVCIFilter::valueForKey(QStringLiteral("inputTFMSigma"));
  // The sigma is passed only when it is a number; otherwise the flow map keeps its own default.
  Ref<FilterImage> flow = tfmSigma.isNumber()
                              ? ZVApplyFilterNamed(QStringLiteral("ZVCITangentFlowMap"), lab,
                                                   {{kZVFilterInputSigmaKey, tfmSigma}})
                              : ZVApplyFilterNamed(QStringLiteral("ZVCITangentFlowMap"), lab);
  return flow ? Value(flow) : Value();
}

// These repeat the fallbacks in outputImage, so a change to one belongs in both.
void ZVDogFS::setDefaults() {
  ZVCIFilter::setDefaults();
  setValueForKey(1.6, kZVFilterInputSigmaRKey);
  setValueForKey(1.0, kZVFilterInputSigmaEKey);
  setValueForKey(2.0, kZVFilterInputPhiKey);
  setValueForKey(0.99, kZVFilterInputTauKey);
  setValueForKey(Value(int64_t(1)), kZVFilterInputNumberKey);
}

Ref<FilterImage> ZVDogFS::outputImage() {
  m_passes = m_multiplies = 0;
  Ref<FilterImage> input = inputImage();
  if (!input) return nullptr;
  const long n = ZVCountForKey(*this, kZVFilterInputNumberKey, 1, StyliseMaximumPasses);
  if (n <= 0) return input;
  const double sigmaE = sigmaFor(*this, kZVFilterInputSigmaEKey, 1), sigmaR = sigmaFor(*this, kZVFilterInputSigmaRKey, 1.6);
  // The image goes in front of these in each pass, followed by sigmaE, sigmaR, tau and phi in the
  // order the kernel is given them.
  const ValueArray rest{Value(sigmaE), Value(sigmaR), Value(numberForKey(kZVFilterInputTauKey, 0.99)),
                        Value(numberForKey(kZVFilterInputPhiKey, 2))};
  auto pass = [&](const Ref<FilterImage>& image) -> Ref<FilterImage> {
    ValueArray args{Value(image)};
    args.insert(args.end(), rest.begin(), rest.end());
    // Counted before the kernel runs, so a failed pass is included.
    ++m_passes;
    return ZVApplyKernelNamed(QStringLiteral("DogFSKernel"), image->extent(), {std::ceil(2 * sigmaR)}, args);
  };
  Ref<FilterImage> result = pass(input);
  for (long i = 1; i < n && result; ++i) {
    // As in ZVCIFDog, the lines are multiplied onto the original input before the next pass, and a
    // failed step ends the loop with none.
    Ref<FilterImage> product = ZVMultiply(input, result);
    ++m_multiplies;
    result = product ? pass(product) : nullptr;
  }
  return result;
}

void ZVCIDog::setDefaults() {
  ZVCIFilter::setDefaults();
  setValueForKey(0.946181, kZVFilterSigmaRKey);
  setValueForKey(0.556973, kZVFilterSigmaEKey);
  setValueForKey(2.0, kZVFilterPhiKey);
  setValueForKey(0.0, kZVFilterEKey);
  setValueForKey(0.965395, kZVFilterTauKey);
}

// The image has to stay first, since applyKernelWithExtent replaces the front argument. The pass
// number is not listed because it is appended there.
QStringList ZVCIDog::kernelParameters() const {
  return {kCIInputImageKey, kZVFilterSigmaEKey, kZVFilterSigmaRKey, kZVFilterTauKey, kZVFilterPhiKey, kZVFilterEKey};
}

// The default sigma gives 1.89, rounded up to 2 pixels.
double ZVCIDog::ROISize() const { return std::ceil(2 * sigmaFor(*this, kZVFilterSigmaRKey, 0.946181)); }

Ref<FilterImage> ZVCIDog::applyKernelWithExtent(const Rect& extent, const ValueArray& arguments) {
  m_passes.clear();
  ValueArray args = arguments;
  // The pass number goes last, behind the arguments listed in kernelParameters.
  args.push_back(Value(0.0));
  m_passes.push_back(0.0);
  Ref<FilterImage> first = ZVCIFilter::applyKernelWithExtent(extent, args);
  if (!first) return nullptr;
  // The second run reads the first one's result in place of the picture, with the other numbers
  // unchanged. This relies on the image being the front argument and the pass number the back one.
  args.front() = Value(first);
  args.back() = Value(1.0);
  m_passes.push_back(1.0);
  return ZVCIFilter::applyKernelWithExtent(extent, args);
}

}  // namespace vg
