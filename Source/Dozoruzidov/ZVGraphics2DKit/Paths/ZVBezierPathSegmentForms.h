// Segments as the hit tests and intersection routines take them: a straight
// segment as start plus delta, a cubic in power form, and the rectangle tests
// and rounded-rectangle builder that work on them.
#pragma once
#include "Platform/Foundation/Geometry.h"

namespace vg {

class GraphicsContext;

// start + t·delta for t in [0, 1].
struct ZVLineForm {
  Point start;
  Point delta;
};

// p0 + c·t + b·t² + a·t³ for t in [0, 1].
struct ZVCurvePowerForm {
  Point p0;
  Point c;
  Point b;
  Point a;
};

void _parameterizeLine(ZVLineForm* out, Point start, Point end);
void _parameterizeCurve(ZVCurvePowerForm* out, Point start, Point end, Point control1, Point control2);

// Whether the segment touches the rect (minimum edges inclusive, maximum exclusive).
bool _straightLineIntersectsRect(const ZVLineForm& line, const Rect& rect);
// Whether the cubic's subdivided control boxes reach the rect, down to boxes as
// thin as the tolerance.
bool _curvedLineIntersectsRect(const ZVCurvePowerForm& curve, float tolerance, const Rect& rect);

// Adds a closed rounded rectangle to the context's path; radii of the corners at
// (minX, minY), (maxX, minY), (minX, maxY) and (maxX, maxY).
void OACGAddRoundedRect(GraphicsContext* context, const Rect& rect, float minXMinYRadius, float maxXMinYRadius,
                        float minXMaxYRadius, float maxXMaxYRadius);

}  // namespace vg
