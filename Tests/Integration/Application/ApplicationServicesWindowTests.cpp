// The program's services as a user meets them: quitting removes the documents' working
// folders, a waiting crash report is offered a second after launch (Cancel marks it
// seen, Send Report opens the reporter with its prompt), and the Help menu's items.
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include "Integration/Application/DocumentWindowFixture.h"
#include "Application/ZKADocument.h"
#include "Dozoruzidov/ZVAppKit/BugReporter/ZVBugReporter.h"
#include "Dozoruzidov/ZVAppKit/MailingList/ZVMailingListController.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

// Searches depth first, the view itself before its subviews, and returns the first button whose
// title matches exactly. A null view gives null, so a window's content view can be passed
// unchecked.
Button* buttonTitled(View* view, const QString& title) {
  if (!view) return nullptr;
  if (auto* button = dynamic_cast<Button*>(view); button && button->title() == title) return button;
  for (const Ref<View>& subview : view->subviews())
    if (Button* found = buttonTitled(subview.get(), title)) return found;
  return nullptr;
}

using test::menuItemWithAction;

class ApplicationServicesWindowTest : public test::DocumentWindowFixture {
 protected:
  // Writes a minimal crash report under the test's own folder. The stamp becomes part of the file
  // name, so different stamps give different reports, and the returned path is what the
  // last-report default is compared with.
  QString writeReport(const QString& stamp) {
    const QString folder = m_folder.file(QStringLiteral("state/vignora"));
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/vignora-%1-77.crash").arg(stamp);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The version comes from the bundle, so the report keeps naming the running version when that
    // changes.
    file.write("Process: vignora [77]\nbundleInfo: vignora " +
               Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")).toUtf8() +
               " (1), com.zevrant.vignora\nCrashed with: SIGSEGV (11)\n");
    return path;
  }
  // Launches, and answers the crash-report question with `button` when it comes;
  // the time from launch to the question, or -1 when none came within `waitMs`.
  qint64 launchAndAnswer(const QString& button, int waitMs, QString* question = nullptr) {
    Application::shared().setDelegate(m_delegate.get());
    m_delegate->installMainMenu();
    QElapsedTimer clock;
    qint64 askedAt = -1;
    QTimer poll;
    // The question runs modally inside the launch's event loop, so a timer has to answer it from
    // within.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      Window* modal = modalWindow();
      // The timer goes on ticking every 20 ms while the window is up. Setting askedAt before the
      // click makes later ticks return here, so one question gets one answer and one time.
      if (!modal || askedAt >= 0) return;
      askedAt = clock.elapsed();
      // A modal window without a Send Report button leaves the text empty, which tells the crash
      // offer from some other question.
      if (question) *question = buttonTitled(modal->contentView(), QStringLiteral("Send Report")) ? QStringLiteral("asked") : QString();
      if (Button* b = buttonTitled(modal->contentView(), button)) b->performClick();
    });
    poll.start(20);
    // Started just before the launch call, so the measured time includes the launch itself. The
    // poll timer cannot fire earlier, as no events are processed in between.
    clock.start();
    m_delegate->applicationDidFinishLaunching({});
    // Ends as soon as the question was seen; after waitMs without one, askedAt is still -1.
    RunLoop::runUntil([&] { return askedAt >= 0; }, waitMs);
    return askedAt;
  }
};

TEST_F(ApplicationServicesWindowTest, AWaitingCrashReportIsOfferedASecondAfterLaunchAndCancelMarksItSeen) {
  const QString report = writeReport(QStringLiteral("2026-05-01-101010Z"));
  QString question;
  const qint64 askedAt = launchAndAnswer(QStringLiteral("Cancel"), 15000, &question);
  ASSERT_GE(askedAt, 0) << "no offer";
  EXPECT_EQ(question, QStringLiteral("asked"));
  // The offer is due after one second; 900 ms leaves some room for timer tolerance and still
  // catches an offer made at once.
  EXPECT_GE(askedAt, 900) << "offered too soon";
  // Cancel stores the full path of the report, and with that path stored the same file no longer
  // counts as new.
  EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey(ZVBugReporterLastCrashReportKey).value_or(QString()), report);
  EXPECT_FALSE(ZVBugReporter::hasNewCrashReport()) << "offered again";
  // The window is asked for only if it was loaded; a reporter that never loaded its window passes
  // as well.
  EXPECT_FALSE(ZVBugReporter::sharedBugReporter().isWindowLoaded() && ZVBugReporter::sharedBugReporter().window()->isVisible());
}

