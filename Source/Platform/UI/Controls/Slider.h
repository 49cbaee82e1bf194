// Sliders and steppers: a number between a minimum and a maximum. A slider may have
// tick marks and stop only on them; a stepper moves by its increment and may wrap.
#pragma once
#include "Platform/UI/Controls/Control.h"

namespace vg {

class Slider : public Control {
  VG_OBJECT(Slider, Control)

 public:
  Slider() = default;
  ~Slider() override;
  static Ref<Slider> create(const Rect& frame, double minValue = 0, double maxValue = 1, double value = 0);

  double minValue() const { return m_min; }
  void setMinValue(double value);
  double maxValue() const { return m_max; }
  void setMaxValue(double value);
  int numberOfTickMarks() const { return m_ticks; }
  void setNumberOfTickMarks(int count);
  bool allowsTickMarkValuesOnly() const { return m_ticksOnly; }
  void setAllowsTickMarkValuesOnly(bool on);
  double tickMarkValueAtIndex(int index) const;
  double closestTickMarkValueToValue(double value) const;
  // Vertical when taller than wide.
  bool isVertical() const { return frame().size.height > frame().size.width; }

  Value objectValue() const override { return Value(m_value); }
  void setObjectValue(const Value& value) override;

  // What dragging the knob to a value does; `finished` is the release.
  void userMovedTo(double value, bool finished);

 protected:
  QWidget* makeControlWidget() override;
  void updateWidget() override;

 private:
  double clamp(double value) const;
  void setTrackingKnob(bool tracking);

  double m_min = 0, m_max = 1, m_value = 0;
  bool m_trackingKnob = false;
  int m_ticks = 0;
  bool m_ticksOnly = false;
  bool m_updating = false;
};

class Stepper : public Control {
  VG_OBJECT(Stepper, Control)

 public:
  Stepper() = default;
  ~Stepper() override;
  static Ref<Stepper> create(const Rect& frame, double minValue = 0, double maxValue = 59, double increment = 1);

  double minValue() const { return m_min; }
  void setMinValue(double value) { m_min = value; setObjectValue(Value(m_value)); }
  double maxValue() const { return m_max; }
  void setMaxValue(double value) { m_max = value; setObjectValue(Value(m_value)); }
  double increment() const { return m_increment; }
  void setIncrement(double increment) { m_increment = increment; }
  bool valueWraps() const { return m_wraps; }
  void setValueWraps(bool wraps) { m_wraps = wraps; }
  bool autorepeat() const { return m_autorepeat; }
  void setAutorepeat(bool on);

  Value objectValue() const override { return Value(m_value); }
  void setObjectValue(const Value& value) override;

  // What a click on the up or down arrow does.
  void userStepped(bool up);

 protected:
  QWidget* makeControlWidget() override;
  void updateWidget() override;

 private:
  double m_min = 0, m_max = 59, m_increment = 1, m_value = 0;
  bool m_wraps = false;
  bool m_autorepeat = true;
};

}  // namespace vg
