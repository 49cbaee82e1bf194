/*
 * Keeps the suggestions and the text in the control and mirrors them into an editable QComboBox.
 * Text typed or picked comes back through userChose, which hands it to userChangedValue. Program
 * changes go through updateWidget, whose m_updating flag keeps the widget's signal from being
 * taken for the user's.
 */
#include "Platform/UI/Controls/ComboBox.h"

#include <QComboBox>
#include <QLineEdit>

namespace vg {

VG_DEFINE_CLASS(ComboBox)

ComboBox::~ComboBox() = default;

Ref<ComboBox> ComboBox::create(const Rect& frame, const QStringList& items) {
  auto box = make<ComboBox>();
  box->m_items = items;
  box->storeValue(Value(QString()));
  box->initWithFrame(frame);
  return box;
}

void ComboBox::addItemsWithObjectValues(const QStringList& items) {
  m_items << items;
  updateWidget();
}

void ComboBox::userChose(const QString& text) {
  if (!isEnabled() || !isEditable()) return;
  if (text == stringValue()) return;
  userChangedValue(Value(text));
}

QWidget* ComboBox::makeControlWidget() {
  auto* box = new QComboBox();
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  QObject::connect(box, &QComboBox::currentTextChanged, [this](const QString& text) {
    if (!m_updating) userChose(text);
  });
  return box;
}

void ComboBox::updateWidget() {
  auto* box = static_cast<QComboBox*>(controlWidget());
  if (!box) return;
  m_updating = true;
  QStringList shown;
  for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
  // Refilling can change the edit text, so it is done just when the lists differ, and the text is
  // set after it.
  if (shown != m_items) {
    box->clear();
    box->addItems(m_items);
  }
  box->setEditText(stringValue());
  box->setEnabled(isEnabled());
  m_updating = false;
}

}  // namespace vg
