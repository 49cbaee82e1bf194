// Fits a chain of cubics through a run of points (Schneider's fitting of digitized
// curves, with a fixed error of one unit, no reparameterisation and one-sided
// tangents where a run is split).
#pragma once
#include <vector>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class ZVBezierCurve;

// Start, control 1, control 2, end.
struct ZVFittedCubic {
  Point points[4];
};

// The least-squares cubic through d[first] .. d[last] at the parameters u[0] ..
// u[last - first], leaving d[first] along tHat1 and reaching d[last] against tHat2.
ZVFittedCubic GenerateBezier(const Point* d, int first, int last, const double* u, Point tHat1, Point tHat2);

// Fits d[first] .. d[last] and appends the cubics in order along the points. tHat1 is
// the unit tangent leaving d[first], tHat2 the unit tangent at d[last] pointing back
// into the run. Fewer than two points give nothing.
void FitCubicPoints(const Point* d, int first, int last, Point tHat1, Point tHat2, std::vector<ZVFittedCubic>& out);
// The same, appending curve objects. The error is not used: fits are held to one unit.
void FitCubic(const Point* d, int first, int last, Point tHat1, Point tHat2, double error,
              std::vector<Ref<ZVBezierCurve>>& curves);

}  // namespace vg
