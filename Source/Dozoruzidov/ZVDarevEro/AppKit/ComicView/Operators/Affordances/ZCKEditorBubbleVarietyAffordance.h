// An invisible, secondary handle of a bubble editor: it gives the variety palette of
// the bubble (the platform subclass) a place among the editor's affordances.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperator.h"

namespace vg {

class Bubble;
class ZCKElementEditor;

class ZCKEditorBubbleVarietyAffordance : public ZCKOperatorAffordance {
  VG_OBJECT(ZCKEditorBubbleVarietyAffordance, ZCKOperatorAffordance)

 public:
  ZCKElementEditor* editor() const;
  ZCKElementEditor* bubbleEditor() const { return editor(); }
  Bubble* bubble() const;
  // One point at the editor's centre: it adds nothing to redraw.
  Rect extent() const override;
  bool hitTest(Point) override { return false; }
  void draw() override {}
  bool isSecondary() const override { return true; }
};

}  // namespace vg
