/*
 * Ties a check box's state to a boolean in the model. Clicks go out through userChanged, while
 * setValue and showMarkerForBinding bring the model's state in with the box's signals blocked.
 */
#include "Platform/UI/Bindings/CheckBoxBinding.h"

#include <QSignalBlocker>

namespace vg {

VG_DEFINE_CLASS(CheckBoxBinding)

void CheckBoxBinding::describe(ClassBuilder<CheckBoxBinding>& b) {
  b.property("value", &CheckBoxBinding::value, &CheckBoxBinding::setValue);
}

CheckBoxBinding::CheckBoxBinding(QCheckBox* checkBox) : BoundControl(checkBox) {
  // Weak, so the connection does not keep the binding alive; the box as context ends the
  // connection when it is destroyed.
  WeakRef<CheckBoxBinding> self(this);
  QObject::connect(checkBox, &QCheckBox::clicked, checkBox, [self](bool checked) {
    Ref<CheckBoxBinding> me = self.lock();
    if (!me) return;
    // A click out of the mixed state checks the box.
    QSignalBlocker block(me->checkBox());
    // With three states left on, later clicks would cycle through the mixed state too.
    me->checkBox()->setTristate(false);
    me->checkBox()->setChecked(checked);
    me->userChanged(ValueBinding, Value(checked));
  });
}

void CheckBoxBinding::setValue(const Value& value) {
  QCheckBox* box = checkBox();
  if (!box) return;
  QSignalBlocker block(box);
  box->setTristate(false);
  box->setChecked(value.toBool());
}

void CheckBoxBinding::showMarkerForBinding(const QString& binding, const Value& marker, const Value& placeholder) {
  QCheckBox* box = checkBox();
  if (binding != ValueBinding || !box) return BoundControl::showMarkerForBinding(binding, marker, placeholder);
  QSignalBlocker block(box);
  if (marker.isIdenticalTo(multipleValuesMarker())) {
    box->setTristate(true);
    box->setCheckState(Qt::PartiallyChecked);
  } else {
    // Markers other than multiple values show as unchecked.
    box->setTristate(false);
    box->setChecked(false);
  }
}

}  // namespace vg
