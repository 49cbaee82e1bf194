// The interface half of an exporter: its options view (the interface file named after
// the exporter), the save panel, the progress sheet with its Cancel button, and the
// export itself, which the exporter core writes on a worker thread while the window
// stays live. Each page is drawn on the main thread between events, the only thread
// that reads the comic; encoding and writing stay on the export's workers. A failed
// export leaves nothing it wrote behind and the file it would have replaced as it was;
// a cancelled one the same, except that a book keeps the pages done.
#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/ZCKExporterCatalogue.h"
#include "Platform/UI/Controllers/ViewController.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/ProgressIndicator.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Panels/Alert.h"
#include "Platform/UI/Panels/SavePanel.h"
#include "Platform/UI/Windows/Panel.h"
#include "Platform/UI/Windows/ModalResponse.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

class Alert;
class Button;
class Comic;
class ProgressIndicator;
class SavePanel;
class Window;
class ZCKExportersWindowController;

class ZCKExporterViewController : public ViewController, public AwakeFromNib, public TextFieldDelegate {
  VG_OBJECT(ZCKExporterViewController, ViewController)

 public:
  ZCKExporterViewController() = default;
  ~ZCKExporterViewController() override;
  static void describe(ClassBuilder<ZCKExporterViewController>& b);

  // A new exporter of the class (a name of the export menu) for the comic; none for a
  // class with no exporter.
  static Ref<ZCKExporterViewController> exporterForComic(const QString& className, Comic* comic,
                                                         const QString& displayName);
  const ZCKExporterDescription& exporterDescription() const { return *m_description; }

  Comic* comic() const { return m_comic.get(); }
  // The name the save panel offers.
  const QString& displayName() const { return m_displayName; }
  // First and last page, one-based; -1: not set (all pages).
  int fromPage() const { return m_fromPage; }
  int toPage() const { return m_toPage; }
  void setFromPage(int page) { m_fromPage = page; }
  void setToPage(int page) { m_toPage = page; }
  int fromPageNumber() const;
  int toPageNumber() const;
  int numPages() const { return toPageNumber() - fromPageNumber() + 1; }
  bool exportShouldEnd() const;
  Window* mainWindow() const { return m_mainWindow.get(); }
  ZCKExportersWindowController* controller() const { return m_controller; }
  void setController(ZCKExportersWindowController* controller) { m_controller = controller; }

  // The options view, made from the interface file on first use.
  View* optionsView() { return view(); }
  void loadView() override;
  void awakeFromNib() override { initializeUI(); }
  // Fills the controls from the user defaults.
  virtual void initializeUI();

  // Starts the export on the window: the save panel, then the pages. False when the
  // export cannot start (no save panel was shown).
  virtual bool exportInWindow(Window* window);
  // The save panel's end: remembers its folder and exports on OK.
  virtual void exportDidEnd(SavePanel* panel, ModalResponse code);

  // The progress sheet: page n of m, and Cancel.
  void beginProgressSheet();
  void showPageProgress(int page);
  void endProgressSheet();
  void cancel(Object* sender);
  Window* progressSheet() const { return m_progressSheet.get(); }
  Button* progressCancelButton() const { return m_progressCancel.get(); }
  ProgressIndicator* progressIndicator() const { return m_progress.get(); }
  TextField* currentPageField() const { return m_currentPage.get(); }
  TextField* numberOfPagesField() const { return m_numberOfPages.get(); }
  // The last alert this exporter showed.
  Alert* lastAlert() const { return m_lastAlert.get(); }
  // Whether an export of this exporter is running now.
  bool isExporting() const { return m_running != nullptr; }
  // The save panel shown now (until it ends).
  SavePanel* savePanel() const { return m_savePanel.get(); }
  // Why the last export failed; empty when it succeeded or was cancelled.
  const QString& lastExportError() const { return m_lastError; }

  // The page range controls: "All" (tag 0) or "From" (tag 1), and the two fields.
  void setPageRange(Object* sender);
  bool exportSubRange() const { return m_exportSubRange; }
  TextField* fromField() const { return m_fromField.get(); }
  TextField* toField() const { return m_toField.get(); }
  void controlTextDidChange(TextField& field) override;
  void controlTextDidEndEditing(TextField& field) override;

  // Where the first save panel of a run starts: set once per process.
  static bool initializedSavePanelFolder();
  static void initializeSavePanelFolder();
  static void resetSavePanelFolderForTesting();

  // Outlets of the interface files.
  void setPageRangeOutlets(Button* all, Button* range, TextField* from, TextField* to);
  void setProgressOutlets(Window* sheet, TextField* itemLabel, ProgressIndicator* progress, TextField* currentPage,
                          TextField* numberOfPages, Button* cancel);

 protected:
  // The save panel's file types ("pdf"); none allows any name.
  virtual QStringList savePanelFileTypes() const = 0;
  // Whether a cancelled save panel still remembers its folder.
  virtual bool storesFolderWhenCancelled() const { return true; }
  // Keeps the chosen options for the next export.
  virtual void saveDefaults() {}
  // The options the core writes with; the page range is the base's.
  virtual ZCKExportOptions exportOptions() const;
  // Gives the core what it needs beyond the options (titles of a book...).
  virtual void configureWriter(ZCKExporter&) const {}
  // Checks before the export to the path begins: calls `proceed` when it may, or shows
  // why not (or asks, and calls it on the answer).
  virtual void prepareForExport(const QString&, const std::function<void()>& proceed) { proceed(); }
  // The message of the alert that shows this exporter's failures.
  virtual QString failureMessage() const;
  // Shows a failure in an alert on the main window (or records it when alerts are off).
  void showAlert(const QString& message, const QString& informative);
  void setLastAlert(Alert* alert) { m_lastAlert = Ref<Alert>(alert); }
  void setMainWindow(Window* window);

  bool m_exportSubRange = false;

 private:
  struct Running;
  void beginExportToPath(const QString& path);
  void exportFinished(std::optional<QString> error, const QStringList& warnings);

  const ZCKExporterDescription* m_description = nullptr;
  Ref<Comic> m_comic;
  QString m_displayName;
  int m_fromPage = -1, m_toPage = -1;
  Ref<Window> m_mainWindow;
  ZCKExportersWindowController* m_controller = nullptr;
  Ref<SavePanel> m_savePanel;
  std::shared_ptr<Running> m_running;
  QString m_lastError;
  Ref<Button> m_allPages, m_rangePages;
  Ref<TextField> m_fromField, m_toField;
  Ref<Window> m_progressSheet;
  Ref<TextField> m_itemLabel, m_currentPage, m_numberOfPages;
  Ref<ProgressIndicator> m_progress;
  Ref<Button> m_progressCancel;
  Ref<Alert> m_lastAlert;
};

}  // namespace vg
