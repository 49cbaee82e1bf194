/*
 * Draws repeatable pseudo-random numbers from two multiply-with-carry words kept for the whole
 * process, and from a separate additive feedback generator. Seeding sets both, but drawing from
 * one leaves the other where it was. Saving copies the two words alone, so restoring returns them
 * to their exact position while the feedback generator starts afresh from the saved u. The stream
 * class repeats the same arithmetic on its own members, and the two copies must stay identical for
 * a seed to give equal numbers in both.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Shapes/ZVRandom.h"

#include <cmath>

#include "Platform/Foundation/Value.h"

namespace vg {

namespace {

uint32_t gU = 123;
uint32_t gV = 456;
bool gInitialized = false;
uint32_t gSavedU = 0;
uint32_t gSavedV = 0;

// Additive feedback generator x[i] = x[i-3] + x[i-31] (mod 2^32), answering x >> 1,
// seeded by a Park-Miller sequence and run 310 steps ahead.
class AdditiveFeedback {
 public:
  AdditiveFeedback() { seed(1); }

  void seed(uint32_t s) {
    // Seed 0 would fill the state with zeros, and sums of zeros stay zero, so it counts as 1.
    if (s == 0) s = 1;
    m_state[0] = int32_t(s);
    int32_t word = int32_t(s);
    for (int i = 1; i < 31; ++i) {
      // 16807 × word mod (2^31 - 1), without overflow.
      int64_t hi = word / 127773, lo = word % 127773;
      int64_t product = 16807 * lo - 2836 * hi;
      if (product < 0) product += 2147483647;
      word = int32_t(product);
      m_state[i] = word;
    }
    m_front = 3;
    m_rear = 0;
    for (int i = 0; i < 310; ++i) next();
  }

  int32_t next() {
    uint32_t sum = uint32_t(m_state[m_front]) + uint32_t(m_state[m_rear]);
    m_state[m_front] = int32_t(sum);
    if (++m_front >= 31) m_front = 0;
    if (++m_rear >= 31) m_rear = 0;
    return int32_t(sum >> 1);
  }

 private:
  int32_t m_state[31] = {};
  int m_front = 3;
  int m_rear = 0;
};

AdditiveFeedback& libraryGenerator() {
  static AdditiveFeedback generator;
  return generator;
}

}  // namespace

void ZVRandom::srand(int seed) {
  gU = uint32_t(seed);
  gV = 456;
  gInitialized = true;
  libraryGenerator().seed(uint32_t(seed));
}

double ZVRandom::randomFloatFromTo(double from, double to) {
  if (!gInitialized) srand(int(std::trunc(Date::now().secondsSinceReferenceDate)));
  gV = 36969u * (gV & 65535u) + (gV >> 16);
  gU = 18000u * (gU & 65535u) + (gU >> 16);
  // Low bits of 32768 give 0.5, so a draw from 10 to 20 answers 15.
  float r = float(gU & 65535u) * (1.0f / 65536.0f);
  return from + (to - from) * double(r);
}

void ZVRandom::saveState() {
  gSavedU = gU;
  gSavedV = gV;
}

void ZVRandom::restoreState() {
  gU = gSavedU;
  gV = gSavedV;
  libraryGenerator().seed(gSavedU);
}

void ZVRandom::currentStateUV(uint32_t* u, uint32_t* v) {
  if (u) *u = gU;
  if (v) *v = gV;
}

double ZVRandomStream::randomFloatFromTo(double from, double to) {
  m_v = 36969u * (m_v & 65535u) + (m_v >> 16);
  m_u = 18000u * (m_u & 65535u) + (m_u >> 16);
  float r = float(m_u & 65535u) * (1.0f / 65536.0f);
  return from + (to - from) * double(r);
}

int32_t ZVRandom::libraryRand() { return libraryGenerator().next(); }

}  // namespace vg
