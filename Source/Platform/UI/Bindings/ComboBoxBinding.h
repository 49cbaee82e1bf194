// Bindings of a pop-up list: "content" (the objects listed), "contentValues" (their
// titles; the objects' descriptions without it), "selectedIndex", "selectedObject",
// "selectedTag" (the tag given with an item), "enabled", "hidden", "toolTip". A choice
// of the user is written back to every selection binding that is bound; a marker shows
// as a disabled first item with its placeholder.
#pragma once
#include <QComboBox>

#include "Platform/UI/Bindings/BoundControl.h"

namespace vg {

class ComboBoxBinding : public BoundControl {
  VG_OBJECT(ComboBoxBinding, BoundControl)
 public:
  ComboBoxBinding() = default;
  explicit ComboBoxBinding(QComboBox* comboBox);
  static Ref<ComboBoxBinding> create(QComboBox* comboBox) { return make<ComboBoxBinding>(comboBox); }

  QComboBox* comboBox() const { return static_cast<QComboBox*>(widget()); }
  // Items added by hand, with a tag.
  void addItem(const QString& title, int64_t tag, const Value& object = {});

  Value content() const { return Value(makeArray(m_content)); }
  void setContent(const Value& content);
  Value contentValues() const { return Value(makeArray(m_titles)); }
  void setContentValues(const Value& titles);
  // -1 (none) when nothing is chosen.
  int64_t selectedIndex() const;
  void setSelectedIndex(int64_t index);
  Value selectedObject() const;
  void setSelectedObject(const Value& object);
  int64_t selectedTag() const;
  void setSelectedTag(int64_t tag);

  void showMarkerForBinding(const QString& binding, const Value& marker, const Value& placeholder) override;
  static void describe(ClassBuilder<ComboBoxBinding>& b);

 protected:
  QString defaultConditionalOption(const QString& binding) const override;

 private:
  void rebuild();
  void choose(int row);
  int markerRows() const { return m_markerShown ? 1 : 0; }

  ValueArray m_content;
  ValueArray m_titles;
  std::vector<int64_t> m_tags;
  bool m_markerShown = false;
};

}  // namespace vg
