// Text fields: editable or label text, a placeholder, an optional formatter, and a
// delegate told when the text changes and when editing ends. Ending an edit commits the
// value (through the formatter) and sends the action; text the formatter refuses is
// put back to the last good value.
#pragma once
#include <optional>

#include "Platform/Graphics/GraphicsTypes.h"
#include "Platform/UI/Controls/Control.h"

namespace vg {

class Formatter;
class TextField;

class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual void controlTextDidChange(TextField&) {}
  virtual void controlTextDidEndEditing(TextField&) {}
  // The formatter refused the text; answer true to accept the old value silently.
  virtual bool didFailToFormatString(TextField&, const QString& /*text*/, const QString& /*error*/) { return true; }
};

class TextField : public Control {
  VG_OBJECT(TextField, Control)

 public:
  TextField() = default;
  ~TextField() override;
  static Ref<TextField> create(const Rect& frame);
  static Ref<TextField> textFieldWithString(const QString& text);
  // Not editable, not bordered, no background; shown by a Qt label.
  static Ref<TextField> labelWithString(const QString& text);
  // A label whose lines wrap at its width.
  static Ref<TextField> wrappingLabelWithString(const QString& text, double width);
  bool isLabel() const { return m_label; }
  // Text placed against the right edge (labels in front of their controls).
  void setAlignmentRight();
  // Text centred across the field (names under thumbnails).
  void setAlignmentCenter();
  // A label's text colour; none: the palette's.
  const std::optional<RGBAColor>& textColor() const { return m_textColor; }
  void setTextColor(std::optional<RGBAColor> color);

  void setObjectValue(const Value& value) override;
  const QString& placeholderString() const { return m_placeholder; }
  // The placeholder shown now: a bound marker's text, else the placeholder string.
  QString displayedPlaceholder() const { return m_markerText.isEmpty() ? m_placeholder : m_markerText; }
  void setPlaceholderString(const QString& text);
  Formatter* formatter() const { return m_formatter.get(); }
  void setFormatter(Formatter* formatter);
  bool isBordered() const { return m_bordered; }
  void setBordered(bool bordered);
  bool isSelectable() const { return m_selectable; }
  void setSelectable(bool selectable);
  Object* delegate() const { return m_delegate.lock().get(); }
  void setDelegate(Object* delegate) { m_delegate = WeakRef<Object>(delegate); }

  // The text shown now (while editing, what the user typed so far).
  QString displayedText() const;
  // What typing does: the text changes and the delegate hears of it.
  void userTyped(const QString& text);
  // What leaving the field or Return does.
  void endEditing();
  // An editable field becomes its window's first responder when it takes the keyboard.
  bool acceptsFirstResponder() const override { return !m_label && isEditable() && isEnabled(); }
  // Return and Enter end the editing there; the window's default button, if any, takes them.
  void keyDown(Event& event) override;
  // Why the formatter refused the text last typed; the field is marked (red frame, the
  // reason as its tool tip) until a value is accepted or set.
  const QString& formatError() const { return m_formatError; }
  bool isMarkedInvalid() const { return !m_formatError.isEmpty(); }

 protected:
  QWidget* makeControlWidget() override;
  void updateWidget() override;
  // A marker on the value binding shows as the placeholder of an empty field.
  void showPlaceholder(const QString& binding, const QString& text) override;
  QString defaultConditionalOption(const QString& binding) const override {
    return binding == ValueBinding ? ConditionallySetsEditableBindingOption : QString();
  }

 private:
  QString formatted(const Value& value) const;

  QString m_placeholder;
  QString m_markerText;  // shown instead of the placeholder while a binding shows a marker
  Ref<Formatter> m_formatter;
  bool m_bordered = true;
  bool m_selectable = true;
  WeakRef<Object> m_delegate;
  QString m_editingText;
  QString m_formatError;
  bool m_label = false;
  bool m_wraps = false;
  bool m_alignRight = false;
  bool m_alignCenter = false;
  std::optional<RGBAColor> m_textColor;
  bool m_editing = false;
};

}  // namespace vg
