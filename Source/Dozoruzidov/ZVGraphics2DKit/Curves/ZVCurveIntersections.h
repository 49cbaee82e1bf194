// The cubic equation solver under the line crossings of a curve.
#pragma once

namespace vg {

// Real roots of a·t³ + b·t² + c·t + d (a quadratic or linear equation when the leading
// coefficients are zero) written to `roots`; answers their number (0 to 3).
int ZVSolveCubicEquation(double a, double b, double c, double d, double roots[3]);

}  // namespace vg
