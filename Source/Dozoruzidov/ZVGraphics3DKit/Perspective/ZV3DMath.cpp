/*
 * Builds, multiplies and inverts 4 x 4 matrices held as flat arrays, with the element at a given
 * row and column stored at column * 4 + row. Projection carries a point through projection ·
 * model, divides by w and maps the result to the viewport; unprojection inverts the same product
 * and takes these steps backwards. No state is shared except the constant identity. Failed calls
 * return ordinary-looking values, the identity or the origin, so the success flag has to be
 * checked to tell them from real results.
 */
#include "Dozoruzidov/ZVGraphics3DKit/Perspective/ZV3DMath.h"

#include <cmath>
#include <limits>

namespace vg {

const _ZV3DMatrix4 ZV3DMatrix4Identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

_ZV3DMatrix4 ZV3DMatrix4Multiply(const _ZV3DMatrix4& a, const _ZV3DMatrix4& b) {
  _ZV3DMatrix4 r;
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      // Row of a times column of b. The sum goes into a separate result, so an argument may also
      // be the target of the assignment.
      for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[column * 4 + k];
      r.m[column * 4 + row] = sum;
    }
  return r;
}

_ZV3DMatrix4 ZV3DMatrix4MakeColumns(const std::array<float, 16>& elements) { return {elements}; }

_ZV3DMatrix4 ZV3DMatrix4MakeTranslation(float x, float y, float z) {
  _ZV3DMatrix4 r = ZV3DMatrix4Identity;
  r.m[12] = x;
  r.m[13] = y;
  r.m[14] = z;
  return r;
}

_ZV3DMatrix4 ZV3DMatrix4MakeScale(float x, float y, float z) {
  _ZV3DMatrix4 r = ZV3DMatrix4Identity;
  r.m[0] = x;
  r.m[5] = y;
  r.m[10] = z;
  return r;
}

_ZV3DMatrix4 ZV3DMatrix4MakeXRotation(float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  return {{1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1}};
}

_ZV3DMatrix4 ZV3DMatrix4MakeYRotation(float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  return {{c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1}};
}

