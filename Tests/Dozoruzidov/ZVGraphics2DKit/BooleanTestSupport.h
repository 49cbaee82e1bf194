// Measuring boolean results: even-odd area by scanlines over a flattened copy of the
// path, even-odd point containment, and subpath counts.
#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg::test {

using Polygon = std::vector<Point>;

// Turns each subpath into a list of points. Other element types, such as a close, add no point,
// because crossingsAt joins the last point to the first anyway. More steps bring curves closer to
// their true shape.
inline std::vector<Polygon> flatten(const ZVBezierPath& path, int steps = 64) {
  std::vector<Polygon> polygons;
  Point current{};
  for (int64_t i = 0; i < path.elementCount(); ++i) {
    Point p[3];
    uint64_t type = path.elementAtIndexAssociatedPoints(i, p);
    if (type == ZVMoveToBezierPathElement) {
      polygons.push_back({p[0]});
      current = p[0];
    } else if (type == ZVLineToBezierPathElement) {
      // A line or curve with no move before it still needs a polygon to go into; it starts at the
      // current point, initially the origin.
      if (polygons.empty()) polygons.push_back({current});
      polygons.back().push_back(p[0]);
      current = p[0];
    } else if (type == ZVCurveToBezierPathElement) {
      if (polygons.empty()) polygons.push_back({current});
      // Starts at 1 because the curve's start point is already in the polygon; the last step has t
      // = 1 and lands on the end point.
      for (int s = 1; s <= steps; ++s) {
        double t = double(s) / steps, u = 1 - t;
        // Cubic Bernstein weights, which add up to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and
        // 0.125.
        double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        polygons.back().push_back({a * current.x + b * p[0].x + c * p[1].x + d * p[2].x,
                                   a * current.y + b * p[0].y + c * p[1].y + d * p[2].y});
      }
      current = p[2];
    }
  }
  return polygons;
}

// X coordinates where the polygons cross the horizontal line y, sorted.
inline std::vector<double> crossingsAt(const std::vector<Polygon>& polygons, double y) {
  std::vector<double> xs;
  for (const Polygon& polygon : polygons) {
    for (size_t i = 0; i < polygon.size(); ++i) {
      // The modulo closes the polygon with an edge from its last point back to its first.
      Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
      // Treating a point on the line as below it counts a vertex shared by two rising edges once.
      // Horizontal edges never pass the test, so the division cannot be by zero. An edge from (0,
      // 0) to (10, 20) crosses y = 5 at 0 + 5 * 10 / 20 = 2.5.
      if ((a.y <= y) != (b.y <= y)) xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
    }
  }
  std::sort(xs.begin(), xs.end());
  return xs;
}

inline double evenOddArea(const ZVBezierPath& path, int lines = 2000) {
  std::vector<Polygon> polygons = flatten(path);
  // Without points the limits below would stay infinite.
  if (polygons.empty()) return 0;
  double minY = INFINITY, maxY = -INFINITY;
  for (const Polygon& polygon : polygons)
    for (Point p : polygon) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  double dy = (maxY - minY) / lines, area = 0;
  for (int i = 0; i < lines; ++i) {
    // Samples the middle of each strip: with a height of 10 and 2000 lines, dy is 0.005 and the
    // first line lies 0.0025 above the bottom.
    std::vector<double> xs = crossingsAt(polygons, minY + (i + 0.5) * dy);
    // Sorted crossings pair up as entry and exit. With crossings 0, 3, 7 and 10 the strip has a
    // width of 3 + 3 = 6, leaving out the hole between 3 and 7.
    for (size_t k = 0; k + 1 < xs.size(); k += 2) area += (xs[k + 1] - xs[k]) * dy;
  }
  return area;
}

inline bool evenOddContains(const ZVBezierPath& path, Point p) {
  std::vector<double> xs = crossingsAt(flatten(path), p.y);
  // An odd number of crossings to the left means inside: with crossings 0, 3, 7 and 10, x = 1 has
  // one and is inside, x = 5 has two and is outside.
  return std::count_if(xs.begin(), xs.end(), [&](double x) { return x < p.x; }) % 2 == 1;
}

// Counts move elements, so a move with nothing drawn after it counts too.
inline int subpathCount(const ZVBezierPath& path) {
  int count = 0;
  for (int64_t i = 0; i < path.elementCount(); ++i)
    if (path.elementAtIndex(i) == ZVMoveToBezierPathElement) ++count;
  return count;
}

inline Ref<ZVBezierPath> rectPath(double x, double y, double w, double h) {
  return ZVBezierPath::bezierPathWithRect(makeRect(x, y, w, h));
}

inline Ref<ZVBezierPath> circlePath(double cx, double cy, double r) {
  return ZVBezierPath::bezierPathWithOvalInRect(makeRect(cx - r, cy - r, 2 * r, 2 * r));
}

// Overlap of two circles of equal radius r whose centres are d apart. It holds for d from 0 to 2r:
// at d = 0 it gives the full circle, pi * r * r, and at d = 2r it gives 0.
inline double lensArea(double r, double d) {
  return 2 * r * r * std::acos(d / (2 * r)) - d / 2 * std::sqrt(4 * r * r - d * d);
}

}  // namespace vg::test
