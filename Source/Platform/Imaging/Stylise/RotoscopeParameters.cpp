/*
 * Blends the rotoscope's numbers in two stages: up to level 0.5 only the second pass grows,
 * reaching full strength there, then the other numbers move between two fixed sets, half way at
 * 0.75.
 */
#include "Platform/Imaging/Stylise/StyliseKernels.h"

#include <algorithm>

namespace vg {

RotoscopeParameters rotoscopeParameters(double level) {
  const double w = level < 0.5 ? 0.0 : 2.0 * (level - 0.5);
  const double b = 1.0 - w;
  RotoscopeParameters p;
  p.sigmaR = float(1.813616 * w + 0.946181 * b);
  p.tau = float(0.975825 * w + 0.965395 * b);
  p.sigmaE = float(1.561437 * w + 0.556973 * b);
  p.phi = float(2 * w + 2 * b);
  p.e = 0.0f;
  p.sd = 2.744048 * w + 0.008397 * b;
  p.sr = 0.686012 * w + 0.002099 * b;
  p.secondPass = level > 0;
  if (p.secondPass) {
    const double x = std::min(1.0, 2.0 * level);
    p.secondSD = 1.531501 * x;
    p.secondSR = 0.032875 * x;
  }
  return p;
}

}  // namespace vg
