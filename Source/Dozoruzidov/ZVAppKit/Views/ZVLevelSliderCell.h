// The level slider's cell: where its three knobs stand, how they are drawn, which one
// a point hits, and the tracking of a knob from press to release.
#pragma once
#include "Platform/Foundation/Object.h"
#include "Platform/Graphics/GraphicsTypes.h"

namespace vg {

class View;
class ZVLevelSlider;

class ZVLevelSliderCell : public Object {
  VG_OBJECT(ZVLevelSliderCell, Object)

 public:
  enum Knob { KnobNone = 0, KnobWhite = 1, KnobBlack = 2, KnobGray = 3 };

  ZVLevelSliderCell() = default;
  ZVLevelSlider* sliderView() const;
  void setControlView(ZVLevelSlider* slider);

  // The knob for a value (0 to 1) in the slider's bounds.
  Rect knobRectForValue(double value) const;
  // The grey knob wins over the others, the white one over the black one.
  int knobAtLocation(Point point) const;

  // The bar, then the knobs under a soft shadow: grey, black, white.
  void drawWithFrame(const Rect& frame, View& controlView);
  void drawBarInside(const Rect& frame, bool flipped);
  // A rounded knob in its colour, 10 % darker while tracked.
  void drawKnobForValue(double value, RGBAColor color, bool selected);

  // Tracking: a press on a knob starts it (answers whether it did); each move sets the
  // knob's value from the pointer, the black point never above the white one.
  bool startTrackingAt(Point point, View& controlView);
  bool continueTracking(Point lastPoint, Point currentPoint, View& controlView);
  void stopTracking(Point lastPoint, Point stopPoint, View& controlView, bool mouseIsUp);
  bool isTracking() const { return m_isTracking; }
  int trackedKnob() const { return m_trackedKnob; }

 private:
  WeakRef<ZVLevelSlider> m_slider;
  bool m_isTracking = false;
  int m_trackedKnob = KnobNone;
};

}  // namespace vg
