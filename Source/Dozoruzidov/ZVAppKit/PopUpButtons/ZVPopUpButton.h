// A pop-up button whose "selectedObject" binding follows the represented object of
// the item chosen; every item of its menu, submenus included, is wired to it.
#pragma once
#include "Dozoruzidov/ZVAppKit/Bindings/ZVAppKitBindingAdditions.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"

namespace vg {

class ZVPopUpButton : public PopUpButton, public ZVBindingPropertyKeys, public MenuDelegate {
  VG_OBJECT(ZVPopUpButton, PopUpButton)

 public:
  ZVPopUpButton() = default;
  static Ref<ZVPopUpButton> create(const Rect& frame);
  static void describe(ClassBuilder<ZVPopUpButton>& b);

  QString propertyKeyForBindingKey(const QString& binding) const override;
  // Sets the menu, becomes its delegate and wires its items (also when set through the
  // plain pop-up button).
  void setMenu(Menu* menu) override;
  void updateMenuAction(Menu* menu);
  // The action of every wired item.
  void itemDidSelect(Object* sender);
  // Selects the object's item, keeps the object and writes it through the binding.
  void setSelectedObject(const Value& object);

  MenuItem* lastSelectedItem() const { return m_lastSelectedItem.lock().get(); }
  // The item the user chose last.
  MenuItem* selectedItem() const override { return lastSelectedItem(); }
  void menuWillOpen(Menu&) override {}
  const Value& representedObject() const { return m_representedObject; }

  Value valueForKey(const QString& key) const override;
  void setValueForKey(const Value& value, const QString& key) override;

 private:
  void showObject(const Value& object);

  WeakRef<MenuItem> m_lastSelectedItem;
  Value m_representedObject;
};

}  // namespace vg
