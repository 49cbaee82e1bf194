// The page canvas: a flipped zoom view whose bounds are page points, drawing every page
// slot that meets the dirty area through the comic view controller. The zoom is kept in
// the comic's view settings, rounded to hundredths and clamped to 0.25 ... 4.
#pragma once
#include "Dozoruzidov/ZVAppKit/Rulers/ZVRulerView.h"
#include "Dozoruzidov/ZVAppKit/Views/ZVZoomView.h"

namespace vg {

class GraphicsContext;
class Page;
class ZCKComicViewController;

// Posted on the default notification centre when the canvas takes the keyboard focus;
// the object is the controller's document view controller.
extern const QString ZCKComicViewDidGainFocusNotification;

class ZCKComicView : public ZVZoomView, public ZVRulerClient {
  VG_OBJECT(ZCKComicView, ZVZoomView)

 public:
  static Ref<ZCKComicView> create(const Rect& frame);
  ZCKComicViewController* controller() const { return m_controller; }
  void setController(ZCKComicViewController* controller) { m_controller = controller; }

  bool isFlipped() const override { return true; }
  bool isOpaque() const override { return true; }
  bool acceptsFirstResponder() const override { return true; }
  // Makes the canvas the rulers' client and the controller the find panel's delegate;
  // accepted, it announces ZCKComicViewDidGainFocusNotification.
  bool becomeFirstResponder() override;
  // Accepted, the chain goes back to what the active tool asks for.
  bool resignFirstResponder() override;
  // The selection tool while it is the active tool, else the clip view; other tools
  // splice themselves in front of it with insertNextResponder.
  Responder* naturalNextResponder() const override;
  void insertNextResponder(Responder* responder);
  // The active tool's cursor rectangles; each rectangle is snapped to whole window
  // pixels and inset by half a pixel, so that neighbours never overlap.
  void resetCursorRects() override;
  void addCursorRect(const Rect& rect, Cursor* cursor);
  // The kinds of dragged data the canvas takes (called once, at creation).
  virtual void registerAcceptableDraggedTypes() {}
  bool acceptsFirstMouse(Event*) const override { return true; }
  void drawRect(const Rect& dirtyRect) override;
  // The manual guides of one page (page coordinates) when alignment guides are shown.
  void drawAlignmentGuidesInRect(GraphicsContext& gc, const Rect& rect, Page* page);
  // Keeps the frame at the bounds times the scale.
  void setBounds(const Rect& bounds) override;

  // Zoom.
  float zoom() const { return userScale(); }
  float zoomLevel() const { return userScale(); }
  // Rounds to hundredths (halves away from zero) and clamps; answers the zoom set.
  static float roundedZoom(float zoom);
  void setZoom(float zoom);
  // The same, keeping the canvas point under `anchor` (canvas coordinates) in place.
  void setZoomKeepingPoint(float zoom, Point anchor);
  // One step in or out; at the limits a beep and nothing else.
  void zoomIn(Object* sender);
  void zoomOut(Object* sender);
  void zoomToFit(Object* sender);
  void zoomToFitWidth(Object* sender);
  void zoomToActual(Object* sender);
  // The sender's tag in percent (a menu item tagged 150 zooms to 1.5).
  void zoomToScale(Object* sender);
  // A touchpad pinch: while it changes, the zoom grows by the event's magnification.
  void magnifyWithEvent(Event& event) override;
  // Backspace and Delete delete the selection through the responder chain's "delete:".
  void keyDown(Event& event) override;
  void deleteBackward(Object* sender);
  void deleteForward(Object* sender);
  // Option or Control with the wheel zooms by a step of 1.1 around the pointer.
  void scrollWheel(Event& event) override;
  void scrollToBeginningOfDocument(Object* sender);
  void scrollToEndOfDocument(Object* sender);

  // Layout answers for the rulers.
  int pageColumns() const override;
  int pageRows() const override;
  Size pageSizeInPoints() const override;
  Point pageOrigin() const override { return {0, 0}; }
  double pageHorizontalGutterInPoints() const override;
  double pageVerticalGutterInPoints() const override;
  // Guidelines dragged out of the rulers: the controller decides and runs the drag.
  bool rulerViewShouldAllowGuidelineCreation(ZVRulerView* ruler) override;
  void rulerViewDidBeginDragOfGuideline(ZVRulerView* ruler) override;

  template <class B> static void describe(B& b) {
    b.action("zoomIn:", &ZCKComicView::zoomIn);
    b.action("zoomOut:", &ZCKComicView::zoomOut);
    b.action("zoomToFit:", &ZCKComicView::zoomToFit);
    b.action("zoomToFitWidth:", &ZCKComicView::zoomToFitWidth);
    b.action("zoomToActual:", &ZCKComicView::zoomToActual);
    b.action("zoomToScale:", &ZCKComicView::zoomToScale);
    b.action("deleteBackward:", &ZCKComicView::deleteBackward);
    b.action("deleteForward:", &ZCKComicView::deleteForward);
    b.action("scrollToBeginningOfDocument:", &ZCKComicView::scrollToBeginningOfDocument);
    b.action("scrollToEndOfDocument:", &ZCKComicView::scrollToEndOfDocument);
  }

 private:
  ZCKComicViewController* m_controller = nullptr;
};

}  // namespace vg