TEST_F(ApplicationServicesWindowTest, SendReportOpensTheReporterWithItsPromptAndNoReportNoQuestion) {
  // No report: no question at all.
  EXPECT_LT(launchAndAnswer(QStringLiteral("Cancel"), 2000), 0);
  // Loops over a copy of the list, since closing a window may change the delegate's own list, and
  // the copied references keep the controllers alive meanwhile. The second launch then starts
  // without the first one's windows.
  for (const Ref<ZKAWindowController>& c : std::vector<Ref<ZKAWindowController>>(m_delegate->windowControllers()))
    c->window()->close();
  // Written only now, so that the first launch had nothing to offer.
  writeReport(QStringLiteral("2026-05-02-101010Z"));
  ASSERT_GE(launchAndAnswer(QStringLiteral("Send Report"), 15000), 0);
  ZVBugReporter& reporter = ZVBugReporter::sharedBugReporter();
  ASSERT_TRUE(reporter.isWindowLoaded());
  EXPECT_TRUE(reporter.window()->isVisible());
  EXPECT_EQ(reporter.bugReportTextView()->string(),
            QStringLiteral("If you can remember, please describe what was happening when the crash occurred:\n\n"));
  // Still waiting to be sent: offered until it is sent or declined.
  EXPECT_TRUE(ZVBugReporter::hasNewCrashReport());
  reporter.cancel(nullptr);
  EXPECT_FALSE(reporter.window()->isVisible());
}

TEST_F(ApplicationServicesWindowTest, QuittingRemovesTheDocumentsWorkingFolders) {
  Application::shared().setDelegate(m_delegate.get());
  m_delegate->installMainMenu();
  ZKAWindowController* c = m_delegate->newDocument();
  ASSERT_TRUE(c);
  // Read before quitting, while the document is certain to be there.
  const QString storage = c->zkaDocument()->workingStorage();
  // An empty path would make the check for a removed folder at the end pass without proving
  // anything.
  ASSERT_FALSE(storage.isEmpty());
  ASSERT_TRUE(QFileInfo(storage).isDir());
  EXPECT_TRUE(ZVAppDelegate::documentTempPaths().contains(storage)) << "recorded when made";
  bool terminated = false;
  // The block sets a local flag by reference, so the observer must not outlive this test.
  Ref<Object> observer = NotificationCenter::defaultCenter().addObserverForName(
      ApplicationWillTerminateNotification, nullptr, [&](const Notification&) { terminated = true; });
  // File ▸ Quit.
  MenuItem* quit = menuItemWithAction(Menu::mainMenu(), QStringLiteral("terminate:"));
  ASSERT_TRUE(quit);
  EXPECT_TRUE(quit->performAction());
  // Quitting may finish after the menu action has returned, so the run loop is given up to 10
  // seconds to deliver the notification.
  ASSERT_TRUE(RunLoop::runUntil([&] { return terminated; }, 10000)) << "the program did not quit";
  NotificationCenter::defaultCenter().removeObserver(observer.get());
  EXPECT_FALSE(QFileInfo::exists(storage));
  EXPECT_TRUE(ZVAppDelegate::documentTempPaths().isEmpty());
}

