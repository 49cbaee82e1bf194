/*
 * Holds the duties of an application delegate that do not depend on the kind of document:
 * temporary files, left-over documents, the about box, web links and the start-up notices. Paths
 * registered for clean-up gather in one list for the whole program, and quitting deletes them. The
 * check for lost documents feeds the same list with what it finds in the temp folder. The start-up
 * notices wait on the main thread, query the network on a worker thread and come back to the main
 * thread to show a window.
 */
#include "Dozoruzidov/ZVAppKit/Application/ZVAppDelegate.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <optional>
#include <thread>

#include "Dozoruzidov/ZVAppKit/BugReporter/ZVBugReporter.h"
#include "Dozoruzidov/ZVAppKit/MailingList/ZVNewVersionController.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVReachability.h"
#include "Dozoruzidov/ZVFoundation/ZVStringAdditions.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Application/Workspace.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Panels/Alert.h"

namespace vg {

VG_DEFINE_CLASS(ZVAppDelegate)

namespace {

// Weak, so this slot never keeps a delegate alive. The constructor fills it, and the delegate made
// last is the one appController() answers.
WeakRef<ZVAppDelegate>& applicationController() {
  static WeakRef<ZVAppDelegate> controller;
  return controller;
}

struct ServiceAddresses {
  QUrl newVersion, updateCheck, product;
};
// All three addresses start out empty, and an empty one switches its use off: no query for a new
// version, no product page to open.
ServiceAddresses& serviceAddresses() {
  static ServiceAddresses addresses;
  return addresses;
}

// No list at all means that nothing was registered since the start or the last clean-up, which
// removeDocumentTempPaths reports apart from an empty list.
std::optional<QStringList>& documentTempPathList() {
  static std::optional<QStringList> paths;
  return paths;
}

QString appText(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

// Setting VG_NO_ALERTS to any value, even an empty one, silences the alerts.
bool alertsAllowed() { return haveWidgetApplication() && !qEnvironmentVariableIsSet("VG_NO_ALERTS"); }

}  // namespace

ZVAppDelegate::ZVAppDelegate() { applicationController() = WeakRef<ZVAppDelegate>(this); }

ZVAppDelegate::~ZVAppDelegate() {
  // A newer delegate may have taken the slot since, and its entry has to stay.
  if (applicationController().identity() == this) applicationController() = WeakRef<ZVAppDelegate>();
}

ZVAppDelegate* ZVAppDelegate::appController() { return applicationController().lock().get(); }

// The path is worked out once and kept for the whole run. The mode 0700, access for the owner
// alone, is set only when the folder is created here. A failure is logged and the path returned
// all the same, so a caller cannot take the folder's existence for granted.
QString ZVAppDelegate::tempFolder() {
  static const QString folder = [] {
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) cache = QDir::tempPath();
    const QString path = cache + u'/' + Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleIdentifier"));
    ZVLogInfo("app temp storage path: %@", path);
    if (!QFileInfo::exists(path)) {
      ZVLogInfo("Creating app temp dir at path: '%@'", path);
      if (!QDir().mkpath(path) || ::chmod(QFile::encodeName(path).constData(), 0700) != 0)
        ZVLogError("Unable to create app temp directory at path: '%@', error: %@", path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    return path;
  }();
  return folder;
}

// Only registers the path; the file stays in place until removeDocumentTempPaths runs. An empty
// path adds nothing, though the list itself then exists.
void ZVAppDelegate::addDocumentTempPathForCleanup(const QString& path) {
  if (!documentTempPathList()) documentTempPathList() = QStringList();
  if (path.isEmpty()) return;
  ZVLogInfo("adding document temp storage path: %@", path);
  documentTempPathList()->append(path);
}

QStringList ZVAppDelegate::documentTempPaths() { return documentTempPathList().value_or(QStringList()); }

void ZVAppDelegate::removeDocumentTempPaths() {
  if (!documentTempPathList()) {
    ZVLogInfo("no document temp storage to clean up");
    return;
  }
  const QStringList paths = *documentTempPathList();
  for (const QString& path : paths) {
    // exists() follows links and answers false for one whose target is gone, so the second test is
    // needed to remove dangling links too.
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) {
      Ref<Error> error;
      if (!FileManager::removeItem(path, &error)) {
        const QString reason = error ? error->localizedDescription() : QString();
        if (alertsAllowed()) {
          auto alert = make<Alert>();
          alert->setMessageText(appText("Error cleaning up temp file"));
          alert->setInformativeText(appText("The temp file '%1' was unable to be removed.\nError: %2").arg(path, reason));
          alert->addButtonWithTitle(appText("OK"));
          alert->runModal();
        }
        ZVLogError("Unable to remove item at path: %@ error: %@", path, reason);
        // One failure does not stop the rest. The path is not tried again from this list, which is
        // dropped after the loop.
        continue;
      }
    }
    ZVLogInfo("removed temp storage: %@", path);
  }
  documentTempPathList().reset();
}

// Sorts the entries of the temp folder, hidden ones included, into three groups: documents that
// may be recovered, junk to delete at quitting, and entries left alone. The document type is
// tested first, so shouldIgnoreTempPath is asked only about entries that are not documents.
void ZVAppDelegate::checkForLostDocuments() {
  const QString folder = tempFolder();
  const QStringList types = documentTypes();
  QStringList abandoned;
  for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System)) {
    const QString path = entry.absoluteFilePath();
    if (types.contains(UTType(path))) {
      ZVLogDebug("Found abandoned document: '%@'", path);
      abandoned << path;
    } else if (!shouldIgnoreTempPath(path)) {
      ZVLogDebug("Scheduling junk file: '%@' for cleanup", path);
      addDocumentTempPathForCleanup(path);
    } else {
      ZVLogDebug("Skipping special file: '%@'", path);
    }
  }
  if (abandoned.isEmpty()) {
    ZVLogInfo("no abandoned documents found");
    return;
  }
  ZVLogInfo("found %d abandoned documents", int(abandoned.size()));
  // When no alert may be shown nobody can be asked, so this stays false and the documents are
  // scheduled for clean-up without being opened.
  bool recover = false;
  if (alertsAllowed()) {
    auto alert = make<Alert>();
    alert->setMessageText(appText("Document backups found"));
    alert->setInformativeText(appText("Would you like to recover the %1 documents that were found?").arg(abandoned.size()));
    alert->addButtonWithTitle(appText("Yes"));
    alert->addButtonWithTitle(appText("No"));
    recover = alert->runModal() == AlertFirstButtonReturn;
  }
  for (const QString& path : abandoned) {
    if (recover) openRecoveredDocument(path);
    // Scheduled whatever the answer was. The file stays on disk until the clean-up, after the
    // recovered document has been opened from it.
    addDocumentTempPathForCleanup(path);
  }
}

