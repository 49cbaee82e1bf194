// The lettering envelope on the canvas: path-node handles, Option mirrors the middle
// nodes' control points, Command breaks a smooth middle node, a double click on a
// middle node cycles its kind; the looped drag sound while a handle moves; Delete beeps.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorReshapeLetteringAffordance.h"

namespace vg {

class ZCKEditorAppKitReshapeLetteringAffordance : public ZCKEditorReshapeLetteringAffordance {
  VG_OBJECT(ZCKEditorAppKitReshapeLetteringAffordance, ZCKEditorReshapeLetteringAffordance)

 public:
  Size sizeForHandleType(int64_t type) const override;
  bool keepControlPointsSymmetric() const override;
  bool keepControlPointsColinear() const override;
  bool doubleHitTest(Point elementPoint) override;
  void strokePath(MutablePath* path) override;
  void drawHandles() override;
  void resetCursorRects() override;
  void beginDrag(Point pagePoint) override;
  void endDrag(Point pagePoint) override;
  void deleteNodes(Object* sender) override;
};

}  // namespace vg
