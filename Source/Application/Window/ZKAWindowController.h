// A document's window: the comic canvas under the comic toolbar, the document view
// controller answering the window's actions, the edited mark, and closing with the
// save sheet when the document has changes.
#pragma once
#include <functional>

#include "Application/ZKADocumentController.h"
#include "Dozoruzidov/ZVAppKit/NibControllers/ZVDocumentWarningsController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Selection/ZCKBaseDocumentViewController.h"
#include "Platform/Foundation/Timer.h"
#include "Platform/UI/Containers/SplitViewController.h"
#include "Platform/UI/Containers/TabView.h"
#include "Platform/UI/Containers/Toolbar.h"
#include "Platform/UI/Containers/ToolbarHostView.h"
#include "Platform/UI/Controllers/WindowController.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/SegmentedControl.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Panels/Alert.h"
#include "Platform/UI/Windows/Panel.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

class ZCKComicViewController;
class ViewSettings;

inline const QString ZCKComicToolbarIdentifier = QStringLiteral("ZCKComicToolbar");
inline const QString ZCKScriptToolbarIdentifier = QStringLiteral("ZCKScriptToolbar");
inline const QString ZCKInspectorToolbarItemIdentifier = QStringLiteral("ZCKInspectorToolbarItemIdentifier");
// The inspector's tabs, in a comic document; a script-only one keeps only Format.
enum class InspectorTab { Images = 0, Format = 1, Document = 2 };
// The File menu's item whose submenu lists the exporters.
constexpr int64_t ZKAExportMenuItemTag = 999;

class ZKAWindowController : public WindowController, public ToolbarDelegate, public WindowDelegate {
  VG_OBJECT(ZKAWindowController, WindowController)

 public:
  ZKAWindowController();
  ~ZKAWindowController() override;
  // A window for the document, cascaded from the last one; not shown yet.
  static Ref<ZKAWindowController> createForDocument(ZKADocument* document, ZKADocumentController* documents);

  ZKADocument* zkaDocument() const { return m_document.get(); }
  ZCKBaseDocumentViewController* documentViewController() const { return m_viewController.get(); }
  ZCKComicViewController* comicViewController() const { return m_comicController.get(); }
  Toolbar* toolbar() const { return m_toolbar.get(); }
  // Shows the main menu's menus in a bar at the top of the window.
  void installMenuBar(Menu* mainMenu);
  QMenuBar* menuBar() const;
  // The title and edited mark from the document.
  void synchronizeWindowWithDocument();
  // Shows the warnings the document's read recorded, once its window is up; none: nothing.
  void showDocumentWarnings();
  ZVDocumentWarningsController* documentWarningsController() const { return m_warningsController.get(); }

  // Saving: to the document's own file, or to the place the save panel (or the chooser
  // set for tests) gives. A failed save keeps the file and the window as they were.
  // The file work runs on a worker while the window goes on; `completion` runs on the
  // main thread when it ends. False when no save started (the user cancelled).
  // Save As (`saveAs`) always asks where, and in which type.
  bool startSaving(std::function<void(bool saved, Error* error)> completion, bool saveAs = false);
  // The same, waiting for the save to end.
  bool saveDocument(Ref<Error>* error = nullptr);
  void setSavePathChooser(std::function<QString()> chooser) { m_chooseSavePath = std::move(chooser); }
  // The save sheet while it is up.
  Alert* saveSheet() const { return m_saveSheet.get(); }
  // What the save sheet's buttons do: Save, Cancel, Don't Save.
  void saveSheetEnded(ModalResponse response);
  // Closes the window, asking with the save sheet when there are changes; `done` learns
  // whether the window closed (false: cancelled, or the save failed).
  void reviewChangesBeforeClosing(std::function<void(bool closed)> done);
  // Shows the error in an alert on the window (none under tests).
  void presentError(Error* error);
  const QString& lastPresentedError() const { return m_lastError; }

  // The export menu (+Export.cpp): one item per exporter in the File menu's Export
  // submenu, built once per process.
  static void loadExporterMenu();
  static void resetExporterMenuForTesting();
  // Exports the comic with the exporter's remembered options into the chosen folder;
  // the path written, or empty when cancelled or failed (with the error).
  QString exportWithExporterClass(const QString& className, Ref<Error>* error = nullptr);
  // Where exports go instead of asking with a panel (tests).
  void setExportFolderChooser(std::function<QString()> chooser) { m_chooseExportFolder = std::move(chooser); }

  // Styles and defaults (+Styles.cpp). The other comic's styles that this comic lacks
  // are added, undoably; the other document is read read-only and closed.
  bool importStylesFromPath(const QString& path, Ref<Error>* error = nullptr);
  void importStyles();
  void setStyleSourceChooser(std::function<QString()> chooser) { m_chooseStyleSource = std::move(chooser); }
  // Ruler units and origin and the centred comic, from the user defaults.
  void syncDefaults();

