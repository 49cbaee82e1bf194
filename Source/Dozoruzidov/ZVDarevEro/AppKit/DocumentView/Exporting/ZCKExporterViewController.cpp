/*
 * Carries one export from the save panel to its end. exportInWindow reads the page range and opens
 * the panel; exportDidEnd stores the folder and settings and leads, through prepareForExport, to
 * beginExportToPath, which starts a worker thread. The worker reads the comic through
 * MainThreadPageSource, posts progress and its end to the main thread, and can read an atomic
 * cancel flag. exportFinished takes down the progress sheet and reports errors or warnings.
 * m_running is set only during an export, and runningExporters keeps the controller alive for that
 * time.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Exporting/ZCKExporterViewController.h"

#include <QFileInfo>
#include <atomic>
#include <thread>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/Formatter.h"
#include "Platform/UI/Controls/ProgressIndicator.h"
#include "Platform/UI/Panels/Alert.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Platform/UI/Panels/SavePanel.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZCKExporterViewController)

namespace {

QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

// Shared by all exporters: true once a first save panel has started from the stored folder.
bool savePanelFolderInitialized = false;
QString lastSavePanelFolder;  // where the platform's panel was last left

// Exports running now; each holds its exporter until it ends.
std::vector<Ref<ZCKExporterViewController>>& runningExporters() {
  // beginExportToPath adds an exporter and exportFinished removes it.
  static std::vector<Ref<ZCKExporterViewController>> list;
  return list;
}

// The pages of a comic for a writer on a worker thread: the count and size are read
// once at the start; drawing a page and gathering its pictures run on the main
// thread, the one thread that reads the model, while the worker waits.
class MainThreadPageSource : public ZCKPageSource {
 public:
  // Has to be built on the main thread, because the count and size are read here directly.
  explicit MainThreadPageSource(std::unique_ptr<ZCKPageSource> pages)
      : m_pages(std::move(pages)), m_count(m_pages->pageCount()), m_size(m_pages->pageSize()) {}
  size_t pageCount() const override { return m_count; }
  Size pageSize() const override { return m_size; }
  void drawPage(size_t index, GraphicsContext& gc) override {
    onMainThread([&] { m_pages->drawPage(index, gc); });
  }
  std::function<void()> pictureDecodingForPage(size_t index, double pixelsPerPoint) override {
    // Only the making of the job runs on the main thread; the caller runs the job itself. It stays
    // empty if onMainThread skipped the block.
    std::function<void()> job;
    onMainThread([&] { job = m_pages->pictureDecodingForPage(index, pixelsPerPoint); });
    return job;
  }
  std::function<void()> lettingGoOfPage(size_t index) override {
    std::function<void()> job;
    onMainThread([&] { job = m_pages->lettingGoOfPage(index); });
    return job;
  }
  void setCustomImageDPI(int dpi) override {
    onMainThread([&] { m_pages->setCustomImageDPI(dpi); });
  }

 private:
  // Once the program has let go of its main loop (it is quitting) nothing is drawn.
  static void onMainThread(const std::function<void()>& block) {
    // Without this check the worker could wait for a loop that no longer runs anything.
    if (!RunLoop::isMainThread() && !RunLoop::hasMainLoop()) return;
    // True makes the worker wait until the block has run, which is why the blocks may capture
    // locals by reference.
    RunLoop::performOnMainThread(block, true);
  }

  // Declared before the count and size, which are read through it: members are initialised in this
  // order.
  std::unique_ptr<ZCKPageSource> m_pages;
  size_t m_count;
  Size m_size;
};

}  // namespace

// One export on its way: the writer, its pages and the worker that runs it.
struct ZCKExporterViewController::Running {
  // Members are destroyed from the last to the first: the writer goes before the pages it refers
  // to, and those before the comic they read.
  Ref<Comic> comic;
  std::unique_ptr<ZCKPageSource> pages;
  std::unique_ptr<ZCKExporter> writer;
  // Set on the main thread and read by the worker, hence atomic.
  std::atomic<bool> cancel{false};
  std::thread worker;

  // Destroying a thread that is still joinable terminates the program, and a thread cannot join
  // itself. After a delivered end the worker has already been joined.
  ~Running() {
    if (!worker.joinable()) return;
    // The worker lets go of the last reference itself when its end was never delivered.
    if (worker.get_id() == std::this_thread::get_id()) worker.detach();
    else worker.join();
  }
};

void ZCKExporterViewController::describe(ClassBuilder<ZCKExporterViewController>& b) {
  b.action("cancel:", &ZCKExporterViewController::cancel);
  b.action("setPageRange:", &ZCKExporterViewController::setPageRange);
}

ZCKExporterViewController::~ZCKExporterViewController() = default;

// Pages count from 1. A negative value stands for the whole comic, here its first page.
int ZCKExporterViewController::fromPageNumber() const { return m_fromPage < 0 ? 1 : m_fromPage; }

// For the whole comic this is the page count, so 24 pages give 1 to 24; without a comic it is 0.
int ZCKExporterViewController::toPageNumber() const {
  return m_toPage < 0 ? (m_comic ? int(m_comic->pages().size()) : 0) : m_toPage;
}

bool ZCKExporterViewController::exportShouldEnd() const { return m_running && m_running->cancel.load(); }

void ZCKExporterViewController::loadView() {
  bool found = false;
  InterfaceBuilderRegistry::shared().instantiate(m_description->nibName, this, &found);
  // A builder that finds an owner of another class returns without setting a view, so being found
  // is not enough. The empty view gives view() something to return.
  if (!found || !isViewLoaded()) {
    ZVLogError("no options view for exporter: %@", m_description->nibName);
    setView(View::create(makeRect(0, 0, 480, 10)).get());
  }
}

void ZCKExporterViewController::initializeUI() {
  const int count = m_comic ? int(m_comic->pages().size()) : 1;
  // Only some options views have a page range; the others leave these outlets null.
  if (m_fromField && m_toField) {
    for (TextField* field : {m_fromField.get(), m_toField.get()}) {
      auto formatter = make<NumberFormatter>();
      formatter->minimum = 1;
      // An empty comic would otherwise put the maximum, 0, below the minimum.
      formatter->maximum = std::max(1, count);
      formatter->allowsFloats = false;
      field->setFormatter(formatter.get());
      // As delegate this controller hears when editing ends and can keep the two fields in order.
      field->setDelegate(this);
      field->setEnabled(false);
    }
    m_fromField->setIntValue(1);
    m_toField->setIntValue(std::max(1, count));
  }
  if (m_allPages) m_allPages->setState(ControlStateValue::On);
  if (m_rangePages) m_rangePages->setState(ControlStateValue::Off);
  m_exportSubRange = false;
}

void ZCKExporterViewController::setPageRangeOutlets(Button* all, Button* range, TextField* from, TextField* to) {
  m_allPages = Ref<Button>(all);
  m_rangePages = Ref<Button>(range);
  m_fromField = Ref<TextField>(from);
  m_toField = Ref<TextField>(to);
}

void ZCKExporterViewController::setProgressOutlets(Window* sheet, TextField* itemLabel, ProgressIndicator* progress,
                                                   TextField* currentPage, TextField* numberOfPages, Button* cancel) {
  m_progressSheet = Ref<Window>(sheet);
  m_itemLabel = Ref<TextField>(itemLabel);
  m_progress = Ref<ProgressIndicator>(progress);
  m_currentPage = Ref<TextField>(currentPage);
  m_numberOfPages = Ref<TextField>(numberOfPages);
  m_progressCancel = Ref<Button>(cancel);
}

// Page range.

void ZCKExporterViewController::setPageRange(Object* sender) {
  auto* view = dynamic_cast<View*>(sender);
  // Any sender other than the button tagged 1 selects all pages.
  m_exportSubRange = view && view->tag() == 1;
  if (m_allPages) m_allPages->setState(m_exportSubRange ? ControlStateValue::Off : ControlStateValue::On);
  if (m_rangePages) m_rangePages->setState(m_exportSubRange ? ControlStateValue::On : ControlStateValue::Off);
  if (m_fromField) m_fromField->setEnabled(m_exportSubRange);
  if (m_toField) m_toField->setEnabled(m_exportSubRange);
}

void ZCKExporterViewController::controlTextDidChange(TextField& field) {
  // Every keystroke acts as Return would.
  if (!field.action().isEmpty()) field.sendAction(field.action(), field.target());
}

void ZCKExporterViewController::controlTextDidEndEditing(TextField& field) {
  if (!m_fromField || !m_toField) return;
  // The first page never comes after the last.
  const int value = field.intValue();
  // The other field follows the edited one: with 3 to 5, entering 8 as the first page gives 8 to
  // 8, and entering 2 as the last gives 2 to 2.
  if (&field == m_fromField.get() && value > m_toField->intValue()) m_toField->setIntValue(value);
  if (&field == m_toField.get() && value < m_fromField->intValue()) m_fromField->setIntValue(value);
}

// Save panel.

bool ZCKExporterViewController::initializedSavePanelFolder() { return savePanelFolderInitialized; }
void ZCKExporterViewController::initializeSavePanelFolder() { savePanelFolderInitialized = true; }

void ZCKExporterViewController::resetSavePanelFolderForTesting() {
  savePanelFolderInitialized = false;
  lastSavePanelFolder.clear();
}

void ZCKExporterViewController::setMainWindow(Window* window) { m_mainWindow = Ref<Window>(window); }

// True means that the save panel is up, not that anything was exported. False comes back without a
// window or a comic, or while an export is running.
bool ZCKExporterViewController::exportInWindow(Window* window) {
  m_mainWindow = Ref<Window>(window);
  if (!window || !m_comic || isExporting()) return false;
  view();  // the options are read from the controls
  if (m_exportSubRange && m_fromField && m_toField) {
    // A field still being edited has not been put in order yet, so 8 and 5 are read as 5 to 8.
    m_fromPage = std::min(m_fromField->intValue(), m_toField->intValue());
    m_toPage = std::max(m_fromField->intValue(), m_toField->intValue());
  } else {
    m_fromPage = m_toPage = -1;
  }
  ZVLogDebug("exporting: %@", m_displayName);
  m_savePanel = SavePanel::savePanel();
  m_savePanel->setPrompt(localized("Export"));
  m_savePanel->setAllowedFileTypes(savePanelFileTypes());
  QString start = lastSavePanelFolder;
  // The first panel of the process starts in the stored folder, later ones where the last was
  // left; a testing directory overrides both.
  if (!initializedSavePanelFolder()) {
    start = ZCKDefaultSavePanelFolder(ZCKDocumentsFolder());
    initializeSavePanelFolder();
  }
  if (ZVAppIsTesting())
    if (std::optional<QString> testing = ZVTestingDirectory()) start = *testing;
  if (!start.isEmpty()) m_savePanel->setDirectory(start);
  m_savePanel->setNameFieldStringValue(m_displayName);
  // The handler runs after this method has returned, so it holds the exporter and the panel
  // itself.
  Ref<ZCKExporterViewController> self(this);
  Ref<SavePanel> panel = m_savePanel;
  panel->beginSheetModalForWindow(window, [self, panel](ModalResponse code) { self->exportDidEnd(panel.get(), code); });
  return true;
}

void ZCKExporterViewController::exportDidEnd(SavePanel* panel, ModalResponse code) {
  m_savePanel = nullptr;
  const QString path = panel ? panel->path() : QString();
  // OK without a path counts as cancelled.
  const bool confirmed = code == ModalResponseOK && !path.isEmpty();
  const QString folder = confirmed ? QFileInfo(path).absolutePath() : (panel ? panel->directory() : QString());
  // Remembered for this run even after Cancel; the stored folder below changes only on OK or when
  // the exporter asks for it.
  if (!folder.isEmpty()) lastSavePanelFolder = folder;
  if (confirmed || storesFolderWhenCancelled()) ZCKSaveDefaultSavePanelFolder(folder);
  if (!confirmed) {
    ZVLogDebug("cancelled");
    return;
  }
  // Has to come before the export, since exportOptions reads the user defaults.
  saveDefaults();
  Ref<ZCKExporterViewController> self(this);
  prepareForExport(path, [self, path] { self->beginExportToPath(path); });
}

QString ZCKExporterViewController::failureMessage() const { return localized("Export Failed"); }

ZCKExportOptions ZCKExporterViewController::exportOptions() const {
  ZCKExportOptions options = ZCKExportOptionsFromUserDefaults(m_description->factoryName);
  // Clamped before the cast, because a negative int would become a huge size_t.
  options.firstPage = size_t(std::max(1, fromPageNumber()));
  options.lastPage = size_t(std::max(0, toPageNumber()));
  return options;
}

// The export.

void ZCKExporterViewController::beginExportToPath(const QString& path) {
  m_lastError.clear();
  // Shared by m_running and the worker's block, so it lasts until both have let go.
  auto running = std::make_shared<Running>();
  running->comic = m_comic;
  // Made before the writer, which is given a reference to it.
  running->pages = std::make_unique<MainThreadPageSource>(makeComicPageSource(*m_comic));
  running->writer = ZCKExporterFactory::exporterNamed(m_description->factoryName, *running->pages, exportOptions());
  if (!running->writer) return;
  // The controls are read here, before the worker starts.
  configureWriter(*running->writer);
  m_running = running;
  runningExporters().push_back(Ref<ZCKExporterViewController>(this));
  beginProgressSheet();
  // The reference is locked only in blocks on the main thread, so the worker cannot end up
  // destroying the controller.
  WeakRef<ZCKExporterViewController> weak(this);
  running->worker = std::thread([running, weak, path] {
    std::optional<QString> error = running->writer->exportTo(
        path,
        [weak](size_t done, size_t) {
          // Posted without waiting, so the writer is not held up by the interface.
          RunLoop::performOnMainThread([weak, done] {
            if (Ref<ZCKExporterViewController> self = weak.lock()) self->showPageProgress(int(done));
          }, false);
        },
        [running] { return running->cancel.load(); });
    // This must not wait either: the block joins the worker, and the two would wait for each other
    // for good.
    RunLoop::performOnMainThread([running, weak, error] {
      if (running->worker.joinable()) running->worker.join();
      if (Ref<ZCKExporterViewController> self = weak.lock()) self->exportFinished(error, running->writer->warnings());
    }, false);
  });
}

void ZCKExporterViewController::exportFinished(std::optional<QString> error, const QStringList& warnings) {
  // Read before m_running is cleared, as exportShouldEnd looks there. A cancel that comes just as
  // the export ends still counts, and no alert follows.
  const bool cancelled = exportShouldEnd() || error == ZCKExportCancelledError;
  m_running = nullptr;
  endProgressSheet();
  // The list may hold the last other reference, and members are still used below.
  Ref<ZCKExporterViewController> hold(this);
  std::erase_if(runningExporters(), [this](const Ref<ZCKExporterViewController>& e) { return e.get() == this; });
  if (cancelled) {
    ZVLogInfo("user cancelled export...");
    return;
  }
  if (!error) {
    // Pages that could not be written, the others exported.
    if (warnings.isEmpty()) return;
    ZVLogError("export incomplete: %@", warnings.join(u'\n'));
    showAlert(failureMessage(), warnings.join(u'\n'));
    return;
  }
  m_lastError = *error;
  ZVLogError("export failed: %@", *error);
  showAlert(failureMessage(), *error);
}

// The alert is a sheet, so it needs the main window; callers log the text first in any case.
void ZCKExporterViewController::showAlert(const QString& message, const QString& informative) {
  if (qEnvironmentVariableIsSet("VG_NO_ALERTS") || !m_mainWindow) return;
  auto alert = make<Alert>();
  alert->setAlertStyle(AlertStyle::Critical);
  alert->setMessageText(message);
  alert->setInformativeText(informative);
  alert->addButtonWithTitle(localized("OK"));
  m_lastAlert = alert;
  alert->beginSheetModalForWindow(m_mainWindow.get(), [alert](ModalResponse) {});
}

// Progress sheet.

void ZCKExporterViewController::beginProgressSheet() {
  // Loading the options view also builds the progress sheet and sets its outlets.
  view();
  if (!m_progressSheet || !m_mainWindow) return;
  const int pages = std::max(1, numPages());
  if (m_itemLabel) m_itemLabel->setStringValue(localized("Exporting page"));
  if (m_progress) {
    m_progress->setMinValue(0);
    m_progress->setMaxValue(pages);
    m_progress->setDoubleValue(0);
    m_progress->displayNow();
  }
  if (m_currentPage) m_currentPage->setIntValue(1);
  if (m_numberOfPages) m_numberOfPages->setIntValue(pages);
  if (m_progressCancel) m_progressCancel->setEnabled(true);
  WeakRef<ZCKExporterViewController> weak(this);
  // A normal end closes the sheet with ModalResponseStop, so it is not taken for a cancel here.
  beginSheet(m_mainWindow.get(), m_progressSheet.get(), [weak](ModalResponse code) {
    // The window closing under the sheet ends the export.
    if (Ref<ZCKExporterViewController> self = weak.lock(); self && code == ModalResponseCancel) self->cancel(nullptr);
  });
}

// Takes the number of pages done, while the label names the page in work: 3 of 10 done puts the
// bar at 3 and the label at 4, and 10 done leaves the label at 10.
void ZCKExporterViewController::showPageProgress(int page) {
  if (!m_running) return;
  const int pages = std::max(1, numPages());
  if (m_progress) {
    m_progress->setDoubleValue(page);
    m_progress->displayNow();
  }
  if (m_currentPage) m_currentPage->setIntValue(std::min(page + 1, pages));
}

void ZCKExporterViewController::endProgressSheet() {
  if (m_progressSheet && m_mainWindow) endSheet(m_mainWindow.get(), m_progressSheet.get(), ModalResponseStop);
}

// Only raises the flag: the sheet stays up until the writer has stopped and exportFinished runs.
// The button is disabled after one click, and beginProgressSheet enables it again for the next
// export.
void ZCKExporterViewController::cancel(Object* sender) {
  if (auto* control = dynamic_cast<Control*>(sender)) control->setEnabled(false);
  if (m_running) m_running->cancel = true;
}

}  // namespace vg
