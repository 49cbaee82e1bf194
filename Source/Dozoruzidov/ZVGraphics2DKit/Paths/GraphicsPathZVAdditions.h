// The window system's path given a part of the kit path's shapes and editing
// helpers, for interface code that draws with the platform path directly. Each
// shape behaves as the ZVBezierPath shape of the same name except where noted.
#pragma once
#include <cstdint>

#include "Platform/Graphics/GraphicsPath.h"

namespace vg {

// Shapes: the class form answers a new path, the append form adds to the path.
GraphicsPath bezierPathWithInsetRoundedRectRadius(const Rect& rect, float radius);
GraphicsPath bezierPathWithBeveledRectRadius(const Rect& rect, float radius);
GraphicsPath bezierPathWithSkewedRectRadius(const Rect& rect, float radius);
GraphicsPath bezierPathWithTwistedRectRadius(const Rect& rect, float radius);
GraphicsPath bezierPathWithInsetSquareRectRadius(const Rect& rect, float radius);
GraphicsPath bezierPathWithDiamondInRect(const Rect& rect);
GraphicsPath bezierPathWithTriangleInRect(const Rect& rect);
GraphicsPath bezierPathWithRightTriangleInRect(const Rect& rect);
GraphicsPath bezierPathWithArrowInRectInset(const Rect& rect, Point inset);
GraphicsPath bezierPathWithArrowheadInRectInset(const Rect& rect, float inset);
GraphicsPath bezierPathWithDoubleArrowInRectInset(const Rect& rect, Point inset);
GraphicsPath bezierPathWithStarInRectOffsetCount(const Rect& rect, float offset, int count);
GraphicsPath bezierPathWithCogInRectOffsetCount(const Rect& rect, float offset, int count);
GraphicsPath bezierPathWithPolygonInRectCount(const Rect& rect, int count);
GraphicsPath bezierPathWithArcInRect(const Rect& rect);
GraphicsPath bezierPathWithSemiOvalInRect(const Rect& rect);
GraphicsPath bezierPathWithBulgingRectBulge(const Rect& rect, float bulge);
GraphicsPath bezierPathWithRoundedRectRadius(const Rect& rect, float radius);
void appendBezierPathWithInsetRoundedRectRadius(GraphicsPath& path, const Rect& rect, float radius);
// Not reversed: runs from (midX, minY) towards maxX.
void appendBezierPathWithBeveledRectRadius(GraphicsPath& path, const Rect& rect, float radius);
void appendBezierPathWithSkewedRectRadius(GraphicsPath& path, const Rect& rect, float radius);
void appendBezierPathWithTwistedRectRadius(GraphicsPath& path, const Rect& rect, float radius);
void appendBezierPathWithInsetSquareRectRadius(GraphicsPath& path, const Rect& rect, float radius);
void appendBezierPathWithDiamondInRect(GraphicsPath& path, const Rect& rect);
void appendBezierPathWithTriangleInRect(GraphicsPath& path, const Rect& rect);
void appendBezierPathWithRightTriangleInRect(GraphicsPath& path, const Rect& rect);
void appendBezierPathWithArrowInRectInset(GraphicsPath& path, const Rect& rect, Point inset);
void appendBezierPathWithArrowheadInRectInset(GraphicsPath& path, const Rect& rect, float inset);
void appendBezierPathWithDoubleArrowInRectInset(GraphicsPath& path, const Rect& rect, Point inset);
// Not reversed; an offset above 100 mirrors the inner corners through the centre.
void appendBezierPathWithStarInRectOffsetCount(GraphicsPath& path, const Rect& rect, float offset, int count);
// An offset above 100 mirrors the inner teeth through the centre.
void appendBezierPathWithCogInRectOffsetCount(GraphicsPath& path, const Rect& rect, float offset, int count);
void appendBezierPathWithPolygonInRectCount(GraphicsPath& path, const Rect& rect, int count);
void appendBezierPathWithArcInRect(GraphicsPath& path, const Rect& rect);
void appendBezierPathWithSemiOvalInRect(GraphicsPath& path, const Rect& rect);
void appendBezierPathWithBulgingRectBulge(GraphicsPath& path, const Rect& rect, float bulge);
// The radius is used as given, not clamped.
void appendBezierPathWithRoundedRectRadius(GraphicsPath& path, const Rect& rect, float radius);

// A rounded rect with the corners of the mask rounded: 1 (minX, maxY), 2 (minX, minY),
// 4 (maxX, maxY), 8 (maxX, minY); the radius at most half the smaller side.
GraphicsPath bezierPathWithRoundedRectCornerRadiusInCorners(const Rect& rect, float radius, int corners);
GraphicsPath bezierPathWithRoundedRectCornerRadius(const Rect& rect, float radius);

// A cubic from the current point to the end whose point at one half is the middle point.
GraphicsPath bezierPathWithCurveFromPointToPointMidPoint(Point from, Point to, Point midPoint);
void appendBezierCurveToPointMidPoint(GraphicsPath& path, Point end, Point midPoint);
// The quadratic from the current point as a cubic.
void quadraticCurveToPointControlPoint(GraphicsPath& path, Point end, Point control);
// Whether the cubic is a quadratic to within half a unit per axis; *quadraticControlPoint
// becomes its control point then, else (0, 0).
bool controlPointsAreQudraticFromToCp1Cp2QuadraticControlPoint(Point from, Point to, Point cp1, Point cp2,
                                                               Point* quadraticControlPoint);
// Mirrors the path vertically within the rect, or within its own bounds.
void flipWithinRect(GraphicsPath& path, const Rect& rect);
void flip(GraphicsPath& path);
// Strokes the line into the current context; vertical and horizontal lines are moved
// onto pixel centres.
void strokeSharpLineFromPointToPoint(Point from, Point to);

}  // namespace vg
