/*
 * Builds a menu by chained calls that add to one Menu and remember the last item added. Setters
 * such as tag and target change that remembered item, so they must follow the call that added it
 * and do nothing before the first. makeMenuBar then shows the submenus of a finished menu in a Qt
 * menu bar.
 */
#include "Platform/UI/Menus/MenuBuilder.h"

#include <QMenu>
#include <QMenuBar>

#include "Platform/UI/WidgetApplication.h"

namespace vg {

MenuBuilder::MenuBuilder(const QString& title) : m_menu(Menu::create(title)) {}
MenuBuilder::MenuBuilder(Menu* menu) : m_menu(menu ? Ref<Menu>(menu) : Menu::create()) {}

MenuBuilder& MenuBuilder::item(const QString& title, const QString& action, const QString& keyEquivalent,
                               uint64_t modifiers) {
  m_last = MenuItem::create(title, action, keyEquivalent);
  // Zero leaves the item's default mask, Command, in place.
  if (modifiers) m_last->setKeyEquivalentModifierMask(modifiers);
  m_menu->addItem(m_last.get());
  return *this;
}

MenuBuilder& MenuBuilder::tag(int64_t tag) {
  if (m_last) m_last->setTag(tag);
  return *this;
}

MenuBuilder& MenuBuilder::target(Object* target) {
  if (m_last) m_last->setTarget(target);
  return *this;
}

MenuBuilder& MenuBuilder::representedObject(const Value& object) {
  if (m_last) m_last->setRepresentedObject(object);
  return *this;
}

MenuBuilder& MenuBuilder::identifier(const QString& identifier) {
  if (m_last) m_last->setIdentifier(identifier);
  return *this;
}

MenuBuilder& MenuBuilder::separator() {
  m_last = MenuItem::separatorItem();
  m_menu->addItem(m_last.get());
  return *this;
}

// A builder of its own fills the submenu, so setters chained after this call change the item that
// holds the submenu, not the last item inside it.
MenuBuilder& MenuBuilder::submenu(const QString& title, const std::function<void(MenuBuilder&)>& fill) {
  MenuBuilder sub(title);
  if (fill) fill(sub);
  m_last = MenuItem::create(title);
  m_last->setSubmenu(sub.menu());
  m_menu->addItem(m_last.get());
  return *this;
}

// Top-level items without a submenu are left out. The bar has no parent, so the caller must place
// or delete it.
QMenuBar* makeMenuBar(Menu* mainMenu) {
  if (!mainMenu || !haveWidgetApplication()) return nullptr;
  auto* bar = new QMenuBar();
  for (const Ref<MenuItem>& item : mainMenu->items())
    if (item->submenu()) bar->addMenu(item->submenu()->qMenu());
  return bar;
}

}  // namespace vg
