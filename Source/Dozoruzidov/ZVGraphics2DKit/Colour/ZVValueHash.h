// Hashes of float values that agree with their equality: the bit pattern, with
// -0 counted as 0 (converting an out-of-range float to an integer is undefined).
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

#include "Platform/Graphics/Color.h"

namespace vg {

inline uint64_t zvHashFloat(float value) { return std::bit_cast<uint32_t>(value == 0 ? 0.0f : value); }
inline uint64_t zvHashDouble(double value) { return std::bit_cast<uint64_t>(value == 0 ? 0.0 : value); }

// A hash that agrees with value equality of colours: the model and the components.
inline size_t zvColorValueHash(const Color* color) {
  if (!color) return 0;
  uint64_t h = uint64_t(int(color->colorSpaceModel()) + 2);
  for (double c : color->components()) h = h * 1099511628211ull ^ zvHashDouble(c);
  return size_t(h);
}

}  // namespace vg
