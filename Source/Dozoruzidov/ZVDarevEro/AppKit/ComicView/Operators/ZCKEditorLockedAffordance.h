// The badge of a locked element: eight small crossed marks at the corners and edge
// midpoints of the element's frame, 7 by 7 page units each; it takes no presses.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperator.h"

namespace vg {

class ZCKEditorLockedAffordance : public ZCKOperatorAffordance {
  VG_OBJECT(ZCKEditorLockedAffordance, ZCKOperatorAffordance)

 public:
  void initWithOperator(ZCKOperator* op) override;
  ZCKOperator* editor() const { return operatorObject(); }
  Rect editingFrame() const;
  // The editing frame grown by 7 on every side.
  Rect extent() const override;
  bool drawsHandlesDuringInteraction() const override { return true; }
  // A 7 by 7 square centred on the point, in page units: the marks scale with the zoom.
  static Rect handleRectAtPoint(Point point);
  void drawLockedHandleAtPoint(Point point);
  void draw() override;
};

}  // namespace vg
