/*
 * Maps level values to knob rectangles and pointer positions back to values, draws the bar and
 * knobs, and remembers which knob is being dragged. Hit testing, drawing and tracking all take
 * their geometry from knobRectForValue, so they agree on where a knob stands. Tracking runs from
 * startTrackingAt through continueTracking to stopTracking, with the new values written to the
 * slider. The slider is held weakly and looked up on each use.
 */
#include "Dozoruzidov/ZVAppKit/Views/ZVLevelSliderCell.h"

#include <algorithm>

#include "Dozoruzidov/ZVAppKit/Views/ZVLevelSlider.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/GraphicsPathZVAdditions.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

VG_DEFINE_CLASS(ZVLevelSliderCell)

namespace {
constexpr double PlatformKnobWidth = 21;  // the regular slider knob
// The knob's inset in the platform's knob rectangle: 4 vertically at the regular size, 2 smaller.
constexpr double KnobInsetX = 2;
double knobInsetY(ControlSize size) { return size == ControlSize::Regular ? 4 : 2; }
constexpr double BarThickness = 4;

RGBAColor towardsBlack(RGBAColor c, double amount) {
  return {c.red * (1 - amount), c.green * (1 - amount), c.blue * (1 - amount), c.alpha};
}
}  // namespace

ZVLevelSlider* ZVLevelSliderCell::sliderView() const { return m_slider.lock().get(); }

void ZVLevelSliderCell::setControlView(ZVLevelSlider* slider) { m_slider = WeakRef<ZVLevelSlider>(slider); }

Rect ZVLevelSliderCell::knobRectForValue(double value) const {
  ZVLevelSlider* slider = sliderView();
  if (!slider) return {};
  const Rect b = slider->bounds();
  const Rect knob = RectInset(makeRect(b.origin.x, b.origin.y, PlatformKnobWidth, b.size.height), KnobInsetX,
                              knobInsetY(slider->controlSize()));
  // Half the knob plus a gap of 2, which keeps the knob inside the bounds at both ends. The knob
  // is 21 - 2 * 2 = 17 wide, so h is 10.5; in a slider 200 wide the centre runs from 10.5 to
  // 189.5, and value 0.5 puts it at 100.
  const double h = knob.size.width * 0.5 + 2;
  const double minX = b.origin.x, maxX = b.origin.x + b.size.width;
  const double x = minX + h + value * ((maxX - h) - (minX + h));
  const double y = knob.origin.y + knob.size.height / 2;
  return makeRect(x - knob.size.width / 2, y - knob.size.height / 2, knob.size.width, knob.size.height);
}

int ZVLevelSliderCell::knobAtLocation(Point p) const {
  ZVLevelSlider* slider = sliderView();
  if (!slider) return KnobNone;
  int knob = KnobNone;
  if (RectContainsPoint(knobRectForValue(slider->whiteValue()), p)) knob = KnobWhite;
  else if (RectContainsPoint(knobRectForValue(slider->blackValue()), p)) knob = KnobBlack;
  // A separate test rather than an else, so a grey hit replaces a white or black one: with all
  // three knobs at 0.5, a press there takes the grey one.
  if (RectContainsPoint(knobRectForValue(slider->grayValue()), p)) knob = KnobGray;
  return knob;
}

void ZVLevelSliderCell::drawBarInside(const Rect& frame, bool) {
  GraphicsContext* g = GraphicsContext::current();
  if (!g) return;
  // Centred vertically: in a frame 24 high starting at 0 the bar covers 10 to 14.
  const Rect bar = makeRect(frame.origin.x, frame.origin.y + frame.size.height / 2 - BarThickness / 2, frame.size.width,
                            BarThickness);
  g->setRGBFillColor(0.75, 0.75, 0.75, 1);
  g->beginPath();
  g->addPath(bezierPathWithRoundedRectRadius(bar, BarThickness / 2));
  g->fillPath();
}

void ZVLevelSliderCell::drawKnobForValue(double value, RGBAColor color, bool selected) {
  GraphicsContext* g = GraphicsContext::current();
  if (!g) return;
  g->beginPath();
  g->addPath(bezierPathWithRoundedRectRadius(knobRectForValue(value), 4));
  g->setFillColor(selected ? towardsBlack(color, 0.1) : color);
  g->fillPath();
}

void ZVLevelSliderCell::drawWithFrame(const Rect& frame, View& controlView) {
  GraphicsContext* g = GraphicsContext::current();
  ZVLevelSlider* slider = sliderView();
  if (!g || !slider) return;
  drawBarInside(RectInset(frame, 2, 0), controlView.isFlipped());
  const RGBAColor shadow{0, 0, 0, 0.4};
  // The bar is drawn before the shadow is set and so casts none; restoring the state ends the
  // shadow after the knobs.
  g->saveGState();
  g->setShadowWithColor(makeSize(0, -0.5), 1.5, &shadow);
  drawKnobForValue(slider->grayValue(), {0.56, 0.56, 0.58, 1}, m_trackedKnob == KnobGray);
  drawKnobForValue(slider->blackValue(), {0.33, 0.33, 0.33, 1}, m_trackedKnob == KnobBlack);
  drawKnobForValue(slider->whiteValue(), {1, 1, 1, 1}, m_trackedKnob == KnobWhite);
  g->restoreGState();
}

bool ZVLevelSliderCell::startTrackingAt(Point point, View& controlView) {
  m_trackedKnob = knobAtLocation(point);
  if (m_trackedKnob != KnobNone) {
    m_isTracking = true;
    controlView.setNeedsDisplay(true);
  }
  // A miss answers false only because stopTracking cleared the flag after the previous drag.
  return m_isTracking;
}

bool ZVLevelSliderCell::continueTracking(Point, Point currentPoint, View&) {
  ZVLevelSlider* slider = sliderView();
  if (!slider) return true;
  // The inverse of knobRectForValue: with centres at 10.5 and 189.5, a pointer at x 100 gives 0.5
  // and one at 300 is clamped to 1.
  const Rect r0 = knobRectForValue(0), r1 = knobRectForValue(1);
  const double c0 = r0.origin.x + r0.size.width / 2, c1 = r1.origin.x + r1.size.width / 2;
  // In a slider 21 wide or less the end centres meet or cross; the value is then 0 instead of a
  // division by zero or a reversed scale.
  const double v = c1 > c0 ? std::clamp((currentPoint.x - c0) / (c1 - c0), 0.0, 1.0) : 0;
  switch (m_trackedKnob) {
    case KnobGray: slider->setGrayValue(v); break;
    // With white at 0.6, dragging black to 0.8 stores 0.6; white is stopped at black in the same
    // way, while grey may go anywhere from 0 to 1.
    case KnobBlack: slider->setBlackValue(std::min(v, slider->whiteValue())); break;
    case KnobWhite: slider->setWhiteValue(std::max(v, slider->blackValue())); break;
    default: return true;
  }
  // Must follow the setter, so that the model and the target find the new value.
  slider->knobMovedByUser();
  return true;
}

void ZVLevelSliderCell::stopTracking(Point, Point, View& controlView, bool) {
  m_isTracking = false;
  m_trackedKnob = KnobNone;
  controlView.setNeedsDisplay(true);
}

}  // namespace vg
