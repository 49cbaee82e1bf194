// Bindings of a check box: "value" (a boolean; several differing values show as the
// mixed state), "enabled", "hidden", "toolTip".
#pragma once
#include <QCheckBox>

#include "Platform/UI/Bindings/BoundControl.h"

namespace vg {

class CheckBoxBinding : public BoundControl {
  VG_OBJECT(CheckBoxBinding, BoundControl)
 public:
  CheckBoxBinding() = default;
  explicit CheckBoxBinding(QCheckBox* checkBox);
  static Ref<CheckBoxBinding> create(QCheckBox* checkBox) { return make<CheckBoxBinding>(checkBox); }

  QCheckBox* checkBox() const { return static_cast<QCheckBox*>(widget()); }
  Value value() const { return checkBox() ? Value(checkBox()->checkState() == Qt::Checked) : Value(); }
  void setValue(const Value& value);
  void showMarkerForBinding(const QString& binding, const Value& marker, const Value& placeholder) override;

  static void describe(ClassBuilder<CheckBoxBinding>& b);
};

}  // namespace vg
