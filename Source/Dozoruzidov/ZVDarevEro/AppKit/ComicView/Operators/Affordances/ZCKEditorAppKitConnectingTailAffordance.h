// The connector handles on the canvas: 9 by 9 page points at every zoom, drawn as a
// path node (selected once touched), the warp cursor over them, Option for symmetric
// control points.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorConnectingTailAffordance.h"

namespace vg {

class ZCKEditorAppKitConnectingTailAffordance : public ZCKEditorConnectingTailAffordance {
  VG_OBJECT(ZCKEditorAppKitConnectingTailAffordance, ZCKEditorConnectingTailAffordance)

 public:
  Size sizeForHandleType(int) const override { return {9, 9}; }
  void resetCursorRects() override;
  void draw() override;
  bool keepControlPointsSymmetric() const override;
};

}  // namespace vg
