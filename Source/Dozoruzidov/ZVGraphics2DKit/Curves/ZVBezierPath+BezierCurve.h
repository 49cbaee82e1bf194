// Paths as arrays of cubic curve objects: reading a path subpath by subpath into
// curves (lines become straight curves), writing curves back with coordinates rounded
// to hundredths and small gaps bridged, and two questions answered through the curves.
#pragma once
#include <cstdint>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierCurve.h"

namespace vg {

class ZVBezierPath;

// The names of the two parts of a subpath record.
inline constexpr const char* kZVBezierSubPathBeziers = "beziers";
inline constexpr const char* kZVBezierSubPathIsClosed = "isClosed";

// One subpath of a path: its curves and whether it ended with a close element.
struct ZVBezierSubpathRecord {
  ZVBezierCurveArray beziers;
  bool isClosed = false;
};

// The curves of the subpath starting at *index (0 without one); *index is left at the
// first element not consumed and *closed tells whether the subpath ended with a close.
// Zero-length lines and curves are dropped; a move within 0.001 of the current point
// continues the subpath.
ZVBezierCurveArray bezierCurveArrayWithNextIndexIsClosed(const ZVBezierPath* path, int32_t* index, bool* closed);
// The curves of the first subpath.
ZVBezierCurveArray bezierCurveArray(const ZVBezierPath* path);

// Writing: every subpath but the last is closed; `close` decides the last one.
Ref<ZVBezierPath> bezierPathFromBezierCurveArrayClose(const ZVBezierCurveArray& curves, bool close);
Ref<ZVBezierPath> bezierPathFromBezierCurveArray(const ZVBezierCurveArray& curves);
void setToBezierCurveArrayClose(ZVBezierPath* path, const ZVBezierCurveArray& curves, bool close);
void setToBezierCurveArray(ZVBezierPath* path, const ZVBezierCurveArray& curves);
// Appends the curves: those without length are skipped, points are rounded to
// hundredths, a start within 0.5 of the last end continues the subpath.
void addBezierCurveArrayClose(ZVBezierPath* path, const ZVBezierCurveArray& curves, bool close);
void addBezierCurveArray(ZVBezierPath* path, const ZVBezierCurveArray& curves);

// Each distinct vertex of the path once, without repeating the start of a closed subpath.
std::vector<Point> cornerPoints(const ZVBezierPath* path);
// Whether some curve's closest point is at most the distance away.
bool pointIsCloserThanFromArray(Point p, float distance, const ZVBezierCurveArray& curves);
// The same on the first subpath of the path.
bool pointIsCloserThan(const ZVBezierPath* path, Point p, float distance);
// Every subpath that has curves, in order.
std::vector<ZVBezierSubpathRecord> bezierSubpaths(const ZVBezierPath* path);

}  // namespace vg
