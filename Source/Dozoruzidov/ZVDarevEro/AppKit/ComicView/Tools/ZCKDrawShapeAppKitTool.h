// The draw shape tool on the canvas: presses and drags, the pen cursors, the node
// handles and the small palette that says how to draw.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKDrawShapeTool.h"

namespace vg {

class Event;
class Notification;
class Window;
class ZCKComicViewController;

class ZCKDrawShapeAppKitTool : public ZCKDrawShapeTool, public ZCKToolAppKitInterface {
  VG_OBJECT(ZCKDrawShapeAppKitTool, ZCKDrawShapeTool)

 public:
  static Ref<ZCKDrawShapeAppKitTool> create(ZCKComicViewController* controller);
  ~ZCKDrawShapeAppKitTool() override;
  void initWithComicViewController(ZCKComicViewController* controller);
  ZCKComicViewController* comicViewController() const { return m_comicViewController; }

  void mouseDown(Event& event) override;
  void mouseDragged(Event& event) override;
  // The pen over the canvas, the closing pen over the first node.
  void resetCursorRects() override;
  Rect extent() const override;
  void drawRect(const Rect& rect) override;
  void shapeCompleted() override;
  void willBeSelected() override;
  void willBeDeselected() override;

  // The info palette.
  Window* infoWindow() const { return m_infoWindow.get(); }
  void closeInfoWindow(Object* sender);
  void setInfoWindow(Window* window);
  void windowDidBecomeMain(const Notification& notification);
  void windowDidResignMain(const Notification& notification);

  template <class B> static void describe(B& b) { b.action("closeInfoWindow:", &ZCKDrawShapeAppKitTool::closeInfoWindow); }

 private:
  void showInfo();
  void hideInfo();
  Rect closingSquareInView() const;

  ZCKComicViewController* m_comicViewController = nullptr;
  Ref<Window> m_infoWindow;
  bool m_observingWindow = false;
};

}  // namespace vg
