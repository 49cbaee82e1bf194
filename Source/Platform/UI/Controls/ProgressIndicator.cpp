/*
 * Shows progress by scaling a floating-point value onto the fixed integer range of a Qt progress
 * bar. The setters change the state and then call updateWidget, which derives the whole look of
 * the bar from the limits and the two flags. While indeterminate, the stored value is kept but not
 * shown.
 */
#include "Platform/UI/Controls/ProgressIndicator.h"

#include <QProgressBar>
#include <algorithm>
#include <cmath>

namespace vg {

VG_DEFINE_CLASS(ProgressIndicator)

namespace {
constexpr int BarSteps = 10000;  // the Qt bar's integer range
}

ProgressIndicator::~ProgressIndicator() = default;

Ref<ProgressIndicator> ProgressIndicator::create(const Rect& frame, double minValue, double maxValue) {
  auto bar = make<ProgressIndicator>();
  bar->m_min = minValue;
  bar->m_max = maxValue;
  // The limits and the starting value are in place before initWithFrame runs, so whatever it sets
  // up finds them.
  bar->storeValue(Value(minValue));
  bar->initWithFrame(frame);
  return bar;
}

void ProgressIndicator::setMinValue(double value) {
  m_min = value;
  updateWidget();
}

void ProgressIndicator::setMaxValue(double value) {
  m_max = value;
  updateWidget();
}

void ProgressIndicator::setObjectValue(const Value& value) {
  double v = value.toDouble();
  // NaN and infinities become the minimum, since clamping would let NaN through.
  if (!std::isfinite(v)) v = m_min;
  // std::clamp needs its lower bound first, so the limits are sorted in case the minimum is above
  // the maximum.
  Control::setObjectValue(Value(std::clamp(v, std::min(m_min, m_max), std::max(m_min, m_max))));
}

void ProgressIndicator::setIndeterminate(bool flag) {
  m_indeterminate = flag;
  updateWidget();
}

void ProgressIndicator::startAnimation(Object*) {
  m_animating = true;
  updateWidget();
}

void ProgressIndicator::stopAnimation(Object*) {
  m_animating = false;
  updateWidget();
}

void ProgressIndicator::displayNow() {
  if (QWidget* bar = controlWidget()) bar->repaint();
}

QWidget* ProgressIndicator::makeControlWidget() {
  auto* bar = new QProgressBar();
  bar->setRange(0, BarSteps);
  bar->setTextVisible(false);
  return bar;
}

void ProgressIndicator::updateWidget() {
  auto* bar = static_cast<QProgressBar*>(controlWidget());
  if (!bar) return;
  if (m_indeterminate) {
    // A range of 0 to 0 is Qt's busy bar; a stopped indicator shows an empty bar.
    bar->setRange(0, m_animating ? 0 : BarSteps);
    bar->setValue(0);
    return;
  }
  bar->setRange(0, BarSteps);
  const double span = m_max - m_min;
  // With limits 0 and 100, a value of 25 gives 2500 of 10000 steps. A zero or negative span shows
  // an empty bar and avoids a division by zero.
  bar->setValue(span > 0 ? int(std::lround((doubleValue() - m_min) / span * BarSteps)) : 0);
}

}  // namespace vg
