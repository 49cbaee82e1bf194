/*
 * Rewrites rows of n pixels, four floats each, in place, with the arithmetic of the colour
 * corrections. Argument 0 stands for the image, whose pixels arrive through p, so the settings
 * start at index 1. colorKernel pairs a function with a schema that puts the image first and rest
 * after it, so the order of rest must match the indices the function reads. The functions keep no
 * state between calls.
 */
#include "Platform/Imaging/ColorKernels.h"
#include "Platform/Imaging/PixelConversions.h"

#include <algorithm>
#include <cmath>

namespace vg {

KernelDefinition colorKernel(const char* name, ColorKernelFunction f, std::vector<KernelArgumentType> rest) {
  KernelDefinition d;
  d.name = QString::fromLatin1(name);
  d.kind = KernelKind::Color;
  d.color = f;
  d.schema = {KernelArgumentType::Image};
  d.schema.insert(d.schema.end(), rest.begin(), rest.end());
  return d;
}

void exposureKernel(const KernelArguments& args, float* p, int n) {
  // A setting of 1 doubles the light, -1 halves it and 0 gives a factor of 1.
  scaleColorRow(p, n, float(std::exp2(args[1].number())));
}

void colorControlsKernel(const KernelArguments& args, float* p, int n) {
  const float saturation = float(args[1].number()), brightness = float(args[2].number());
  const float contrast = float(args[3].number());
  for (int i = 0; i < n; ++i, p += 4) {
    const float l = lumaOf(p);
    for (int c = 0; c < 3; ++c) {
      float v = l + (p[c] - l) * saturation + brightness;
      // Contrast comes last and turns about 0.5, so it scales the brightness offset too: with
      // saturation 1, brightness 0.1 and contrast 2, a grey of 0.5 becomes 0.6, then 0.7.
      p[c] = (v - 0.5f) * contrast + 0.5f;
    }
  }
}

// Tone curve of the shadows and highlights corrections on luminance l. Highlights
// below 1 pull down the upper half only (a quadratic from mid-grey, steepest at white);
// shadows lift (or, below 0, deepen) the lower half only, black and mid-grey staying
// where they are. Both curves keep the order of tones.
namespace {
float highlightShadowTone(float l, float pull, float lift) {
  constexpr float pivot = 0.5f;
  if (l > pivot) {
    const float t = (l - pivot) / (1 - pivot);
    return l - pull * 0.45f * (1 - pivot) * t * t;
  }
  const float u = 1 - l / pivot;  // 1 at black, 0 at mid-grey
  // With lift 1, 0.25 rises to 0.25 + 1.5 * 0.25 * 0.25 = 0.34375. The smaller factor for negative
  // lift leaves a slope of 0.1 at black when lift is -1, so tones there do not swap.
  return l + lift * (lift > 0 ? 1.5f : 0.9f) * l * u * u;
}
}  // namespace

void highlightShadowKernel(const KernelArguments& args, float* p, int n) {
  const float pull = 1.0f - float(args[1].number()), lift = float(args[2].number());
  for (int i = 0; i < n; ++i, p += 4) {
    const float l = std::clamp(lumaOf(p), 0.0f, 1.0f);
    // Black is left as it is, since the ratio below divides by l.
    if (l <= 0.0f) continue;
    const float k = highlightShadowTone(l, pull, lift) / l;
    p[0] *= k, p[1] *= k, p[2] *= k;
  }
}

void colorMatrixKernel(const KernelArguments& args, float* p, int n) {
  float m[9];
  for (int k = 0; k < 9; ++k) m[k] = float(args[1].at(size_t(k)));
  for (int i = 0; i < n; ++i, p += 4) {
    const float r = p[0], g = p[1], b = p[2];
    p[0] = m[0] * r + m[1] * g + m[2] * b;
    p[1] = m[3] * r + m[4] * g + m[5] * b;
    p[2] = m[6] * r + m[7] * g + m[8] * b;
  }
}

void colorInvertKernel(const KernelArguments&, float* p, int n) { invertColorRow(p, n); }

void sepiaKernel(const KernelArguments& args, float* p, int n) {
  const float t = float(args[1].number());
  for (int i = 0; i < n; ++i, p += 4) {
    const float r = p[0], g = p[1], b = p[2];
    const float s[3] = {0.393f * r + 0.769f * g + 0.189f * b, 0.349f * r + 0.686f * g + 0.168f * b,
                        0.272f * r + 0.534f * g + 0.131f * b};
    // The toned colour is capped at 1 before mixing, because white would give a red of 1.351.
    for (int c = 0; c < 3; ++c) p[c] += (std::min(s[c], 1.0f) - p[c]) * t;
  }
}

void monochromeKernel(const KernelArguments& args, float* p, int n) {
  const float t = float(args[2].number());
  const float color[3] = {float(args[1].at(0)), float(args[1].at(1)), float(args[1].at(2))};
  for (int i = 0; i < n; ++i, p += 4) {
    const float l = lumaOf(p);
    for (int c = 0; c < 3; ++c) p[c] += (color[c] * l - p[c]) * t;
  }
}

void linearStretchKernel(const KernelArguments& args, float* p, int n) {
  const float black = float(args[1].number()), white = float(args[2].number());
  // Equal or reversed bounds would divide by zero or flip the tones, so they only subtract black.
  // Bounds 0.2 and 0.7 give a scale of 2, taking 0.45 to 0.5.
  const float scale = white > black ? 1.0f / (white - black) : 1.0f;
  for (int i = 0; i < n; ++i, p += 4)
    for (int c = 0; c < 3; ++c) p[c] = (p[c] - black) * scale;
}

}  // namespace vg
