// Combo boxes: an editable text with a list of suggestions to pick from. The value is
// the text.
#pragma once
#include <QStringList>

#include "Platform/UI/Controls/Control.h"

namespace vg {

class ComboBox : public Control {
  VG_OBJECT(ComboBox, Control)

 public:
  ComboBox() = default;
  ~ComboBox() override;
  static Ref<ComboBox> create(const Rect& frame, const QStringList& items = {});

  const QStringList& items() const { return m_items; }
  void addItemsWithObjectValues(const QStringList& items);
  // What typing or picking a suggestion does.
  void userChose(const QString& text);

 protected:
  QWidget* makeControlWidget() override;
  void updateWidget() override;

 private:
  QStringList m_items;
  bool m_updating = false;
};

}  // namespace vg
