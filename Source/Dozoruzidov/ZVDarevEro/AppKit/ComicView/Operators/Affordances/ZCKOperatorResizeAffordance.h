// The eight resize handles on an operator's frame: handle geometry, the hit test and
// the resize and rotate arithmetic. Predicate hooks (keep the aspect ratio, snap,
// rotate instead of resize) are answered by subclasses; this class answers the base.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperator.h"

namespace vg {

class ZCKOperatorResizeAffordance : public ZCKOperatorAffordance {
  VG_OBJECT(ZCKOperatorResizeAffordance, ZCKOperatorAffordance)

 public:
  enum Mode : int64_t { Resize = 0, RotateByHandle = 4 };

  void initWithOperator(ZCKOperator* op) override;

  bool hitTest(Point operatorPoint) override;
  void beginDrag(Point pagePoint) override;
  void continueDrag(Point pagePoint) override;
  void endDrag(Point pagePoint) override;
  Rect extent() const override;
  void draw() override;
  QString undoActionName() const override;

  int64_t activeHandle() const { return m_activeHandle; }
  int64_t mode() const override { return m_mode; }
  double actualAngle() const { return m_actualAngle; }

  // The unrotated handle rectangle: the operator's editing frame.
  Rect rectForResizeHandles() const;
  // The handle's point; (0, 0) with an error logged for an unknown handle.
  Point pointForHandleInRect(int64_t handle, const Rect& rect) const;
  Point pointForHandle(int64_t handle) const { return pointForHandleInRect(handle, rectForResizeHandles()); }
  Rect rectForHandle(int64_t handle) const;
  virtual bool shouldShowHandle(int64_t handle) const;
  bool isBottomHandle(int64_t handle) const;
  bool isLeftHandle(int64_t handle) const;

  // Hooks.
  virtual Size sizeForHandle(int64_t) const { return {0, 0}; }
  virtual void drawHandleAtPoint(int64_t, Point) {}
  virtual void drawBox() {}
  void drawHandles();
  virtual bool shouldRotateWithHandle(int64_t) const { return false; }
  virtual int64_t currentResizeMode() const { return Resize; }
  virtual bool shouldMaintainAspectRatio() const;
  virtual bool shouldSnapRotation() const { return false; }
  virtual bool shouldSnapResize() const { return true; }
  virtual bool shouldResizeToSize(Size) const { return true; }
  virtual void resizeOperatorToSize(Size size);
  virtual void moveOperatorToPoint(Point pagePoint);
  virtual void rotateOperatorByDegrees(double degrees);
  static Point alignDelta(Point delta);

 protected:
  void resize();
  void updateOperator();
  int64_t handleWithPoint(Point operatorPoint);
  bool hitTestHandle(int64_t handle, Point operatorPoint) const;
  Point pagePointForHandle(int64_t handle) const;

  int64_t m_activeHandle = 0;
  int64_t m_mode = Resize;
  double m_aspectRatio = 0;
  Point m_initialCenter;
  Size m_initialSize;
  Point m_anchorPoint;
  Point m_previousPoint;
  double m_angleOffset = 0;
  double m_actualAngle = 0;
  bool m_dragStarted = false;
  bool m_flippedX = false;
  bool m_flippedY = false;
};

}  // namespace vg
