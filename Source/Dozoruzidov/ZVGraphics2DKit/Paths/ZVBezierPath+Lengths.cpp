// Lengths along the first subpath: its length, the point and direction at a distance,
// the nearest point and the fraction of the length there.
#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierCurve.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierGraph.h"
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierPath+BezierCurve.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierSubpath.h"

namespace vg {

namespace {

// Measures along the path's first subpath by turning it into curves and working with their arc
// lengths. length() sums them, and pointAt() uses that sum as its upper limit before walking the
// same curves. The nearest-point queries wrap the curves in a ZVBezierSubpath, while angleAt()
// asks the first contour of a graph instead. The curves are rebuilt on each call.
ZVBezierCurveArray firstSubpathCurves(const ZVBezierPath& path) {
  const std::vector<Ref<ZVBezierPath>> parts = path.subpaths();
  if (parts.empty()) return {};
  return bezierCurveArray(parts.front().get());
}

}  // namespace

double ZVBezierPath::length() const {
  const ZVBezierCurveArray curves = firstSubpathCurves(*this);
  double sum = 0;
  for (const Ref<ZVBezierCurve>& curve : curves) sum += curve->arcLength();
  // Rounds to thousandths, so 12.34567 becomes 12.346.
  return std::round(sum * 1000) / 1000;
}

Point ZVBezierPath::pointAt(double distance) const {
  if (isEmpty()) return {};
  distance = std::min(distance, length());
  const ZVBezierCurveArray curves = firstSubpathCurves(*this);
  if (curves.empty()) return {};
  distance = std::max(distance, 0.0);
  for (const Ref<ZVBezierCurve>& curve : curves) {
    const double curveLength = curve->arcLength();
    if (distance <= curveLength) return curve->pointAtArcLengthNormalParameter(float(distance), nullptr, nullptr);
    // What remains is the distance into the next curve: with lengths 4 and 6, a distance of 7
    // leaves 3 on the second.
    distance -= curveLength;
  }
  // Reached when rounding made length() slightly larger than the true sum, such as 10 for 9.9996.
  return curves.back()->to();
}

double ZVBezierPath::angleAt(double distance) const {
  const Ref<ZVBezierGraph> graph = ZVBezierGraph::bezierGraphWithBezierPath(this);
  if (graph->contours().empty()) return 0;
  return graph->contours().front()->angleAt(distance);
}

Point ZVBezierPath::closestPointDistance(Point point, float* distance) const {
  // An empty path answers (0, 0) and leaves *distance untouched.
  if (isEmpty()) return {};
  return ZVBezierSubpath::bezierSubpathWithBezierCurveArray(firstSubpathCurves(*this))
      ->closestPointDistance(point, distance);
}

double ZVBezierPath::parameterAtPoint(Point point) const {
  if (isEmpty()) return 0;
  float distance = 0, along = 0;
  ZVBezierSubpath::bezierSubpathWithBezierCurveArray(firstSubpathCurves(*this))
      ->closestPointDistanceLength(point, &distance, &along);
  const double total = length();
  // A first subpath without length has every point at its start.
  return total > 0 ? along / total : 0;
}

}  // namespace vg
