// Small rectangle helpers of the text layout.
#pragma once
#include <cmath>

#include "Platform/Foundation/Geometry.h"

namespace vg {

// The smallest rect with whole-number edges that contains `r`.
inline Rect textIntegralRect(const Rect& r) {
  double x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
  double x1 = std::ceil(r.maxX()), y1 = std::ceil(r.maxY());
  return {{x0, y0}, {x1 - x0, y1 - y0}};
}

}  // namespace vg
