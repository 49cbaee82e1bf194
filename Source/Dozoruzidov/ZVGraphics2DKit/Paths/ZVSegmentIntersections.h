// Meetings of straight and cubic segments, the cubic solver under them, and the
// records that describe a meeting of two paths. Segments come in line form
// (start + t·delta) and power form (P0 + c·t + b·t² + a·t³); the cross product
// a × b is a.x·b.y − a.y·b.x.
#pragma once
#include <cstdint>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPathSegmentForms.h"

namespace vg {

// The curve point and its derivative at t.
Point ZVPowerFormPoint(const ZVCurvePowerForm& curve, double t);
Point ZVPowerFormDerivative(const ZVCurvePowerForm& curve, double t);

// One meeting of two segments, the first and the second object of a call.
struct intersectionInfo {
  double firstParameter = 0;
  double secondParameter = 0;
  // 0 for a point meeting; for a stretch run together, its parameter length on each
  // object (the second negative when the second object runs against the first).
  double firstParameterDistance = 0;
  double secondParameterDistance = 0;
  // −1, 0 or +1: the side the first object comes from and leaves to.
  int32_t entryAspect = 0;
  int32_t exitAspect = 0;
};

// One path's side of a meeting of two paths.
struct OABezierPathIntersectionHalf {
  int32_t segment = 0;  // the element index that ends the segment
  double parameter = 0;
  double parameterDistance = 0;
  int32_t entryAspect = 0;
  int32_t exitAspect = 0;
};

struct OABezierPathIntersection {
  OABezierPathIntersectionHalf left;   // the receiver's
  OABezierPathIntersectionHalf right;  // the argument's
  Point location;
};

// Real roots of k0 + k1·t + k2·t² + k3·t³ with their multiplicities; answers their number (0 to 3).
int _solveCubic(const double coefficients[4], double roots[3], int32_t multiplicities[3]);

// 0 or 1 record: the crossing of two segments, or the stretch where collinear ones overlap.
int intersectionsBetweenLineAndLine(const ZVLineForm& first, const ZVLineForm& second, intersectionInfo* out);
// 0 to 3 records, in increasing curve parameter; `out` must have room for 3.
int intersectionsBetweenCurveAndLine(const ZVCurvePowerForm& curve, const ZVLineForm& line, intersectionInfo* out);

}  // namespace vg
