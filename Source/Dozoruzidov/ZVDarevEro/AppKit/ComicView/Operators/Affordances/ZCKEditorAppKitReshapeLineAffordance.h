// The line ends on the canvas: path-node handles at both ends, Shift locks the angle
// to 45-degree steps.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorReshapeLineAffordance.h"

namespace vg {

class ZCKEditorAppKitReshapeLineAffordance : public ZCKEditorReshapeLineAffordance {
  VG_OBJECT(ZCKEditorAppKitReshapeLineAffordance, ZCKEditorReshapeLineAffordance)

 public:
  Size sizeForHandleType(int64_t type) const override;
  bool shouldLockAngleTo45() const override;
  void drawHandles() override;
  void resetCursorRects() override;
  void endDrag(Point pagePoint) override;
};

}  // namespace vg
