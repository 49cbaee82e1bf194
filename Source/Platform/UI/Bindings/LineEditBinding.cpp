/*
 * Moves text between a line edit and the model. Typing is written back either at each edit or when
 * editing ends, as the binding's options say at that moment. Values and markers from the model
 * replace the text with signals blocked and clear the modified flag, which marks text the user has
 * typed.
 */
#include "Platform/UI/Bindings/LineEditBinding.h"

#include <QSignalBlocker>

namespace vg {

VG_DEFINE_CLASS(LineEditBinding)

void LineEditBinding::describe(ClassBuilder<LineEditBinding>& b) {
  b.property("value", &LineEditBinding::value, &LineEditBinding::setValue);
}

// The field must exist and already have its own placeholder, since this copy is what setValue
// restores after a marker.
LineEditBinding::LineEditBinding(QLineEdit* lineEdit) : BoundControl(lineEdit), m_placeholder(lineEdit->placeholderText()) {
  WeakRef<LineEditBinding> self(this);
  auto commit = [self] {
    Ref<LineEditBinding> me = self.lock();
    if (me && me->lineEdit()) me->userChanged(ValueBinding, Value(me->lineEdit()->text()));
  };
  QObject::connect(lineEdit, &QLineEdit::editingFinished, lineEdit, [self, commit] {
    Ref<LineEditBinding> me = self.lock();
    // Editing also ends when focus merely leaves the field. Without the modified test, passing
    // through a field that shows a marker would write its empty text to the model.
    if (me && !me->continuouslyUpdates(ValueBinding) && me->lineEdit()->isModified()) {
      // Cleared before the write, so Return followed by loss of focus writes once.
      me->lineEdit()->setModified(false);
      commit();
    }
  });
  QObject::connect(lineEdit, &QLineEdit::textEdited, lineEdit, [self, commit] {
    Ref<LineEditBinding> me = self.lock();
    if (me && me->continuouslyUpdates(ValueBinding)) commit();
  });
}

Value LineEditBinding::value() const { return lineEdit() ? Value(lineEdit()->text()) : Value(); }

void LineEditBinding::setValue(const Value& value) {
  QLineEdit* edit = lineEdit();
  if (!edit) return;
  QSignalBlocker block(edit);
  edit->setText(value.isString() ? value.string() : value.isNone() ? QString() : value.description());
  edit->setPlaceholderText(m_placeholder);
  edit->setModified(false);
}

void LineEditBinding::setEditable(bool editable) {
  // Read-only rather than disabled, so the text can still be selected and copied.
  if (lineEdit()) lineEdit()->setReadOnly(!editable);
}

void LineEditBinding::showPlaceholder(const QString& binding, const QString& text) {
  QLineEdit* edit = lineEdit();
  if (binding != ValueBinding || !edit) return BoundControl::showPlaceholder(binding, text);
  QSignalBlocker block(edit);
  edit->clear();
  edit->setPlaceholderText(text);
  edit->setModified(false);
}

}  // namespace vg
