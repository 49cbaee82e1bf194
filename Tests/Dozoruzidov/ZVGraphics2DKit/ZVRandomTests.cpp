/*
 * Pins exact values of two seeded generators, so a change in their arithmetic shows at once. Both
 * restart from srand: randomFloatFromTo scales the low 16 bits of u to a range, and libraryRand
 * follows the C library's sequence. Drawing advances the state, so the order of calls decides the
 * expected numbers.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Dozoruzidov/ZVGraphics2DKit/Shapes/ZVRandom.h"

using namespace vg;

TEST(ZVRandom, SequenceAfterSeeding) {
  ZVRandom::srand(0);
  EXPECT_EQ(ZVRandom::randomFloatFromTo(0, 1), 0.0);  // u stays 0
  ZVRandom::srand(1);
  EXPECT_EQ(ZVRandom::randomFloatFromTo(0, 1), 18000.0 / 65536);
  ZVRandom::srand(100);
  EXPECT_EQ(ZVRandom::randomFloatFromTo(0, 1), 0.4658203125);        // u = 1800000, low bits 30528
  EXPECT_EQ(ZVRandom::randomFloatFromTo(0, 1), 0.7660369873046875);  // low bits 50203
  uint32_t u = 0, v = 0;
  ZVRandom::currentStateUV(&u, &v);
  // The second draw computes 18000 × 30528 + (1800000 >> 16), which is 18000 × 30528 + 27.
  EXPECT_EQ(u, 549504027u);
  // v: 456 -> 36969 × 456 = 16857864 -> 36969 × (16857864 & 65535) + (16857864 >> 16)
  EXPECT_EQ(v, 36969u * (16857864u & 65535u) + (16857864u >> 16));

  // Ranges: equal ends, reversed ends, and a large seed wrapping in 32 bits.
  ZVRandom::srand(7);
  EXPECT_EQ(ZVRandom::randomFloatFromTo(3.5, 3.5), 3.5);
  ZVRandom::srand(1);
  EXPECT_EQ(ZVRandom::randomFloatFromTo(10, 0), 10 - 10 * (18000.0 / 65536));
  ZVRandom::srand(-1);  // u = 0xFFFFFFFF: 18000 × 65535 + 65535
  ZVRandom::currentStateUV(&u, nullptr);
  EXPECT_EQ(u, 0xFFFFFFFFu);
  // A span of 65536 returns the low 16 bits themselves, here 47535.
  EXPECT_EQ(ZVRandom::randomFloatFromTo(0, 65536), double((18000u * 65535u + 65535u) & 65535u));
}

TEST(ZVRandom, SaveAndRestore) {
  ZVRandom::srand(42);
  ZVRandom::randomFloatFromTo(0, 1);
  // One draw has been made already, so restoring must return to this point and not to the seed.
  ZVRandom::saveState();
  double first[3], second[3];
  for (double& d : first) d = ZVRandom::randomFloatFromTo(-5, 5);
  ZVRandom::restoreState();
  for (double& d : second) d = ZVRandom::randomFloatFromTo(-5, 5);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(first[i], second[i]);
}

TEST(ZVRandom, LibraryGeneratorIsFixed) {
  // The first numbers of the GNU C library's `rand` after seeding with 1.
  ZVRandom::srand(1);
  EXPECT_EQ(ZVRandom::libraryRand(), 1804289383);
  EXPECT_EQ(ZVRandom::libraryRand(), 846930886);
  EXPECT_EQ(ZVRandom::libraryRand(), 1681692777);
  ZVRandom::srand(0);  // 0 seeds as 1
  EXPECT_EQ(ZVRandom::libraryRand(), 1804289383);
#ifdef __GLIBC__
  for (int seed : {100, 150, -3, 123456789}) {
    ZVRandom::srand(seed);
    std::srand(unsigned(seed));
    for (int i = 0; i < 50; ++i) ASSERT_EQ(ZVRandom::libraryRand(), std::rand()) << "seed " << seed << " draw " << i;
  }
#endif
}
