// Building and comparing element lists in the path tests.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg::test {

// One path element. Moves, lines and closes use p0 alone; curves use p0 and p1 as control points
// and p2 as the end.
struct El {
  uint64_t type;
  Point p0{}, p1{}, p2{};
};

inline El M(double x, double y) { return {ZVMoveToBezierPathElement, {x, y}}; }
inline El L(double x, double y) { return {ZVLineToBezierPathElement, {x, y}}; }
// Curve written as the platform lists it: control 1, control 2, end.
inline El C(Point c1, Point c2, Point end) { return {ZVCurveToBezierPathElement, c1, c2, end}; }
// pathOf ignores this point, but expectElements compares it, so expected lists must give the
// subpath's start unless that is the origin.
inline El Z(double x = 0, double y = 0) { return {ZVClosePathBezierPathElement, {x, y}}; }

inline Ref<ZVBezierPath> pathOf(std::initializer_list<El> elements) {
  Ref<ZVBezierPath> path = ZVBezierPath::bezierPath();
  for (const El& e : elements) {
    switch (e.type) {
      case ZVMoveToBezierPathElement: path->moveToPoint(e.p0); break;
      case ZVLineToBezierPathElement: path->lineToPoint(e.p0); break;
      // The method takes the end point first, so p2 goes ahead of the two control points.
      case ZVCurveToBezierPathElement: path->curveToPointControlPoint1ControlPoint2(e.p2, e.p0, e.p1); break;
      default: path->closePath(); break;
    }
  }
  return path;
}

inline void expectNear(Point a, Point b, double tolerance, const char* what, size_t index) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what << " of element " << index;
  EXPECT_NEAR(a.y, b.y, tolerance) << what << " of element " << index;
}

// Compares types and the points each type uses (closes: their stored subpath start).
inline void expectElements(const ZVBezierPath& path, std::initializer_list<El> expected, double tolerance = 0) {
  // A wrong count returns from this helper, so the loop does not ask for elements past the end.
  // The calling test carries on.
  ASSERT_EQ(size_t(path.elementCount()), expected.size()) << path.description().toStdString();
  size_t i = 0;
  for (const El& e : expected) {
    Point pts[3];
    uint64_t type = path.elementAtIndexAssociatedPoints(int64_t(i), pts);
    EXPECT_EQ(type, e.type) << "element " << i;
    expectNear(pts[0], e.p0, tolerance, "point 0", i);
    // The other types fill only the first point, so the remaining two are compared for curves
    // alone.
    if (type == ZVCurveToBezierPathElement) {
      expectNear(pts[1], e.p1, tolerance, "point 1", i);
      expectNear(pts[2], e.p2, tolerance, "point 2", i);
    }
    ++i;
  }
}

}  // namespace vg::test
