/*
 * Subtracts one range from another and builds a range from two ends, treating ranges as half-open
 * intervals of unsigned 64-bit positions.
 */
#include "Dozoruzidov/ZVFoundation/ZVRangeFunctions.h"

namespace vg {

namespace {
// Ends saturate instead of wrapping, so a huge length cannot land inside R.
uint64_t rangeEnd(Range r) {
  uint64_t end = r.location + r.length;
  return end < r.location ? std::numeric_limits<uint64_t>::max() : end;
}
// Compares the distance from the start, not location plus length, so a range reaching past the
// 64-bit limit cannot wrap.
bool locationInRange(uint64_t x, Range r) { return x >= r.location && x - r.location < r.length; }
}  // namespace

Range ZVSubtractRange(Range r, Range s) {
  uint64_t sEnd = rangeEnd(s);
  if (locationInRange(s.location, r)) {
    if (locationInRange(sEnd, r)) return r;
    return makeRange(r.location, s.location - r.location);
  }
  // S takes only the head of R: [5, 10) less [2, 7) leaves [7, 10).
  if (locationInRange(sEnd, r)) return makeRange(sEnd, rangeEnd(r) - sEnd);
  if (s.location <= r.location && sEnd >= rangeEnd(r)) return makeRange(Range::NotFound, 0);
  return r;
}

Range ZVMakeRangeBetween(uint64_t start, uint64_t end) {
  if (end < start) return makeRange(Range::NotFound, 0);
  return makeRange(start, end - start);
}

}  // namespace vg
