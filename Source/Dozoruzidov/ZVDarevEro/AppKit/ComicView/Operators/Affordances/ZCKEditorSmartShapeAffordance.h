// One handle on a shape without a user contour: dragging it changes the shape's inset
// (a rounded rectangle's corner radius, an arrow's head, a star's depth).
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperator.h"

namespace vg {

class Shape;
class ZCKElementEditor;

class ZCKEditorSmartShapeAffordance : public ZCKOperatorAffordance {
  VG_OBJECT(ZCKEditorSmartShapeAffordance, ZCKOperatorAffordance)

 public:
  void initWithOperator(ZCKOperator* op) override;
  ZCKElementEditor* editor() const;
  ZCKElementEditor* shapeEditor() const { return editor(); }
  Shape* shape() const;
  Size sizeForSmartShapeHandles() const { return {7, 7}; }
  Rect rectForSmartShapeHandles() const;
  Rect extent() const override;
  bool isReshaping() const override { return true; }
  Rect rectForShapeHandle() const;
  Rect rectForSmartShapeHandle(int64_t) const { return rectForShapeHandle(); }
  bool shouldShowSmartHandle(int64_t index) const;
  bool hitTest(Point operatorPoint) override;
  void beginDrag(Point pagePoint) override;
  void continueDrag(Point pagePoint) override;
  void endDrag(Point pagePoint) override;
  QString undoActionName() const override { return QStringLiteral("Reshape"); }

 protected:
  int64_t m_activeHandle = 0;
};

}  // namespace vg
