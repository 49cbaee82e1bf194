// Walking along rows of bytes sixteen at a time: where a stretch of bytes equal (or
// unequal) to a value, optionally under a mask, ends, rightwards or leftwards; marking
// the bytes equal to a value.
#pragma once
#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vg {

// The first index from `begin` (before `end`) where "the byte (masked when kMasked) is
// `value`" stops being kWhileEqual.
template <bool kWhileEqual, bool kMasked = false>
inline int ZVByteStretchEndWhile(const uint8_t* row, int begin, int end, uint8_t value, uint8_t mask = 0xFF) {
  int x = begin;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(char(value)), m = _mm_set1_epi8(char(mask));
  for (; x + 16 <= end; x += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    if constexpr (kMasked) v = _mm_and_si128(v, m);
    unsigned same = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, wanted)));
    const unsigned stops = kWhileEqual ? ~same & 0xFFFFu : same;
    if (stops) return x + __builtin_ctz(stops);
  }
#endif
  while (x < end && (uint8_t(kMasked ? row[x] & mask : row[x]) == value) == kWhileEqual) ++x;
  return x;
}

// The first index from `begin` (before `end`) whose byte is not `value`.
inline int ZVByteStretchEnd(const uint8_t* row, int begin, int end, uint8_t value) {
  return ZVByteStretchEndWhile<true>(row, begin, end, value);
}

// The first index from `begin` (before `end`) whose byte is `value`.
inline int ZVByteStretchEndUnlike(const uint8_t* row, int begin, int end, uint8_t value) {
  return ZVByteStretchEndWhile<false>(row, begin, end, value);
}

// Walking left from `begin` down to `stop`: the lowest index of the stretch of bytes
// (masked when kMasked) equal to `value` (begin + 1 when the byte at begin is not).
template <bool kMasked = false>
inline int ZVByteStretchStartLeftwards(const uint8_t* row, int begin, int stop, uint8_t value, uint8_t mask = 0xFF) {
  int x = begin;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(char(value)), m = _mm_set1_epi8(char(mask));
  for (; x - 15 >= stop; x -= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x - 15));
    if constexpr (kMasked) v = _mm_and_si128(v, m);
    const unsigned differ = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, wanted))) & 0xFFFFu;
    if (differ) return x - 15 + (31 - __builtin_clz(differ)) + 1;
  }
#endif
  while (x >= stop && uint8_t(kMasked ? row[x] & mask : row[x]) == value) --x;
  return x + 1;
}

// out[x] = 255 where row[x] is `value`, else 0, for x < count.
inline void ZVMarkBytesEqual(const uint8_t* row, int count, uint8_t value, uint8_t* out) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(char(value));
  for (; x + 16 <= count; x += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                     _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)), wanted));
#endif
  for (; x < count; ++x) out[x] = row[x] == value ? 255 : 0;
}

}  // namespace vg
