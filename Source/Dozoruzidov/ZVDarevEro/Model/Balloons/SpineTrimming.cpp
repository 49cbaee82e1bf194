/*
 * Cuts a tail's spine where it first meets a bubble outline and returns the outer or inner piece
 * as an open path. A place on the spine is one float, curve index plus parameter, so 1.5 is
 * parameter 0.5 on the second curve. Both trimmers find the first crossing in that form and pass a
 * range to openPart; a null path, no crossing or an empty range gives null.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/SpineTrimming.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierPath+BezierCurve.h"
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierSubpath.h"

namespace vg {

namespace {

// The position (curve index + parameter) of the spine's first crossing with the
// outline, measured on the curves that are cut.
bool firstCrossingPosition(const ZVBezierPath* spine, const ZVBezierPath* outline, float* position) {
  auto crossings = spine->intersectionsWithPath(outline);
  auto curves = bezierCurveArray(spine);
  if (crossings.empty() || curves.empty()) return false;
  float first = float(curves.size());
  for (Point crossing : crossings) {
    // A crossing arrives as a bare point, so the curve nearest to it supplies the index. At a
    // joint the earlier curve wins a tie: its end, 0 + 1.0, equals the next curve's start, 1 +
    // 0.0.
    float best = FLT_MAX, at = 0;
    for (size_t i = 0; i < curves.size(); ++i) {
      float t = 0, distance = FLT_MAX;
      curves[i]->closestPointOnBezierCurveParameterDistance(crossing, &t, &distance);
      if (distance < best) {
        best = distance;
        at = float(i) + std::clamp(t, 0.0f, 1.0f);
      }
    }
    first = std::min(first, at);
  }
  *position = first;
  return true;
}

Ref<ZVBezierPath> openPart(const ZVBezierPath* spine, float from, float to) {
  auto curves = bezierCurveArray(spine);
  // The negated comparison refuses NaN as well as an empty or reversed range.
  if (curves.empty() || !(from < to)) return nullptr;
  auto part = ZVBezierSubpath::bezierSubpathWithBezierCurveArray(curves)->subpathFromParameterToParameter(from, to);
  if (!part || part->bezierCurveArray().empty()) return nullptr;
  return bezierPathFromBezierCurveArrayClose(part->bezierCurveArray(), false);
}

}  // namespace

Point segmentNormal(Point a, Point b) {
  Point n{b.y - a.y, a.x - b.x};
  double length = std::hypot(n.x, n.y);
  return length == 0 ? n : Point{n.x / length, n.y / length};
}

Ref<ZVBezierPath> spineBeyondOutline(const ZVBezierPath* spine, const ZVBezierPath* outline) {
  float position = 0;
  if (!spine || !outline || !firstCrossingPosition(spine, outline, &position)) return nullptr;
  // Two curves give 1.99; a crossing at or past that leaves no range and so no path.
  float last = float(bezierCurveArray(spine).size()) - 1 + 0.99f;
  return openPart(spine, position, last);
}

Ref<ZVBezierPath> spineUpToOutline(const ZVBezierPath* spine, const ZVBezierPath* outline) {
  float position = 0;
  if (!spine || !outline || !firstCrossingPosition(spine, outline, &position)) return nullptr;
  return openPart(spine, 0, position);
}

}  // namespace vg
