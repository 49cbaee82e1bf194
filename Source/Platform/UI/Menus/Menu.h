// Menus: items, a delegate asked to update them before they show, validation of the
// items that send actions (when shown and again when triggered), context menus and the
// main menu, whose key equivalents any window can perform.
#pragma once
#include <QString>
#include <vector>

#include "Platform/UI/Menus/MenuItem.h"

class QMenu;

namespace vg {

class View;

class MenuDelegate {
 public:
  virtual ~MenuDelegate() = default;
  // Before the menu shows: the delegate may rebuild its items.
  virtual void menuNeedsUpdate(Menu&) {}
  virtual void menuWillOpen(Menu&) {}
  virtual void menuDidClose(Menu&) {}
};

class Menu : public Object {
  VG_OBJECT(Menu, Object)

 public:
  Menu() = default;
  ~Menu() override;
  static Ref<Menu> create(const QString& title = QString());

  const QString& title() const { return m_title; }
  void setTitle(const QString& title);

  const std::vector<Ref<MenuItem>>& items() const { return m_items; }
  int numberOfItems() const { return int(m_items.size()); }
  MenuItem* itemAtIndex(int index) const;
  void addItem(MenuItem* item);
  MenuItem* addItem(const QString& title, const QString& action, const QString& keyEquivalent = QString());
  void insertItem(MenuItem* item, int index);
  void removeItem(MenuItem* item);
  void removeItemAtIndex(int index);
  void removeAllItems();
  int indexOfItem(const MenuItem* item) const;
  int indexOfItemWithTag(int64_t tag) const;
  int indexOfItemWithTitle(const QString& title) const;
  int indexOfItemWithRepresentedObject(const Value& object) const;
  MenuItem* itemWithTag(int64_t tag) const;
  MenuItem* itemWithTitle(const QString& title) const;
  Menu* supermenu() const;

  Object* delegate() const { return m_delegate.lock().get(); }
  void setDelegate(Object* delegate) { m_delegate = WeakRef<Object>(delegate); }
  // When on (the default), items with an action are enabled by validation.
  bool autoenablesItems() const { return m_autoenables; }
  void setAutoenablesItems(bool on) { m_autoenables = on; }

  // Asks the delegate to update the menu, then validates the items (recursively when
  // `deep`): what happens just before the menu shows.
  void update(bool deep = false);
  // Validates one item: its target (or the chain) must implement the action and agree.
  bool validateItem(MenuItem& item) const;

  // Finds the item whose key equivalent the key-down event is, validates it and sends
  // its action; answers whether one was performed.
  bool performKeyEquivalent(const Event& event);

  // Shows the menu at a point of the view (bounds coordinates) and returns at once.
  void popUpAtPointInView(Point point, View* view);
  // The context menu for an event in a view.
  static void popUpContextMenu(Menu* menu, const Event& event, View* view);

  // The main menu; its key equivalents are performed for every window.
  static Menu* mainMenu();
  static void setMainMenu(Menu* menu);

  // The QMenu that shows the menu (none without a widget application).
  QMenu* qMenu();
  // Called by the QMenu.
  void willShow();
  void didClose();

 private:
  friend class MenuItem;
  void attachItem(MenuItem* item, int index);
  void setSupermenu(Menu* menu) { m_supermenu = WeakRef<Menu>(menu); }

  QString m_title;
  std::vector<Ref<MenuItem>> m_items;
  WeakRef<Object> m_delegate;
  WeakRef<Menu> m_supermenu;
  bool m_autoenables = true;
  QMenu* m_qMenu = nullptr;
};

}  // namespace vg
