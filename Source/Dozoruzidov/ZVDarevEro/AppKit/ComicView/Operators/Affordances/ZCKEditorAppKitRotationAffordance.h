// The rotation handle on the canvas: a circle of 10 screen points 10 page points above
// the middle of the frame's top edge, joined to it by a blue line; the rotate cursor
// for the element's angle, Shift snapping and the looped rotate sound.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorRotationAffordance.h"

namespace vg {

class Cursor;
class Element;

class ZCKEditorAppKitRotationAffordance : public ZCKEditorRotationAffordance {
  VG_OBJECT(ZCKEditorAppKitRotationAffordance, ZCKEditorRotationAffordance)

 public:
  Element* element() const;
  Size handleSize() const;
  Point frameTop() const;
  Point handleLocation() const;
  Rect rectForHandle() const override;
  void draw() override;
  Ref<Cursor> cursor() const;
  void resetCursorRects() override;
  bool shouldSnapRotation() const override;
  void beginDrag(Point pagePoint) override;
  void endDrag(Point pagePoint) override;
};

}  // namespace vg
