// A fluent way to write menus in code, as the interface files describe them:
//   MenuBuilder(QStringLiteral("File")).item("Save", "saveDocument:", "s").separator()
//       .submenu("Export", [](MenuBuilder& m) { m.item("PDF…", "exportPDF:"); }).menu();
#pragma once
#include <functional>

#include "Platform/UI/Menus/Menu.h"

class QMenuBar;

namespace vg {

class MenuBuilder {
 public:
  explicit MenuBuilder(const QString& title = QString());
  explicit MenuBuilder(Menu* menu);

  MenuBuilder& item(const QString& title, const QString& action = QString(), const QString& keyEquivalent = QString(),
                    uint64_t modifiers = 0);
  // Sets properties of the last item added.
  MenuBuilder& tag(int64_t tag);
  MenuBuilder& target(Object* target);
  MenuBuilder& representedObject(const Value& object);
  MenuBuilder& identifier(const QString& identifier);
  MenuBuilder& separator();
  MenuBuilder& submenu(const QString& title, const std::function<void(MenuBuilder&)>& fill);

  Menu* menu() const { return m_menu.get(); }
  Ref<Menu> build() const { return m_menu; }
  MenuItem* lastItem() const { return m_last.get(); }

 private:
  Ref<Menu> m_menu;
  Ref<MenuItem> m_last;
};

// A Qt menu bar showing the main menu's submenus, for a window to place at its top.
QMenuBar* makeMenuBar(Menu* mainMenu);

}  // namespace vg
