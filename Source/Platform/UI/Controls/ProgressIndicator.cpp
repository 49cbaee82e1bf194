#include "Platform/UI/Controls/ProgressIndicator.h"

#include <QProgressBar>
#include <algorithm>
#include <cmath>

namespace vg {

VG_DEFINE_CLASS(ProgressIndicator)

ProgressIndicator::~ProgressIndicator() = default;

Ref<ProgressIndicator> ProgressIndicator::create(const Rect& frame) {
  auto indicator = make<ProgressIndicator>();
  indicator->storeValue(Value(0.0));
  indicator->initWithFrame(frame);
  return indicator;
}

void ProgressIndicator::setIndeterminate(bool flag) {
  m_indeterminate = flag;
  updateWidget();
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
  const double v = value.toDouble();
  Control::setObjectValue(Value(std::isfinite(v) ? std::clamp(v, std::min(m_min, m_max), std::max(m_min, m_max)) : m_min));
}

void ProgressIndicator::startAnimation(Object*) {
  m_animating = true;
  updateWidget();
}

void ProgressIndicator::stopAnimation(Object*) {
  m_animating = false;
  updateWidget();
}

QWidget* ProgressIndicator::makeControlWidget() {
  auto* bar = new QProgressBar();
  bar->setTextVisible(false);
  return bar;
}

void ProgressIndicator::updateWidget() {
  auto* bar = dynamic_cast<QProgressBar*>(controlWidget());
  if (!bar) return;
  if (m_indeterminate) {
    // A range of 0 to 0 is Qt's busy bar; a stopped indicator shows an empty bar.
    bar->setRange(0, m_animating ? 0 : 1);
    bar->setValue(0);
    return;
  }
  constexpr int Steps = 1000;
  bar->setRange(0, Steps);
  const double span = m_max - m_min;
  bar->setValue(span > 0 ? int(std::lround((doubleValue() - m_min) / span * Steps)) : 0);
}

}  // namespace vg
