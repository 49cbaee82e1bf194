/*
 * Connects a pop-up button to the title, selection and title rectangle of its face. Each operation
 * goes through controlView(), a weak link that may be empty, and then does nothing or returns an
 * empty result. In pull-down mode the title belongs to the first item; otherwise it is that of the
 * selected item, so setting it selects an item.
 */
#include "Platform/UI/Controls/PopUpButtonCell.h"

#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"

namespace vg {

VG_DEFINE_CLASS(PopUpButtonCell)

double systemFontSizeForControlSize(ControlSize size) {
  switch (size) {
    case ControlSize::Small: return 11;
    case ControlSize::Mini: return 9;
    case ControlSize::Regular: break;
  }
  return 13;
}

Ref<PopUpButtonCell> PopUpButtonCell::create(bool pullsDown) {
  auto cell = make<PopUpButtonCell>();
  cell->m_pullsDown = pullsDown;
  return cell;
}

void PopUpButtonCell::setUsesItemFromMenu(bool uses) {
  m_usesItemFromMenu = uses;
  if (PopUpButton* control = controlView()) control->setNeedsDisplay(true);
}

// A pull-down's face shows the title of its first item.
QString PopUpButtonCell::title() const {
  PopUpButton* control = controlView();
  if (!control) return QString();
  if (m_pullsDown) return control->itemAtIndex(0) ? control->itemAtIndex(0)->title() : QString();
  return control->titleOfSelectedItem();
}

void PopUpButtonCell::setTitle(const QString& title) {
  PopUpButton* control = controlView();
  if (!control) return;
  if (!m_pullsDown) {
    control->selectItemWithTitle(title);
    return;
  }
  if (MenuItem* first = control->itemAtIndex(0)) {
    first->setTitle(title);
    control->setMenu(control->menu());  // the face follows
  }
}

void PopUpButtonCell::selectItem(MenuItem* item) {
  PopUpButton* control = controlView();
  if (!control) return;
  // The qualified call runs PopUpButton's own version without virtual dispatch, so an override
  // that forwards to the cell is not entered again. A null item becomes index -1.
  control->PopUpButton::selectItemAtIndex(item ? control->menu()->indexOfItem(item) : -1);
}

void PopUpButtonCell::selectItemAtIndex(int index) {
  PopUpButton* control = controlView();
  // Goes through the virtual selectItem, so a subclass that overrides it sees selection by index
  // too. An index without an item clears the selection.
  selectItem(control ? control->itemAtIndex(index) : nullptr);
}

Rect PopUpButtonCell::titleRectForBounds(const Rect& bounds) const {
  PopUpButton* control = controlView();
  // The cast gives null for a missing widget and for one that is not a combo box; both end in the
  // empty rectangle.
  auto* combo = control ? dynamic_cast<QComboBox*>(control->controlWidget()) : nullptr;
  if (!combo) return Rect{};
  QStyleOptionComboBox option;
  option.initFrom(combo);
  // The int conversions drop fractions: an origin of 10.7 becomes 10.
  option.rect = QRect(int(bounds.origin.x), int(bounds.origin.y), int(bounds.size.width), int(bounds.size.height));
  const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
  return makeRect(field.x(), field.y(), field.width(), field.height());
}

void PopUpButtonCell::drawInteriorWithFrame(const Rect&, View&) {}

}  // namespace vg
