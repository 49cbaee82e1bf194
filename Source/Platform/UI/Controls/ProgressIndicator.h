// A progress bar: a value between a minimum and a maximum, or, when indeterminate, a bar
// that moves while it is animated to show that work goes on.
#pragma once
#include "Platform/UI/Controls/Control.h"

namespace vg {

class ProgressIndicator : public Control {
  VG_OBJECT(ProgressIndicator, Control)

 public:
  ProgressIndicator() = default;
  ~ProgressIndicator() override;
  static Ref<ProgressIndicator> create(const Rect& frame, double minValue = 0, double maxValue = 100);

  double minValue() const { return m_min; }
  void setMinValue(double value);
  double maxValue() const { return m_max; }
  void setMaxValue(double value);
  void setObjectValue(const Value& value) override;
  // Repaints at once rather than at the next turn of the run loop.
  void displayNow();
  bool isIndeterminate() const { return m_indeterminate; }
  void setIndeterminate(bool flag);
  bool isAnimating() const { return m_animating; }
  void startAnimation(Object* sender = nullptr);
  void stopAnimation(Object* sender = nullptr);

 protected:
  QWidget* makeControlWidget() override;
  void updateWidget() override;

 private:
  double m_min = 0, m_max = 100;
  bool m_indeterminate = false;
  bool m_animating = false;
};

}  // namespace vg
