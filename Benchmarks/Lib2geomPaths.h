// Our paths as lib2geom path vectors and back, for the benchmarks and tests that compare
// with it.
#pragma once
#include <2geom/intersection-graph.h>
#include <2geom/path-sink.h>
#include <2geom/pathvector.h>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

inline Geom::PathVector toGeom(const ZVBezierPath& path) {
  Geom::PathVector result;
  Geom::PathBuilder builder(result);
  for (int64_t i = 0; i < path.elementCount(); ++i) {
    // Three points are the most an element fills in: a curve's two control points and then its
    // end. Moves and lines use only the first.
    Point p[3];
    switch (path.elementAtIndexAssociatedPoints(i, p)) {
      case ZVMoveToBezierPathElement: builder.moveTo(Geom::Point(p[0].x, p[0].y)); break;
      case ZVLineToBezierPathElement: builder.lineTo(Geom::Point(p[0].x, p[0].y)); break;
      case ZVCurveToBezierPathElement:
        builder.curveTo(Geom::Point(p[0].x, p[0].y), Geom::Point(p[1].x, p[1].y), Geom::Point(p[2].x, p[2].y));
        break;
      // Whatever is not a move, a line or a curve is taken as a close.
      default: builder.closePath(); break;
    }
  }
  // The builder holds back a subpath that was not closed until it is flushed; without this a
  // trailing open subpath would be missing from the result.
  builder.flush();
  return result;
}

// Curves other than cubics (lib2geom writes lines) become 16 chords.
inline Ref<ZVBezierPath> fromGeom(const Geom::PathVector& paths) {
  Ref<ZVBezierPath> p = ZVBezierPath::bezierPath();
  for (const Geom::Path& path : paths) {
    p->moveToPoint({path.initialPoint()[Geom::X], path.initialPoint()[Geom::Y]});
    for (const Geom::Curve& curve : path) {
      if (auto* cubic = dynamic_cast<const Geom::CubicBezier*>(&curve)) {
        // The end point goes first here, then the two control points. Point 0 of the cubic is its
        // start, where the path already stands.
        p->curveToPointControlPoint1ControlPoint2({(*cubic)[3][Geom::X], (*cubic)[3][Geom::Y]},
                                                  {(*cubic)[1][Geom::X], (*cubic)[1][Geom::Y]},
                                                  {(*cubic)[2][Geom::X], (*cubic)[2][Geom::Y]});
      } else {
        // Starts at 1 because the path is already at t = 0; k = 4 gives t = 0.25, and k = 16 lands
        // exactly on the curve's end.
        for (int k = 1; k <= 16; ++k) {
          Geom::Point q = curve.pointAt(k / 16.0);
          p->lineToPoint({q[Geom::X], q[Geom::Y]});
        }
      }
    }
    // Closes every subpath, including one that was open in lib2geom.
    p->closePath();
  }
  return p;
}

}  // namespace vg
