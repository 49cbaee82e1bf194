// The small 4 x 4 matrix library under the camera tools: column-major single-precision
// matrices (elements 12 to 14 hold the translation), projection and unprojection.
#pragma once
#include <array>

#include "Platform/Foundation/Geometry.h"

namespace vg {

struct _ZV3DMatrix4 {
  std::array<float, 16> m{};
};
struct _ZV3DMatrix3 {
  std::array<float, 9> m{};
};
struct _ZV3DVector3 {
  float x = 0, y = 0, z = 0;
};
struct ZV3DViewport {
  int x = 0, y = 0, width = 0, height = 0;
};

extern const _ZV3DMatrix4 ZV3DMatrix4Identity;

// a · b: b applies first to a column vector.
_ZV3DMatrix4 ZV3DMatrix4Multiply(const _ZV3DMatrix4& a, const _ZV3DMatrix4& b);
_ZV3DMatrix4 ZV3DMatrix4MakeTranslation(float x, float y, float z);
_ZV3DMatrix4 ZV3DMatrix4MakeScale(float x, float y, float z);
// Right-handed rotations by radians about the x, y and z axes.
_ZV3DMatrix4 ZV3DMatrix4MakeXRotation(float radians);
_ZV3DMatrix4 ZV3DMatrix4MakeYRotation(float radians);
_ZV3DMatrix4 ZV3DMatrix4MakeZRotation(float radians);
// Columns given as four groups of four.
_ZV3DMatrix4 ZV3DMatrix4MakeColumns(const std::array<float, 16>& elements);

// The inverse by cofactors; a determinant of exactly 0 sets *success to false and
// answers the identity. success may be none.
_ZV3DMatrix4 ZV3DMatrix4Invert(const _ZV3DMatrix4& matrix, bool* success);

// Window coordinates of the point; infinity in all three when the clip w is 0.
_ZV3DVector3 ZV3DMathProject(ZV3DViewport viewport, _ZV3DVector3 point, const _ZV3DMatrix4& model,
                             const _ZV3DMatrix4& projection);
// The point whose window coordinates are given (z is the depth from 0 to 1);
// (0, 0, 0) and *success false when projection · model is singular.
_ZV3DVector3 ZV3DMathUnproject(ZV3DViewport viewport, _ZV3DVector3 window, const _ZV3DMatrix4& model,
                               const _ZV3DMatrix4& projection, bool* success);

}  // namespace vg
