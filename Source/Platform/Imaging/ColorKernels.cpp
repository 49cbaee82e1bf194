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
  scaleColorRow(p, n, float(std::exp2(args[1].number())));
}

void colorControlsKernel(const KernelArguments& args, float* p, int n) {
  const float saturation = float(args[1].number()), brightness = float(args[2].number());
  const float contrast = float(args[3].number());
  for (int i = 0; i < n; ++i, p += 4) {
    const float l = lumaOf(p);
    for (int c = 0; c < 3; ++c) {
      float v = l + (p[c] - l) * saturation + brightness;
      p[c] = (v - 0.5f) * contrast + 0.5f;
    }
  }
}

// Shadows lift the dark tones (most near a third of full scale), highlights below 1
// pull down the light ones (most near two thirds); hue is kept by scaling RGB together.
void highlightShadowKernel(const KernelArguments& args, float* p, int n) {
  const float pull = 1.0f - float(args[1].number()), lift = float(args[2].number());
  for (int i = 0; i < n; ++i, p += 4) {
    const float l = std::clamp(lumaOf(p), 0.0f, 1.0f);
    if (l <= 0.0f) continue;
    const float target = l + 2.7f * (lift * l * (1 - l) * (1 - l) - pull * l * l * (1 - l));
    const float k = target / l;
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
  const float scale = white > black ? 1.0f / (white - black) : 1.0f;
  for (int i = 0; i < n; ++i, p += 4)
    for (int c = 0; c < 3; ++c) p[c] = (p[c] - black) * scale;
}

}  // namespace vg
