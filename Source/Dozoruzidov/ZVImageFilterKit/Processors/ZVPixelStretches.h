// Walking along rows of 32-bit pixels four at a time: where a stretch of pixels that
// match (under a mask) ends, and filling a stretch with one value.
#pragma once
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vg {

inline uint32_t ZVPixelAt(const void* pixels, int x) {
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(pixels) + size_t(x) * 4, 4);
  return v;
}

// The first index from `begin` (before `end`) where "the pixel, masked, is `value`"
// stops being kWhileEqual.
template <bool kWhileEqual>
inline int ZVStretchEndWhile(const void* pixels, int begin, int end, uint32_t mask, uint32_t value) {
  int x = begin;
#if defined(__SSE2__)
  const __m128i m = _mm_set1_epi32(int(mask)), wanted = _mm_set1_epi32(int(value));
  auto equalAt = [&](int i) {
    const __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(static_cast<const uint8_t*>(pixels) + size_t(i) * 4));
    return _mm_cmpeq_epi32(_mm_and_si128(v, m), wanted);
  };
  for (; x + 8 <= end; x += 8) {
    const __m128i a = equalAt(x), b = equalAt(x + 4);
    if (_mm_movemask_epi8(kWhileEqual ? _mm_and_si128(a, b) : _mm_or_si128(a, b)) != (kWhileEqual ? 0xFFFF : 0)) break;
  }
  for (; x + 4 <= end; x += 4)
    if (_mm_movemask_epi8(equalAt(x)) != (kWhileEqual ? 0xFFFF : 0)) break;
#endif
  while (x < end && ((ZVPixelAt(pixels, x) & mask) == value) == kWhileEqual) ++x;
  return x;
}

// The first index from `begin` (before `end`) whose pixel, masked, is not `value`.
inline int ZVStretchEnd(const void* pixels, int begin, int end, uint32_t mask, uint32_t value) {
  return ZVStretchEndWhile<true>(pixels, begin, end, mask, value);
}

inline void ZVFillPixels(void* pixels, int begin, int end, uint32_t value) {
  uint8_t* p = static_cast<uint8_t*>(pixels);
  int x = begin;
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi32(int(value));
  for (; x + 4 <= end; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + size_t(x) * 4), v);
#endif
  for (; x < end; ++x) std::memcpy(p + size_t(x) * 4, &value, 4);
}

}  // namespace vg
