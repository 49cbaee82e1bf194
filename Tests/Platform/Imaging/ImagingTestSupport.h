// Small images for the engine's tests.
#pragma once
#include <functional>

#include "Platform/Imaging/FilterContext.h"
#include "Platform/Imaging/FilterImage.h"
#include "Platform/Imaging/Kernel.h"

namespace vg::test {

// A premultiplied RGBA image over the rect whose pixel (x, y) is colour(x, y).
inline Ref<FilterImage> makeImage(PixelRect rect, const std::function<void(int, int, float*)>& colour) {
  auto buffer = PixelBuffer::create(rect);
  for (int y = rect.y; y < rect.maxY(); ++y)
    for (int x = rect.x; x < rect.maxX(); ++x) colour(x, y, buffer->row(y) + size_t(x - rect.x) * 4);
  return FilterImage::imageWithBuffer(buffer);
}

inline Ref<FilterImage> makeSolid(PixelRect rect, float r, float g, float b, float a = 1) {
  return makeImage(rect, [=](int, int, float* p) { p[0] = r * a, p[1] = g * a, p[2] = b * a, p[3] = a; });
}

// A blend kernel answering f * b + b / 8 in every channel (premultiplied).
inline KernelDefinition multiplyBlend(const char* name) {
  KernelDefinition d;
  d.name = QString::fromLatin1(name);
  d.kind = KernelKind::Blend;
  d.schema = {KernelArgumentType::Image, KernelArgumentType::Image};
  d.blend = [](const KernelArguments&, float* f, const float* b, int n) {
    for (int i = 0; i < 4 * n; ++i) f[i] = f[i] * b[i] + 0.125f * b[i];
  };
  return d;
}

struct Pixel {
  float r, g, b, a;
};

inline Pixel pixelOf(const PixelBuffer& buffer, int x, int y) {
  float p[4];
  buffer.pixelAt(x, y, p);
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace vg::test
