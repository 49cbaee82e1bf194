// Progress indicators: a bar that fills from minimum to maximum, or, when
// indeterminate, moves while it is animated to show that work goes on.
#pragma once
#include "Platform/UI/Controls/Control.h"

namespace vg {

class ProgressIndicator : public Control {
  VG_OBJECT(ProgressIndicator, Control)

 public:
  ProgressIndicator() = default;
  ~ProgressIndicator() override;
  static Ref<ProgressIndicator> create(const Rect& frame);

  bool isIndeterminate() const { return m_indeterminate; }
  void setIndeterminate(bool flag);
  double minValue() const { return m_min; }
  double maxValue() const { return m_max; }
  void setMinValue(double value);
  void setMaxValue(double value);
  void setObjectValue(const Value& value) override;
  bool isAnimating() const { return m_animating; }
  void startAnimation(Object* sender = nullptr);
  void stopAnimation(Object* sender = nullptr);

 protected:
  QWidget* makeControlWidget() override;
  void updateWidget() override;

 private:
  bool m_indeterminate = true;
  bool m_animating = false;
  double m_min = 0, m_max = 100;
};

}  // namespace vg
