// The resize handles of an element editor: the core's results resize and move the
// edited element, its sub-elements with it unless a subclass says otherwise.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKOperatorResizeAffordance.h"

namespace vg {

class ZCKElementEditor;

class ZCKEditorResizeAffordance : public ZCKOperatorResizeAffordance {
  VG_OBJECT(ZCKEditorResizeAffordance, ZCKOperatorResizeAffordance)

 public:
  ZCKElementEditor* editor() const;
  virtual bool shouldResizeSubElements() const { return true; }
  void resizeOperatorToSize(Size size) override;
  void moveOperatorToPoint(Point pagePoint) override;
  void rotateOperatorByDegrees(double degrees) override;
};

}  // namespace vg
