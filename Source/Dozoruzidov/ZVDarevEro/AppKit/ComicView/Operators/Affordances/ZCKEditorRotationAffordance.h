// The round handle above a selected element: dragging it turns the element about its
// editing centre to the pointer's direction, in 15-degree steps when snapping.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperator.h"

namespace vg {

class ZCKElementEditor;

class ZCKEditorRotationAffordance : public ZCKOperatorAffordance {
  VG_OBJECT(ZCKEditorRotationAffordance, ZCKOperatorAffordance)

 public:
  void initWithOperator(ZCKOperator* op) override;
  ZCKElementEditor* editor() const;
  // The handle in the editor's rotated frame; none in the core.
  virtual Rect rectForHandle() const { return RectZero; }
  Rect extent() const override { return rectForHandle(); }
  bool hitTest(Point operatorPoint) override;
  virtual bool shouldSnapRotation() const { return false; }
  void beginDrag(Point pagePoint) override;
  void continueDrag(Point pagePoint) override;
  void endDrag(Point pagePoint) override;
  QString undoActionName() const override { return QStringLiteral("Rotate"); }
};

}  // namespace vg
