// The smart handle of a shape as plain functions: where the handle sits for the
// shape's type, inset and count, and the inset a drag by `delta` gives.
#pragma once
#include <cstdint>

#include "Platform/Foundation/Geometry.h"

namespace vg {

// The 7 by 7 handle square for a frame (element coordinates); the zero rect for types
// without a handle or a handle out of range.
Rect ZCKSmartShapeHandleRect(int32_t type, const Rect& frame, Point inset, int32_t count);
// The inset after a drag by `delta` (in the shape's own orientation) of a shape of the
// frame's size; the inset stays where the drag would leave the frame.
Point ZCKSmartShapeInsetAfterDrag(int32_t type, Size frameSize, Point inset, Point delta);

}  // namespace vg
