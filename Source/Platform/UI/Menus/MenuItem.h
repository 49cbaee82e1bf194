// Menu items: a title, an action sent by name to a target or along the responder
// chains, a tag, a represented object, a key equivalent, a state and a submenu. Each is
// shown by a QAction of its own once a widget application exists.
#pragma once
#include <QString>

#include "Platform/Foundation/Runtime.h"

class QAction;

namespace vg {

class Event;
class Font;
class Menu;
class RasterImage;

enum class ControlStateValue { Mixed = -1, Off = 0, On = 1 };

class MenuItem : public Object {
  VG_OBJECT(MenuItem, Object)

 public:
  MenuItem() = default;
  ~MenuItem() override;
  static Ref<MenuItem> create(const QString& title, const QString& action = QString(),
                              const QString& keyEquivalent = QString());
  static Ref<MenuItem> separatorItem();

  const QString& title() const { return m_title; }
  void setTitle(const QString& title);
  bool isSeparatorItem() const { return m_separator; }
  // A title in a face of its own (none: the menu's font), with a minimum line height
  // for its row (0: the font's own).
  Font* titleFont() const { return m_titleFont.get(); }
  double titleMinimumLineHeight() const { return m_titleMinimumLineHeight; }
  void setTitleFont(Font* font, double minimumLineHeight = 0);
  int indentationLevel() const { return m_indentationLevel; }
  void setIndentationLevel(int level);
  // The title as a list shows it: indented by its level.
  QString displayedTitle() const;
  const QString& actionName() const { return m_action; }
  void setAction(const QString& action) { m_action = action; }
  Object* target() const { return m_target.lock().get(); }
  void setTarget(Object* target) { m_target = WeakRef<Object>(target); }
  int64_t tag() const { return m_tag; }
  void setTag(int64_t tag) { m_tag = tag; }
  const Value& representedObject() const { return m_representedObject; }
  void setRepresentedObject(const Value& object) { m_representedObject = object; }
  const QString& identifier() const { return m_identifier; }
  void setIdentifier(const QString& identifier) { m_identifier = identifier; }

  // The key equivalent: one character ("s"; an upper-case letter adds Shift) with
  // modifier bits (Command by default).
  const QString& keyEquivalent() const { return m_keyEquivalent; }
  void setKeyEquivalent(const QString& key);
  uint64_t keyEquivalentModifierMask() const { return m_keyModifiers; }
  void setKeyEquivalentModifierMask(uint64_t mask);
  // Whether a key-down event is this item's key equivalent.
  bool matchesKeyEvent(const Event& event) const;

  bool isEnabled() const { return m_enabled; }
  void setEnabled(bool enabled);
  bool isHidden() const { return m_hidden; }
  void setHidden(bool hidden);
  ControlStateValue state() const { return m_state; }
  void setState(ControlStateValue state);
  const QString& toolTip() const { return m_toolTip; }
  void setToolTip(const QString& toolTip);
  RasterImage* image() const { return m_image.get(); }
  void setImage(RasterImage* image);

  Menu* submenu() const { return m_submenu.get(); }
  void setSubmenu(Menu* submenu);
  bool hasSubmenu() const { return m_submenu != nullptr; }
  Menu* menu() const { return m_menu.lock().get(); }

  // Validates the item and, when enabled, sends its action; answers whether it was sent.
  bool performAction();

  // The QAction that shows the item (none without a widget application).
  QAction* qAction();

 private:
  friend class Menu;
  void setMenu(Menu* menu) { m_menu = WeakRef<Menu>(menu); }
  void updateAction();

  QString m_title;
  Ref<Font> m_titleFont;
  double m_titleMinimumLineHeight = 0;
  int m_indentationLevel = 0;
  QString m_action;
  WeakRef<Object> m_target;
  int64_t m_tag = 0;
  Value m_representedObject;
  QString m_identifier;
  QString m_keyEquivalent;
  uint64_t m_keyModifiers = 1ull << 20;  // Command
  bool m_enabled = true;
  bool m_hidden = false;
  bool m_separator = false;
  ControlStateValue m_state = ControlStateValue::Off;
  QString m_toolTip;
  Ref<RasterImage> m_image;
  Ref<Menu> m_submenu;
  WeakRef<Menu> m_menu;
  QAction* m_qAction = nullptr;
};

}  // namespace vg

// The item holds its menus by reference: every file that uses it needs the whole class.
#include "Platform/UI/Menus/Menu.h"
