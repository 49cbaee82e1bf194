// Contour node editing on the canvas: Shift toggles nodes in the selection, Option
// adds a node on the stroke (the pen cursor shows where), Command breaks a smooth node
// while its handle is dragged, Option keeps control points mirrored; a double click on
// a node cycles its kind. Handles, cursor rectangles and a tracking rectangle.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorReshapeContourAffordance.h"

namespace vg {

class ZCKEditorAppKitReshapeContourAffordance : public ZCKEditorReshapeContourAffordance {
  VG_OBJECT(ZCKEditorAppKitReshapeContourAffordance, ZCKEditorReshapeContourAffordance)

 public:
  void initWithOperator(ZCKOperator* op) override;
  Size sizeForHandleType(int64_t type) const override;
  bool shouldToggleSelection() const override;
  bool shouldAddNewNode() const override;
  bool keepControlPointsColinear() const override;
  bool keepControlPointsSymmetric() const override;
  bool doubleHitTest(Point elementPoint) override;
  void strokePath(MutablePath* path) override;
  void drawHandles() override;
  void resetCursorRects() override;
  void endDrag(Point pagePoint) override;
  void buildAllTrackingRects();
  void removeAllTrackingRects();
  void willBeRemoved() override;
  void mouseEntered(Event& event) override;
  void mouseMoved(Event& event) override;
  void mouseExited(Event& event) override;
  bool showingAddCursor() const { return m_showingAddCursor; }

 private:
  int64_t m_trackingRectTag = -1;
  bool m_showingAddCursor = false;
  bool m_alreadyAcceptingMouseMoved = false;
};

}  // namespace vg
