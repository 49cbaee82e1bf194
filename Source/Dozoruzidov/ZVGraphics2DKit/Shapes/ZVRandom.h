// The process-wide seeded pseudo-random generator. Shapes that must look the same
// every time seed it with fixed numbers, so its exact sequence is part of their look.
// Two multiply-with-carry streams; only the first one's low 16 bits make the numbers.
// Not locked: its users draw on one thread.
#pragma once
#include <cstdint>

namespace vg {

class ZVRandom {
 public:
  ZVRandom() = delete;

  // u = seed, v = 456, seeded; the library-style generator is seeded with the same value.
  static void srand(int seed);
  // from + (to - from) × r, r in [0, 1) in steps of 1/65536. Seeds from the clock
  // when no seed was set.
  static double randomFloatFromTo(double from, double to);
  static void saveState();
  // Back to the saved streams; the library-style generator is seeded with the saved u.
  static void restoreState();
  static void currentStateUV(uint32_t* u, uint32_t* v);

  // The generator that `srand` seeds besides the streams, in place of the C library's
  // `rand`: the additive feedback generator of the GNU C library (numbers in
  // [0, 2^31)), built here so that every machine draws the same sequence.
  static int32_t libraryRand();
};

// The same multiply-with-carry sequence as ZVRandom, held by its user: a generator
// that seeds one of these draws exactly the numbers that seeding ZVRandom would give,
// without touching the shared state, so it may run on any thread.
class ZVRandomStream {
 public:
  explicit ZVRandomStream(int seed) : m_u(uint32_t(seed)) {}
  double randomFloatFromTo(double from, double to);

 private:
  uint32_t m_u;
  uint32_t m_v = 456;
};

}  // namespace vg
