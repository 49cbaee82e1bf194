/*
 * Keeps a pop-up list in step with a model's objects, titles and selection. Content, titles and
 * tags are parallel arrays matched by row, and rebuild fills the box from the titles. While a
 * marker is shown it takes row 0 and moves the real items down by one, so conversions between box
 * rows and item indexes go through m_markerShown. The user's choices arrive in choose, which
 * writes them to the bound selections.
 */
#include "Platform/UI/Bindings/ComboBoxBinding.h"

#include <QSignalBlocker>
#include <QStandardItemModel>

#include "Platform/Foundation/Collections/ArrayConvertible.h"

namespace vg {

VG_DEFINE_CLASS(ComboBoxBinding)

void ComboBoxBinding::describe(ClassBuilder<ComboBoxBinding>& b) {
  b.property("content", &ComboBoxBinding::content, &ComboBoxBinding::setContent)
      .property("contentValues", &ComboBoxBinding::contentValues, &ComboBoxBinding::setContentValues)
      .property("selectedIndex", &ComboBoxBinding::selectedIndex, &ComboBoxBinding::setSelectedIndex)
      .property("selectedObject", &ComboBoxBinding::selectedObject, &ComboBoxBinding::setSelectedObject)
      .property("selectedTag", &ComboBoxBinding::selectedTag, &ComboBoxBinding::setSelectedTag);
}

ComboBoxBinding::ComboBoxBinding(QComboBox* comboBox) : BoundControl(comboBox) {
  WeakRef<ComboBoxBinding> self(this);
  // Qt sends activated for the user's choices only, so selections set by the model are not written
  // back.
  QObject::connect(comboBox, &QComboBox::activated, comboBox, [self](int row) {
    if (Ref<ComboBoxBinding> me = self.lock()) me->choose(row);
  });
}

QString ComboBoxBinding::defaultConditionalOption(const QString& binding) const {
  bool selection = binding == SelectedIndexBinding || binding == SelectedObjectBinding || binding == SelectedTagBinding;
  return selection ? ConditionallySetsEnabledBindingOption : QString();
}

void ComboBoxBinding::addItem(const QString& title, int64_t tag, const Value& object) {
  m_content.push_back(object);
  m_titles.push_back(Value(title));
  m_tags.push_back(tag);
  rebuild();
}

void ComboBoxBinding::setContent(const Value& content) {
  auto a = arrayFromValue(content);
  m_content = a ? *a : ValueArray{};
  // Items that come from content carry tag 0, so looking for tag 0 finds the first of them.
  m_tags.assign(m_content.size(), 0);
  // With titles bound separately, the present ones stay and that binding supplies the new ones.
  if (!isBound(ContentValuesBinding)) {
    m_titles.clear();
    for (const Value& v : m_content) m_titles.push_back(Value(v.isString() ? v.string() : v.description()));
  }
  rebuild();
}

void ComboBoxBinding::setContentValues(const Value& titles) {
  auto a = arrayFromValue(titles);
  m_titles = a ? *a : ValueArray{};
  rebuild();
}

void ComboBoxBinding::rebuild() {
  QComboBox* box = comboBox();
  if (!box) return;
  QSignalBlocker block(box);
  // Taken before clear, as an item index: row 3 under a marker is item 2, and the marker's own row
  // gives -1, which restores nothing.
  int current = box->currentIndex() - markerRows();
  box->clear();
  // clear removed the marker's row with the others; a flag left true would shift the indexes by
  // one.
  m_markerShown = false;
  for (const Value& t : m_titles) box->addItem(t.isString() ? t.string() : t.description());
  if (current >= 0 && current < box->count()) box->setCurrentIndex(current);
  // Bound selections are pushed again over the new items.
  for (const QString& name : {SelectedIndexBinding, SelectedObjectBinding, SelectedTagBinding})
    if (isBound(name)) refreshBinding(*this, name);
}

int64_t ComboBoxBinding::selectedIndex() const {
  QComboBox* box = comboBox();
  int row = box ? box->currentIndex() - markerRows() : -1;
  return row >= 0 ? row : -1;
}

void ComboBoxBinding::setSelectedIndex(int64_t index) {
  QComboBox* box = comboBox();
  if (!box) return;
  QSignalBlocker block(box);
  // The marker goes first, so that index and count both speak of real items: with three items,
  // index 3 selects none.
  if (m_markerShown) {
    box->removeItem(0);
    m_markerShown = false;
  }
  box->setCurrentIndex(index >= 0 && index < box->count() ? int(index) : -1);
}

Value ComboBoxBinding::selectedObject() const {
  int64_t i = selectedIndex();
  // The list may have more titles than objects, so a valid row can still lack an object.
  return i >= 0 && size_t(i) < m_content.size() ? m_content[size_t(i)] : Value();
}

void ComboBoxBinding::setSelectedObject(const Value& object) {
  // The first equal object wins when there are duplicates; no match clears the selection.
  for (size_t i = 0; i < m_content.size(); ++i)
    if (m_content[i].isEqual(object)) return setSelectedIndex(int64_t(i));
  setSelectedIndex(-1);
}

int64_t ComboBoxBinding::selectedTag() const {
  int64_t i = selectedIndex();
  // -1 stands for no tag here, so an item tagged -1 cannot be told from no choice.
  return i >= 0 && size_t(i) < m_tags.size() ? m_tags[size_t(i)] : -1;
}

void ComboBoxBinding::setSelectedTag(int64_t tag) {
  for (size_t i = 0; i < m_tags.size(); ++i)
    if (m_tags[i] == tag) return setSelectedIndex(int64_t(i));
  setSelectedIndex(-1);
}

void ComboBoxBinding::choose(int row) {
  // The row Qt reports counts the marker: row 3 becomes item 2 once row 0 is removed. The blocker
  // keeps that change from looking like a new selection.
  if (m_markerShown) {
    if (row == 0) return;  // the marker's own item
    QSignalBlocker block(comboBox());
    comboBox()->removeItem(0);
    m_markerShown = false;
    comboBox()->setCurrentIndex(row - 1);
  }
  // Writing to the model can run code that releases this binding, so it is held until the last
  // write.
  Ref<ComboBoxBinding> self(this);
  if (isBound(SelectedIndexBinding)) userChanged(SelectedIndexBinding, Value(selectedIndex()));
  if (isBound(SelectedObjectBinding)) userChanged(SelectedObjectBinding, selectedObject());
  if (isBound(SelectedTagBinding)) userChanged(SelectedTagBinding, Value(selectedTag()));
}

void ComboBoxBinding::showMarkerForBinding(const QString& binding, const Value& marker, const Value& placeholder) {
  QComboBox* box = comboBox();
  bool selection = binding == SelectedIndexBinding || binding == SelectedObjectBinding || binding == SelectedTagBinding;
  if (!selection || !box) return BoundControl::showMarkerForBinding(binding, marker, placeholder);
  QSignalBlocker block(box);
  // A second marker reuses the row already there; only its text changes.
  if (!m_markerShown) {
    box->insertItem(0, QString());
    m_markerShown = true;
  }
  box->setItemText(0, placeholderText(marker, placeholder));
  if (auto* model = qobject_cast<QStandardItemModel*>(box->model()))
    if (QStandardItem* item = model->item(0)) item->setEnabled(false);
  // Row 0 under a marker makes selectedIndex return -1, and with it no object and tag -1.
  box->setCurrentIndex(0);
}

}  // namespace vg
