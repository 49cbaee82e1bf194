#include "Dozoruzidov/ZVFoundation/ZVRangeFunctions.h"

#include <gtest/gtest.h>

namespace vg {
namespace {

constexpr Range NotFound{Range::NotFound, 0};

TEST(ZVRangeFunctions, SubtractRange) {
  const Range r = makeRange(10, 10);  // [10, 20)
  const std::pair<Range, Range> cases[] = {
      {makeRange(15, 10), makeRange(10, 5)},  // overlaps the end
      {makeRange(5, 7), makeRange(12, 8)},    // overlaps the start
      {makeRange(12, 2), r},                  // inside
      {makeRange(0, 30), NotFound},           // covers
      {makeRange(10, 10), makeRange(10, 0)},  // equal: the empty part before S
      {makeRange(30, 10), r},                 // disjoint after
      {makeRange(0, 10), r},                  // touches the start
      {makeRange(15, 5), makeRange(10, 5)},   // ends with R
      {makeRange(15, 0), r},                  // empty S inside
      {makeRange(5, UINT64_MAX), NotFound},   // the end would wrap
  };
  for (auto [s, expected] : cases) {
    Range got = ZVSubtractRange(r, s);
    EXPECT_EQ(got, expected) << s.location << "+" << s.length << " -> " << got.location << "+" << got.length;
  }
  EXPECT_EQ(ZVSubtractRange(makeRange(5, 0), makeRange(0, 10)), NotFound);  // empty R
}

TEST(ZVRangeFunctions, MakeRangeBetween) {
  EXPECT_EQ(ZVMakeRangeBetween(5, 3), NotFound);
  EXPECT_EQ(ZVMakeRangeBetween(3, 5), makeRange(3, 2));
  EXPECT_EQ(ZVMakeRangeBetween(4, 4), makeRange(4, 0));
}

}  // namespace
}  // namespace vg