QString ZVAppDelegate::applicationVersion() {
  const QString version = Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion"));
  if (version.isEmpty()) {
    ZVLogError("can't determine app version!");
    return QStringLiteral("?.??");
  }
  ZVLogInfo("app version: %@", version);
  return version;
}

QUrl ZVAppDelegate::newVersionURL() { return serviceAddresses().newVersion; }
void ZVAppDelegate::setNewVersionURL(const QUrl& url) { serviceAddresses().newVersion = url; }
QUrl ZVAppDelegate::updateCheckURL() { return serviceAddresses().updateCheck; }
void ZVAppDelegate::setUpdateCheckURL(const QUrl& url) { serviceAddresses().updateCheck = url; }
QUrl ZVAppDelegate::productURL() { return serviceAddresses().product; }
void ZVAppDelegate::setProductURL(const QUrl& url) { serviceAddresses().product = url; }

void ZVAppDelegate::openFiles(const QStringList& paths) {
  ZVLogInfo("opening file: %@", paths.join(QStringLiteral(", ")));
  for (const QString& path : paths) openFileFromSystem(path);
}

// The clean-up comes before the reply, and a path that could not be removed does not hold up
// quitting.
TerminateReply ZVAppDelegate::applicationShouldTerminate(Application&) {
  removeDocumentTempPaths();
  return TerminateReply::Now;
}

// An empty probe counts as being offline.
bool ZVAppDelegate::internetOnline() const {
  const bool reachable = reachabilityProbe() && reachabilityProbe()(ZVMakerWebHost);
  ZVLogInfo(reachable ? "is reachable" : "not reachable");
  return reachable;
}

