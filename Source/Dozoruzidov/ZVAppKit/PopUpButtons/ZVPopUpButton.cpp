/*
 * Keeps a represented object in step with the menu in both directions. A chosen item sends
 * itemDidSelect, which shows the item's object and notifies the binding; a value arriving through
 * setValueForKey is only shown, so it doesn't echo back to the model. Both paths meet in
 * showObject.
 */
#include "Dozoruzidov/ZVAppKit/PopUpButtons/ZVPopUpButton.h"

#include "Platform/UI/Menus/Menu.h"

namespace vg {

namespace {
const QString SelectedObjectKey = QStringLiteral("selectedObject");
const QString RepresentedObjectKey = QStringLiteral("representedObject");
}  // namespace

VG_DEFINE_CLASS(ZVPopUpButton)

void ZVPopUpButton::describe(ClassBuilder<ZVPopUpButton>& b) { b.action("itemDidSelect:", &ZVPopUpButton::itemDidSelect); }

Ref<ZVPopUpButton> ZVPopUpButton::create(const Rect& frame) {
  auto button = make<ZVPopUpButton>();
  button->initWithFrame(frame);
  return button;
}

QString ZVPopUpButton::propertyKeyForBindingKey(const QString& binding) const {
  return binding == SelectedObjectKey ? RepresentedObjectKey : binding;
}

void ZVPopUpButton::setMenu(Menu* menu) {
  PopUpButton::setMenu(menu);
  // The parameter hides the method here, and it is the menu the base class kept that gets the
  // delegate and the actions.
  this->menu()->setDelegate(this);
  updateMenuAction(this->menu());
}

void ZVPopUpButton::updateMenuAction(Menu* menu) {
  if (!menu) return;
  for (const Ref<MenuItem>& item : menu->items()) {
    // An item that opens a submenu keeps its own action; the items inside it are wired instead.
    if (item->hasSubmenu()) {
      updateMenuAction(item->submenu());
    } else if (!item->isSeparatorItem()) {
      item->setTarget(this);
      item->setAction(QStringLiteral("itemDidSelect:"));
    }
  }
}

void ZVPopUpButton::itemDidSelect(Object* sender) {
  auto* item = dynamic_cast<MenuItem*>(sender);
  if (!item) return;
  // Held weakly, and set by a choice from the menu alone: showing a value from the model leaves
  // selectedItem() as it was.
  m_lastSelectedItem = WeakRef<MenuItem>(item);
  setSelectedObject(item->representedObject());
}

void ZVPopUpButton::setSelectedObject(const Value& object) {
  showObject(object);
  notifyBoundObjectForKey(*this, SelectedObjectKey);
}

void ZVPopUpButton::showObject(const Value& object) {
  // Matching goes by represented object first; a string that matches none is then tried as an item
  // title.
  if (!selectItemWithRepresentedObject(object) && object.stringValue()) selectItemWithTitle(*object.stringValue());
  willChangeValueForKey(RepresentedObjectKey);
  m_representedObject = object;
  didChangeValueForKey(RepresentedObjectKey);
}

Value ZVPopUpButton::valueForKey(const QString& key) const {
  if (key == SelectedObjectKey || key == RepresentedObjectKey) return m_representedObject;
  return PopUpButton::valueForKey(key);
}

void ZVPopUpButton::setValueForKey(const Value& value, const QString& key) {
  // The model's value arrives here; it is shown, not written back.
  if (key == SelectedObjectKey || key == RepresentedObjectKey) return showObject(value);
  PopUpButton::setValueForKey(value, key);
}

}  // namespace vg