// The first four numbers are the first column, the image of the x axis: a quarter turn takes (1,
// 0, 0) to (0, 1, 0).
_ZV3DMatrix4 ZV3DMatrix4MakeZRotation(float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  return {{c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

_ZV3DMatrix4 ZV3DMatrix4Invert(const _ZV3DMatrix4& matrix, bool* success) {
  const auto& a = matrix.m;
  // 2 x 2 minors of the upper (s) and lower (c) halves.
  double s0 = double(a[0]) * a[5] - double(a[4]) * a[1];
  double s1 = double(a[0]) * a[6] - double(a[4]) * a[2];
  double s2 = double(a[0]) * a[7] - double(a[4]) * a[3];
  double s3 = double(a[1]) * a[6] - double(a[5]) * a[2];
  double s4 = double(a[1]) * a[7] - double(a[5]) * a[3];
  double s5 = double(a[2]) * a[7] - double(a[6]) * a[3];
  double c5 = double(a[10]) * a[15] - double(a[14]) * a[11];
  double c4 = double(a[9]) * a[15] - double(a[13]) * a[11];
  double c3 = double(a[9]) * a[14] - double(a[13]) * a[10];
  double c2 = double(a[8]) * a[15] - double(a[12]) * a[11];
  double c1 = double(a[8]) * a[14] - double(a[12]) * a[10];
  double c0 = double(a[8]) * a[13] - double(a[12]) * a[9];
  double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  // A determinant that is NaN or infinite is refused as well. One that is merely tiny passes, and
  // the inverse can then have very large elements.
  if (det == 0 || !std::isfinite(det)) {
    if (success) *success = false;
    return ZV3DMatrix4Identity;
  }
  double k = 1 / det;
  _ZV3DMatrix4 r;
  // Scaling by (2, 4, 5) has det = 40, and this element becomes 4 * 5 / 40 = 0.5, the inverse of
  // the x scale.
  r.m[0] = float((a[5] * c5 - a[6] * c4 + a[7] * c3) * k);
  r.m[1] = float((-a[1] * c5 + a[2] * c4 - a[3] * c3) * k);
  r.m[2] = float((a[13] * s5 - a[14] * s4 + a[15] * s3) * k);
  r.m[3] = float((-a[9] * s5 + a[10] * s4 - a[11] * s3) * k);
  r.m[4] = float((-a[4] * c5 + a[6] * c2 - a[7] * c1) * k);
  r.m[5] = float((a[0] * c5 - a[2] * c2 + a[3] * c1) * k);
  r.m[6] = float((-a[12] * s5 + a[14] * s2 - a[15] * s1) * k);
  r.m[7] = float((a[8] * s5 - a[10] * s2 + a[11] * s1) * k);
  r.m[8] = float((a[4] * c4 - a[5] * c2 + a[7] * c0) * k);
  r.m[9] = float((-a[0] * c4 + a[1] * c2 - a[3] * c0) * k);
  r.m[10] = float((a[12] * s4 - a[13] * s2 + a[15] * s0) * k);
  r.m[11] = float((-a[8] * s4 + a[9] * s2 - a[11] * s0) * k);
  r.m[12] = float((-a[4] * c3 + a[5] * c1 - a[6] * c0) * k);
  r.m[13] = float((a[0] * c3 - a[1] * c1 + a[2] * c0) * k);
  r.m[14] = float((-a[12] * s3 + a[13] * s1 - a[14] * s0) * k);
  r.m[15] = float((a[8] * s3 - a[9] * s1 + a[10] * s0) * k);
  if (success) *success = true;
  return r;
}

namespace {

std::array<float, 4> transform(const _ZV3DMatrix4& m, const std::array<float, 4>& v) {
  std::array<float, 4> r{};
  for (int row = 0; row < 4; ++row)
    r[row] = m.m[row] * v[0] + m.m[4 + row] * v[1] + m.m[8 + row] * v[2] + m.m[12 + row] * v[3];
  return r;
}

}  // namespace

_ZV3DVector3 ZV3DMathProject(ZV3DViewport viewport, _ZV3DVector3 point, const _ZV3DMatrix4& model,
                             const _ZV3DMatrix4& projection) {
  std::array<float, 4> clip = transform(ZV3DMatrix4Multiply(projection, model), {point.x, point.y, point.z, 1});
  // Only a w of exactly 0 is singled out; a negative w is divided through like any other.
  if (clip[3] == 0) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    return {inf, inf, inf};
  }
  float x = clip[0] / clip[3], y = clip[1] / clip[3], z = clip[2] / clip[3];
  // Maps -1 to 1 onto the viewport and the depth onto 0 to 1: in a viewport of 200 by 100 at the
  // origin, (0, 0, 0) lands at (100, 50, 0.5).
  return {viewport.x + viewport.width * (x * 0.5f + 0.5f), viewport.y + viewport.height * (y * 0.5f + 0.5f),
          (z + 1) * 0.5f};
}

_ZV3DVector3 ZV3DMathUnproject(ZV3DViewport viewport, _ZV3DVector3 window, const _ZV3DMatrix4& model,
                               const _ZV3DMatrix4& projection, bool* success) {
  bool inverted = false;
  _ZV3DMatrix4 inverse = ZV3DMatrix4Invert(ZV3DMatrix4Multiply(projection, model), &inverted);
  // An empty viewport also fails, since the mapping below divides by its width and height.
  if (!inverted || viewport.width == 0 || viewport.height == 0) {
    if (success) *success = false;
    return {0, 0, 0};
  }
  // Reverses the viewport mapping: (100, 50, 0.5) in that same viewport gives (0, 0, 0) again.
  std::array<float, 4> ndc{(window.x - viewport.x) * 2 / viewport.width - 1,
                           (window.y - viewport.y) * 2 / viewport.height - 1, window.z * 2 - 1, 1};
  std::array<float, 4> r = transform(inverse, ndc);
  // With w at 0 the result has no finite position, so this is reported as a failure even though
  // the matrix could be inverted.
  if (r[3] == 0) {
    if (success) *success = false;
    return {0, 0, 0};
  }
  if (success) *success = true;
  return {r[0] / r[3], r[1] / r[3], r[2] / r[3]};
}

}  // namespace vg