// Answers a reference, so assigning to it replaces the test for the whole program. The default
// takes a status of 0 as unreachable.
std::function<bool(const QString&)>& ZVAppDelegate::reachabilityProbe() {
  static std::function<bool(const QString&)> probe = [](const QString& host) {
    const Ref<ZVReachability> reachability = ZVReachability::reachabilityWithHostName(host);
    return reachability && reachability->currentReachabilityStatus() != 0;
  };
  return probe;
}

void ZVAppDelegate::showAboutPanel(Object* sender) {
  ZVAboutController& about = ZVAboutController::sharedAboutController();
  // Set on each call, because the shared about box holds its data source only weakly.
  about.setDataSource(this);
  about.showWindow(sender);
}

void ZVAppDelegate::showAcknowledgements(Object*) {
  Workspace::openFile(Bundle::resourcePath() + QStringLiteral("/Acknowledgements.pdf"));
}

void ZVAppDelegate::showLicenseAgreement(Object*) {
  Workspace::openFile(Bundle::resourcePath() + QStringLiteral("/LicenseAgreement.pdf"));
}

void ZVAppDelegate::openWebSite(Object* sender) {
  auto* item = dynamic_cast<MenuItem*>(sender);
  // A sender that is not a menu item, null included, counts as the product link. A menu item with
  // neither of the two tags opens nothing.
  const int64_t tag = item ? item->tag() : ZVProductWebSiteTag;
  if (tag == ZVMakerWebSiteTag) {
    const QString site = Bundle::objectForInfoDictionaryKey(QStringLiteral("zvWebSiteURL"));
    Workspace::openURL(QUrl(site.isEmpty() ? ZVMakerWebSiteURL : site));
  } else if (tag == ZVProductWebSiteTag) {
    if (!productURL().isEmpty()) Workspace::openURL(productURL());
  }
}

void ZVAppDelegate::createBugReport(Object*) { ZVBugReporter::sharedBugReporter().presentReporterWithPrompt(QString()); }

void ZVAppDelegate::mailingList(Object* sender) {
  ZVMailingListController& controller = ZVMailingListController::sharedMailingListController();
  controller.setDataSource(this);
  controller.showWindow(sender);
}

void ZVAppDelegate::_showMailOrNewVersion(double delaySeconds) {
  // Waits on the main run loop, then asks the service on a thread of its own: start-up
  // never waits for the network.
  RunLoop::performAfterDelay(delaySeconds, [] {
    // Both values are read on the main thread once the delay is over and copied into the worker,
    // which therefore touches neither the shared addresses nor the user defaults.
    const QUrl url = newVersionURL();
    const bool mailingList = ZVMailingListController::shouldDisplayAutomatically();
    // Nobody joins the thread. It captures no delegate, so the delegate may go away while the
    // query is still running.
    std::thread([url, mailingList] { _showMailOrNewVersionInBackground(url, mailingList); }).detach();
  });
}

// Runs on the worker thread and posts every window to the main thread. News of a version takes
// precedence over the mailing list, so one call shows at most one of the two windows.
void ZVAppDelegate::_showMailOrNewVersionInBackground(const QUrl& url, bool showMailingList) {
  if (!url.isEmpty()) {
    if (DictionaryPtr info = ZVNewVersionController::newVersionInfoAtURL(url)) {
      // The dismissal is read on the main thread, like every other use of the defaults.
      RunLoop::performOnMainThread([info, showMailingList] {
        if (ZVNewVersionController::shouldShowNewVersionInfo(info)) ZVNewVersionController::_showNewVersionControllerOnMainThread(info);
        else if (ZVAppDelegate* controller = appController(); controller && showMailingList) controller->mailingList(nullptr);
      }, false);
      // The posted block already falls back to the mailing list when the version was dismissed;
      // going on would ask for that window a second time.
      return;
    }
  }
  // Reached when there is no address or the query brought nothing.
  if (!showMailingList) return;
  RunLoop::performOnMainThread([] {
    if (ZVAppDelegate* controller = appController()) controller->mailingList(nullptr);
  }, false);
}

QString ZVAppDelegate::appNameForAboutController(ZVAboutController&) {
  return Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleName"));
}

QString ZVAppDelegate::appNameForMailingListController(ZVMailingListController&) { return {}; }

}  // namespace vg
