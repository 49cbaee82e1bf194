/*
 * Implements a text field over one of two Qt widgets, a plain label or a line edit, chosen once
 * when the widget is made. Typed text lives in its own buffer while m_editing is set. Ending the
 * edit either commits that buffer through the formatter or drops it and keeps the stored value.
 * Setters change a member and then call updateWidget, which copies the whole state to the widget
 * again. Code that calls out to delegates or actions first takes a Ref to the field, because such
 * a call may release the last other one.
 */
#include "Platform/UI/Controls/TextField.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QLineEdit>
#include <cmath>

#include "Platform/UI/Controls/Formatter.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(TextField)

TextField::~TextField() = default;

Ref<TextField> TextField::create(const Rect& frame) {
  auto field = make<TextField>();
  field->initWithFrame(frame);
  return field;
}

// The width is a guess of 8 points a character plus 12, with a floor of 96: 10 characters give 92
// and so 96, 20 give 172.
Ref<TextField> TextField::textFieldWithString(const QString& text) {
  Ref<TextField> field = create(makeRect(0, 0, std::max<double>(96, 8 * text.size() + 12), 22));
  field->setStringValue(text);
  return field;
}

Ref<TextField> TextField::labelWithString(const QString& text) {
  auto field = make<TextField>();
  // Set before anything can ask for the widget, since makeControlWidget reads the flag to choose
  // between label and line edit.
  field->m_label = true;
  field->setEditable(false);
  field->setStringValue(text);
  field->initWithFrame(makeRect(0, 0, 8 * text.size() + 8, 18));
  field->setBordered(false);
  field->setSelectable(false);
  return field;
}

Ref<TextField> TextField::wrappingLabelWithString(const QString& text, double width) {
  auto field = make<TextField>();
  field->m_label = true;
  // Like m_label, this has to be known before the label is made. It also selects top instead of
  // centred vertical alignment.
  field->m_wraps = true;
  field->setEditable(false);
  field->setBordered(false);
  field->setSelectable(false);
  field->setStringValue(text);
  // Height for the text at this width: about 7 points a character, 17 a line.
  const double lines = std::max(1.0, std::ceil(text.size() * 7.0 / std::max(width, 1.0)) + text.count(QLatin1Char('\n')));
  field->initWithFrame(makeRect(0, 0, width, 17 * lines + 2));
  return field;
}

// A formatter is handed whatever value there is, even an empty one. Without a formatter only
// strings and numbers have a text; the rest shows as empty.
QString TextField::formatted(const Value& value) const {
  if (m_formatter) return m_formatter->stringForObjectValue(value);
  return value.isString() ? value.string() : value.isNumber() ? value.description() : QString();
}

// A value set from outside ends a running edit without committing it. The flag must be cleared, or
// displayedText would go on returning the typed text instead of the new value.
void TextField::setObjectValue(const Value& value) {
  m_editing = false;
  m_markerText.clear();
  m_formatError.clear();
  Control::setObjectValue(value);
}

void TextField::showPlaceholder(const QString& binding, const QString& text) {
  if (binding != ValueBinding) return Control::showPlaceholder(binding, text);
  m_editing = false;
  m_markerText = text;
  // Stores an empty value without going through setObjectValue, which would clear the marker text
  // just set.
  storeValue(Value());
  updateWidget();
}

void TextField::setPlaceholderString(const QString& text) {
  m_placeholder = text;
  updateWidget();
}

// The field holds a Ref to the formatter; null removes it. The stored value is shown again in the
// new format, unless an edit is running.
void TextField::setFormatter(Formatter* formatter) {
  m_formatter = Ref<Formatter>(formatter);
  updateWidget();
}

void TextField::setBordered(bool bordered) {
  m_bordered = bordered;
  updateWidget();
}

void TextField::setSelectable(bool selectable) {
  m_selectable = selectable;
  updateWidget();
}

void TextField::setAlignmentRight() {
  m_alignRight = true;
  updateWidget();
}

void TextField::setAlignmentCenter() {
  m_alignCenter = true;
  updateWidget();
}

void TextField::setTextColor(std::optional<RGBAColor> color) {
  m_textColor = color;
  updateWidget();
}

QString TextField::displayedText() const { return m_editing ? m_editingText : formatted(objectValue()); }

void TextField::userTyped(const QString& text) {
  if (!isEditable() || !isEnabled()) return;
  Ref<TextField> hold(this);
  m_editing = true;
  m_editingText = text;
  // When the call comes from the line edit the texts already match, and skipping setText keeps the
  // caret where the user has it. Other callers get their text put into the widget.
  if (auto* line = dynamic_cast<QLineEdit*>(controlWidget()); line && line->text() != text) line->setText(text);
  if (Ref<Object> d(delegate()); auto* td = dynamic_cast<TextFieldDelegate*>(d.get())) td->controlTextDidChange(*this);
  // With a formatter, half-typed text may not parse yet, so the value waits for endEditing.
  if (isContinuous() && !m_formatter) userChangedValue(Value(text));
}

