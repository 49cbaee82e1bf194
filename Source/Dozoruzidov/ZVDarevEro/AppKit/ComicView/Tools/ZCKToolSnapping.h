// The calls the tools make on the smart guide liner and the grid snapper, in one place.
// Points and rectangles are in the coordinates of the editing page.
#pragma once
#include <cstddef>

#include "Platform/Foundation/Geometry.h"

namespace vg {

class ZCKSmartGridSnapper;
class ZCKSmartGuideLiner;

namespace ZCKToolSnapping {

// The drag delta of a box or a point, snapped to the smart guides / the grid.
Point guideDragOfRect(ZCKSmartGuideLiner* liner, const Rect& box, Point delta);
Point guideDragOfPoint(ZCKSmartGuideLiner* liner, Point point, Point delta);
Point gridDragOfRect(ZCKSmartGridSnapper* snapper, const Rect& box, Point delta);
Point gridDragOfPoint(ZCKSmartGridSnapper* snapper, Point point, Point delta);
void clearGuideLines(ZCKSmartGuideLiner* liner);
// Manual guides under a page point.
bool pointOnGuideLine(ZCKSmartGuideLiner* liner, Point point);
bool pointOnHorizontalGuide(ZCKSmartGuideLiner* liner, Point point, size_t* index);
bool pointOnVerticalGuide(ZCKSmartGuideLiner* liner, Point point, size_t* index);
void setHorizontalGuideToPoint(ZCKSmartGuideLiner* liner, size_t index, Point point);
void setVerticalGuideToPoint(ZCKSmartGuideLiner* liner, size_t index, Point point);

}  // namespace ZCKToolSnapping

}  // namespace vg
