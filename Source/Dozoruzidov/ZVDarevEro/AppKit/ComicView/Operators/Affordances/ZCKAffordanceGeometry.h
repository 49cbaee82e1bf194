// The arithmetic of the editors' handles as plain functions: the eight resize handles
// of a frame, resizing by a handle's movement, aspect-ratio keeping, handle swapping
// when a handle crosses its opposite, rotation angles and the cursors' sectors.
// Frames are unrotated, in page coordinates with y growing downwards. Every function
// answers finite numbers for finite input and refuses non-finite input.
#pragma once
#include <cstdint>

#include "Platform/Foundation/Geometry.h"

namespace vg {

// Handles: 1 top middle, 2 left middle, 3 right middle, 4 bottom middle, 5 top left,
// 6 top right, 7 bottom left, 8 bottom right; 0 is no handle.
inline constexpr int64_t ZCKResizeHandleCount = 8;
bool ZCKIsResizeHandle(int64_t handle);
bool ZCKIsCornerHandle(int64_t handle);
bool ZCKIsBottomHandle(int64_t handle);
bool ZCKIsLeftHandle(int64_t handle);
// 0 for an unknown handle.
int64_t ZCKOppositeHandle(int64_t handle);
// The handle's point on the rect; (0, 0) and *known false for an unknown handle.
Point ZCKPointForHandle(int64_t handle, const Rect& rect, bool* known = nullptr);

// The size after dragging the handle by `delta` (unrotated frame); neither side goes
// below 1.
Size ZCKResizeSizeByDelta(Size initial, Point delta, int64_t handle);
// The size brought to width / height = ratio as the handle decides: a corner keeps the
// width and derives the height when the ratio is below 1, else derives the width from
// the height; side handles derive the height, top and bottom handles the width. A
// ratio that is not a positive finite number leaves the size as it is.
Size ZCKSizeWithAspectRatio(Size size, double ratio, int64_t handle);

// The handle the drag should continue with once the pointer (unrotated frame) has
// crossed to the other side: the opposite handle for a middle handle, the nearest
// corner for a corner; the active handle while the pointer lies between the two.
int64_t ZCKBestResizeHandleForPoint(Point point, int64_t active, const Rect& rect);
// Which axes guides and the grid may snap for the handle at the element's angle:
// 1 y, 2 x, 3 both.
unsigned ZCKSnapDirectionMaskForHandle(int64_t handle, double angleDegrees);

// The element's angle for the rotation handle dragged to `point` around `center`:
// 0 straight up, 90 to the right, in [0, 360); with `snap` truncated to 15 degrees.
double ZCKRotationHandleAngle(Point center, Point point, bool snap);
// The angle for a corner handle turned with Command: the pointer's direction less the
// handle's own direction `offsetDegrees`; with `snap` rounded to the nearest 15 degrees.
double ZCKHandleRotationAngle(Point center, Point point, double offsetDegrees, bool snap);

enum class ZCKResizeCursorKind { None, Vertical, DiagonalUp, Horizontal, DiagonalDown, Arrow };
ZCKResizeCursorKind ZCKResizeCursorKindForHandle(int64_t handle, double editingAngleDegrees);
// 0, 90, 180 or 270: the rotate cursor for an angle (below 45 or above 315 is 0,
// 45 to below 135 is 90, 135 to 225 is 180, the rest 270).
int ZCKRotateCursorQuarter(double angleDegrees);

// Whether both coordinates are finite numbers (the model never takes others).
bool ZCKIsFinitePoint(Point p);
bool ZCKIsFiniteSize(Size s);

}  // namespace vg
