// The handles of an editable path's nodes as the reshape editors draw them. The
// scale is the view's zoom factor, so handles keep their size on screen.
#pragma once
#include "Platform/Foundation/Geometry.h"

namespace vg {

class PathNode;

// A square of 7 / scale on each side, and that square centred on the point.
Size pathNodeHandleSizeWithScale(float scale);
Rect pathNodeHandleRectAtPoint(Point p, float scale);

// Into the current context, restoring its state afterwards. The location handle is
// a circle: white with a red edge when selected, red with a black edge otherwise.
void drawLocationHandleWithScale(const PathNode& node, float scale, bool selected);
// Grey lines from the control points in use to the node, with white circles on them.
void drawBezierHandlesWithScale(const PathNode& node, float scale);
// The Bezier handles of a selected curve node, then the location handle.
void drawWithScale(const PathNode& node, float scale, bool selected);

}  // namespace vg
