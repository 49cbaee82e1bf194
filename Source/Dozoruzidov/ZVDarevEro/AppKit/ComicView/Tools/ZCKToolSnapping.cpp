/*
 * Forwards the tools' snapping calls to the guide liner or the grid snapper, either of which may
 * be null. Without one, a drag delta comes back unsnapped, a guide test answers false and a change
 * to the guides is dropped, so the tools need no checks of their own. Nothing is stored here
 * between calls.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKToolSnapping.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Guides/ZCKSmartGridSnapper.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Guides/ZCKSmartGuideLiner.h"

namespace vg::ZCKToolSnapping {

Point guideDragOfRect(ZCKSmartGuideLiner* liner, const Rect& box, Point delta) {
  return liner ? liner->guideDragOfRect(box, delta) : delta;
}

Point guideDragOfPoint(ZCKSmartGuideLiner* liner, Point point, Point delta) {
  return liner ? liner->guideDragOfPoint(point, delta) : delta;
}

Point gridDragOfRect(ZCKSmartGridSnapper* snapper, const Rect& box, Point delta) {
  return snapper ? snapper->guideDragOfRect(box, delta) : delta;
}

Point gridDragOfPoint(ZCKSmartGridSnapper* snapper, Point point, Point delta) {
  return snapper ? snapper->guideDragOfPoint(point, delta) : delta;
}

void clearGuideLines(ZCKSmartGuideLiner* liner) {
  if (liner) liner->clearGuideLines();
}

bool pointOnGuideLine(ZCKSmartGuideLiner* liner, Point point) { return liner && liner->pointOnGuideLine(point); }

bool pointOnHorizontalGuide(ZCKSmartGuideLiner* liner, Point point, size_t* index) {
  // Without a liner `*index` is left untouched, so read it only after a true result.
  return liner && liner->pointOnHorizontalGuide(point, index);
}

bool pointOnVerticalGuide(ZCKSmartGuideLiner* liner, Point point, size_t* index) {
  return liner && liner->pointOnVerticalGuide(point, index);
}

void setHorizontalGuideToPoint(ZCKSmartGuideLiner* liner, size_t index, Point point) {
  if (liner) liner->setHorizontalGuide(index, point);
}

void setVerticalGuideToPoint(ZCKSmartGuideLiner* liner, size_t index, Point point) {
  if (liner) liner->setVerticalGuide(index, point);
}

}  // namespace vg::ZCKToolSnapping
