/*
 * Keeps an ordered list of items and mirrors it into a QMenu built when qMenu() is first asked
 * for, so a menu can be filled and searched without a widget application. Additions go through
 * insertItem and removals through removeItemAtIndex, which keep the items' back pointers and the
 * QMenu in step with the list. Showing the QMenu runs the delegate and validation through
 * willShow, while a key press walks the same items through performKeyEquivalent and needs no
 * QMenu.
 */
#include "Platform/UI/Menus/Menu.h"

#include <QMenu>
#include <QWidget>
#include <cmath>

#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Menus/MainMenuShortcuts.h"
#include "Platform/UI/Menus/MenuWidget.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(Menu)

namespace {
// Built on first use, so it is ready whichever file's static initialization asks for it first.
Ref<Menu>& mainMenuStorage() {
  static Ref<Menu> menu;
  return menu;
}
}  // namespace

Menu::~Menu() {
  // Items may be held elsewhere and outlive the menu, so their link back to it is cleared.
  for (const Ref<MenuItem>& item : m_items) item->setMenu(nullptr);
  delete m_qMenu;
}

Ref<Menu> Menu::create(const QString& title) {
  auto menu = make<Menu>();
  menu->m_title = title;
  return menu;
}

void Menu::setTitle(const QString& title) {
  m_title = title;
  if (m_qMenu) m_qMenu->setTitle(title);
}

MenuItem* Menu::itemAtIndex(int index) const {
  return index >= 0 && index < numberOfItems() ? m_items[size_t(index)].get() : nullptr;
}

void Menu::addItem(MenuItem* item) { insertItem(item, numberOfItems()); }

MenuItem* Menu::addItem(const QString& title, const QString& action, const QString& keyEquivalent) {
  Ref<MenuItem> item = MenuItem::create(title, action, keyEquivalent);
  addItem(item.get());
  return item.get();
}

void Menu::insertItem(MenuItem* item, int index) {
  if (!item || index < 0 || index > numberOfItems()) return;
  // The old menu may hold the last reference to the item; this one keeps it alive across the move.
  Ref<MenuItem> hold(item);
  if (Menu* old = item->menu()) old->removeItem(item);
  // If the item was already in this menu, its removal shortened the list: moving one of three
  // items to index 3 leaves two, so the index becomes 2.
  index = std::min(index, numberOfItems());
  m_items.insert(m_items.begin() + index, hold);
  attachItem(item, index);
}

void Menu::attachItem(MenuItem* item, int index) {
  item->setMenu(this);
  if (item->submenu()) item->submenu()->setSupermenu(this);
  if (!m_qMenu) return;
  // The item is already in m_items, so its successor sits at index + 1. For the last item `before`
  // is null, which makes Qt append.
  QAction* before = index + 1 < numberOfItems() ? m_items[size_t(index) + 1]->qAction() : nullptr;
  m_qMenu->insertAction(before, item->qAction());
}

void Menu::removeItem(MenuItem* item) { removeItemAtIndex(indexOfItem(item)); }

void Menu::removeItemAtIndex(int index) {
  if (index < 0 || index >= numberOfItems()) return;
  // Keeps the item alive past the erase, for the two steps that follow.
  Ref<MenuItem> item = m_items[size_t(index)];
  m_items.erase(m_items.begin() + index);
  item->setMenu(nullptr);
  // Reads the field rather than calling qAction(), which would create an action just to remove it.
  if (m_qMenu && item->m_qAction) m_qMenu->removeAction(item->m_qAction);
}

// Takes items from the end, so no erase has to shift the ones that remain.
void Menu::removeAllItems() {
  while (!m_items.empty()) removeItemAtIndex(numberOfItems() - 1);
}

int Menu::indexOfItem(const MenuItem* item) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].get() == item) return int(i);
  return -1;
}

// A separator carries the default tag 0 unless told otherwise, so separators are skipped lest a
// search for 0 finds one.
int Menu::indexOfItemWithTag(int64_t tag) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i]->tag() == tag && !m_items[i]->isSeparatorItem()) return int(i);
  return -1;
}

int Menu::indexOfItemWithTitle(const QString& title) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i]->title() == title) return int(i);
  return -1;
}

// Items whose object is nil are passed over, so a search for nil does not find the first item that
// has none.
int Menu::indexOfItemWithRepresentedObject(const Value& object) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (!m_items[i]->representedObject().isNil() && m_items[i]->representedObject() == object) return int(i);
  return -1;
}

