/*
 * Holds the three level values and connects them to key-value access, accessibility and the mouse,
 * while the cell does the geometry, hit testing and drawing. A press runs a nested event loop in
 * mouseDown: the cell turns each pointer position into a value, limits it and calls the setters
 * here, which announce the change and ask for a redraw.
 */
#include "Dozoruzidov/ZVAppKit/Views/ZVLevelSlider.h"

#include <algorithm>

#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"

namespace vg {

VG_DEFINE_CLASS(ZVLevelSlider)

ZVLevelSliderCell* ZVLevelSlider::cell() const {
  // Made on first use, even from const methods such as knobRectForValue, hence the mutable field.
  // The cell refers back weakly, so the two do not keep each other alive.
  if (!m_cell) {
    m_cell = make<ZVLevelSliderCell>();
    m_cell->setControlView(const_cast<ZVLevelSlider*>(this));
  }
  return m_cell.get();
}

Ref<ZVLevelSlider> ZVLevelSlider::create(const Rect& frame) {
  auto slider = make<ZVLevelSlider>();
  slider->initWithFrame(frame);
  return slider;
}

void ZVLevelSlider::initWithFrame(const Rect& frame) {
  DrawnControl::initWithFrame(frame);
  setDefaultValues();
  setAccessibilityLabel(QStringLiteral("Levels"));
}

QStringList ZVLevelSlider::userBindings() const {
  return {QStringLiteral("blackValue"), QStringLiteral("grayValue"), QStringLiteral("whiteValue")};
}

std::vector<AccessibilityElement> ZVLevelSlider::accessibilityChildren() const {
  return {{QStringLiteral("Black point"), AccessibilityRole::Slider, knobRectForValue(m_blackValue), trackedKnob() == KnobBlack},
          {QStringLiteral("Gray point"), AccessibilityRole::Slider, knobRectForValue(m_grayValue), trackedKnob() == KnobGray},
          {QStringLiteral("White point"), AccessibilityRole::Slider, knobRectForValue(m_whiteValue), trackedKnob() == KnobWhite}};
}

void ZVLevelSlider::setDefaultValues() {
  m_whiteValue = 1, m_blackValue = 0, m_grayValue = 0.5;
  setNeedsDisplay(true);
}

void ZVLevelSlider::setLevel(double& field, double value, const char* key) {
  const QString name = QString::fromLatin1(key);
  // The store must stand between these two calls, so that observers are told before the old value
  // goes and after the new one is in place.
  willChangeValueForKey(name);
  field = value;
  didChangeValueForKey(name);
  setNeedsDisplay(true);
}

void ZVLevelSlider::setBlackValue(double v) { setLevel(m_blackValue, v, "blackValue"); }
void ZVLevelSlider::setGrayValue(double v) { setLevel(m_grayValue, v, "grayValue"); }
void ZVLevelSlider::setWhiteValue(double v) { setLevel(m_whiteValue, v, "whiteValue"); }

Value ZVLevelSlider::valueForKey(const QString& key) const {
  if (key == "blackValue") return Value(m_blackValue);
  if (key == "grayValue") return Value(m_grayValue);
  if (key == "whiteValue") return Value(m_whiteValue);
  return DrawnControl::valueForKey(key);
}

void ZVLevelSlider::setValueForKey(const Value& value, const QString& key) {
  const bool level = key == "blackValue" || key == "grayValue" || key == "whiteValue";
  if (level && value.isNone()) return;
  if (key == "blackValue") setBlackValue(value.toDouble());
  else if (key == "grayValue") setGrayValue(value.toDouble());
  else if (key == "whiteValue") setWhiteValue(value.toDouble());
  else DrawnControl::setValueForKey(value, key);
}

void ZVLevelSlider::mouseDown(Event& event) {
  // Keeps the slider alive through the nested loop, even if a handler run by a change drops the
  // last other reference.
  Ref<ZVLevelSlider> hold(this);
  if (!isEnabled()) return;
  ZVLevelSliderCell* tracker = cell();
  Point last = convertPointFromView(event.locationInWindow(), nullptr);
  if (!tracker->startTrackingAt(last, *this)) return;
  const EventMask mask = eventMaskFor(EventType::LeftMouseDragged) | eventMaskFor(EventType::LeftMouseUp);
  bool up = false;
  while (!up) {
    Ref<Event> next = EventSource::shared().nextEvent(mask);
    if (!next) break;
    const Point current = convertPointFromView(next->locationInWindow(), nullptr);
    // The release event is tracked too, so the knob ends where the button was let go.
    tracker->continueTracking(last, current, *this);
    last = current;
    up = next->type() == EventType::LeftMouseUp;
  }
  tracker->stopTracking(last, last, *this, up);
  // A continuous slider has already acted on each move through knobMovedByUser; otherwise the
  // action goes out once, here.
  if (!isContinuous()) sendAction();
}

void ZVLevelSlider::drawRect(const Rect&) { cell()->drawWithFrame(bounds(), *this); }

}  // namespace vg