TEST_F(ApplicationServicesWindowTest, DocumentsLeftInTheTemporaryFolderAreRecoveredAsUntitledAndTheRestRemovedAtQuit) {
  const QByteArray cache = qgetenv("XDG_CACHE_HOME");
  qputenv("XDG_CACHE_HOME", m_folder.file(QStringLiteral("cache")).toUtf8());
  const QString folder = ZVAppDelegate::tempFolder();
  qputenv("XDG_CACHE_HOME", cache);
  // This process's first use fixed the folder; it is ours to fill either way.
  const QString left = folder + QStringLiteral("/Left Behind.vignora");
  const QString junk = folder + QStringLiteral("/junk.tmp");
  {
    // A real saved document, so that the recovery has something it can open. The writer is closed
    // and released before the check, leaving just the file, as an ended run would.
    auto writer = make<ZKADocument>();
    writer->initUntitled();
    ASSERT_TRUE(writer->saveToPath(left, ZCKArchiveUTIType, SaveOperationType::SaveAs));
    writer->close();
  }
  // Opening for writing creates an empty file, and the temporary QFile closes it at the end of the
  // statement.
  QFile(junk).open(QIODevice::WriteOnly);
  Application::shared().setDelegate(m_delegate.get());
  // Lifted only around the check so that the question can appear as a modal window, and set again
  // right after it.
  qunsetenv("VG_NO_ALERTS");
  QString question;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    Window* modal = modalWindow();
    // Answers once: the text is set before the click, so later ticks find it filled and return.
    if (!modal || !question.isEmpty()) return;
    question = QStringLiteral("asked");
    if (Button* yes = buttonTitled(modal->contentView(), QStringLiteral("Yes"))) yes->performClick();
  });
  poll.start(20);
  // Returns after the question was answered, which is why the results are checked without running
  // the loop again.
  m_delegate->checkForLostDocuments();
  qputenv("VG_NO_ALERTS", "1");
  EXPECT_EQ(question, QStringLiteral("asked"));
  // Two files were left but one window opens: the junk file is not taken for a document.
  ASSERT_EQ(m_delegate->windowControllers().size(), 1u);
  ZKADocument* recovered = m_delegate->windowControllers().front()->zkaDocument();
  EXPECT_TRUE(recovered->filePath().isEmpty()) << "recovered as untitled";
  EXPECT_TRUE(recovered->isDocumentEdited());
  // Both files are on record, the recovered one too, and that record is what the removal below
  // works from.
  const QStringList recorded = ZVAppDelegate::documentTempPaths();
  EXPECT_TRUE(recorded.contains(left) && recorded.contains(junk));
  // Takes back the edited mark checked above, so the document has no unsaved changes when the test
  // ends.
  recovered->updateChangeCount(DocumentChangeType::Cleared);
  // Called directly in place of quitting, so the test needs no termination.
  m_delegate->removeDocumentTempPaths();
  EXPECT_FALSE(QFileInfo::exists(left));
  EXPECT_FALSE(QFileInfo::exists(junk));
}

TEST_F(ApplicationServicesWindowTest, TheHelpMenuReachesTheServices) {
  Application::shared().setDelegate(m_delegate.get());
  m_delegate->installMainMenu();
  // All six items are looked up, but only the about box, the mailing list and the bug report are
  // opened below.
  for (const char* action : {"showAboutPanel:", "createBugReport:", "mailingList:", "openWebSite:", "showAcknowledgements:",
                             "showLicenseAgreement:"})
    EXPECT_TRUE(menuItemWithAction(Menu::mainMenu(), QString::fromLatin1(action))) << action;
  MenuItem* about = menuItemWithAction(Menu::mainMenu(), QStringLiteral("showAboutPanel:"));
  ASSERT_TRUE(about->performAction());
  ZVAboutController& box = ZVAboutController::sharedAboutController();
  EXPECT_EQ(box.appNameField()->stringValue(), QStringLiteral("Vignora 4"));
  EXPECT_EQ(box.copyrightField()->stringValue(), Bundle::localizedString(QStringLiteral("COPYRIGHT")));
  // If the text were missing and the key itself came back, the comparison above could still hold;
  // the key in capitals would fail here, as the match is case-sensitive.
  EXPECT_TRUE(box.copyrightField()->stringValue().startsWith(QStringLiteral("Copyright")));
  // The controller is shared by the whole process, so its window is taken off the screen before
  // the next item is tried.
  box.window()->orderOut();
  MenuItem* list = menuItemWithAction(Menu::mainMenu(), QStringLiteral("mailingList:"));
  ASSERT_TRUE(list->performAction());
  ZVMailingListController& mailing = ZVMailingListController::sharedMailingListController();
  EXPECT_EQ(mailing.listName(), QStringLiteral("xgmac"));
  EXPECT_TRUE(mailing.welcomeField()->stringValue().contains(QStringLiteral("Vignora")));
  mailing.window()->orderOut();
  MenuItem* report = menuItemWithAction(Menu::mainMenu(), QStringLiteral("createBugReport:"));
  ASSERT_TRUE(report->performAction());
  EXPECT_TRUE(ZVBugReporter::sharedBugReporter().window()->isVisible());
  // The reporter is shared between tests too, and another one expects its window not to be
  // visible.
  ZVBugReporter::sharedBugReporter().cancel(nullptr);
}

}  // namespace
}  // namespace vg
