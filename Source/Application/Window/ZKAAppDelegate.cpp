/*
 * Drives the program from launch to quit: it opens files, templates and recovered documents, keeps
 * their window controllers in m_windows and builds the main menu. However a document is opened
 * here, m_documents makes or finds it and showWindowForDocument makes or finds its window. Files
 * from the command line and from later launches pass through one queue that reports failures
 * together, while the Open panel and the recent items open them one by one. At quit, changed
 * documents are asked about in turn through callbacks, and m_reviewingChanges marks that a
 * question is pending.
 */
#include "Application/Window/ZKAAppDelegate.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKTemplateBrowserViewAppKitController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKTemplateWindowController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/Assets/ZCKAppKitBundledAssetsManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BubbleTypes.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Containers/TabView.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Menus/MainMenuShortcuts.h"
#include "Platform/UI/Menus/MenuBuilder.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Panels/FontPanel.h"
#include "Platform/UI/Panels/SavePanel.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Panels/Alert.h"
#include "Dozoruzidov/ZVAppKit/BugReporter/ZVBugReporter.h"
#include "Dozoruzidov/ZVAppKit/Sound/ZVSound.h"

#include <csignal>
#include "Application/Preferences/ZCKRulersPreferencesViewController.h"
#include "Application/Preferences/ZKAGeneralPreferencesViewController.h"
#include "Application/Window/ZKAOpenRecentMenu.h"
#include "Application/UncaughtExceptionHandler.h"
#include "Platform/Foundation/UserDefaults.h"

