// Correlated colour temperature to chromaticity on the Planckian locus (Kim et al.'s
// cubic fits), tint across the locus in CIE 1960 uv, and Bradford adaptation in the
// working RGB (sRGB primaries).
#include <algorithm>
#include <cmath>

#include "Platform/Imaging/BuiltinFilters.h"

namespace vg {

namespace {
using Matrix = std::array<double, 9>;

// Matrices are row-major, so element (i, j) sits at 3 * i + j. The product a * b acts on column
// vectors, which means b is applied first; the order of arguments in chromaticAdaptation depends
// on this.
Matrix multiply(const Matrix& a, const Matrix& b) {
  Matrix r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[size_t(3 * i + j)] += a[size_t(3 * i + k)] * b[size_t(3 * k + j)];
  return r;
}

Matrix inverse(const Matrix& m) {
  const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                     m[2] * (m[3] * m[7] - m[4] * m[6]);
  // The matrix must be invertible, since the determinant is divided by as it stands. The two
  // matrices inverted here are the constants below.
  const double k = 1.0 / det;
  return {(m[4] * m[8] - m[5] * m[7]) * k, (m[2] * m[7] - m[1] * m[8]) * k, (m[1] * m[5] - m[2] * m[4]) * k,
          (m[5] * m[6] - m[3] * m[8]) * k, (m[0] * m[8] - m[2] * m[6]) * k, (m[2] * m[3] - m[0] * m[5]) * k,
          (m[3] * m[7] - m[4] * m[6]) * k, (m[1] * m[6] - m[0] * m[7]) * k, (m[0] * m[4] - m[1] * m[3]) * k};
}

constexpr Matrix kBradford{0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296};
constexpr Matrix kRGBToXYZ{0.4124, 0.3576, 0.1805, 0.2126, 0.7152, 0.0722, 0.0193, 0.1192, 0.9505};

Point locus(double t) {
  const double t2 = t * t, t3 = t2 * t;
  // x is a cubic in 1/t and y a cubic in x, each with its own coefficients per range. Both switch
  // at 4000 K, and y also at 2222 K. The fits hold from 1667 to 25000 K, so the caller clamps
  // first.
  const double x = t <= 4000 ? -0.2661239e9 / t3 - 0.2343589e6 / t2 + 0.8776956e3 / t + 0.179910
                             : -3.0258469e9 / t3 + 2.1070379e6 / t2 + 0.2226347e3 / t + 0.240390;
  const double x2 = x * x, x3 = x2 * x;
  const double y = t <= 2222   ? -1.1063814 * x3 - 1.34811020 * x2 + 2.18555832 * x - 0.20219683
                   : t <= 4000 ? -0.9549476 * x3 - 1.37418593 * x2 + 2.09137015 * x - 0.16748867
                               : 3.0817580 * x3 - 5.87338670 * x2 + 3.75112997 * x - 0.37001483;
  return {x, y};
}

Point toUV(Point p) {
  // For x = 0.3127, y = 0.3290 the divisor is 6.3226, giving u = 0.1978 and v = 0.3122. fromUV
  // undoes this.
  const double d = -2 * p.x + 12 * p.y + 3;
  return {4 * p.x / d, 6 * p.y / d};
}

Point fromUV(Point uv) {
  const double d = 2 * uv.x - 8 * uv.y + 4;
  return {3 * uv.x / d, 2 * uv.y / d};
}
}  // namespace

Point chromaticityForTemperature(double kelvin, double tint) {
  const double t = std::clamp(std::isfinite(kelvin) ? kelvin : 6500.0, 1667.0, 25000.0);
  const Point uv = toUV(locus(t));
  if (!std::isfinite(tint) || tint == 0) return fromUV(uv);
  // The neighbour is one kelvin lower, except at the bottom of the range, where it is one higher:
  // 1667 is compared with 1668, so locus never leaves its range. The sign flip below makes the
  // normal independent of this choice.
  const double dt = t > 1668 ? 1.0 : -1.0;
  const Point next = toUV(locus(t - dt));
  double nu = -(next.y - uv.y), nv = next.x - uv.x;  // normal to the locus
  const double len = std::hypot(nu, nv);
  if (len > 0) nu /= len, nv /= len;
  if (nv > 0) nu = -nu, nv = -nv;  // pointing below the locus, towards magenta
  // A tint of 150 moves the point 0.05 in uv, and a negative tint moves it the other way, above
  // the locus.
  const double offset = std::clamp(tint, -150.0, 150.0) / 3000.0;
  return fromUV({uv.x + nu * offset, uv.y + nv * offset});
}

std::array<double, 9> chromaticAdaptation(Point from, Point to) {
  auto cone = [](Point xy) {
    // XYZ of the white point scaled to Y = 1, so y must not be zero.
    const double X = xy.x / xy.y, Z = (1 - xy.x - xy.y) / xy.y;
    return std::array<double, 3>{kBradford[0] * X + kBradford[1] + kBradford[2] * Z,
                                 kBradford[3] * X + kBradford[4] + kBradford[5] * Z,
                                 kBradford[6] * X + kBradford[7] + kBradford[8] * Z};
  };
  const auto s = cone(from), d = cone(to);
  // Each cone response is scaled by its ratio of target to source white; equal whites give ones
  // and so an identity adaptation.
  const Matrix scale{d[0] / s[0], 0, 0, 0, d[1] / s[1], 0, 0, 0, d[2] / s[2]};
  const Matrix adapt = multiply(inverse(kBradford), multiply(scale, kBradford));
  // Read from the right: RGB to XYZ, adapt, then back to RGB. The result is meant for linear
  // values.
  return multiply(inverse(kRGBToXYZ), multiply(adapt, kRGBToXYZ));
}

}  // namespace vg
