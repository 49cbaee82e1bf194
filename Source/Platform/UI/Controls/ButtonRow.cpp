/*
 * Gives a box widget a flush horizontal layout and later empties it for refilling, keeping the
 * same layout object.
 */
#include "Platform/UI/Controls/ButtonRow.h"

#include <QHBoxLayout>
#include <QWidget>

namespace vg {

QWidget* makeButtonRow(QWidget* box) {
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return box;
}

QHBoxLayout* clearedButtonRow(QWidget* box) {
  auto* layout = static_cast<QHBoxLayout*>(box->layout());
  // takeAt passes ownership to the caller, so both the widget and the item are deleted here.
  while (QLayoutItem* item = layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  return layout;
}

}  // namespace vg
