// Bindings of a line edit: "value" (its text; numbers shown as text), "editable",
// "enabled", "hidden", "toolTip". Markers show as the placeholder text of an empty
// field; the multiple-values placeholder stays editable, and what is typed goes to
// every selected object. The text is written back when editing ends, or at every
// keystroke with the continuous-updates option.
#pragma once
#include <QLineEdit>

#include "Platform/UI/Bindings/BoundControl.h"

namespace vg {

class LineEditBinding : public BoundControl {
  VG_OBJECT(LineEditBinding, BoundControl)
 public:
  LineEditBinding() = default;
  explicit LineEditBinding(QLineEdit* lineEdit);
  static Ref<LineEditBinding> create(QLineEdit* lineEdit) { return make<LineEditBinding>(lineEdit); }

  QLineEdit* lineEdit() const { return static_cast<QLineEdit*>(widget()); }
  Value value() const;
  void setValue(const Value& value);
  bool isEditable() const override { return lineEdit() && !lineEdit()->isReadOnly() && isEnabled(); }
  void setEditable(bool editable) override;

  static void describe(ClassBuilder<LineEditBinding>& b);

 protected:
  void showPlaceholder(const QString& binding, const QString& text) override;
  QString defaultConditionalOption(const QString& binding) const override {
    return binding == ValueBinding ? ConditionallySetsEditableBindingOption : QString();
  }

 private:
  QString m_placeholder;  // the field's own placeholder, shown again once a value arrives
};

}  // namespace vg
