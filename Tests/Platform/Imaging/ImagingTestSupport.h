// Small images for the engine's tests.
#pragma once
#include <functional>

#include "Platform/Imaging/FilterContext.h"
#include "Platform/Imaging/FilterImage.h"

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

struct Pixel {
  float r, g, b, a;
};

inline Pixel pixelOf(const PixelBuffer& buffer, int x, int y) {
  float p[4];
  buffer.pixelAt(x, y, p);
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace vg::test
