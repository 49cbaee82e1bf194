/*
 * Holds per-pixel colour and blend functions and registers them by name in a KernelLibrary, each
 * with the list of arguments it takes. Colour functions rewrite a run of n RGBA float pixels in
 * place; blend functions combine a foreground run with a background run and leave the result in
 * the foreground. The Lab functions hand whole rows to the row versions, while the single-pixel
 * conversions here also serve as the scalar path for the pixels those rows have left over.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Kernels/ZVCIKernels.h"

#include <algorithm>
#include <cmath>

#include "Platform/Imaging/ColorKernels.h"
#include "Platform/Imaging/KernelLibrary.h"
#include "Platform/Imaging/Stylise/StyliseKernels.h"

namespace vg {

namespace {
using T = KernelArgumentType;

// Pixels within the tolerance (distance in RGB over the diagonal) become white.
void colorMaskKernel(const KernelArguments& args, float* p, int n) {
  // Index 1 is the first entry of the argument list given at registration, here the number, and
  // index 2 is the colour.
  const float tolerance = float(args[1].number());
  const float c[3] = {float(args[2].at(0)), float(args[2].at(1)), float(args[2].at(2))};
  for (int i = 0; i < n; ++i, p += 4) {
    const float dr = p[0] - c[0], dg = p[1] - c[1], db = p[2] - c[2];
    // Dividing by 3 makes the distance from black to white exactly 1, so the tolerance runs from 0
    // to 1. A difference of 0.3 in one channel alone counts as about 0.173.
    const float d = std::sqrt((dr * dr + dg * dg + db * db) / 3.0f);
    const float m = d <= tolerance ? 1.0f : 0.0f;
    p[0] = p[1] = p[2] = m;
    p[3] = 1.0f;
  }
}

// The first colour for black, the second for white, mixed by luminance.
void falseColorKernel(const KernelArguments& args, float* p, int n) {
  for (int i = 0; i < n; ++i, p += 4) {
    // The clamp keeps the mix between the two colours when a pixel's luminance lies outside 0 to
    // 1. Alpha is not touched.
    const float l = std::clamp(lumaOf(p), 0.0f, 1.0f);
    for (int c = 0; c < 3; ++c) p[c] = float(args[1].at(size_t(c)) + (args[2].at(size_t(c)) - args[1].at(size_t(c))) * l);
  }
}

void rgbToLabKernel(const KernelArguments&, float* p, int n) { ZVRGBToLabRow(p, n); }

void labToRGBKernel(const KernelArguments&, float* p, int n) { ZVLabToRGBRow(p, n); }

// Input black and white points, then the gamma that sends the grey level to one half.
void levelsKernel(const KernelArguments& args, float* p, int n) {
  const float black = float(args[1].number()), white = float(args[3].number());
  // A grey of 1 would make the logarithm below zero and divide by it, and a grey of 0 has no
  // finite logarithm, so both ends are kept away.
  const double grey = std::clamp(args[2].number(), 0.01, 0.99);
  // Solves grey^exponent = 0.5. For grey 0.25 the exponent is 0.5, and 0.25^0.5 is 0.5.
  const float exponent = float(std::log(0.5) / std::log(grey));
  // When white is not above black the range cannot be stretched, so the black point is subtracted
  // and nothing more is scaled.
  const float scale = white > black ? 1.0f / (white - black) : 1.0f;
  for (int i = 0; i < n; ++i, p += 4)
    for (int c = 0; c < 3; ++c) {
      const float v = (p[c] - black) * scale;
      // A negative base with a fractional exponent would give NaN, so values at or below zero skip
      // the curve. Values above 1 are not clipped.
      p[c] = v > 0 ? std::pow(v, exponent) : v;
    }
}

// Multiply blend of premultiplied colours.
void multiplyKernel(const KernelArguments&, float* f, const float* b, int n) {
  for (int i = 0; i < n; ++i, f += 4, b += 4) {
    const float fa = f[3], ba = b[3];
    // With both alphas at 1 the last two terms vanish and the plain product remains. Over a fully
    // transparent background, whose premultiplied colour is 0, the foreground comes through
    // unchanged.
    for (int c = 0; c < 3; ++c) f[c] = f[c] * b[c] + f[c] * (1 - ba) + b[c] * (1 - fa);
    f[3] = fa + ba - fa * ba;
  }
}

// The background scaled by the foreground's alpha.
void multiplyAlphaKernel(const KernelArguments&, float* f, const float* b, int n) {
  for (int i = 0; i < n; ++i, f += 4, b += 4) {
    const float a = f[3];
    for (int c = 0; c < 4; ++c) f[c] = b[c] * a;
  }
}

// Soft quantisation of Lab lightness, answered in RGB.
void colorQuantizationKernel(const KernelArguments& args, float* p, int n) {
  // At least one bin is needed because the step is 100 / bins.
  ZVQuantizedLabToRGBRow(p, n, std::clamp(float(args[1].number()), 1.0f, 256.0f), float(args[2].number()));
}

// The background's colour with the foreground's alpha.
void copyAlphaKernel(const KernelArguments&, float* f, const float* b, int n) {
  for (int i = 0; i < n; ++i, f += 4, b += 4) {
    // One factor takes out the background's alpha and puts in the foreground's, which keeps the
    // colour premultiplied. Colour 0.4 at alpha 0.8 with a new alpha of 0.5 is scaled by 0.625 to
    // 0.25; f[3] already holds the new alpha.
    const float scale = b[3] > 0 ? f[3] / b[3] : 0.0f;
    f[0] = b[0] * scale, f[1] = b[1] * scale, f[2] = b[2] * scale;
  }
}

KernelDefinition blendKernel(const char* name, BlendKernelFunction f) {
  KernelDefinition d;
  d.name = QString::fromLatin1(name);
  d.kind = KernelKind::Blend;
  d.blend = f;
  d.schema = {T::Image, T::Image};
  return d;
}

// Negative input takes the straight branch, so the curve is not evaluated for it.
float decode(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((std::max(v, 0.0f) + 0.055f) / 1.055f, 2.4f); }
float encode(float v) { return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f; }
constexpr float kWhite[3] = {0.95047f, 1.0f, 1.08883f};
// The line replaces the cube root near zero, where the root is too steep. The two meet at t =
// 0.008856 with a value of about 0.2069, which is the threshold labInverse tests.
float labF(float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; }
float labInverse(float t) { return t > 0.206893f ? t * t * t : (t - 16.0f / 116.0f) / 7.787f; }
}  // namespace

void ZVRGBToLab(const float* rgb, float* lab) {
  const float r = decode(rgb[0]), g = decode(rgb[1]), b = decode(rgb[2]);
  const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / kWhite[0];
  const float y = (0.2126f * r + 0.7152f * g + 0.0722f * b) / kWhite[1];
  const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / kWhite[2];
  const float fx = labF(x), fy = labF(y), fz = labF(z);
  // White has fy = 1, giving (116 - 16) / 100 = 1. For greys the three f values are nearly equal,
  // so the other two channels sit near 128 / 255, about 0.502.
  lab[0] = (116 * fy - 16) / 100.0f;
  lab[1] = (500 * (fx - fy) + 128) / 255.0f;
  lab[2] = (200 * (fy - fz) + 128) / 255.0f;
}

void ZVLabToRGB(const float* lab, float* rgb) {
  const float fy = (lab[0] * 100 + 16) / 116.0f;
  const float fx = fy + (lab[1] * 255 - 128) / 500.0f, fz = fy - (lab[2] * 255 - 128) / 200.0f;
  const float x = labInverse(fx) * kWhite[0], y = labInverse(fy) * kWhite[1], z = labInverse(fz) * kWhite[2];
  // Lab colours that sRGB cannot show come out below 0 or above 1, since nothing is clamped here.
  rgb[0] = encode(3.2406f * x - 1.5372f * y - 0.4986f * z);
  rgb[1] = encode(-0.9689f * x + 1.8758f * y + 0.0415f * z);
  rgb[2] = encode(0.0557f * x - 0.2040f * y + 1.0570f * z);
}

void ZVQuantizedLabToRGB(const float* lab, float bins, float phi, float* rgb) {
  const float step = 100.0f / bins;
  const float l = lab[0] * 100.0f;
  const float nearest = std::round(l / step) * step;
  // With 10 bins the step is 10. Lightness 43 has its nearest multiple at 40 and becomes 40 + 5 *
  // tanh(3 * phi), which approaches 45 as phi grows. So the flat levels lie at 35, 45 and so on,
  // with the change between them at 40, and a smaller phi makes that change more gradual.
  const float quantized[3] = {(nearest + 0.5f * step * std::tanh(phi * (l - nearest))) / 100.0f, lab[1], lab[2]};
  ZVLabToRGB(quantized, rgb);
}

void ZVAddImageFilterKitKernels(KernelLibrary& library) {
  KernelDefinition mask = colorKernel("CIColorMaskKernel", colorMaskKernel, {T::Number, T::Color});
  // The format is set before addKernel receives the definition. One channel is enough because the
  // kernel writes equal red, green and blue and an alpha of 1.
  mask.outputFormat = PixelFormat::Rf;  // opaque black and white
  library.addKernel(mask);
  library.addKernel(colorKernel("CIColorMonochromeKernel", monochromeKernel, {T::Color, T::Number}));
  library.addKernel(colorKernel("CIFalseColorKernel", falseColorKernel, {T::Color, T::Color}));
  library.addKernel(colorKernel("CIRGB2LABKernel", rgbToLabKernel, {}));
  library.addKernel(colorKernel("CILAB2RGBKernel", labToRGBKernel, {}));
  library.addKernel(colorKernel("CILevelsKernel", levelsKernel, {T::Number, T::Number, T::Number}));
  library.addKernel(blendKernel("CIMultiplyKernel", multiplyKernel));
  library.addKernel(blendKernel("CIMultiplyAlphaKernel", multiplyAlphaKernel));
  library.addKernel(blendKernel("CICopyAlphaKernel", copyAlphaKernel));
  library.addKernel(colorKernel("CIColorQuantificationToRGBKernel", colorQuantizationKernel, {T::Number, T::Number}));
  library.addKernel(colorKernel("CISepiaToneKernel", sepiaKernel, {T::Number}));
  library.addKernel(colorKernel("CIColorControlsKernel", colorControlsKernel, {T::Number, T::Number, T::Number}));
  for (const KernelDefinition& d : styliseKernelDefinitions()) library.addKernel(d);
}

}  // namespace vg