  // Panes (+Panes.cpp): the inspector beside the editing area, the element well beside
  // the editors, and the comic and script editors side by side or stacked. The inspector's
  // tabs, the element well and the script editor hold placeholders for now. Each change
  // is recorded in the comic's view settings, which the document saves with the comic.
  SplitViewController* mainSplitViewController() const { return m_mainSplit.get(); }
  SplitViewController* editingSplitViewController() const { return m_editingSplit.get(); }
  SplitViewController* scriptComicSplitViewController() const { return m_scriptComicSplit.get(); }
  TabView* inspectorTabView() const { return m_inspectorTabs.get(); }
  SplitViewItem* inspectorSplitViewItem() const;
  SplitViewItem* elementWellSplitViewItem() const;
  SplitViewItem* scriptEditorSplitViewItem() const;
  SplitViewItem* comicEditorSplitViewItem() const;
  bool inspectorIsVisible() const;
  bool elementWellIsVisible() const;
  bool scriptEditorIsVisible() const;
  bool comicEditorIsVisible() const;
  void toggleInspector(bool visible);
  void toggleElementWell(bool visible);
  void toggleScriptEditor(bool visible);
  void toggleComicEditor(bool visible);
  // Shows the tab; the tab already shown hides or shows the inspector instead.
  void showInspectorTab(InspectorTab tab);
  void showInspectorNextTab();
  void showInspectorPreviousTab();
  // Side by side (comic editor left) or stacked (script editor on top).
  void setVerticalEditingLayout(bool vertical);
  bool isScriptEditing() const;
  // The toolbar's Images, Format and Document segments; the inspector's tab is selected
  // while the inspector shows.
  SegmentedControl* inspectorSegmentedControl() const { return m_inspectorSegments.get(); }
  // The panes as the view settings recorded them (a comic document), or the script
  // editor alone (a script-only one).
  void revealInitialEditingViews();

  // Actions: the document view controller's commands, saving, reverting and closing.
  bool respondsToAction(const QString& action) const override;
  bool performAction(const QString& action, Object* sender) override;
  bool validateUserInterfaceItem(const QString& action, Object* item) override;

  // The comic toolbar.
  Ref<ToolbarItem> itemForItemIdentifier(Toolbar&, const QString& identifier, bool willBeInserted) override;
  QStringList allowedItemIdentifiers(Toolbar&) override;
  QStringList defaultItemIdentifiers(Toolbar&) override;

  bool windowShouldClose(Window& window) override;
  void windowWillClose(Window& window) override;

 private:
  void buildPanes(const Rect& frame);
  Ref<ToolbarItem> makeInspectorItem();
  void updateInspectorSegments();
  static bool isPaneAction(const QString& action);
  bool performPaneAction(const QString& action, Object* sender);
  bool validatePaneAction(const QString& action, Object* item);
  void recordPanes(const std::function<void(ViewSettings&)>& record);
  void closeWithoutAsking();
  void endCloseReview(bool closed);
  bool performNamingUndo(const QString& action, Object* sender, const std::function<bool()>& perform);
  QString chooseExportFolder();
  // The save panel: a place and a type (archive or package); empty when cancelled.
  QString chooseSavePath(QString* type);
  void updateMenuItemState(MenuItem& item) const;
  Ref<ZKADocument> m_document;
  WeakRef<ZKADocumentController> m_documents;
  Ref<ZCKBaseDocumentViewController> m_viewController;
  Ref<ZCKComicViewController> m_comicController;
  Ref<Toolbar> m_toolbar;
  Ref<SplitViewController> m_mainSplit;
  Ref<SplitViewController> m_editingSplit;
  Ref<SplitViewController> m_scriptComicSplit;
  Ref<ViewController> m_comicEditor;
  Ref<ViewController> m_scriptEditor;
  Ref<TabView> m_inspectorTabs;
  Ref<SegmentedControl> m_inspectorSegments;
  Ref<ToolbarHostView> m_host;
  Ref<Alert> m_saveSheet;
  Ref<ZVDocumentWarningsController> m_warningsController;
  std::function<QString()> m_chooseSavePath;
  std::function<QString()> m_chooseExportFolder;
  std::function<QString()> m_chooseStyleSource;
  Ref<Object> m_defaultsObservation;
  Ref<Object> m_documentObservation;
  Ref<Object> m_updateObservation;
  QString m_lastError;
  std::function<void(bool closed)> m_closeReview;
  bool m_closing = false;
};

}  // namespace vg
