/*
 * Links a slider's whole-number position to a number in the model, with signals blocked on the way
 * in so that the model's own value is not sent back.
 */
#include "Platform/UI/Bindings/SliderBinding.h"

#include <QSignalBlocker>
#include <cmath>

namespace vg {

VG_DEFINE_CLASS(SliderBinding)

void SliderBinding::describe(ClassBuilder<SliderBinding>& b) {
  b.property("value", &SliderBinding::value, &SliderBinding::setValue);
}

SliderBinding::SliderBinding(QSlider* slider) : BoundControl(slider) {
  WeakRef<SliderBinding> self(this);
  QObject::connect(slider, &QSlider::valueChanged, slider, [self](int value) {
    if (Ref<SliderBinding> me = self.lock()) me->userChanged(ValueBinding, Value(double(value)));
  });
}

void SliderBinding::setValue(const Value& value) {
  QSlider* s = slider();
  if (!s || value.isNone()) return;
  double v = value.toDouble();
  // NaN and infinity have no usable rounding, so the handle stays put.
  if (!std::isfinite(v)) return;
  QSignalBlocker block(s);
  // On a 0 to 100 slider, 7.6 gives 8 and 140 gives 100.
  s->setValue(int(std::clamp(std::lround(v), long(s->minimum()), long(s->maximum()))));
}

}  // namespace vg
