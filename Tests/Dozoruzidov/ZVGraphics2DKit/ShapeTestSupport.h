// Clockwise test shapes, their membership, and the even-odd area of a path measured
// independently of the path code (flattened outlines, scanlines).
#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/ZVBezierPath.h"

namespace vg::test {

// Clockwise with y up: up the left side, along the top, down the right side.
inline Ref<ZVBezierPath> clockwiseRect(double x, double y, double w, double h) {
  Ref<ZVBezierPath> p = ZVBezierPath::bezierPath();
  p->moveToPoint({x, y});
  p->lineToPoint({x, y + h});
  p->lineToPoint({x + w, y + h});
  p->lineToPoint({x + w, y});
  p->closePath();
  return p;
}

// Four cubics, clockwise with y up, starting at the top.
inline Ref<ZVBezierPath> clockwiseCircle(double cx, double cy, double r) {
  const double k = 0.5522847498307936 * r;
  Ref<ZVBezierPath> p = ZVBezierPath::bezierPath();
  p->moveToPoint({cx, cy + r});
  p->curveToPointControlPoint1ControlPoint2({cx + r, cy}, {cx + k, cy + r}, {cx + r, cy + k});
  p->curveToPointControlPoint1ControlPoint2({cx, cy - r}, {cx + r, cy - k}, {cx + k, cy - r});
  p->curveToPointControlPoint1ControlPoint2({cx - r, cy}, {cx - k, cy - r}, {cx - r, cy - k});
  p->curveToPointControlPoint1ControlPoint2({cx, cy + r}, {cx - r, cy + k}, {cx - k, cy + r});
  p->closePath();
  return p;
}

// Each subpath of the path as a closed polygon, curves cut into 64 chords.
inline std::vector<std::vector<Point>> flattenedSubpaths(const ZVBezierPath& path) {
  std::vector<std::vector<Point>> polygons;
  Point current;
  for (int64_t i = 0; i < path.elementCount(); ++i) {
    Point pts[3];
    switch (path.elementAtIndexAssociatedPoints(i, pts)) {
      case ZVMoveToBezierPathElement:
        polygons.push_back({pts[0]});
        current = pts[0];
        break;
      case ZVLineToBezierPathElement:
        if (!polygons.empty()) polygons.back().push_back(pts[0]);
        current = pts[0];
        break;
      case ZVCurveToBezierPathElement:
        for (int s = 1; s <= 64 && !polygons.empty(); ++s) {
          const double t = s / 64.0, u = 1 - t;
          const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
          polygons.back().push_back({a * current.x + b * pts[0].x + c * pts[1].x + d * pts[2].x,
                                     a * current.y + b * pts[0].y + c * pts[1].y + d * pts[2].y});
        }
        current = pts[2];
        break;
      default: break;
    }
  }
  return polygons;
}

// The area the path fills under the even-odd rule, by 4000 scanlines.
inline double evenOddArea(const ZVBezierPath& path) {
  const auto polygons = flattenedSubpaths(path);
  double minY = INFINITY, maxY = -INFINITY;
  for (const auto& poly : polygons)
    for (Point p : poly) {
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
  if (!(maxY > minY)) return 0;
  const int lines = 4000;
  const double step = (maxY - minY) / lines;
  double area = 0;
  std::vector<double> xs;
  for (int i = 0; i < lines; ++i) {
    const double y = minY + (i + 0.5) * step;
    xs.clear();
    for (const auto& poly : polygons) {
      for (size_t j = 0; j < poly.size(); ++j) {
        const Point a = poly[j], b = poly[(j + 1) % poly.size()];
        if ((a.y <= y) != (b.y <= y)) xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
      }
    }
    std::sort(xs.begin(), xs.end());
    for (size_t j = 0; j + 1 < xs.size(); j += 2) area += (xs[j + 1] - xs[j]) * step;
  }
  return area;
}

inline int subpathCount(const ZVBezierPath& path) {
  int count = 0;
  for (int64_t i = 0; i < path.elementCount(); ++i) count += path.elementAtIndex(i) == ZVMoveToBezierPathElement;
  return count;
}

// A rect or a circle, with a signed distance to its outline (negative inside).
struct Shape {
  bool circle = false;
  double x = 0, y = 0, w = 0, h = 0;  // rect, or centre and radius in x, y, w
  static Shape rect(double x, double y, double w, double h) { return {false, x, y, w, h}; }
  static Shape disc(double cx, double cy, double r) { return {true, cx, cy, r, 0}; }
  Ref<ZVBezierPath> path() const { return circle ? clockwiseCircle(x, y, w) : clockwiseRect(x, y, w, h); }
  double signedDistance(Point p) const {
    if (circle) return std::hypot(p.x - x, p.y - y) - w;
    const double dx = std::max(x - p.x, p.x - (x + w)), dy = std::max(y - p.y, p.y - (y + h));
    return std::max(dx, dy);
  }
};

}  // namespace vg::test