namespace vg {

VG_DEFINE_CLASS(ZKAAppDelegate)

Ref<ZKAAppDelegate> ZKAAppDelegate::createWithDocumentController(Ref<ZKADocumentController> documents) {
  // The assets catalogue in use is the one that draws thumbnails.
  ZCKAppKitBundledAssetsManager::sharedBundledAssetsManager();
  auto delegate = make<ZKAAppDelegate>();
  delegate->m_documents = std::move(documents);
  // The delegate owns the document controller, which in turn holds the callback below. A strong
  // reference captured there would form a cycle and keep both alive, so the callback holds a weak
  // one and does nothing once the delegate is gone.
  WeakRef<ZKAAppDelegate> weak(delegate.get());
  delegate->m_documents->setDocumentDisplayer([weak](ZKADocument* document) {
    if (auto self = weak.lock()) self->showWindowForDocument(document);
  });
  // With VG_NO_ALERTS set the error is dropped without a panel. A modal alert would otherwise stop
  // an unattended run until somebody pressed its button.
  delegate->m_documents->setErrorPresenter([](Error* error) {
    if (!qEnvironmentVariableIsSet("VG_NO_ALERTS")) Alert::alertWithError(error)->runModal();
  });
  // The template chooser opens what is chosen here; the preferences choose through it.
  ZCKTemplateBrowserViewAppKitController::setTemplateOpener([weak](const QString& path, Ref<Error>* error) {
    // Success is reported as whether a window controller came back. When the delegate is already
    // gone the answer is false and the error is left unset.
    auto self = weak.lock();
    return self && self->openTemplate(path, error) != nullptr;
  });
  // This callback captures nothing, since the sheet needs only the parent window and the function
  // that receives the chosen path.
  ZKAGeneralPreferencesViewController::setTemplateChooser(
      [](Window* parent, std::function<void(const QString&)> ended) { ZCKTemplateWindowController::runSheet(parent, std::move(ended)); });
  return delegate;
}

// An empty support folder gives an empty path. Appending to it regardless would produce a path
// that starts at the root of the file system.
QString ZKAAppDelegate::pageFormatsPathForDomain(unsigned domain) {
  const QString folder = applicationSupportFolderForDomain(domain);
  return folder.isEmpty() ? QString() : folder + QStringLiteral("/zevrant LLC/Vignora/PageFormats.plist");
}

// The base class does its part first, then the tagged item is taken out. The removal works on the
// main menu as it stands at that moment, so with no menu set by then it has no effect.
void ZKAAppDelegate::applicationWillFinishLaunching() {
  ZCKAppDelegate::applicationWillFinishLaunching();
  _removeMenuItemWithTag(ZKARemovedAtLaunchMenuItemTag);
}

// Asks the submenus of the bar from left to right and stops at the first match, so a tag used in
// two menus is removed from the first of them only. A missing menu or tag changes nothing.
void ZKAAppDelegate::_removeMenuItemWithTag(int64_t tag) {
  Menu* main = Menu::mainMenu();
  if (!main) return;
  for (const Ref<MenuItem>& top : main->items()) {
    Menu* submenu = top->submenu();
    if (!submenu) continue;
    if (MenuItem* item = submenu->itemWithTag(tag)) {
      submenu->removeItem(item);
      return;
    }
  }
}

QStringList ZKAAppDelegate::documentTypes() const { return ZKADocument::documentTypes(); }

// Picks the files out of the command line, where an option is a word that starts with a dash and
// is followed by one value. Entry 0 is the program itself and is skipped. From "app", "-Key",
// "YES", "a", "b" the result is "a" and "b". A lone "-" counts as a file, because an option must
// be longer than its dash.
QStringList ZKAAppDelegate::filesInArguments(const QStringList& arguments) {
  QStringList files;
  for (int i = 1; i < arguments.size(); ++i) {
    if (arguments[i].startsWith(QLatin1Char('-')) && arguments[i].size() > 1) {
      // The word after an option is skipped unseen, so a file name placed there is taken for the
      // option's value. An option at the very end has nothing to skip, and the loop simply ends.
      ++i;  // a default's value
      continue;
    }
    files << arguments[i];
  }
  return files;
}

// Finishes the launch in steps whose order matters: the crash question is scheduled, the crash
// handlers go in, and only then are documents opened. The last step looks at m_windows, so it has
// to follow both ways of opening.
void ZKAAppDelegate::applicationDidFinishLaunching(const QStringList& files) {
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  ZVSound::mute(!defaults.boolForKey(QStringLiteral("PlaySoundsPreference")));
  // The question waits one second in the run loop, so its modal alert does not hold up the windows
  // opened below. The weak reference covers a delegate that goes away within that second.
  if (ZVBugReporter::hasNewCrashReport()) {
    WeakRef<ZKAAppDelegate> weak(this);
    RunLoop::performAfterDelay(1.0, [weak] {
      if (auto self = weak.lock()) self->askForCrashReport();
    });
  }
  // Installed before the documents below are read, so a crash while one of them is being opened is
  // already covered.
  installUncaughtExceptionHandler();
  // Test builds and the crash-report tests end the program this way; nothing a user sees.
  if (qEnvironmentVariableIsSet("VG_TEST_CRASH_AFTER_LAUNCH"))
    RunLoop::performAfterDelay(0.5, [] { std::raise(SIGSEGV); });
  // The new-version notice and the mailing list, when their services are set.
  if (const std::optional<QString> url = defaults.stringForKey(ZVNewVersionURLKey); url && !url->trimmed().isEmpty())
    setNewVersionURL(QUrl(url->trimmed()));
  // Reached after the stored address was applied. A value of nothing but spaces counts as no value
  // and leaves the address as it was, so then the mailing list alone may bring this up.
  if (!newVersionURL().isEmpty() || ZVMailingListController::shouldDisplayAutomatically()) _showMailOrNewVersion();
  // At launch the queue is told to open its files right away, so their windows can count in the
  // test at the end. Files from a later launch are only added to the queue.
  if (!files.isEmpty()) {
    openQueue().add(files);
    openQueue().openWaitingFiles();
  }
  // Windows of the last run come back only when the launch names no files. The test after it looks
  // at the windows and not at the files, so a launch whose documents all failed to open still gets
  // a window to work in.
  if (files.isEmpty()) restoreWindowsOfLastRun();
  // Without a window there would be nothing to work in: a new comic then.
  if (m_windows.empty()) newDocument();
}

// Asks once about the latest crash. Whatever is not the first button counts as a refusal,
// including an alert that ended in some other way, and the crash is then passed to
// ignoreLatestCrash instead of the reporter.
void ZKAAppDelegate::askForCrashReport() {
  auto alert = make<Alert>();
  alert->setMessageText(Bundle::localizedString(QStringLiteral("Report Crash?")));
  alert->setInformativeText(Bundle::localizedString(
      QStringLiteral("Vignora 4 recently experienced an unexpected crash. Would you like to report it?")));
  alert->addButtonWithTitle(Bundle::localizedString(QStringLiteral("Send Report")));
  alert->addButtonWithTitle(Bundle::localizedString(QStringLiteral("Cancel")));
  if (alert->runModal() == AlertFirstButtonReturn)
    ZVBugReporter::sharedBugReporter().presentReporterWithPrompt(Bundle::localizedString(
        QStringLiteral("If you can remember, please describe what was happening when the crash occurred:\n\n")));
  else ZVBugReporter::ignoreLatestCrash();
}

// Opens an autosaved file and cuts its tie to the place it was read from, so that saving cannot
// write back to the autosave. A failure is logged and answered with false; no alert is shown here,
// which leaves telling the user to the caller.
bool ZKAAppDelegate::openRecoveredDocument(const QString& path) {
  bool alreadyOpen = false;
  Ref<Error> error;
  ZKADocument* doc = m_documents->openDocumentWithContentsOfPath(path, &alreadyOpen, &error);
  if (!doc) {
    ZVLogError("cannot recover %@: %@", path, error ? error->localizedDescription() : QString());
    return false;
  }
  // An untitled, changed document: saving it asks where.
  doc->setFilePath(QString());
  // Counts as one change, so that applicationShouldTerminate finds the document edited and asks
  // about it. Without this the recovered work could be dropped at quit without a question.
  doc->updateChangeCount(DocumentChangeType::Done);
  // Comes after the path was cleared, because showWindowForDocument treats a document with an
  // empty path as untitled.
  showWindowForDocument(doc);
  return true;
}

QString ZKAAppDelegate::appNameForAboutController(ZVAboutController&) { return QStringLiteral("Vignora 4"); }

QString ZKAAppDelegate::copyrightTextForAboutController(ZVAboutController&) {
  return Bundle::localizedString(QStringLiteral("COPYRIGHT"));
}

Ref<RasterImage> ZKAAppDelegate::iconForAboutController(ZVAboutController&) {
  return RasterImage::createWithContentsOfFile(Bundle::resourcePath() + QStringLiteral("/Images/icon512.png"));
}

QString ZKAAppDelegate::appNameForMailingListController(ZVMailingListController&) { return QStringLiteral("Vignora"); }

std::optional<QString> ZKAAppDelegate::listNameForMailingListController(ZVMailingListController&) {
  return QStringLiteral("xgmac");
}

// Each autosave is restored separately, so one that fails is logged and the others still get their
// turn. A restore the user cancelled is no failure and leaves no line in the log.
void ZKAAppDelegate::restoreWindowsOfLastRun() {
  for (const AutosavedDocument& autosave : Document::recoverableAutosaves())
    ZKADocumentController::restoreWindowWithIdentifier(
        ZKADocumentWindowIdentifier, autosave, [&autosave](Window*, Error* error) {
          if (error && error->code() != ZKAUserCancelledErrorCode)
            ZVLogWarn("could not restore %@: %@", autosave.autosavePath, error->localizedDescription());
        });
}

// Keeps one window per document: a document that already has a controller in m_windows gets that
// window shown again, and a new controller is made only when none matches. Callers can therefore
// pass a document that was open before without checking.
ZKAWindowController* ZKAAppDelegate::showWindowForDocument(ZKADocument* document) {
  for (const Ref<ZKAWindowController>& controller : m_windows)
    if (controller->zkaDocument() == document) {
      controller->showWindow();
      return controller.get();
    }
  Ref<ZKAWindowController> controller = document->makeWindowControllers();
  // The controller joins the list before its window shows, so code that runs during the run loop
  // turn below already finds the document here and does not make a second window for it.
  m_windows.push_back(controller);
  controller->showWindow();
  controller->window()->makeKeyAndOrderFront();
  // The panes take their places once the window shows; the canvas fits into its own.
  RunLoop::runFor(0);
  // A new document, with no file yet, zooms its page to fit once shown.
  controller->comicViewController()->setUntitledDocument(document->filePath().isEmpty());
  // Called after the untitled flag is set, because what the view does on appearing depends on it,
  // and after the run loop turn, so that the view already has its final size.
  controller->comicViewController()->viewDidAppear();
  controller->showDocumentWarnings();
  // The caller gets a borrowed pointer. The reference is held by m_windows, so the pointer must
  // not be kept beyond the controller's removal from that list.
  return controller.get();
}

// The form without an alert: it logs the failure, hands it back through the error argument and
// returns null. The queue relies on this to gather the failures of a batch and show them in one
// alert.
ZKAWindowController* ZKAAppDelegate::openFile(const QString& path, Ref<Error>* error) {
  bool alreadyOpen = false;
  Ref<Error> failure;
  // A document that is already open comes back as a success too, and showWindowForDocument then
  // raises its existing window.
  ZKADocument* doc = m_documents->openDocumentWithContentsOfPath(path, &alreadyOpen, &failure);
  if (!doc) {
    ZVLogError("cannot open %@: %@", path, failure ? failure->localizedDescription() : QString());
    setError(error, failure);
    return nullptr;
  }
  return showWindowForDocument(doc);
}

// The form for a single file picked by the user: a failure is shown at once, as a report with one
// failure, a count of 1 and nothing opened.
ZKAWindowController* ZKAAppDelegate::openFile(const QString& path) {
  Ref<Error> error;
  ZKAWindowController* controller = openFile(path, &error);
  if (!controller) presentFilesNotOpened({{{path, error}}, 1, 0});
  return controller;
}

// Shows the failures of a batch in a single alert. The report's count is the number of files that
// failed, while its list of failures may hold fewer than that, so the two are treated separately
// below.
void ZKAAppDelegate::presentFilesNotOpened(const ZKAFileOpenQueue::Report& report) {
  if (report.count == 0 || qEnvironmentVariableIsSet("VG_NO_ALERTS")) return;
  // A failure can arrive without an error object; a general sentence then takes the place of the
  // description.
  auto reason = [](const ZKAFileOpenQueue::Failure& failure) {
    return failure.error ? failure.error->localizedDescription()
                         : Bundle::localizedString(QStringLiteral("The file couldn’t be read."));
  };
  auto alert = make<Alert>();
  // The message names the file only when exactly one failed and its path is known. Testing the
  // list for being empty comes before front(), which must not be called on an empty list.
  if (report.count == 1 && !report.failures.empty() && !report.failures.front().path.isEmpty()) {
    const ZKAFileOpenQueue::Failure& failure = report.failures.front();
    alert->setMessageText(
        Bundle::localizedString(QStringLiteral("The document “%1” could not be opened.")).arg(failure.path));
    alert->setInformativeText(reason(failure));
  } else {
    alert->setMessageText(Bundle::localizedString(QStringLiteral("%1 documents could not be opened.")).arg(report.count));
    QStringList lines;
    for (const ZKAFileOpenQueue::Failure& failure : report.failures) lines << reason(failure);
    // The remainder is told as a number: with a count of 12 and 5 recorded failures, five reasons
    // are listed and a sixth line speaks of 7 more.
    if (report.count > qsizetype(report.failures.size()))
      lines << Bundle::localizedString(QStringLiteral("And %1 more.")).arg(report.count - qsizetype(report.failures.size()));
    alert->setInformativeText(lines.join(u'\n'));
  }
  alert->addButtonWithTitle(Bundle::localizedString(QStringLiteral("OK")));
  alert->runModal();
}

// Makes the queue at first use and returns the same one from then on, so the files of the launch
// and those of later launches share one line. The queue belongs to the delegate, and both of its
// callbacks hold the delegate weakly to avoid a cycle.
ZKAFileOpenQueue& ZKAAppDelegate::openQueue() {
  if (!m_openQueue) {
    WeakRef<ZKAAppDelegate> weak(this);
    m_openQueue = std::make_unique<ZKAFileOpenQueue>(
        [weak](const QString& path, Ref<Error>* error) {
          // The result becomes true when a window controller came back. If the delegate is gone
          // the file counts as not opened, with no error attached.
          auto self = weak.lock();
          return self && self->openFile(path, error);
        },
        [weak](const ZKAFileOpenQueue::Report& report) {
          auto self = weak.lock();
          if (!self) return;
          self->presentFilesNotOpened(report);
          // When nothing in the batch could be opened, the user still gets a window: an open one
          // comes forward, or a new comic is made. If at least one file opened,
          // showWindowForDocument has already raised its window.
          if (report.opened == 0) self->bringAWindowForward();
        });
  }
  return *m_openQueue;
}

// Returns null when no untitled document could be made, so callers that use the result have to
// test it.
ZKAWindowController* ZKAAppDelegate::newDocument() {
  Ref<Error> error;
  ZKADocument* doc = m_documents->openUntitledDocument(&error);
  return doc ? showWindowForDocument(doc) : nullptr;
}

// Receives what a later launch handed over. The files are only added, and when they are opened is
// left to the queue, unlike at launch, where openWaitingFiles is called straight after.
void ZKAAppDelegate::openFilesFromAnotherLaunch(const QStringList& files) {
  ZVLogInfo("opening file: %@", files.join(QStringLiteral(", ")));
  // A launch without files just wants the program in front, so there is nothing to queue.
  if (files.isEmpty()) return bringAWindowForward();
  openQueue().add(files);
}

// Takes the first usable window in m_windows, which is the one opened earliest among those still
// open, and falls back to a new document when there is none. Closed windows can still be in the
// list, hence the test.
void ZKAAppDelegate::bringAWindowForward() {
  for (const Ref<ZKAWindowController>& controller : m_windows)
    if (controller->isWindowLoaded() && !controller->window()->isClosed()) {
      controller->showWindow();
      controller->window()->makeKeyAndOrderFront();
      return;
    }
  newDocument();
}

// Compares by address and drops the list's reference. That may be the last one, so the controller
// must not be used after this call unless the caller holds a reference of its own.
void ZKAAppDelegate::windowControllerClosed(ZKAWindowController* controller) {
  m_windows.erase(std::remove_if(m_windows.begin(), m_windows.end(),
                                 [&](const Ref<ZKAWindowController>& c) { return c.get() == controller; }),
                  m_windows.end());
}

void ZKAAppDelegate::newDocumentAction(Object*) { newDocument(); }

// A preference of 0 means asking each time, so the template chooser opens; another value goes
// straight to the default template. validateUserInterfaceItem reads the same preference, and the
// two have to agree or the menu title would promise the wrong thing.
void ZKAAppDelegate::handleFileNew(Object* sender) {
  if (UserDefaults::standardUserDefaults().integerForKey(ZKANewDocumentTemplatePreference) == 0)
    return ZCKTemplateWindowController::sharedWindowController()->showChooser(sender);
  // The default template as an untitled document; one that cannot be read is reported
  // and no document is made.
  Ref<Error> error;
  if (ZKADocument* doc = m_documents->openDocumentFromTemplate(ZKADocumentController::defaultTemplatePath(), &error)) {
    showWindowForDocument(doc);
    return;
  }
  // Goes through the document controller, so the presenter set at creation decides whether an
  // alert appears.
  m_documents->presentError(error.get());
}

// Shows no error itself. The error argument is filled by the document controller and goes back to
// the caller, which for the template browser is the opener set at creation.
ZKAWindowController* ZKAAppDelegate::openTemplate(const QString& path, Ref<Error>* error) {
  ZKADocument* doc = m_documents->openDocumentFromTemplate(path, error);
  return doc ? showWindowForDocument(doc) : nullptr;
}

// Nothing is ever disabled here, as both paths return true. The call serves to retitle the File
// New item: with the dots when a chooser will follow, without them when a document is made
// directly.
bool ZKAAppDelegate::validateUserInterfaceItem(const QString& action, Object* item) {
  if (action == QLatin1String("handleFileNew:")) {
    // The action may also belong to something that is not a menu item, such as a toolbar button.
    // The cast then gives null and no title is changed.
    if (auto* menuItem = dynamic_cast<MenuItem*>(item)) {
      const bool chooser = UserDefaults::standardUserDefaults().integerForKey(ZKANewDocumentTemplatePreference) == 0;
      menuItem->setTitle(Bundle::localizedString(chooser ? QStringLiteral("New...") : QStringLiteral("New")));
    }
    return true;
  }
  return true;
}

void ZKAAppDelegate::openDocumentAction(Object* sender) {
  // Asked with no sender (the desktop's "open" without files): File New instead.
  if (!sender) {
    Application::shared().sendAction(QStringLiteral("handleFileNew:"), nullptr, nullptr);
    return;
  }
  // Comics, packages (taken whole, never walked into) and templates.
  Ref<OpenPanel> panel = OpenPanel::openPanel();
  // The panel filters by file extension and not by type, so the document types and the template
  // type are each turned into an extension first.
  QStringList types = ZKADocument::documentTypes();
  types << ZCKTemplateUTIType;
  QStringList extensions;
  for (const QString& type : types) extensions << ZKADocument::fileExtensionForType(type);
  panel->setAllowedFileTypes(extensions);
  panel->setAllowsMultipleSelection(true);
  if (panel->runModal() != ModalResponseOK) return;
  // Uses the form of openFile that shows its own alert, so one file that fails does not keep the
  // rest of the selection from opening.
  for (const QString& path : panel->paths()) openFile(path);
}

// The path travels in the item's represented object. A sender that is not a menu item, or one that
// carries no string, is ignored.
void ZKAAppDelegate::openRecentDocumentAction(Object* sender) {
  auto* item = dynamic_cast<MenuItem*>(sender);
  if (item && item->representedObject().isString()) openFile(item->representedObject().string());
}

void ZKAAppDelegate::clearRecentDocumentsAction(Object*) { m_documents->clearRecentDocuments(); }

// Builds the window at the first call and keeps it, so later calls show the same window with its
// panes as they were left.
void ZKAAppDelegate::showPreferences(Object* sender) {
  if (!m_preferences) {
    // One tab per pane, the window as large as the largest.
    auto general = make<ZKAGeneralPreferencesViewController>();
    auto rulers = make<ZCKRulersPreferencesViewController>();
    const std::pair<ViewController*, const char*> panes[] = {{general.get(), "General"}, {rulers.get(), "Rulers"}};
    Size size;
    // The loop runs over the panes before any tab is made, because the tab view and the window are
    // both created at this size. Panes of 400 by 300 and 500 by 200 give 500 by 340: the largest
    // width and the largest height are taken separately, the height with 40 added.
    for (const auto& [pane, title] : panes) {
      size.width = std::max(size.width, pane->view()->frame().size.width);
      size.height = std::max(size.height, pane->view()->frame().size.height + 40);
    }
    Ref<TabView> tabs = TabView::create(Rect{{0, 0}, size});
    for (const auto& [pane, title] : panes) {
      const QString label = Bundle::localizedString(QString::fromLatin1(title));
      // The untranslated title serves as the tab's identifier and the localized one as its label,
      // so a lookup by identifier does not depend on the language.
      Ref<TabViewItem> item = TabViewItem::create(Value(QString::fromLatin1(title)), label, pane->view());
      item->setViewController(pane);
      tabs->addTabViewItem(item.get());
    }
    Ref<Window> window = Window::create(Rect{{200, 200}, size}, WindowStyleTitled | WindowStyleClosable);
    window->setTitle(Bundle::localizedString(QStringLiteral("Preferences")));
    window->setContentView(tabs.get());
    m_preferences = make<WindowController>();
    m_preferences->setWindow(window.get());
    // The loop above worked with plain pointers into the local references. Storing the pane
    // controllers here keeps them alive after this method returns, for as long as the window can
    // be shown.
    m_preferencesPane = general;
    m_rulersPreferencesPane = rulers;
  }
  m_preferences->showWindow(sender);
}

// Builds the whole menu bar in one expression, then connects what needs more than a title and an
// action. Items name their action as text and the builder sets no target here, so a misspelt
// action would not be noticed at compile time. Among these items no key is used twice with the
// same modifiers; a new shortcut has to be checked against the other menus as well.
void ZKAAppDelegate::installMainMenu() {
  // Decodes as UTF-8 because titles such as "Open…" hold characters outside ASCII. The English
  // text is also the key of the translation, so changing a title here loses its translated form
  // until the tables follow.
  auto localized = [](const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); };
  Ref<Menu> main = MenuBuilder()
                       .submenu(localized("File"), [&](MenuBuilder& m) {
                         // This title is a starting value; validateUserInterfaceItem replaces it
                         // according to the template preference.
                         m.item(localized("New"), QStringLiteral("handleFileNew:"), QStringLiteral("n"));
                         m.item(localized("Open…"), QStringLiteral("openDocument:"), QStringLiteral("o"));
                         // Filled from the recent documents whenever it shows.
                         m.submenu(localized("Open Recent"), [](MenuBuilder&) {}).tag(ZKAOpenRecentMenuItemTag);
                         m.separator();
                         m.item(localized("Close"), QStringLiteral("performClose:"), QStringLiteral("w"));
                         m.item(localized("Save"), QStringLiteral("saveDocument:"), QStringLiteral("s"));
                         // A capital letter is a shortcut apart from its small one: "s" saves and
                         // "S" saves under another name, just as "z" and "Z" are Undo and Redo.
                         m.item(localized("Save As…"), QStringLiteral("saveDocumentAs:"), QStringLiteral("S"));
                         m.item(localized("Revert to Saved"), QStringLiteral("revertDocumentToSaved:"));
                         m.separator();
                         m.item(localized("Import Styles…"), QStringLiteral("importStyles:"));
                         // Filled with one item per exporter when the first window opens.
                         m.submenu(localized("Export"), [](MenuBuilder&) {}).tag(ZKAExportMenuItemTag);
                         m.separator();
                         m.item(localized("Page Setup…"), QStringLiteral("runPageLayout:"), QStringLiteral("P"));
                         m.item(localized("Print…"), QStringLiteral("printDocument:"), QStringLiteral("p"));
                         m.separator();
                         m.item(localized("Quit"), QStringLiteral("terminate:"), QStringLiteral("q"));
                       })
                       .submenu(localized("Edit"), [&](MenuBuilder& m) {
                         m.item(localized("Undo"), QStringLiteral("undo:"), QStringLiteral("z"));
                         m.item(localized("Redo"), QStringLiteral("redo:"), QStringLiteral("Z"));
                         m.separator();
                         m.item(localized("Cut"), QStringLiteral("cut:"), QStringLiteral("x"));
                         m.item(localized("Copy"), QStringLiteral("copy:"), QStringLiteral("c"));
                         m.item(localized("Paste"), QStringLiteral("paste:"), QStringLiteral("v"));
                         m.item(localized("Duplicate"), QStringLiteral("duplicate:"), QStringLiteral("d"));
                         m.item(localized("Delete"), QStringLiteral("delete:"));
                         m.item(localized("Select All"), QStringLiteral("selectAll:"), QStringLiteral("a"));
                         // Shares the letter "a" with Select All and differs only by the added
                         // Option modifier, which therefore has to stay.
                         m.item(localized("Select All in Comic"), QStringLiteral("selectAllInComic:"), QStringLiteral("a"),
                                ModifierCommand | ModifierOption);
                         m.item(localized("Deselect All"), QStringLiteral("deselectAll:"), QStringLiteral("A"));
                         m.separator();
                         m.submenu(localized("Find"), [&](MenuBuilder& f) {
                           f.item(localized("Find…"), QStringLiteral("findAll:"), QStringLiteral("f"));
                         });
                         m.separator();
                         m.item(localized("Preferences…"), QStringLiteral("showPreferences:"), QStringLiteral(","));
                       })
                       .submenu(localized("Arrange"), [&](MenuBuilder& m) {
                         m.item(localized("Bring to Front"), QStringLiteral("bringToFront:"), QStringLiteral("F"));
                         // Ctrl+F and Ctrl+B are Find and Bold: the one-step moves take Ctrl+Alt.
                         m.item(localized("Bring Forward"), QStringLiteral("bringForward:"), QStringLiteral("f"),
                                ModifierCommand | ModifierOption);
                         m.item(localized("Send Backward"), QStringLiteral("sendBackward:"), QStringLiteral("b"),
                                ModifierCommand | ModifierOption);
                         m.item(localized("Send to Back"), QStringLiteral("sendToBack:"), QStringLiteral("B"));
                         m.separator();
                         m.item(localized("Group"), QStringLiteral("group:"), QStringLiteral("g"));
                         m.item(localized("Ungroup"), QStringLiteral("ungroup:"), QStringLiteral("G"));
                         m.item(localized("Lock"), QStringLiteral("lock:"), QStringLiteral("l"));
                         m.item(localized("Unlock"), QStringLiteral("unlock:"), QStringLiteral("L"));
                         m.item(localized("Pin"), QStringLiteral("pin:"));
                         m.item(localized("Unpin"), QStringLiteral("unpin:"));
                         m.item(localized("Clip"), QStringLiteral("clip:"));
                         m.item(localized("Don't Clip"), QStringLiteral("unclip:"));
                         m.separator();
                         m.item(localized("Flip Horizontally"), QStringLiteral("horizontalFlipChanged:"));
                         m.item(localized("Flip Vertically"), QStringLiteral("verticalFlipChanged:"));
                         m.item(localized("Move to Master Page"), QStringLiteral("moveElementToMasterPage:"));
                         m.separator();
                         m.submenu(localized("Align"), [&](MenuBuilder& a) {
                           a.item(localized("Left Edges"), QStringLiteral("makeAlignLeft:"));
                           // Elements whose horizontal centers line up stand one below the other,
                           // so this item asks for a centered column, and Vertical Centers below
                           // asks for a centered row. The names look swapped but match.
                           a.item(localized("Horizontal Centers"), QStringLiteral("makeCenteredColumn:"));
                           a.item(localized("Right Edges"), QStringLiteral("makeAlignRight:"));
                           a.item(localized("Top Edges"), QStringLiteral("makeAlignTop:"));
                           a.item(localized("Vertical Centers"), QStringLiteral("makeCenteredRow:"));
                           a.item(localized("Bottom Edges"), QStringLiteral("makeAlignBottom:"));
                         });
                         // Two titles here repeat those of the Align menu while their actions
                         // differ, so an item cannot be told from its title alone.
                         m.submenu(localized("Distribute"), [&](MenuBuilder& d) {
                           d.item(localized("Horizontal Centers"), QStringLiteral("distributeHorizontalCenters:"));
                           d.item(localized("Vertical Centers"), QStringLiteral("distributeVerticalCenters:"));
                         });
                       })
                       .submenu(localized("Insert"), [&](MenuBuilder& m) {
                         m.item(localized("Panel"), QStringLiteral("insertPanel:"));
                         m.item(localized("Caption"), QStringLiteral("insertCaption:"));
                         m.item(localized("Lettering"), QStringLiteral("insertLettering:"));
                         // Tagged with the bubble, shape and line kinds.
                         m.submenu(localized("Balloon"), [&](MenuBuilder& b) {
                           // The loop counter is both the kind whose name is shown and the tag of
                           // the item, running from 0 to kBubbleTypeCount - 1. A kind added to
                           // that count appears in the menu without a change here.
                           for (int32_t type = 0; type < kBubbleTypeCount; ++type)
                             b.item(localizedNameForBubbleType(type), QStringLiteral("insertBalloon:")).tag(type);
                         });
                         m.item(localized("Balloon Tail"), QStringLiteral("insertBalloonTail:"));
                         m.item(localized("Image…"), QStringLiteral("insertImage:"));
                         m.submenu(localized("Shape"), [&](MenuBuilder& s) {
                           // The position in this list becomes the item's tag: Rectangle is 0,
                           // Oval is 2 and Polygon is 9. Reordering the names would make an item
                           // insert a different shape, and a name added needs the bound of the
                           // loop raised as well.
                           const char* shapes[] = {"Rectangle", "Rounded Rectangle", "Oval", "Triangle", "Right Triangle",
                                                   "Arrow", "Double Arrow", "Diamond", "Star", "Polygon"};
                           for (int type = 0; type < 10; ++type)
                             s.item(localized(shapes[type]), QStringLiteral("insertShape:")).tag(type);
                         });
                         m.submenu(localized("Line"), [&](MenuBuilder& l) {
                           // The three items send the same action, and the tag is what tells them
                           // apart. The tags are written out here, so moving a line in the menu
                           // does not change what it inserts.
                           l.item(localized("Arrow Line"), QStringLiteral("insertLineShape:")).tag(0);
                           l.item(localized("Plain Line"), QStringLiteral("insertLineShape:")).tag(1);
                           l.item(localized("Double Arrow Line"), QStringLiteral("insertLineShape:")).tag(2);
                         });
                         m.separator();
                         m.item(localized("Draw Shape"), QStringLiteral("drawNewShape:"));
                         m.item(localized("Split Panel"), QStringLiteral("splitPanel:"));
                         // Tokens, taken by text typed in place.
                         m.separator();
                         m.item(localized("Page Number"), QStringLiteral("insertPageNumber:"));
                         m.item(localized("Page Count"), QStringLiteral("insertPageCount:"));
                         m.item(localized("Date"), QStringLiteral("insertDate:"));
                         m.item(localized("Time"), QStringLiteral("insertTime:"));
                       })
                       .submenu(localized("Page"), [&](MenuBuilder& m) {
                         m.item(localized("New Page"), QStringLiteral("addNewPage:"));
                         m.item(localized("New Page with Current Panels"), QStringLiteral("addNewPageWithCurrentPanels:"));
                         m.item(localized("Duplicate Page"), QStringLiteral("duplicatePage:"));
                         m.item(localized("Delete Page"), QStringLiteral("deletePage:"));
                         m.item(localized("Edit Master Page"), QStringLiteral("editMasterPage:"));
                         m.separator();
                         m.item(localized("Next Page"), QStringLiteral("gotoNextPage:"));
                         m.item(localized("Previous Page"), QStringLiteral("gotoPreviousPage:"));
                         m.item(localized("First Page"), QStringLiteral("gotoFirstPage:"));
                         m.item(localized("Last Page"), QStringLiteral("gotoLastPage:"));
                         m.separator();
                         m.item(localized("Single Page"), QStringLiteral("singlePageDisplay:"));
                         m.item(localized("Two Pages"), QStringLiteral("twoPagesDisplay:"));
                       })
                       .submenu(localized("View"), [&](MenuBuilder& m) {
                         m.item(localized("Zoom In"), QStringLiteral("zoomIn:"), QStringLiteral("="));
                         m.item(localized("Zoom Out"), QStringLiteral("zoomOut:"), QStringLiteral("-"));
                         m.item(localized("Actual Size"), QStringLiteral("zoomToActual:"), QStringLiteral("0"));
                         m.item(localized("Zoom to Fit"), QStringLiteral("zoomToFit:"));
                         m.item(localized("Zoom to Fit Width"), QStringLiteral("zoomToFitWidth:"));
                         m.separator();
                         m.item(localized("Show Guides"), QStringLiteral("showAlignmentGuides:"));
                         m.item(localized("Lock Guides"), QStringLiteral("lockAlignmentGuides:"));
                         m.item(localized("Clear Guides"), QStringLiteral("clearAlignmentGuides:"));
                         m.separator();
                         m.item(localized("Show Grid"), QStringLiteral("showGrid:"));
                         m.item(localized("Snap to Grid"), QStringLiteral("snapToGrid:"));
                         m.item(localized("Grid Spacing…"), QStringLiteral("setGridSpacing:"));
                         m.separator();
                         m.item(localized("Go to Page…"), QStringLiteral("gotoPage:"));
                         m.separator();
                         // Titled by validation after what each toggle will do.
                         m.item(localized("Hide Inspector"), QStringLiteral("toggleInspector:"), QStringLiteral("i"),
                                ModifierCommand | ModifierOption);
                         m.item(localized("Images Inspector"), QStringLiteral("showImagesInspector:"));
                         m.item(localized("Format Inspector"), QStringLiteral("showFormatInspector:"));
                         m.item(localized("Document Inspector"), QStringLiteral("showDocumentInspector:"));
                         m.item(localized("Next Inspector Tab"), QStringLiteral("showInspectorNextTab:"));
                         m.item(localized("Previous Inspector Tab"), QStringLiteral("showInspectorPreviousTab:"));
                         m.separator();
                         m.item(localized("Show or Hide Pages"), QStringLiteral("toggleSidebar:"));
                         m.item(localized("Hide Element Well"), QStringLiteral("toggleElementWell:"));
                         m.item(localized("Hide Script Editor"), QStringLiteral("toggleScriptEditor:"));
                         m.item(localized("Hide Comic Editor"), QStringLiteral("toggleComicEditor:"));
                         m.item(localized("Switch Editor Layout"), QStringLiteral("toggleEditingLayout:"));
                         m.item(localized("Show Format Bar"), QStringLiteral("toggleFormatBar:"));
                         m.separator();
                         m.item(localized("Arrange Tools"), QStringLiteral("showArrangeTools:"));
                         m.item(localized("Customize Toolbar…"), QStringLiteral("runToolbarCustomizationPalette:"));
                       })
                       .submenu(localized("Format"), [&](MenuBuilder& m) {
                         // Bigger and Smaller are Ctrl++ and Ctrl+_: zoom keeps Ctrl+= and Ctrl+-.
                         m.submenu(localized("Font"), [&](MenuBuilder& f) {
                           f.item(localized("Show Fonts"), QStringLiteral("orderFrontFontPanel:"), QStringLiteral("t"));
                           // Bold and Italic send one action, and the tag carries the trait to
                           // add. The tag is part of the command: without it the receiver could
                           // not tell which of the two was chosen.
                           f.item(localized("Bold"), QStringLiteral("addFontTrait:"), QStringLiteral("b")).tag(BoldFontMask);
                           f.item(localized("Italic"), QStringLiteral("addFontTrait:"), QStringLiteral("i")).tag(ItalicFontMask);
                           f.item(localized("Underline"), QStringLiteral("underline:"), QStringLiteral("u"));
                           f.separator();
                           // Bigger and Smaller work the same way, with the direction of the size
                           // step in the tag.
                           f.item(localized("Bigger"), QStringLiteral("modifyFont:"), QStringLiteral("+")).tag(int64_t(FontAction::SizeUp));
                           f.item(localized("Smaller"), QStringLiteral("modifyFont:"), QStringLiteral("_")).tag(int64_t(FontAction::SizeDown));
                           f.separator();
                           f.item(localized("Show Colors"), QStringLiteral("orderFrontColorPanel:"), QStringLiteral("C"));
                         });
                         m.separator();
                         m.item(localized("Add Style"), QStringLiteral("addStyle:"));
                         m.item(localized("Update Style"), QStringLiteral("updateStyle:"));
                         m.item(localized("Revert to Style"), QStringLiteral("revertStyle:"));
                         m.item(localized("Delete Style"), QStringLiteral("deleteStyle:"));
                         m.separator();
                         // Repeats the letters of Copy and Paste with Option added, so styles and
                         // elements have separate shortcuts for the same pair of gestures.
                         m.item(localized("Copy Style"), QStringLiteral("copyStyle:"), QStringLiteral("c"), ModifierCommand | ModifierOption);
                         m.item(localized("Paste Style"), QStringLiteral("pasteStyle:"), QStringLiteral("v"), ModifierCommand | ModifierOption);
                         m.item(localized("Assign Styles to Script Elements…"), QStringLiteral("assignStylesForScriptElements:"));
                         m.separator();
                         m.item(localized("Adjust Image…"), QStringLiteral("showImageAdjustPanel:"));
                         m.separator();
                         m.item(localized("Unite"), QStringLiteral("uniteElementPaths:"));
                         m.item(localized("Subtract"), QStringLiteral("subtractElementPaths:"));
                         m.item(localized("Intersect"), QStringLiteral("intersectElementPaths:"));
                         m.item(localized("Exclude"), QStringLiteral("excludeElementPaths:"));
                         m.item(localized("Envelop"), QStringLiteral("envelopElementPaths:"));
                         m.separator();
                         m.item(localized("Smooth Path"), QStringLiteral("smoothPath:"));
                         m.item(localized("Sharpen Path"), QStringLiteral("sharpenPath:"));
                         m.item(localized("Convert Shape to Panel"), QStringLiteral("convertShapeToPanel:"));
                         m.separator();
                         // The View menu has an item with this same title that acts on the zoom,
                         // while this one acts on an image. Both titles also share one
                         // translation, since the text is the key.
                         m.item(localized("Actual Size"), QStringLiteral("makeImageActualSize:"));
                         m.item(localized("Refresh Image"), QStringLiteral("refreshImage:"));
                         m.item(localized("Instant Alpha"), QStringLiteral("instantAlpha:"));
                         m.item(localized("Remove Instant Alpha"), QStringLiteral("killInstantAlpha:"));
                         m.item(localized("Flip Tail Connection"), QStringLiteral("flipTailConnection:"));
                       })
                       .submenu(localized("Help"), [&](MenuBuilder& m) {
                         m.item(localized("About Vignora"), QStringLiteral("showAboutPanel:"));
                         m.separator();
                         m.item(localized("Report a Problem…"), QStringLiteral("createBugReport:"));
                         m.item(localized("Join the Mailing List…"), QStringLiteral("mailingList:"));
                         m.separator();
                         m.item(localized("Vignora Web Site"), QStringLiteral("openWebSite:")).tag(ZVMakerWebSiteTag);
                         m.item(localized("Acknowledgements"), QStringLiteral("showAcknowledgements:"));
                         m.item(localized("License Agreement"), QStringLiteral("showLicenseAgreement:"));
                       })
                       .build();
  // Kept in a member so that the delegate holds a reference of its own to the bar it built.
  m_mainMenu = main;
  // Finds the File menu by its translated title, so the text given here must be the very one the
  // menu was built with. That lookup and its submenu are used without a test and rely on the File
  // menu built above.
  MenuItem* openRecent = main->itemWithTitle(localized("File"))->submenu()->itemWithTag(ZKAOpenRecentMenuItemTag);
  // The helper gets the empty submenu and this delegate, and is stored so that it lives on after
  // this method and can fill the menu later. If the tagged item is not found, it is created with a
  // null menu.
  m_openRecentMenu = ZKAOpenRecentMenu::createForMenu(openRecent ? openRecent->submenu() : nullptr, this);
  // The bar is complete and the recent menu connected before it becomes the main menu, so nobody
  // sees it half built. The shortcuts are installed after it is in place.
  Menu::setMainMenu(main.get());
  installMainMenuShortcuts();
  // Windows that exist before the menu was built receive the bar here, so this method also works
  // when it runs after a window was opened.
  for (const Ref<ZKAWindowController>& controller : m_windows) controller->installMenuBar(main.get());
}

