// A document's window: the document view controller's panes under its toolbar, the
// window's menu bar, the title and edited mark, saving and reverting, and closing with
// the save sheet when the document has changes.
#pragma once
#include <functional>

#include "Application/ZKADocumentController.h"
#include "Platform/UI/Controls/Button.h"
#include "Dozoruzidov/ZVAppKit/NibControllers/ZVDocumentWarningsController.h"
#include "Application/Window/ZKADocumentViewController.h"
#include "Platform/Foundation/Timer.h"
#include "Platform/UI/Containers/Toolbar.h"
#include "Platform/UI/Containers/ToolbarHostView.h"
#include "Platform/UI/Controllers/WindowController.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Panels/Alert.h"
#include "Platform/UI/Windows/Panel.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

class ZCKComicViewController;
class ZCKPagesCollectionViewAppKitController;

// The File menu's item whose submenu lists the exporters.
constexpr int64_t ZKAExportMenuItemTag = ZCKExportMenuItemTag;

class ZKAWindowController : public WindowController, public WindowDelegate {
  VG_OBJECT(ZKAWindowController, WindowController)

 public:
  ZKAWindowController();
  ~ZKAWindowController() override;
  // A window for the document, cascaded from the last one; not shown yet.
  static Ref<ZKAWindowController> createForDocument(ZKADocument* document, ZKADocumentController* documents);

  ZKADocument* zkaDocument() const { return m_document.get(); }
  // The window's content: the panes, the toolbar's items and the document commands.
  ZKADocumentViewController* documentViewController() const { return m_viewController.get(); }
  ZCKComicViewController* comicViewController() const;
  // The pages strip beside the panes, and the split holding both.
  ZCKPagesCollectionViewAppKitController* pagesController() const;
  SplitViewController* documentSplitViewController() const { return m_split.get(); }
  Toolbar* toolbar() const;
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

  // Actions: saving, reverting and closing; the document view controller's commands.
  bool respondsToAction(const QString& action) const override;
  bool performAction(const QString& action, Object* sender) override;
  bool validateUserInterfaceItem(const QString& action, Object* item) override;

  bool windowShouldClose(Window& window) override;
  void windowWillClose(Window& window) override;

 private:
  void closeWithoutAsking();
  void endCloseReview(bool closed);
  bool performNamingUndo(const QString& action, Object* sender, const std::function<bool()>& perform);
  // The save panel: a place and a type (archive or package); empty when cancelled.
  QString chooseSavePath(QString* type);
  Ref<ZKADocument> m_document;
  WeakRef<ZKADocumentController> m_documents;
  Ref<ZKADocumentViewController> m_viewController;
  Ref<ToolbarHostView> m_host;
  Ref<SplitViewController> m_split;
  Ref<Alert> m_saveSheet;
  Ref<ZVDocumentWarningsController> m_warningsController;
  std::function<QString()> m_chooseSavePath;
  Ref<Object> m_documentObservation;
  Ref<Object> m_updateObservation;
  QString m_lastError;
  std::function<void(bool closed)> m_closeReview;
  bool m_closing = false;
};

}  // namespace vg
