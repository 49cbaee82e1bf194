// A view shown at a variable scale inside a clip view: its bounds stay the document's
// coordinate space while zooming grows or shrinks its frame. Zooms centre on a point,
// clamp to a range, fit a rect or the window, and follow the wheel while Option is held.
#pragma once
#include <QString>

#include "Platform/UI/Views/View.h"

namespace vg {

// Posted after every change of scale, with the view as object.
extern const QString kJZDrawingViewDidChangeScale;

class ZVZoomView : public View {
  VG_OBJECT(ZVZoomView, View)

 public:
  ZVZoomView() = default;
  static Ref<ZVZoomView> create(const Rect& frame);
  void initWithFrame(const Rect& frame) override;
  void commonInit();

  float resolutionAdjustment() const { return float(m_resolutionAdjustment.height); }
  float currentScale() const { return m_currentScale; }
  float userScale() const { return m_currentScale / resolutionAdjustment(); }
  float minimumScale() const { return m_minimumScale; }
  float maximumScale() const { return m_maximumScale; }
  void setZoomRangeMinimumMaximum(float minimum, float maximum);

  void zoomViewByFactorCenterAtPoint(float factor, Point center);
  void zoomViewByFactor(float factor);
  void zoomViewToAbsoluteScale(float scale);
  void zoomViewToAbsoluteScaleCenterAtPoint(float scale, Point center);
  void zoomToFitHeightCenterAtPoint(float height, Point center);
  float calcScaleForHeight(float height) const;
  void zoomFitInWindow(Object* sender);
  void zoomViewToFitRect(const Rect& rect);
  void zoomViewToRect(const Rect& rect);
  void zoomWithScrollWheelDeltaToCenterPoint(float delta, Point center);
  void scrollWheel(Event& event) override;

  Size scaleFullSizeToCurrentZoom(Size size) const;
  Size scaleSizeToScreen(Size size) const;
  Point centeredPointInDocView() const;
  void scrollPointToCenter(Point point);

  template <class B> static void describe(B& b) { b.action("zoomFitInWindow:", &ZVZoomView::zoomFitInWindow); }

 private:
  Rect superviewVisibleRect() const;
  Rect superviewFrame() const;

  Size m_resolutionAdjustment{1, 1};
  float m_currentScale = 1;
  float m_minimumScale = 0.01f;
  float m_maximumScale = 10;
};

}  // namespace vg
