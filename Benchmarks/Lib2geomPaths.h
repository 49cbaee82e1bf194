// Our paths as lib2geom path vectors, for the benchmarks that compare with it.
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
    Point p[3];
    switch (path.elementAtIndexAssociatedPoints(i, p)) {
      case ZVMoveToBezierPathElement: builder.moveTo(Geom::Point(p[0].x, p[0].y)); break;
      case ZVLineToBezierPathElement: builder.lineTo(Geom::Point(p[0].x, p[0].y)); break;
      case ZVCurveToBezierPathElement:
        builder.curveTo(Geom::Point(p[0].x, p[0].y), Geom::Point(p[1].x, p[1].y), Geom::Point(p[2].x, p[2].y));
        break;
      default: builder.closePath(); break;
    }
  }
  builder.flush();
  return result;
}

}  // namespace vg