void TextField::endEditing() {
  if (!m_editing) return;
  Ref<TextField> hold(this);
  // Cleared before anything is called out to, so that a second call for the same edit, such as
  // focus loss after Return, finds nothing to do.
  m_editing = false;
  const QString text = m_editingText;
  Value value(text);
  if (m_formatter) {
    QString error;
    std::optional<Value> parsed = m_formatter->objectValueForString(text, &error);
    if (!parsed) {
      // Set before updateWidget, which draws the invalid mark from it. A refusal without a reason
      // still needs some text, because an empty m_formatError means valid.
      m_formatError = error.isEmpty() ? QStringLiteral("Invalid value") : error;
      Ref<Object> d(delegate());
      if (auto* td = dynamic_cast<TextFieldDelegate*>(d.get())) td->didFailToFormatString(*this, text, error);
      updateWidget();  // back to the last good value
      return;
    }
    value = *parsed;
  }
  m_markerText.clear();  // what the user typed replaces a marker
  m_formatError.clear();
  userChangedValue(value);
  // With m_editing off, the typed text gives way to the formatter's own rendering of the value.
  // The delegate is told after this, so it sees the finished state.
  updateWidget();
  if (Ref<Object> d(delegate()); auto* td = dynamic_cast<TextFieldDelegate*>(d.get())) td->controlTextDidEndEditing(*this);
}

namespace {
// The line edit of a field: taking the keyboard makes the field its window's first
// responder, so that keys it passes on go up the field's own responder chain.
class FieldLineEdit : public QLineEdit {
 public:
  explicit FieldLineEdit(TextField* field) : m_field(field) {}

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    Window* window = m_field ? m_field->window() : nullptr;
    // Asks the window only when the responder really changes; a field that does not accept the
    // role, such as a read-only one, can still have Qt's focus.
    if (window && window->firstResponder() != m_field && m_field->acceptsFirstResponder()) window->makeFirstResponder(m_field);
  }

 private:
  TextField* m_field;  // the field owns its widget
};
}  // namespace

void TextField::keyDown(Event& event) {
  const QString& key = event.characters();
  if (key != QLatin1String("\r") && key != QString(QChar(0x03))) return Control::keyDown(event);
  Ref<TextField> hold(this);
  endEditing();
  // The window is looked up after the commit, since an action run by it may have taken the field
  // out of its window.
  if (Window* w = window()) w->performButtonKeyEquivalent(event);
}

QWidget* TextField::makeControlWidget() {
  if (m_label) {
    auto* label = new QLabel();
    // A label shows its string as it is: never markup, links or pictures it names.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(m_wraps);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
  }
  auto* line = new FieldLineEdit(this);
  // textEdited fires for user edits only, so the setText calls in updateWidget do not come back as
  // typing. Both lambdas hold a bare this, which relies on the widget not outliving the field.
  QObject::connect(line, &QLineEdit::textEdited, [this](const QString& text) { userTyped(text); });
  QObject::connect(line, &QLineEdit::editingFinished, [this] { endEditing(); });
  return line;
}

void TextField::updateWidget() {
  if (auto* label = dynamic_cast<QLabel*>(controlWidget())) {
    label->setText(displayedText());
    label->setTextInteractionFlags(m_selectable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
    label->setAlignment((m_alignCenter ? Qt::AlignHCenter : m_alignRight ? Qt::AlignRight : Qt::AlignLeft) |
                        (m_wraps ? Qt::AlignTop : Qt::AlignVCenter));
    QPalette palette = label->palette();
    // The fallback comes from the application's palette, because the label's own may still hold
    // the colour set earlier.
    palette.setColor(QPalette::WindowText, m_textColor ? QColor::fromRgbF(float(m_textColor->red), float(m_textColor->green),
                                                                          float(m_textColor->blue), float(m_textColor->alpha))
                                                       : QApplication::palette().color(QPalette::WindowText));
    label->setPalette(palette);
    return;
  }
  auto* line = dynamic_cast<QLineEdit*>(controlWidget());
  if (!line) return;
  const QString text = displayedText();
  // Setting equal text again would still move the caret to the end and drop the undo history.
  if (line->text() != text) line->setText(text);
  line->setPlaceholderText(displayedPlaceholder());
  line->setReadOnly(!isEditable());
  line->setFrame(m_bordered);
  line->setAlignment(m_alignRight ? Qt::AlignRight : Qt::AlignLeft);
  line->setFocusPolicy(isEditable() || m_selectable ? Qt::StrongFocus : Qt::NoFocus);
  // A field that can be neither edited nor selected lets clicks through to the widget beneath it.
  line->setAttribute(Qt::WA_TransparentForMouseEvents, !isEditable() && !m_selectable);
  line->setToolTip(m_formatError.isEmpty() ? toolTip() : m_formatError);
  // The error frame wins over the borderless look. The last branch resets the style, so an earlier
  // frame goes away once the error is cleared.
  if (!m_formatError.isEmpty()) line->setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid #d03030; }"));
  else if (!m_bordered && !isEditable()) line->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
  else line->setStyleSheet(QString());
}

}  // namespace vg
