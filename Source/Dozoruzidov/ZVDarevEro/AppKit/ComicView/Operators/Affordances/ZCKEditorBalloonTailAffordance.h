// The handles on every tail of a balloon, put up by the editor of its primary bubble:
// each tail's end point, the curvature node halfway along its spine and, for the
// active tail, the node's two control points. Drags change the model directly, so undo
// and redrawing follow from the model. Sizes and drawing come from the platform
// subclass; this core draws nothing.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperator.h"

namespace vg {

class Balloon;
class Tail;
class ZCKElementEditor;

class ZCKEditorBalloonTailAffordance : public ZCKOperatorAffordance {
  VG_OBJECT(ZCKEditorBalloonTailAffordance, ZCKOperatorAffordance)

 public:
  // What a drag moves.
  enum Mode : int64_t { None = 0, EndPoint = 1, CurvatureNode = 2, ControlPoint1 = 3, ControlPoint2 = 4 };
  // Handle types: the end point, the curvature node, a control point.
  enum HandleType : int { EndPointHandle = 0, MidPointHandle = 1, ControlPointHandle = 2 };

  void initWithOperator(ZCKOperator* op) override;
  ZCKElementEditor* editor() const;
  ZCKElementEditor* bubbleEditor() const { return editor(); }
  Balloon* balloon() const;
  Tail* activeTail() const { return m_activeTail.get(); }
  int64_t dragMode() const { return m_mode; }

  virtual Size sizeForHandleType(int type) const;
  Rect rectForHandleType(int type, Point point) const;
  bool drawsHandlesDuringInteraction() const override { return true; }
  bool isAlignedWithEditingAngle() const override { return false; }
  // The handles only, not the balloon.
  Rect extent() const override;
  bool _shouldShowMidpointHandles() const;
  bool shouldShowMidPointHandleForTail(const Tail* tail) const;
  virtual bool keepControlPointsSymmetric() const { return false; }
  // "Move Tail" for the end point, "Bend Tail" for the curvature node and its control points.
  QString undoActionName() const override;

  void draw() override;
  virtual void drawEndPointHandleForTail(Tail*) {}
  virtual void drawPathNodeHandlesForTail(Tail*) {}

  bool hitTest(Point point) override;
  void beginDrag(Point point) override;
  void continueDrag(Point point) override;

  // Removes the active tail unless it is its balloon's only one.
  void deleteTail(Object* sender);
  bool deleteSelection() override;
  // Direction 0 up, 1 down, 2 left, 3 right, by the interface's nudge factor.
  void nudgeActiveTail(int direction);
  bool nudgeSelection(int direction) override;
  void moveUp(Object*) { nudgeActiveTail(0); }
  void moveDown(Object*) { nudgeActiveTail(1); }
  void moveLeft(Object*) { nudgeActiveTail(2); }
  void moveRight(Object*) { nudgeActiveTail(3); }

  template <class B> static void describe(B& b) {
    b.action("delete:", &ZCKEditorBalloonTailAffordance::deleteTail);
    b.action("moveUp:", &ZCKEditorBalloonTailAffordance::moveUp);
    b.action("moveDown:", &ZCKEditorBalloonTailAffordance::moveDown);
    b.action("moveLeft:", &ZCKEditorBalloonTailAffordance::moveLeft);
    b.action("moveRight:", &ZCKEditorBalloonTailAffordance::moveRight);
  }

 protected:
  void redisplayEditor() const;

  Ref<Tail> m_activeTail;
  int64_t m_mode = None;
};

}  // namespace vg
