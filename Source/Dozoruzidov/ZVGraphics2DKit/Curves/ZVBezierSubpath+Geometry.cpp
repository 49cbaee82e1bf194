// The platform path, area, containment and closest point of a subpath.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierSubpath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

const GraphicsPath& ZVBezierSubpath::_quartzPath() {
  if (m_path) return *m_path;
  auto path = std::make_unique<GraphicsPath>();
  Point previousEnd{-1e10, -1e10};
  bool started = false;
  for (const Ref<ZVBezierCurve>& curve : m_bezierCurves) {
    if (!ZVEqualPoints(curve->from(), previousEnd, 0.5)) {
      if (started) path->closeSubpath();
      path->moveToPoint(curve->from());
      started = true;
    }
    if (curve->isStraight()) path->addLineToPoint(curve->to());
    else path->addCurveToPoint(curve->tanFrom(), curve->tanTo(), curve->to());
    previousEnd = curve->to();
  }
  if (started) path->closeSubpath();
  m_path = std::move(path);
  return *m_path;
}

float ZVBezierSubpath::area() {
  // Zero doubles as the mark for "not computed", so an outline whose area is exactly 0 is summed
  // again on each call.
  if (m_area != 0) return m_area;
  float sum = 0;
  for (const Ref<ZVBezierCurve>& curve : m_bezierCurves) {
    const Point* p = curve->points();
    // Shoelace sum over the control points, so a bent curve contributes its control polygon rather
    // than its true shape. The sign gives the direction: (0,0), (1,0), (1,1), (0,1) and back sums
    // to -2, an area of -1.
    for (int i = 0; i < 3; ++i) sum += float(p[i].y * p[i + 1].x - p[i].x * p[i + 1].y);
  }
  m_area = sum / 2;
  return m_area;
}

bool ZVBezierSubpath::pointIsCloserThan(Point p, float distance) const {
  for (const Ref<ZVBezierCurve>& curve : m_bezierCurves) {
    if (curve->pointIsCloserThan(p, distance)) return true;
  }
  return false;
}

bool ZVBezierSubpath::containsBezierSubpath(ZVBezierSubpath* other) {
  if (!other) return false;
  // Start points near the outline are doubtful, so half of the curves, rounded up, must start
  // inside: 5 curves need 3 votes. One start inside and farther than 1 from the outline settles it
  // as true, one outside and that far as false.
  float needed = std::max(1.0f, std::ceil(float(other->bezierCurveCount()) / 2.0f));
  float votes = 0;
  // The curves lie within their control boxes: a point more than 1 beyond a box is
  // farther than 1 from its curve, and one beyond the box of them all is outside.
  constexpr double reach = 1.001;
  std::vector<Rect> boxes;
  boxes.reserve(m_bezierCurves.size());
  Rect all = RectNull;
  for (const Ref<ZVBezierCurve>& curve : m_bezierCurves) {
    boxes.push_back(curve->controlBounds());
    all = RectUnion(all, boxes.back());
  }
  auto beyond = [](const Rect& box, Point p) {
    return p.x < box.minX() - reach || p.x > box.maxX() + reach || p.y < box.minY() - reach || p.y > box.maxY() + reach;
  };
  // Farther than 1 from every curve, measuring only those whose boxes it comes near.
  auto fartherThanOne = [&](Point p) {
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (beyond(boxes[i], p)) continue;
      float d = 0;
      m_bezierCurves[i]->closestPointOnBezierCurveParameterDistance(p, nullptr, &d);
      if (d <= 1) return false;
    }
    return true;
  };
  ZVBezierCurveArray curves = other->m_bezierCurves;
  for (const Ref<ZVBezierCurve>& curve : curves) {
    Point s = curve->from();
    // Without curves here the box test is skipped; the empty path then contains nothing and every
    // point counts as far, which also gives false.
    if (!boxes.empty() && beyond(all, s)) return false;
    if (containsPoint(s)) {
      votes += 1;
      if (votes >= needed || fartherThanOne(s)) return true;
    } else if (fartherThanOne(s)) {
      return false;
    }
  }
  return false;
}

Point ZVBezierSubpath::closestPointDistanceLength(Point p, float* distance, float* length) const {
  if (length) *length = 0;
  // Without curves these starting values are the result: the default point, distance 1e10 and
  // length 0. On equal distances the earlier curve wins.
  float bestDistance = 1e10f, bestParameter = -1;
  Point best{};
  size_t bestIndex = m_bezierCurves.size();
  for (size_t i = 0; i < m_bezierCurves.size(); ++i) {
    float t = 0, d = 0;
    Point q = m_bezierCurves[i]->closestPointOnBezierCurveParameterDistance(p, &t, &d);
    if (d < bestDistance) {
      bestDistance = d;
      bestParameter = t;
      best = q;
      bestIndex = i;
    }
  }
  if (length && bestIndex < m_bezierCurves.size()) {
    // The length runs from the subpath's start. For a nearest point on curve 2 at 0.25 it is the
    // lengths of curves 0 and 1 plus that of curve 2 cut at 0.25.
    for (size_t i = 0; i < bestIndex; ++i) *length = float(double(*length) + m_bezierCurves[i]->arcLength());
    Ref<ZVBezierCurve> piece = m_bezierCurves[bestIndex]->bezierCurveToParameter(bestParameter);
    *length = float(double(*length) + piece->arcLength());
  }
  if (distance) *distance = bestDistance;
  return best;
}

Point ZVBezierSubpath::closestPointDistance(Point p, float* distance) const {
  return closestPointDistanceLength(p, distance, nullptr);
}

bool ZVBezierSubpath::containsPoint(Point p) {
  const GraphicsPath& path = _quartzPath();
  // With the winding rule, an inner piece that runs the same way round as the outer one does not
  // cut a hole.
  return !path.isEmpty() && path.containsPoint(p, FillRule::Winding);
}

}  // namespace vg
