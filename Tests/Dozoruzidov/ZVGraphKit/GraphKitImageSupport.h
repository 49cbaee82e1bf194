// Images for the tests: a uniform colour over a rect, and reading pixels back.
#pragma once
#include <array>

#include "Platform/Imaging/BuiltinFilters.h"
#include "Platform/Imaging/FilterContext.h"
#include "Platform/Imaging/FilterImage.h"
#include "Platform/Imaging/FilterValues.h"

namespace vg::test {

inline Ref<FilterImage> uniformImage(double r, double g, double b, const Rect& rect) {
  return FilterImage::imageWithColor(*FilterColor::colorWithRGBA(r, g, b, 1))->imageByCroppingToRect(rect);
}

inline std::array<float, 4> pixelOf(const Ref<FilterImage>& image, int x, int y) {
  std::array<float, 4> out{};
  auto buffer = FilterContext().render(image, makeRect(x, y, 1, 1));
  if (buffer) buffer->pixelAt(x, y, out.data());
  return out;
}

}  // namespace vg::test