TerminateReply ZKAAppDelegate::applicationShouldTerminate(Application& application) {
  // Windows already closed drop out; each unsaved document then asks with its sheet, one
  // after the other, and the quit goes on once every one of them is saved or dropped.
  m_windows.erase(std::remove_if(m_windows.begin(), m_windows.end(),
                                 [](const Ref<ZKAWindowController>& c) { return !c->isWindowLoaded() || c->window()->isClosed(); }),
                  m_windows.end());
  // A second quit while a sheet is still open is refused, because the first one is still waiting
  // for its answer. Without this the same document could be asked about twice.
  if (m_reviewingChanges) return TerminateReply::Cancel;
  // Later means that the answer comes through replyToApplicationShouldTerminate, which the
  // callback in reviewNextChangedDocument calls. When no document has changes, the quit goes on
  // below in the same call.
  if (reviewNextChangedDocument()) return TerminateReply::Later;
  // The document controller is told only once no changed document is left. The path through the
  // callback makes the same call before its reply, so work added to one path belongs in the other
  // too.
  m_documents->applicationShouldTerminate();
  return ZCKAppDelegate::applicationShouldTerminate(application);
}

// Starts the question for the first changed document and returns true, or returns false when there
// is none left. It handles one document per call: the callback calls it again, so three changed
// documents lead to three sheets in a row, each opened after the one before was answered.
bool ZKAAppDelegate::reviewNextChangedDocument() {
  // Walks over a copy of the list, because closing a window can lead to windowControllerClosed,
  // which erases from m_windows. The copy also holds references, so the controller in hand stays
  // alive during the call.
  for (const Ref<ZKAWindowController>& controller : std::vector<Ref<ZKAWindowController>>(m_windows)) {
    // A controller without a loaded window, or with a closed one, has nowhere to show a sheet. The
    // loaded test comes first, so window() is asked only where there is one.
    if (!controller->isWindowLoaded() || controller->window()->isClosed()) continue;
    if (!controller->zkaDocument() || !controller->zkaDocument()->isDocumentEdited()) continue;
    // Set before the sheet is started, so that a callback arriving straight away finds the mark
    // and clears it. Setting it afterwards could leave it on for good, and further quits would
    // then be refused.
    m_reviewingChanges = true;
    WeakRef<ZKAAppDelegate> weak(this);
    controller->reviewChangesBeforeClosing([weak](bool closed) {
      auto self = weak.lock();
      if (!self) return;
      // Cleared before the next step, since the call for the following document sets it again and
      // a cancelled quit must leave the way open for a later one.
      self->m_reviewingChanges = false;
      // Cancel, or a save that failed, keeps the program running.
      if (!closed) return Application::shared().replyToApplicationShouldTerminate(false);
      // True means another sheet is now open and its callback will carry on. No reply is sent yet,
      // as the quit must be answered once for the whole chain and not once per document.
      if (self->reviewNextChangedDocument()) return;
      // Reached when the last changed document was dealt with. From here the quit ends as it would
      // have without changes, except that the answer is sent by reply because the original call
      // returned long ago.
      self->m_documents->applicationShouldTerminate();
      Application::shared().replyToApplicationShouldTerminate(true);
    });
    return true;
  }
  return false;
}

}  // namespace vg
