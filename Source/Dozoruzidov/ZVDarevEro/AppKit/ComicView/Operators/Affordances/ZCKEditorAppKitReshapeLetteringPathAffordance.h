// The lettering's layout path on the canvas: node handles, scale points as diamonds
// with a magnitude bar ending in two triangles, the resize cursors over scale handles,
// the pen cursor over the path with Option held, an Option-press menu ("Add Path Node",
// "Add Scale Node") and the looped drag sound.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorReshapeLetteringPathAffordance.h"

namespace vg {

class Menu;

class ZCKEditorAppKitReshapeLetteringPathAffordance : public ZCKEditorReshapeLetteringPathAffordance {
  VG_OBJECT(ZCKEditorAppKitReshapeLetteringPathAffordance, ZCKEditorReshapeLetteringPathAffordance)

 public:
  ~ZCKEditorAppKitReshapeLetteringPathAffordance() override;
  void initWithOperator(ZCKOperator* op) override;
  void willBeRemoved() override;
  Size sizeForHandleType(int64_t type) const override;
  bool shouldAddNewNode() const override;
  bool keepControlPointsSymmetric() const;
  bool keepControlPointsColinear() const;

  // The insertion menu: Option-press away from the handles pops it up at the press.
  bool addNewNode(Point framePoint) override;
  void popupMenuAtPoint(Point pagePoint);
  Ref<Menu> menu();
  void addPathNode(Object* sender);
  void addScaleNode(Object* sender);
  Point insertPoint() const { return m_insertPoint; }
  template <class B> static void describe(B& b) {
    b.action("addPathNode:", &ZCKEditorAppKitReshapeLetteringPathAffordance::addPathNode);
    b.action("addScaleNode:", &ZCKEditorAppKitReshapeLetteringPathAffordance::addScaleNode);
  }

  void strokePath(MutablePath* path) override;
  void drawHandles() override;
  void drawHandlePath(const class GraphicsPath& path, bool selected);
  void drawScaleLocationHandleAtPoint(Point point, bool selected);
  void drawTopScaleMagnitudeHandleAtPoint(Point point, bool selected);
  void drawBottomScaleMagnitudeHandleAtPoint(Point point, bool selected);
  void drawScaleMagnitudeHandlesForNode(const PathNode* node, bool selected);
  void drawScaleHandle(Point value, bool selected, bool moveable);

  void resetCursorRects() override;
  void resetReshapingCursorRects();
  void resetScalePointsCursorRects();
  void buildAllTrackingRects();
  void removeAllTrackingRects();
  void mouseEntered(Event& event) override;
  void mouseMoved(Event& event) override;
  void mouseExited(Event& event) override;

  void beginDrag(Point pagePoint) override;
  void endDrag(Point pagePoint) override;

 private:
  Point m_insertPoint;
  int64_t m_trackingRectTag = -1;
  bool m_showingAddCursor = false;
  bool m_alreadyAcceptingMouseMoved = false;
  uint64_t m_pendingPopup = 0;
};

}  // namespace vg