// A failed search gives -1, which itemAtIndex turns into null.
MenuItem* Menu::itemWithTag(int64_t tag) const { return itemAtIndex(indexOfItemWithTag(tag)); }
MenuItem* Menu::itemWithTitle(const QString& title) const { return itemAtIndex(indexOfItemWithTitle(title)); }
Menu* Menu::supermenu() const { return m_supermenu.lock().get(); }

bool Menu::validateItem(MenuItem& item) const {
  if (item.isSeparatorItem()) return false;
  // With no action there is no target to ask: a submenu makes the item valid, and otherwise its
  // own flag stands.
  if (item.actionName().isEmpty()) return item.hasSubmenu() || item.isEnabled();
  return Application::shared().validateAction(item.actionName(), item.target(), &item);
}

void Menu::update(bool deep) {
  Ref<Menu> hold(this);
  Ref<Object> delegateHold(delegate());
  if (auto* d = dynamic_cast<MenuDelegate*>(delegateHold.get())) d->menuNeedsUpdate(*this);
  // Copied after the delegate has run, so that its rebuilt items are the ones validated, and
  // copied at all because validation calls out to code that may change the list.
  const auto items = m_items;
  for (const Ref<MenuItem>& item : items) {
    // Items without an action keep the enabled state they were given by hand.
    if (m_autoenables && !item->actionName().isEmpty()) item->setEnabled(validateItem(*item));
    if (deep && item->submenu()) item->submenu()->update(true);
  }
}

// Searches depth first in list order, skipping hidden items together with their submenus. An item
// with a submenu is not matched itself. The first match ends the search in this menu even if its
// action is not sent; the false then lets a supermenu go on to its later items.
bool Menu::performKeyEquivalent(const Event& event) {
  Ref<Menu> hold(this);
  const auto items = m_items;
  for (const Ref<MenuItem>& item : items) {
    if (item->isHidden()) continue;
    if (item->submenu()) {
      if (item->submenu()->performKeyEquivalent(event)) return true;
      continue;
    }
    if (item->matchesKeyEvent(event)) {
      // The delegate may rebuild the list here; the copy above keeps the matched item alive.
      if (Ref<Object> d(delegate()); auto* md = dynamic_cast<MenuDelegate*>(d.get())) md->menuNeedsUpdate(*this);
      return item->performAction();
    }
  }
  return false;
}

void Menu::popUpAtPointInView(Point point, View* view) {
  QMenu* menu = qMenu();
  Rect inWindow;
  Window* window = menu && view ? view->windowShowingRect({point, {}}, &inWindow) : nullptr;
  QWidget* top = window ? window->widget() : nullptr;
  if (!top) return;
  // Window coordinates rise from the bottom while Qt's run down from the top: in a widget 600
  // high, y 450 becomes 150.
  menu->popup(top->mapToGlobal(QPoint(int(std::lround(inWindow.origin.x)), int(std::lround(top->height() - inWindow.origin.y)))));
}

void Menu::popUpContextMenu(Menu* menu, const Event& event, View* view) {
  if (!menu || !view) return;
  // The event's place is in window coordinates, and popUpAtPointInView expects the view's own.
  menu->popUpAtPointInView(view->convertPointFromView(event.locationInWindow(), nullptr), view);
}

Menu* Menu::mainMenu() { return mainMenuStorage().get(); }
void Menu::setMainMenu(Menu* menu) {
  mainMenuStorage() = Ref<Menu>(menu);
  if (menu) installMainMenuShortcuts();
}

QMenu* Menu::qMenu() {
  if (!m_qMenu && haveWidgetApplication()) {
    m_qMenu = new MenuWidget(m_title);
    // The handlers may capture a bare `this` because the destructor deletes the QMenu along with
    // the menu.
    QObject::connect(m_qMenu, &QMenu::aboutToShow, [this] { willShow(); });
    QObject::connect(m_qMenu, &QMenu::aboutToHide, [this] { didClose(); });
    for (const Ref<MenuItem>& item : m_items) m_qMenu->addAction(item->qAction());
  }
  return m_qMenu;
}

void Menu::willShow() {
  // Submenus are left out: each is updated by its own aboutToShow when it opens.
  update(false);
  if (Ref<Object> d(delegate()); auto* md = dynamic_cast<MenuDelegate*>(d.get())) md->menuWillOpen(*this);
}

void Menu::didClose() {
  if (Ref<Object> d(delegate()); auto* md = dynamic_cast<MenuDelegate*>(d.get())) md->menuDidClose(*this);
}

}  // namespace vg
