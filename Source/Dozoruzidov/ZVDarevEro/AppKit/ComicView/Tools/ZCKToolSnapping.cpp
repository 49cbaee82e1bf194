#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKToolSnapping.h"

namespace vg::ZCKToolSnapping {

// Until the liner and the snapper snap, every delta passes unchanged and no guide is hit.
Point guideDragOfRect(ZCKSmartGuideLiner*, const Rect&, Point delta) { return delta; }
Point guideDragOfPoint(ZCKSmartGuideLiner*, Point, Point delta) { return delta; }
Point gridDragOfRect(ZCKSmartGridSnapper*, const Rect&, Point delta) { return delta; }
Point gridDragOfPoint(ZCKSmartGridSnapper*, Point, Point delta) { return delta; }
void clearGuideLines(ZCKSmartGuideLiner*) {}
bool pointOnGuideLine(ZCKSmartGuideLiner*, Point) { return false; }
bool pointOnHorizontalGuide(ZCKSmartGuideLiner*, Point, size_t*) { return false; }
bool pointOnVerticalGuide(ZCKSmartGuideLiner*, Point, size_t*) { return false; }
void setHorizontalGuideToPoint(ZCKSmartGuideLiner*, size_t, Point) {}
void setVerticalGuideToPoint(ZCKSmartGuideLiner*, size_t, Point) {}

}  // namespace vg::ZCKToolSnapping
