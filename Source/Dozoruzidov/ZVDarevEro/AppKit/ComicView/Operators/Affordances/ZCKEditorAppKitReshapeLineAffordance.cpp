/*
 * Puts handles and cursor rectangles on the nodes of the first reshapeable path, while the base
 * class runs the drag itself. Both loops take only the front path and do nothing when the list is
 * empty. The handle size is the same for every handle type, and Shift is read each time the angle
 * lock is asked for.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitReshapeLineAffordance.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKTailHandleGeometry.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorAppKitReshapeLineAffordance)

Size ZCKEditorAppKitReshapeLineAffordance::sizeForHandleType(int64_t) const {
  return ZCKAffordanceSupport::pathNodeHandleSize(operatorObject());
}

bool ZCKEditorAppKitReshapeLineAffordance::shouldLockAngleTo45() const { return ZCKAffordanceSupport::shiftHeld(); }

void ZCKEditorAppKitReshapeLineAffordance::drawHandles() {
  const auto paths = reshapeablePaths();
  if (paths.empty()) return;
  for (const auto& node : paths.front()->nodes()) ZCKAffordanceSupport::drawPathNode(operatorObject(), node.get(), false);
}

void ZCKEditorAppKitReshapeLineAffordance::resetCursorRects() {
  const auto paths = reshapeablePaths();
  if (paths.empty()) return;
  for (const auto& node : paths.front()->nodes())
    ZCKAffordanceSupport::addCursorRectsForPathNode(operatorObject(), node.get(), false);
}

void ZCKEditorAppKitReshapeLineAffordance::endDrag(Point p) {
  ZCKEditorReshapeLineAffordance::endDrag(p);
  // The cursor rectangles were laid at the node positions from before the drag, so they are
  // dropped once the base class has finished.
  ZCKAffordanceSupport::invalidateCursorRects(operatorObject());
}

}  // namespace vg
