// Bindings of a slider: "value" (a number within the slider's range; written back as
// the user drags, or on release when the slider is not tracking), "enabled", "hidden",
// "toolTip". A marker leaves the handle where it was; no selection and not applicable
// disable the slider.
#pragma once
#include <QSlider>

#include "Platform/UI/Bindings/BoundControl.h"

namespace vg {

class SliderBinding : public BoundControl {
  VG_OBJECT(SliderBinding, BoundControl)
 public:
  SliderBinding() = default;
  explicit SliderBinding(QSlider* slider);
  static Ref<SliderBinding> create(QSlider* slider) { return make<SliderBinding>(slider); }

  QSlider* slider() const { return static_cast<QSlider*>(widget()); }
  Value value() const { return slider() ? Value(double(slider()->value())) : Value(); }
  // Rounded to the slider's steps and kept within its range.
  void setValue(const Value& value);

  static void describe(ClassBuilder<SliderBinding>& b);
};

}  // namespace vg
