/*
 * Shows the control's string value in a multi-line Qt editor and carries typing back into it.
 * Typed text goes from the editor's change signal to userTyped, which stores it and then refreshes
 * the editor from the stored value. A flag shared by the two directions keeps a refresh from being
 * taken for typing.
 */
#include "Platform/UI/Controls/PlainTextView.h"

#include <QFontDatabase>
#include <QPlainTextEdit>

namespace vg {

VG_DEFINE_CLASS(PlainTextView)

PlainTextView::~PlainTextView() = default;

Ref<PlainTextView> PlainTextView::create(const Rect& frame) {
  auto view = make<PlainTextView>();
  view->storeValue(Value(QString()));
  view->initWithFrame(frame);
  return view;
}

void PlainTextView::setUsesFixedPitchFont(bool flag) {
  m_fixedPitch = flag;
  updateWidget();
}

void PlainTextView::userTyped(const QString& text) {
  if (!isEditable() || !isEnabled()) return;
  // Observers told of the change may release the view, which is still needed for the refresh.
  Ref<PlainTextView> hold(this);
  userChangedValue(Value(text), false);
  updateWidget();
}

QWidget* PlainTextView::makeControlWidget() {
  auto* edit = new QPlainTextEdit();
  QObject::connect(edit, &QPlainTextEdit::textChanged, [this, edit] {
    if (!m_updating) userTyped(edit->toPlainText());
  });
  return edit;
}

void PlainTextView::updateWidget() {
  auto* edit = dynamic_cast<QPlainTextEdit*>(controlWidget());
  if (!edit) return;
  m_updating = true;
  const QString text = stringValue();
  // Replacing the text resets the cursor and the undo history, so while typing matches the stored
  // value the editor is left alone.
  if (edit->toPlainText() != text) edit->setPlainText(text);
  edit->setReadOnly(!isEditable());
  edit->setTextInteractionFlags(isEditable() ? Qt::TextEditorInteraction
                                             : Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  edit->setFont(m_fixedPitch ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont());
  m_updating = false;
}

}  // namespace vg
