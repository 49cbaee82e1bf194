// A button that opens its menu at the pointer on press instead of tracking a click.
#pragma once
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Menus/Menu.h"

namespace vg {

class ZVMenuButton : public Button {
  VG_OBJECT(ZVMenuButton, Button)

 public:
  ZVMenuButton() = default;
  static Ref<ZVMenuButton> create(const Rect& frame, const QString& title);
  Menu* menu() const { return m_menu.get(); }
  void setMenu(Menu* menu) { m_menu = Ref<Menu>(menu); }
  // Pops the menu up as a context menu for the event.
  void mouseDown(Event& event) override;

 private:
  Ref<Menu> m_menu;
};

}  // namespace vg
