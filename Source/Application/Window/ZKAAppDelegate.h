// The program's delegate, over the comic kit's and the general kit's: opens a window per
// document (the files of the launch, the documents a crashed run autosaved, or File
// New), and reviews unsaved documents before quitting.
#pragma once
#include <memory>

#include "Application/SingleInstance/ZKAFileOpenQueue.h"
#include "Application/Window/ZKAWindowController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Application/ZCKAppDelegate.h"
#include "Platform/UI/Application/Application.h"

namespace vg {

// The main menu's item that the launch removes (none carries it today).
constexpr int64_t ZKARemovedAtLaunchMenuItemTag = 908;
// The File menu's Open Recent item.
constexpr int64_t ZKAOpenRecentMenuItemTag = 909;

class ZKAAppDelegate : public ZCKAppDelegate, public UserInterfaceValidations {
  VG_OBJECT(ZKAAppDelegate, ZCKAppDelegate)

 public:
  ZKAAppDelegate() = default;
  static Ref<ZKAAppDelegate> createWithDocumentController(Ref<ZKADocumentController> documents);

  // The files of a launch: the arguments after the program's name that are not
  // "-Key value" defaults.
  static QStringList filesInArguments(const QStringList& arguments);
  // "zevrant LLC/Vignora/PageFormats.plist" in the domain's data folder: the page-format
  // model's user file.
  static QString pageFormatsPathForDomain(unsigned domain);
  // Base first, then the main menu's clean-up.
  void applicationWillFinishLaunching() override;
  // Removes the first item with the tag from the main menu's submenus.
  void _removeMenuItemWithTag(int64_t tag);
  bool openFileFromSystem(const QString& path) override { return openFile(path) != nullptr; }
  // The archive and the package.
  QStringList documentTypes() const override;
  // Sounds muted or not as the user chose, the crash-report offer a second later when a
  // crash report is waiting, the crash handler, the background check of the new-version
  // notice and the mailing list; then opens the files, or restores the windows of what a
  // crashed run autosaved, and an untitled document when no window came of either.
  void applicationDidFinishLaunching(const QStringList& files);
  // A document found in the temporary folder, opened as an untitled changed one.
  bool openRecoveredDocument(const QString& path) override;
  // Asks whether to report the last crash: the bug reporter, or the report marked seen.
  void askForCrashReport();
  // The about box's and the mailing list's answers.
  QString appNameForAboutController(ZVAboutController& controller) override;
  QString copyrightTextForAboutController(ZVAboutController& controller) override;
  Ref<RasterImage> iconForAboutController(ZVAboutController& controller) override;
  QString appNameForMailingListController(ZVMailingListController& controller) override;
  std::optional<QString> listNameForMailingListController(ZVMailingListController& controller) override;
  // The windows of the documents a run that ended without closing them autosaved, each
  // through the document controller's restoration (refused while it is suppressed).
  void restoreWindowsOfLastRun();
  // Opens the file in a window, or brings its window forward; an alert tells why a file
  // could not be opened. Nothing is left half made.
  ZKAWindowController* openFile(const QString& path);
  // The same without the alert: the reason comes back in `error`.
  ZKAWindowController* openFile(const QString& path, Ref<Error>* error);
  ZKAWindowController* newDocument();
  // A later launch's files: they wait their turn and open here, and one alert tells of
  // those that could not be opened; with none, a window comes forward.
  void openFilesFromAnotherLaunch(const QStringList& files);
  ZKAFileOpenQueue& openQueue();
  const std::vector<Ref<ZKAWindowController>>& windowControllers() const { return m_windows; }
  ZKADocumentController* documentController() const { return m_documents.get(); }

  TerminateReply applicationShouldTerminate(Application& application) override;

  // The main menu: its key equivalents send the document window's commands.
  void installMainMenu();
  // File New and File Open (an open panel of comics, package folders taken whole); Open
  // with no sender runs File New.
  void newDocumentAction(Object* sender);
  // File New: the template chooser while "NewDocumentTemplatePreference" is 0, else the
  // default template as a new document.
  void handleFileNew(Object* sender);
  // A template as a new untitled document in its window.
  ZKAWindowController* openTemplate(const QString& path, Ref<Error>* error);
  // File New reads "New..." while it shows the chooser, else "New".
  bool validateUserInterfaceItem(const QString& action, Object* item) override;
  void openDocumentAction(Object* sender);
  // Open Recent: the item's document (its represented path), or emptying the list.
  void openRecentDocumentAction(Object* sender);
  void clearRecentDocumentsAction(Object* sender);
  // The preferences window with its General and Rulers panes.
  void showPreferences(Object* sender);
  WindowController* preferencesWindowController() const { return m_preferences.get(); }
  ViewController* generalPreferencesPane() const { return m_preferencesPane.get(); }
  ViewController* rulersPreferencesPane() const { return m_rulersPreferencesPane.get(); }

  template <class B>
  static void describe(B& b) {
    b.action("newDocument:", &ZKAAppDelegate::newDocumentAction);
    b.action("handleFileNew:", &ZKAAppDelegate::handleFileNew);
    b.action("openDocument:", &ZKAAppDelegate::openDocumentAction);
    b.action("openRecentDocument:", &ZKAAppDelegate::openRecentDocumentAction);
    b.action("clearRecentDocuments:", &ZKAAppDelegate::clearRecentDocumentsAction);
    b.action("showPreferences:", &ZKAAppDelegate::showPreferences);
  }

 private:
  ZKAWindowController* showWindowForDocument(ZKADocument* document);
  // Asks about the next unsaved document before quitting; false when none is left.
  bool reviewNextChangedDocument();
  // One alert for the files a round of the open queue could not open.
  void presentFilesNotOpened(const ZKAFileOpenQueue::Report& report);
  void bringAWindowForward();
  void windowControllerClosed(ZKAWindowController* controller);
  Ref<ZKADocumentController> m_documents;
  std::vector<Ref<ZKAWindowController>> m_windows;
  Ref<Menu> m_mainMenu;
  Ref<Object> m_openRecentMenu;
  Ref<WindowController> m_preferences;
  Ref<ViewController> m_preferencesPane;
  Ref<ViewController> m_rulersPreferencesPane;
  bool m_reviewingChanges = false;
  std::unique_ptr<ZKAFileOpenQueue> m_openQueue;
};

}  // namespace vg
