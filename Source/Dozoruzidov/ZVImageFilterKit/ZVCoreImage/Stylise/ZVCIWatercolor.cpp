/*
 * Turns a picture into a watercolour in three layers: flattened washes, darker outlines and a
 * paper texture. The washes come first, at reduced size when the radius is large; the outlines are
 * then drawn from a rescaled Lab copy of them and brought back to the washes' extent. Outlines and
 * paper are each faded by an alpha and laid on with a darken blend. Should the outlines or the
 * blend yield nothing, the picture beneath is passed on, whereas failed washes end the whole
 * filter with null.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIWatercolor.h"

#include <cmath>

#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIFilterKeys.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIFilterSupport.h"
#include "Platform/Foundation/Class.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Imaging/Stylise/ScreenKernels.h"

namespace vg {

VG_DEFINE_CLASS(ZVCIWatercolor)

namespace {

// Colour matrix with alpha vector (0, 0, 0, a): colour unchanged, alpha times a.
void alphaScaleKernel(const KernelArguments& args, float* p, int n) {
  // args[0] is the image, as the schema in withAlpha sets out, so the number is args[1]. Clamping
  // means an alpha of 1.5 acts as 1 and a negative one hides the layer.
  const float a = std::clamp(float(args[1].number()), 0.0f, 1.0f);
  for (int i = 0; i < n; ++i, p += 4) p[3] *= a;
}

// Darken blend of premultiplied colours.
void darkenKernel(const KernelArguments&, float* f, const float* b, int n) {
  for (int i = 0; i < n; ++i, f += 4, b += 4) {
    const float fa = f[3], ba = b[3];
    // With both pixels opaque this is min(f, b). A half-transparent foreground goes halfway: f =
    // 0.1 at fa = 0.5 (colour 0.2) over an opaque 0.8 gives min(0.1, 0.4) + 0 + 0.8 * 0.5 = 0.5.
    // The result replaces the foreground in place, so both alphas are read beforehand.
    for (int c = 0; c < 3; ++c) f[c] = std::min(f[c] * ba, b[c] * fa) + f[c] * (1 - ba) + b[c] * (1 - fa);
    f[3] = fa + ba - fa * ba;
  }
}

Ref<FilterImage> withAlpha(const Ref<FilterImage>& image, double alpha) {
  // Built once, on the first call, and shared by later ones. A null image gives null, which
  // darken() treats as no layer.
  static const Ref<Kernel> kernel = [] {
    KernelDefinition d;
    d.name = QStringLiteral("AlphaScaleKernel");
    d.kind = KernelKind::Color;
    d.color = alphaScaleKernel;
    d.schema = {KernelArgumentType::Image, KernelArgumentType::Number};
    return Kernel::kernelWithDefinition(d);
  }();
  return image ? kernel->applyWithExtent(image->extent(), {Value(image), Value(alpha)}) : nullptr;
}

Ref<FilterImage> darken(const Ref<FilterImage>& image, const Ref<FilterImage>& background) {
  static const Ref<Kernel> kernel = [] {
    KernelDefinition d;
    d.name = QStringLiteral("DarkenBlendKernel");
    d.kind = KernelKind::Blend;
    d.blend = darkenKernel;
    d.schema = {KernelArgumentType::Image, KernelArgumentType::Image};
    return Kernel::kernelWithDefinition(d);
  }();
  // A missing layer leaves the background as it is, and a missing background gives null.
  if (!image || !background) return background;
  Ref<FilterImage> out = kernel->applyWithForeground(image, background);
  // The foreground may reach past the background, so the crop keeps the picture's extent
  // unchanged.
  return out ? out->imageByCroppingToRect(background->extent()) : background;
}

}  // namespace

double ZVCIWatercolor::kuwaharaRadius(double inputRadius, const Rect& extent) {
  const double longer = extent.size.width > extent.size.height ? extent.size.width : extent.size.height;
  // Grows with the square root of the longer side: an input radius of 4 on a 4096-pixel side gives
  // 4 * sqrt(4) = 8. Zero, negative and non-finite radii end up at the lower limit of 1.
  const double r = (std::isfinite(inputRadius) ? inputRadius : 0) * std::sqrt(std::max(longer, 0.0) / 1024.0);
  return std::clamp(r, 1.0, 16.0);
}

// Chosen so that radius times scale equals MaximumFlatteningRadius; a radius of twice that maximum
// gives 0.5.
double ZVCIWatercolor::flatteningScale(double radius) {
  return radius > MaximumFlatteningRadius ? MaximumFlatteningRadius / radius : 1.0;
}

Ref<FilterImage> ZVCIWatercolor::washes(const Ref<FilterImage>& image, double radius) {
  return ZVApplyFilterNamed(QStringLiteral("ZVCIAnisotropicKuwahara"), image,
                            {{kCIInputRadiusKey, radius},
                             {kZVFilterInputSigmaKey, Value(int64_t(0))},
                             {QStringLiteral("inputAlpha"), 0.035},
                             {QStringLiteral("inputN"), Value(int64_t(2))},
                             {QStringLiteral("inputQ"), 16.0},
                             {kZVFilterInputNumberKey, Value(int64_t(3))},
                             {QStringLiteral("inputSmoothing"), 0.025}});
}

// Needs a finite, non-empty input, since it divides by the extent's sides; outputImage() turns
// others away first.
Ref<FilterImage> ZVCIWatercolor::flattened(const Ref<FilterImage>& input, double radius) {
  const double f = flatteningScale(radius);
  const Rect e = input->extent();
  // Whole pixels at the reduced size, so that scaling back covers the extent exactly.
  const double width = std::max(1.0, std::round(e.size.width * f)), height = std::max(1.0, std::round(e.size.height * f));
  // Rounding can leave a tiny picture at its own size (one pixel at 0.5 is still one pixel), and
  // then reducing gains nothing.
  if (f >= 1 || (width >= e.size.width && height >= e.size.height)) return washes(input, radius);
  // Moves the origin to zero and then scales each axis by its rounded size: 1001 pixels at 0.5
  // become 501, so the factor is 501 / 1001 and not 0.5.
  const AffineTransform down =
      AffineTransformConcat(AffineTransformMakeTranslation(-e.origin.x, -e.origin.y),
                            AffineTransformMakeScale(width / e.size.width, height / e.size.height));
  Ref<FilterImage> flat = washes(input->imageByApplyingTransform(down, true), radius * f);
  if (!flat) return nullptr;
  // Clamping repeats the border pixels outwards, so that enlarging does not blend the rim with
  // transparency. That makes the image endless, hence the crop. The inverted transform also
  // restores the origin.
  return flat->imageByClampingToExtent()->imageByApplyingTransform(AffineTransformInvert(down))->imageByCroppingToRect(e);
}

double ZVCIWatercolor::edgeScale(const Rect& extent) {
  const double shorter = std::min(extent.size.width, extent.size.height);
  const double longer = std::max(extent.size.width, extent.size.height);
  if (!(shorter > 0)) return 1;
  // Brings the shorter side to 2048, enlarging or reducing, unless the longer side would then pass
  // MaximumEdgeSide. The line widths thus relate to a similar picture size whatever the input: a
  // shorter side of 1024 gives 2, one of 4096 gives 0.5.
  return std::min(2048.0 / shorter, MaximumEdgeSide / longer);
}

Ref<FilterImage> ZVCIWatercolor::paperTexture(const Rect& extent) {
  KernelDefinition d;
  d.name = QStringLiteral("PaperTextureKernel");
  d.general = paperTextureKernel;
  d.schema = {KernelArgumentType::Number};
  // The scale follows the shorter side, 4 at 4096 pixels, and stays at 1 for anything up to 1024.
  const double scale = std::max(1.0, std::min(extent.size.width, extent.size.height) / 1024.0);
  return Kernel::kernelWithDefinition(d)->applyWithExtent(extent, {Value(scale)});
}

Ref<FilterImage> ZVCIWatercolor::outputImage() {
  Ref<FilterImage> input = inputImage();
  if (!input) return nullptr;
  // Such extents have no usable size for the scaling below, so the input goes back unchanged.
  if (input->isInfinite() || input->isEmpty()) return input;
  const double r = kuwaharaRadius(numberForKey(kCIInputRadiusKey, 0), input->extent());
  Ref<FilterImage> flat = flattened(input, r);
  if (!flat) return nullptr;
  const Rect extent = flat->extent();
  const double scale = edgeScale(extent);
  const AffineTransform up = AffineTransformMakeScale(scale, scale);
  Ref<FilterImage> scaled = flat->imageByApplyingTransform(up, true);
  // The line kernels read lightness: the lines are drawn from the Lab picture.
  Ref<FilterImage> lab = ZVApplyFilterNamed(QStringLiteral("ZVCIRGB2LAB"), scaled);
  Ref<FilterImage> edges =
      ZVApplyFilterNamed(QStringLiteral("ZVCIFDog"), lab,
                         {{kZVFilterInputSigmaRKey, Value(numberForKey(kZVFilterInputSigmaRKey, 2.4))},
                          {kZVFilterInputSigmaEKey, Value(numberForKey(kZVFilterInputSigmaEKey, 1.5))},
                          {kZVFilterInputSigmaMKey, Value(numberForKey(kZVFilterInputSigmaMKey, 3))},
                          {kZVFilterInputPhiKey, Value(numberForKey(kZVFilterInputPhiKey, 1))},
                          {kZVFilterInputTauKey, Value(numberForKey(kZVFilterInputTauKey, 0.99))},
                          {kZVFilterInputNumberKey, Value(double(ZVCountForKey(*this, kZVFilterInputNumberKey, 1, 8)))}});
  Ref<FilterImage> result = flat;
  if (edges) {
    // Undoes the scale about the same origin, so the lines fall back onto the washes they were
    // drawn from; the crop trims any overhang.
    edges = edges->imageByApplyingTransform(AffineTransformInvert(up), true)->imageByCroppingToRect(extent);
    result = darken(withAlpha(edges, numberForKey(QStringLiteral("inputEdgesAlpha"), 0.5)), flat);
  }
  if (!ZVBoolForKey(*this, QStringLiteral("inputTextureEnabled"), true)) return result;
  Ref<FilterImage> texture = imageForKey(QStringLiteral("inputTexture"));
  const Rect target = result->extent();
  if (texture && !texture->isEmpty() && !texture->isInfinite()) {
    const Rect t = texture->extent();
    // Stretches the texture to fill the picture without keeping its proportions: 512 by 512 over
    // 2048 by 1024 is scaled by 4 and 2. It is moved to zero before scaling and to the target
    // afterwards, as otherwise its offset would be scaled too.
    texture = texture
                  ->imageByApplyingTransform(AffineTransformConcat(
                      AffineTransformMakeTranslation(-t.origin.x, -t.origin.y),
                      AffineTransformMakeScale(target.size.width / t.size.width, target.size.height / t.size.height)))
                  ->imageByApplyingTransform(AffineTransformMakeTranslation(target.origin.x, target.origin.y))
                  ->imageByCroppingToRect(target);
  } else {
    // No texture, or one without a finite size, falls back to the generated paper.
    texture = paperTexture(target);
  }
  // Paper goes on last, so it darkens the outlines as well as the washes.
  return darken(withAlpha(texture, numberForKey(QStringLiteral("inputTextureAlpha"), 0.35)), result);
}

}  // namespace vg
