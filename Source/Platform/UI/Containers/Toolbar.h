// Toolbars: items made by the delegate from identifiers (standard items with an image
// and an action, or items showing a view of their own), validated when the window
// updates but at most 10 times a second, customised by the user in our own sheet
// (allowed and default sets), and the order saved per toolbar identifier.
#pragma once
#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <vector>

#include "Platform/Foundation/Runtime.h"

class QAction;
class QLabel;
class QTimer;
class QToolBar;

namespace vg {

class Control;
class RasterImage;
class Toolbar;
class View;
class Window;

extern const QString ToolbarSpaceItemIdentifier;
extern const QString ToolbarFlexibleSpaceItemIdentifier;
extern const QString ToolbarSeparatorItemIdentifier;
// Standard items the toolbar makes itself when the delegate allows them: Print sends
// "printDocument:", Colors "orderFrontColorPanel:" and Fonts "orderFrontFontPanel:" up
// the responder chain; Customize opens the customise sheet.
extern const QString ToolbarPrintItemIdentifier;
extern const QString ToolbarShowColorsItemIdentifier;
extern const QString ToolbarShowFontsItemIdentifier;
extern const QString ToolbarCustomizeToolbarItemIdentifier;

class ToolbarItem : public Object {
  VG_OBJECT(ToolbarItem, Object)

 public:
  ToolbarItem() = default;
  ~ToolbarItem() override;
  static Ref<ToolbarItem> create(const QString& identifier);

  const QString& itemIdentifier() const { return m_identifier; }
  const QString& label() const { return m_label; }
  void setLabel(const QString& label);
  const QString& paletteLabel() const { return m_paletteLabel.isEmpty() ? m_label : m_paletteLabel; }
  void setPaletteLabel(const QString& label) { m_paletteLabel = label; }
  // What a menu standing for the item shows (a group's subitem in the overflow menu);
  // the label when unset.
  const QString& title() const { return m_title.isEmpty() ? m_label : m_title; }
  void setTitle(const QString& title) { m_title = title; }
  const QString& toolTip() const { return m_toolTip; }
  void setToolTip(const QString& toolTip);
  RasterImage* image() const { return m_image.get(); }
  void setImage(RasterImage* image);
  const QString& actionName() const { return m_action; }
  void setAction(const QString& action) { m_action = action; }
  Object* target() const { return m_target.lock().get(); }
  void setTarget(Object* target) { m_target = WeakRef<Object>(target); }
  int64_t tag() const { return m_tag; }
  void setTag(int64_t tag) { m_tag = tag; }
  // A view shown instead of a button (a search field, a pop-up), with the label below.
  View* view() const { return m_view.get(); }
  void setView(View* view) { m_view = Ref<View>(view); }
  bool isEnabled() const { return m_enabled; }
  void setEnabled(bool enabled);
  bool autovalidates() const { return m_autovalidates; }
  void setAutovalidates(bool on) { m_autovalidates = on; }
  Toolbar* toolbar() const { return m_toolbar.lock().get(); }

  // Validation: the action's target must implement it and agree; a view item's control
  // follows its own action.
  virtual void validate();
  // What a click does.
  void performAction();
  QAction* qAction();

 protected:
  // For subclasses' own factories.
  void setItemIdentifier(const QString& identifier) { m_identifier = identifier; }

 private:
  friend class Toolbar;
  void updateAction();

  QString m_identifier, m_label, m_paletteLabel, m_title, m_toolTip, m_action;
  Ref<RasterImage> m_image;
  WeakRef<Object> m_target;
  int64_t m_tag = 0;
  Ref<View> m_view;
  bool m_enabled = true;
  bool m_autovalidates = true;
  WeakRef<Toolbar> m_toolbar;
  QAction* m_qAction = nullptr;
  QLabel* m_labelWidget = nullptr;  // a view item's label, owned by the action's widget
};

class ToolbarDelegate {
 public:
  virtual ~ToolbarDelegate() = default;
  virtual Ref<ToolbarItem> itemForItemIdentifier(Toolbar&, const QString& identifier, bool willBeInserted) = 0;
  virtual QStringList allowedItemIdentifiers(Toolbar&) = 0;
  virtual QStringList defaultItemIdentifiers(Toolbar&) = 0;
};

class Toolbar : public Object {
  VG_OBJECT(Toolbar, Object)

 public:
  Toolbar() = default;
  ~Toolbar() override;
  // Items come from the delegate: set it, then call loadItems (restoring a saved order
  // when autosaving).
  static Ref<Toolbar> create(const QString& identifier);

  const QString& identifier() const { return m_identifier; }
  Object* delegate() const { return m_delegate.lock().get(); }
  void setDelegate(Object* delegate) { m_delegate = WeakRef<Object>(delegate); }
  bool autosavesConfiguration() const { return m_autosaves; }
  void setAutosavesConfiguration(bool on) { m_autosaves = on; }
  bool allowsUserCustomization() const { return m_customizable; }
  void setAllowsUserCustomization(bool on) { m_customizable = on; }
  bool isVisible() const { return m_visible; }
  void setVisible(bool visible);

  void loadItems();
  const std::vector<Ref<ToolbarItem>>& items() const { return m_items; }
  QStringList itemIdentifiers() const;
  // Changes by the user (the customise sheet): each is saved when autosaving.
  bool insertItemWithItemIdentifier(const QString& identifier, int index);
  void removeItemAtIndex(int index);
  void moveItem(int from, int to);
  void resetToDefaultItems();

  // Validation on window update, at most 10 times a second (a late request is kept
  // for the end of the interval).
  void windowDidUpdate();
  void validateVisibleItems();
  int validationPasses() const { return m_passes; }

  // The customise sheet on `window`.
  void runCustomizationPalette(Window* window);
  // The window whose content shows the toolbar (its host view's), if any.
  Window* window() const;
  void setHostView(View* host) { m_host = WeakRef<View>(host); }
  View* hostView() const { return m_host.lock().get(); }
  Window* customizationSheet() const;

  // "NSToolbar Configuration <identifier>".
  void saveConfiguration() const;
  QToolBar* qToolBar();

 private:
  ToolbarDelegate* toolbarDelegate() const;
  Ref<ToolbarItem> makeItem(const QString& identifier, bool willBeInserted);
  void rebuildQtToolBar();
  void changed();

  QString m_identifier;
  WeakRef<Object> m_delegate;
  WeakRef<View> m_host;
  bool m_autosaves = false;
  bool m_customizable = true;
  bool m_visible = true;
  std::vector<Ref<ToolbarItem>> m_items;
  QElapsedTimer m_lastValidation;
  QTimer* m_pendingValidation = nullptr;
  int m_passes = 0;
  QPointer<QToolBar> m_qToolBar;  // the host view's widget may delete it first
  Ref<Window> m_sheet;
};

}  // namespace vg
