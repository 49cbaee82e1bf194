// The Format tab of the inspector: its own tabs (Style, the selection's inspector,
// Arrange) follow the selection, the locking of selected elements and which editor has
// the keyboard focus. Tabs are rebuilt only when their titles change, so a new
// selection of the same kind keeps its inspectors. The document tab is a plain strip
// with the document inspector.
#pragma once
#include "Platform/UI/Containers/TabView.h"
#include "Platform/UI/Controllers/ViewController.h"

namespace vg {

class Notification;
class ZCKBaseDocumentViewController;
class ZVTabControl;

// Lays a tab control over a tabless tab view in the controller's view, as the three
// inspector tab view controllers do.
class ZCKInspectorTabStrip {
 public:
  void build(ViewController& owner, TabView* tabView);
  // The strip's action: selects the clicked tab's item in the tab view.
  static void takeSelectedTabViewItem(TabView* tabView, Object* sender);
  ZVTabControl* tabControl() const { return m_tabControl.get(); }
  TabView* tabView() const { return m_tabView.get(); }

 private:
  Ref<ZVTabControl> m_tabControl;
  Ref<TabView> m_tabView;
};

class ZCKFormatInspectorTabViewController : public ViewController, public TabViewDelegate {
  VG_OBJECT(ZCKFormatInspectorTabViewController, ViewController)
 public:
  ZCKFormatInspectorTabViewController() = default;
  ~ZCKFormatInspectorTabViewController() override;
  static Ref<ZCKFormatInspectorTabViewController> create(ZCKBaseDocumentViewController* dvc);

  ZCKBaseDocumentViewController* documentViewController() const { return m_dvc.lock().get(); }
  // Follows the controller's selection and its editors' focus notifications.
  void setDocumentViewController(ZCKBaseDocumentViewController* dvc);
  bool scriptEditorHasFocus() const { return m_scriptEditorHasFocus; }
  const QStringList& titles() const { return m_titles; }
  const QString& currentInspectorClassNameForSelection() const { return m_currentInspectorClassName; }
  ZVTabControl* tabControl() const { return m_strip.tabControl(); }
  TabView* tabView() { view(); return m_strip.tabView(); }

  // Rebuilds the tabs when their titles changed; the tab with the same identifier
  // ("style", "selection", "arrange") stays selected.
  void syncTabsWithSelection();
  // The titles of the tabs valid now, in order (also kept in titles()).
  QStringList titlesForTabViewController();
  Ref<ViewController> inspectorForTabWithTitle(const QString& title);
  static QString inspectorNameForClass(const Class* cls);
  QString inspectorNameForSelection() const;
  QString inspectorClassNameForSelection() const;
  // A new inspector of that class; an empty inspector (and a warning) when there is none.
  Ref<ViewController> inspectorForSelection() const;
  bool styleInspectionValid() const;
  bool selectionInspectionValid() const;
  bool arrangeInspectionValid() const;
  bool isScriptEditing() const;
  bool isEditingText() const { return false; }

  void scriptEditorGainedFocus(const Notification&);
  void comicEditorGainedFocus(const Notification&);
  void elementDidChange(const Notification& notification);
  void didChangeNumberOfTabViewItems(TabView&) override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear() override;
  void observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context) override;

  // The inspector of the tab with the identifier, if it shows one.
  ViewController* inspectorWithIdentifier(const QString& identifier);
  // The tab strip's action: the clicked tab's item.
  void takeSelectedTabViewItemFromSender(Object* sender);
  template <class B> static void describe(B& b) {
    b.action("takeSelectedTabViewItemFromSender:", &ZCKFormatInspectorTabViewController::takeSelectedTabViewItemFromSender);
  }

 private:
  void stopFollowing();

  WeakRef<ZCKBaseDocumentViewController> m_dvc;
  ZCKInspectorTabStrip m_strip;
  QStringList m_titles;
  QString m_currentInspectorClassName;
  bool m_scriptEditorHasFocus = false;
  bool m_following = false;
  std::vector<Ref<Object>> m_focusObservations;
};

class ZCKDocumentInspectorTabViewController : public ViewController {
  VG_OBJECT(ZCKDocumentInspectorTabViewController, ViewController)
 public:
  static Ref<ZCKDocumentInspectorTabViewController> create(ZCKBaseDocumentViewController* dvc);
  ZCKBaseDocumentViewController* documentViewController() const { return m_dvc.lock().get(); }
  ZVTabControl* tabControl() const { return m_strip.tabControl(); }
  TabView* tabView() { view(); return m_strip.tabView(); }
  void loadView() override;
  void takeSelectedTabViewItemFromSender(Object* sender);
  template <class B> static void describe(B& b) {
    b.action("takeSelectedTabViewItemFromSender:", &ZCKDocumentInspectorTabViewController::takeSelectedTabViewItemFromSender);
  }

 private:
  WeakRef<ZCKBaseDocumentViewController> m_dvc;
  ZCKInspectorTabStrip m_strip;
};

}  // namespace vg
