// The general application kit's delegate: the one delegate of the run (the application
// controller), opening the files handed to the program, the per-user temporary folder
// and the documents' working folders removed when it quits, the about box, the menu
// actions for the acknowledgements, the licence, the web site, bug reports and the
// mailing list, and the services' addresses. The comic kit's and the program's
// delegates derive from it; each launch step calls the base class's first.
#pragma once
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

#include "Dozoruzidov/ZVAppKit/Application/ZVAboutController.h"
#include "Dozoruzidov/ZVAppKit/MailingList/ZVMailingListController.h"
#include "Platform/UI/Application/Application.h"

namespace vg {

// Tags of `openWebSite:` senders.
enum ZVWebSiteTag : int64_t { ZVProductWebSiteTag = 0, ZVMakerWebSiteTag = 1 };
// The maker's web site when the bundle names none, and the host the reachability probe asks.
inline const QString ZVMakerWebSiteURL = QStringLiteral("https://www.zevrant.com/");
inline const QString ZVMakerWebHost = QStringLiteral("www.zevrant.com");
// The new-version notice's address (user default, a string); no check without one.
inline const QString ZVNewVersionURLKey = QStringLiteral("ZVNewVersionURL");

class ZVAppDelegate : public Object,
                      public ApplicationDelegate,
                      public ZVAboutControllerDataSource,
                      public ZVMailingListControllerDataSource {
  VG_OBJECT(ZVAppDelegate, Object)

 public:
  ZVAppDelegate();
  ~ZVAppDelegate() override;
  template <class B>
  static void describe(B& b) {
    b.action("showAboutPanel:", &ZVAppDelegate::showAboutPanel);
    b.action("showAcknowledgements:", &ZVAppDelegate::showAcknowledgements);
    b.action("showLicenseAgreement:", &ZVAppDelegate::showLicenseAgreement);
    b.action("openWebSite:", &ZVAppDelegate::openWebSite);
    b.action("createBugReport:", &ZVAppDelegate::createBugReport);
    b.action("mailingList:", &ZVAppDelegate::mailingList);
  }
  // The delegate made last and still alive; null when there is none.
  static ZVAppDelegate* appController();

  // The user's cache folder followed by the bundle identifier, made on first use (for
  // the user only) and the same for the rest of the run.
  static QString tempFolder();
  // Records a working folder to remove when the program quits (repeats are kept).
  static void addDocumentTempPathForCleanup(const QString& path);
  static QStringList documentTempPaths();
  // The bundle version; "?.??" when there is none.
  static QString applicationVersion();
  static QUrl newVersionURL();
  static void setNewVersionURL(const QUrl& url);
  static QUrl updateCheckURL();
  static void setUpdateCheckURL(const QUrl& url);
  static QUrl productURL();
  static void setProductURL(const QUrl& url);

  // Before the program's first window. Subclasses call this first.
  virtual void applicationWillFinishLaunching() {}
  // Opens each file in order; one that fails does not keep the others from opening.
  void openFiles(const QStringList& paths);
  // Opens one file (the program's delegate answers); false when it could not be opened.
  virtual bool openFileFromSystem(const QString& path) {
    (void)path;
    return false;
  }
  virtual bool applicationShouldOpenUntitledFile() const { return true; }
  // Removes the documents' working folders, then answers that the program may quit.
  TerminateReply applicationShouldTerminate(Application& application) override;
  // Removes every recorded working folder; one that cannot be removed is told in an
  // alert and the others still go.
  virtual void removeDocumentTempPaths();
  // Looks for documents left in the temporary folder by a run that ended early and offers
  // to recover them; everything else there is removed at quit.
  void checkForLostDocuments();
  // The type identifiers of the program's documents (none here).
  virtual QStringList documentTypes() const { return {}; }
  // Whether a working folder must be left alone when the program quits.
  virtual bool shouldIgnoreTempPath(const QString& path) const {
    (void)path;
    return false;
  }
  // Opens a recovered document as an untitled, changed one; false when it could not.
  virtual bool openRecoveredDocument(const QString& path) {
    (void)path;
    return false;
  }
  // Whether the maker's web host can be reached now, as the probe says (none: not reachable).
  bool internetOnline() const;
  static std::function<bool(const QString& host)>& reachabilityProbe();

  // Menu actions.
  void showAboutPanel(Object* sender);
  void showAcknowledgements(Object* sender);
  void showLicenseAgreement(Object* sender);
  void openWebSite(Object* sender);
  void createBugReport(Object* sender);
  void mailingList(Object* sender);

  // The background check a few seconds after it starts: the new-version notice when there
  // is one to show, else the mailing-list window when the user asked for it. It never
  // holds up the program: the notice is fetched off the main thread.
  static void _showMailOrNewVersion(double delaySeconds = 5);
  // The thread's body: fetches the notice at `url`, then hands the decision to the main thread.
  static void _showMailOrNewVersionInBackground(const QUrl& url, bool showMailingList);

  // The about box's and the mailing list's questions; the base answers the bundle's name
  // and nothing else.
  QString appNameForAboutController(ZVAboutController& controller) override;
  QString appNameForMailingListController(ZVMailingListController& controller) override;
};

}  // namespace vg
