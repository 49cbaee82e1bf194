// The page canvas: a flipped zoom view whose bounds are page points, drawing every page
// slot that meets the dirty area through the comic view controller. The zoom is kept in
// the comic's view settings, rounded to hundredths and clamped to 0.25 ... 4.
#pragma once
#include "Dozoruzidov/ZVAppKit/Rulers/ZVRulerView.h"
#include "Dozoruzidov/ZVAppKit/Views/ZVZoomView.h"

namespace vg {

class ZCKComicViewController;

class ZCKComicView : public ZVZoomView, public ZVRulerClient {
  VG_OBJECT(ZCKComicView, ZVZoomView)

 public:
  static Ref<ZCKComicView> create(const Rect& frame);
  ZCKComicViewController* controller() const { return m_controller; }
  void setController(ZCKComicViewController* controller) { m_controller = controller; }

  bool isFlipped() const override { return true; }
  bool isOpaque() const override { return true; }
  bool acceptsFirstResponder() const override { return true; }
  // Makes the controller the find panel's delegate.
  bool becomeFirstResponder() override;
  bool acceptsFirstMouse(Event*) const override { return true; }
  void drawRect(const Rect& dirtyRect) override;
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
  void zoomIn(Object* sender);
  void zoomOut(Object* sender);
  void zoomToFit(Object* sender);
  void zoomToFitWidth(Object* sender);
  void zoomToActual(Object* sender);
  // Option or Control with the wheel zooms by a step of 1.1 around the pointer.
  void scrollWheel(Event& event) override;
  void scrollToBeginningOfDocument(Object* sender);
  void scrollToEndOfDocument(Object* sender);

  // Layout answers for the rulers.
  int pageColumns() const override;
  int pageRows() const override;
  Size pageSizeInPoints() const override;
  Point pageOrigin() const override { return {0, 0}; }

  template <class B> static void describe(B& b) {
    b.action("zoomIn:", &ZCKComicView::zoomIn);
    b.action("zoomOut:", &ZCKComicView::zoomOut);
    b.action("zoomToFit:", &ZCKComicView::zoomToFit);
    b.action("zoomToFitWidth:", &ZCKComicView::zoomToFitWidth);
    b.action("zoomToActual:", &ZCKComicView::zoomToActual);
    b.action("scrollToBeginningOfDocument:", &ZCKComicView::scrollToBeginningOfDocument);
    b.action("scrollToEndOfDocument:", &ZCKComicView::scrollToEndOfDocument);
  }

 private:
  ZCKComicViewController* m_controller = nullptr;
};

}  // namespace vg
