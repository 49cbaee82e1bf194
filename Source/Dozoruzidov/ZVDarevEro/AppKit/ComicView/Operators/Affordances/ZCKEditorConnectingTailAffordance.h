// The handles of the connector that joins a balloon's further bubble to the bubble
// before it: the connector's curvature node and its two control points, put up by the
// editor of that bubble. Drags change the model directly; sizes, drawing and cursors
// come from the platform subclass.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperator.h"

namespace vg {

class Bubble;
class ZCKElementEditor;

class ZCKEditorConnectingTailAffordance : public ZCKOperatorAffordance {
  VG_OBJECT(ZCKEditorConnectingTailAffordance, ZCKOperatorAffordance)

 public:
  // 0 until the first hit, then what the drags move; never back to 0.
  enum Mode : int64_t { Untouched = 0, NodeLocation = 1, ControlPoint1 = 2, ControlPoint2 = 3 };
  // Handle types: the node, the control points (hit test and extent), the control
  // points (cursor rectangles).
  enum HandleType : int { NodeHandle = 0, ControlPointHandle = 1, ControlPointCursorHandle = 2 };

  ZCKElementEditor* editor() const;
  ZCKElementEditor* bubbleEditor() const { return editor(); }
  Bubble* bubble() const;
  int64_t dragMode() const { return m_mode; }

  // Straight connectors ("balloon_tailType" 1) have no handles.
  bool enabled() const override;
  virtual Size sizeForHandleType(int type) const;
  Rect rectForHandleType(int type, Point point) const;
  bool drawsHandlesDuringInteraction() const override { return true; }
  bool isAlignedWithEditingAngle() const override { return false; }
  Rect extent() const override;
  virtual bool keepControlPointsSymmetric() const { return false; }
  QString undoActionName() const override;

  bool hitTest(Point point) override;
  void beginDrag(Point point) override;
  void continueDrag(Point point) override;

 protected:
  int64_t m_mode = Untouched;
};

}  // namespace vg
