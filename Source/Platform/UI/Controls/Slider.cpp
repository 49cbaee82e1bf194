/*
 * Runs a slider and a stepper whose exact value is the double m_value, with the Qt widgets serving
 * only as input and display. Values set from code are limited and passed to
 * Control::setObjectValue. User input arrives through userMovedTo or userStepped, which do nothing
 * while the control is disabled and report the change with userChangedValue. The slider also
 * brackets a knob drag with UndoManager's event tracking.
 */
#include "Platform/UI/Controls/Slider.h"

#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "Platform/Foundation/UndoManager.h"

namespace vg {

VG_DEFINE_CLASS(Slider)
VG_DEFINE_CLASS(Stepper)

namespace {
constexpr int SliderSteps = 10000;  // the Qt slider's integer range
}

// Ends the tracking if the slider goes away in the middle of a drag.
Slider::~Slider() { setTrackingKnob(false); }

void Slider::setTrackingKnob(bool tracking) {
  // Ignoring repeats keeps each beginEventTracking paired with exactly one endEventTracking.
  if (tracking == m_trackingKnob) return;
  m_trackingKnob = tracking;
  if (tracking) UndoManager::beginEventTracking();
  else UndoManager::endEventTracking();
}

Ref<Slider> Slider::create(const Rect& frame, double minValue, double maxValue, double value) {
  auto slider = make<Slider>();
  slider->m_min = minValue;
  slider->m_max = maxValue;
  // clamp reads the limits, so they must be set first.
  slider->m_value = slider->clamp(value);
  slider->storeValue(Value(slider->m_value));
  slider->initWithFrame(frame);
  return slider;
}

double Slider::clamp(double value) const {
  if (!std::isfinite(value)) value = m_min;
  value = std::clamp(value, std::min(m_min, m_max), std::max(m_min, m_max));
  // Snapping comes last, on a value already within the limits.
  return m_ticksOnly ? closestTickMarkValueToValue(value) : value;
}

void Slider::setMinValue(double value) {
  m_min = value;
  // Setting the value again brings it inside the new limits: with a value of 0.8, lowering the
  // maximum to 0.5 makes it 0.5.
  setObjectValue(Value(m_value));
}

void Slider::setMaxValue(double value) {
  m_max = value;
  setObjectValue(Value(m_value));
}

void Slider::setNumberOfTickMarks(int count) {
  m_ticks = std::max(0, count);
  updateWidget();
}

void Slider::setAllowsTickMarkValuesOnly(bool on) {
  m_ticksOnly = on;
  setObjectValue(Value(m_value));
}

double Slider::tickMarkValueAtIndex(int index) const {
  if (m_ticks <= 1) return m_min;
  // Five marks from 0 to 1 lie 0.25 apart, so index 1 gives 0.25. Indexes out of range give the
  // nearest end mark.
  return m_min + (m_max - m_min) * std::clamp(index, 0, m_ticks - 1) / double(m_ticks - 1);
}

double Slider::closestTickMarkValueToValue(double value) const {
  // Handles the cases where the step would be undefined or zero. A single mark sits at the
  // minimum; without marks the value passes unchanged.
  if (m_ticks <= 1 || m_max == m_min) return m_ticks == 1 ? m_min : value;
  const double step = (m_max - m_min) / double(m_ticks - 1);
  // With five marks from 0 to 1, 0.3 is 1.2 steps, which rounds to mark 1, or 0.25.
  return tickMarkValueAtIndex(int(std::lround((value - m_min) / step)));
}

void Slider::setObjectValue(const Value& value) {
  m_value = clamp(value.toDouble());
  Control::setObjectValue(Value(m_value));
}

void Slider::userMovedTo(double value, bool finished) {
  if (!isEnabled()) return;
  const double v = clamp(value);
  const bool changed = v != m_value;
  m_value = v;
  storeValue(Value(v));
  // Moves the knob to the limited or snapped value, even during a drag.
  updateWidget();
  // The release always reports, even if the value did not change; moves before it report only when
  // continuous and changed.
  if (finished || (isContinuous() && changed)) userChangedValue(Value(v));
}

QWidget* Slider::makeControlWidget() {
  // The orientation is taken from the frame at this moment; updateWidget does not change it later.
  auto* slider = new QSlider(isVertical() ? Qt::Vertical : Qt::Horizontal);
  slider->setRange(0, SliderSteps);
  slider->setFocusPolicy(Qt::TabFocus);
  auto valueAt = [this](int position) { return m_min + (m_max - m_min) * position / double(SliderSteps); };
  QObject::connect(slider, &QSlider::valueChanged, [this, slider, valueAt](int position) {
    // A change while the knob is not held down, such as from the keyboard, counts as finished at
    // once.
    if (!m_updating) userMovedTo(valueAt(position), !slider->isSliderDown());
  });
  // A drag of the knob is one event: what it changes is one undo step.
  QObject::connect(slider, &QSlider::sliderPressed, [this] { setTrackingKnob(true); });
  QObject::connect(slider, &QSlider::sliderReleased, [this, slider, valueAt] {
    Ref<Slider> hold(this);
    // Runs before tracking ends, so the final change belongs to the drag's undo step. The hold
    // keeps the slider alive for the call after it.
    userMovedTo(valueAt(slider->value()), true);
    setTrackingKnob(false);
  });
  return slider;
}

void Slider::updateWidget() {
  auto* slider = static_cast<QSlider*>(controlWidget());
  if (!slider) return;
  // setValue sends valueChanged at once; the flag stops that from being taken for a user's move.
  m_updating = true;
  const double span = m_max - m_min;
  // With limits 0 and 1, 0.25 becomes position 2500. Equal limits put the knob at 0.
  slider->setValue(span != 0 ? int(std::lround((m_value - m_min) / span * SliderSteps)) : 0);
  slider->setTickPosition(m_ticks > 0 ? QSlider::TicksBelow : QSlider::NoTicks);
  slider->setTickInterval(m_ticks > 1 ? SliderSteps / (m_ticks - 1) : 0);
  m_updating = false;
}

// ---- Stepper -----------------------------------------------------------------------

Stepper::~Stepper() = default;

Ref<Stepper> Stepper::create(const Rect& frame, double minValue, double maxValue, double increment) {
  auto stepper = make<Stepper>();
  stepper->m_min = minValue;
  stepper->m_max = maxValue;
  stepper->m_increment = increment;
  stepper->m_value = minValue;
  stepper->storeValue(Value(minValue));
  stepper->initWithFrame(frame);
  return stepper;
}

void Stepper::setAutorepeat(bool on) {
  m_autorepeat = on;
  updateWidget();
}

void Stepper::setObjectValue(const Value& value) {
  double v = value.toDouble();
  if (!std::isfinite(v)) v = m_min;
  m_value = std::clamp(v, std::min(m_min, m_max), std::max(m_min, m_max));
  Control::setObjectValue(Value(m_value));
}

void Stepper::userStepped(bool up) {
  if (!isEnabled()) return;
  double v = m_value + (up ? m_increment : -m_increment);
  // Wrapping jumps to the opposite limit and drops any excess. With limits 0 and 59, a step up
  // from 59 gives 0 when wrapping and stays at 59 otherwise.
  if (v > m_max) v = m_wraps ? m_min : m_max;
  if (v < m_min) v = m_wraps ? m_max : m_min;
  m_value = v;
  userChangedValue(Value(v));
}

QWidget* Stepper::makeControlWidget() {
  auto* box = new QWidget();
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The up arrow is added first, so it is on top.
  for (bool up : {true, false}) {
    auto* arrow = new QToolButton(box);
    arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
    arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QObject::connect(arrow, &QToolButton::clicked, [this, up] { userStepped(up); });
    layout->addWidget(arrow);
  }
  return box;
}

void Stepper::updateWidget() {
  QWidget* box = controlWidget();
  if (!box) return;
  for (auto* arrow : box->findChildren<QToolButton*>()) arrow->setAutoRepeat(m_autorepeat);
}

}  // namespace vg
