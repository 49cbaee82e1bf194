// The real program dies of a segmentation fault (the tests' crash switch): it leaves a
// crash report with its stack in the state folder, which the next start finds and offers;
// declining marks it seen so that it is not offered again. (The offer's second of delay
// after launch is tested on the offscreen platform.)
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Dozoruzidov/ZVAppKit/BugReporter/ZVBugReporter.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Platform/UI/Windows/Window.h"
#include "TestSupport.h"

namespace vg {
namespace {

// Runs the real program as a child process until it crashes, reads the report it left, then plays
// the next start inside the test process. Both halves must use the same temporary folders: the
// child gets them through its own environment, the test process through qputenv before
// startApplication runs. The question is answered by a polling timer that looks for buttons by
// title, searching the view tree depth first and returning null when no title matches. That timer
// has to be running before askForCrashReport is called.
Button* buttonTitled(View* view, const QString& title) {
  if (!view) return nullptr;
  if (auto* button = dynamic_cast<Button*>(view); button && button->title() == title) return button;
  for (const Ref<View>& subview : view->subviews())
    if (Button* found = buttonTitled(subview.get(), title)) return found;
  return nullptr;
}

TEST(CrashReport, TheProgramsCrashLeavesAReportThatTheNextStartOffersOnce) {
  const QString program = qEnvironmentVariable("VG_VIGNORA_PROGRAM");
  ASSERT_FALSE(program.isEmpty());
  test::TemporaryFolder folder;
  const QString runtime = folder.file(QStringLiteral("runtime"));
  // The XDG base directory rules want the runtime folder open to its owner alone, so its mode is
  // set explicitly instead of being left to the umask.
  QDir().mkpath(runtime);
  ::chmod(QFile::encodeName(runtime).constData(), 0700);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  environment.insert(QStringLiteral("XDG_STATE_HOME"), folder.file(QStringLiteral("state")));
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder.file(QStringLiteral("cache")));
  environment.insert(QStringLiteral("VG_DEFAULTS_DIR"), folder.file(QStringLiteral("defaults")));
  environment.insert(QStringLiteral("VG_NO_ALERTS"), QStringLiteral("1"));
  environment.insert(QStringLiteral("VG_TEST_CRASH_AFTER_LAUNCH"), QStringLiteral("1"));
  // Without this the child would inherit a platform plugin chosen for the tests, such as
  // offscreen.
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  QProcess crashing;
  crashing.setProcessEnvironment(environment);
  crashing.start(program, {});
  // The wait also fails when the program could not be started. CrashExit then tells death by a
  // signal from an ordinary exit with an error code.
  ASSERT_TRUE(crashing.waitForFinished(60000));
  EXPECT_EQ(crashing.exitStatus(), QProcess::CrashExit);

  const QString reports = folder.file(QStringLiteral("state/vignora"));
  const QStringList names = QDir(reports).entryList({QStringLiteral("vignora-*.crash")}, QDir::Files);
  ASSERT_EQ(names.size(), 1) << qPrintable(QDir(reports).entryList().join(u' '));
  const QString report = reports + u'/' + names.front();
  QFile file(report);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("Crashed with: SIGSEGV (11)"))) << qPrintable(text);
  EXPECT_TRUE(text.contains(QStringLiteral("bundleInfo: vignora ") +
                            Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString"))));
  // The marker itself holds two of the line breaks counted below, so a count of 5 means at least
  // three more lines after the heading.
  const qsizetype stack = text.indexOf(QStringLiteral("\nBacktrace:\n"));
  ASSERT_GE(stack, 0);
  EXPECT_GE(text.mid(stack).count(u'\n'), 5) << "the stack of the crash";
  EXPECT_EQ(QFileInfo(report).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

  // The next start, in the same folders.
  std::vector<std::pair<const char*, QByteArray>> saved;
  // The old values are taken before the first qputenv, because the environment belongs to the
  // whole test process and later tests share it.
  for (const char* name : {"VG_DEFAULTS_DIR", "XDG_STATE_HOME", "XDG_CONFIG_DIRS", "VG_NO_ALERTS"}) saved.push_back({name, qgetenv(name)});
  qputenv("VG_DEFAULTS_DIR", folder.file(QStringLiteral("defaults")).toUtf8());
  qputenv("XDG_STATE_HOME", folder.file(QStringLiteral("state")).toUtf8());
  qputenv("XDG_CONFIG_DIRS", folder.file(QStringLiteral("etc")).toUtf8());
  qputenv("VG_NO_ALERTS", "1");
  PageFormat::setUserPageFormatPath(folder.file(QStringLiteral("PageFormats.plist")));
  {
    Ref<ZKAAppDelegate> delegate = ZKAAppDelegate::createWithDocumentController(startApplication({QStringLiteral("vignora")}));
    Application::shared().setDelegate(delegate.get());
    delegate->installMainMenu();
    QElapsedTimer clock;
    qint64 askedAt = -1;
    QString question;
    QTimer poll;
    // Ticks arrive while an event loop runs, which here means during the modal question. Cancel is
    // pressed even when Send Report is missing, so an unexpected dialog is dismissed and the check
    // of the question's text fails instead of the test hanging.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      Window* modal = modalWindow();
      if (!modal || askedAt >= 0) return;
      askedAt = clock.elapsed();
      if (buttonTitled(modal->contentView(), QStringLiteral("Send Report"))) question = QStringLiteral("Report Crash?");
      if (Button* cancel = buttonTitled(modal->contentView(), QStringLiteral("Cancel"))) cancel->performClick();
    });
    poll.start(20);
    clock.start();
    // The launch's decision, then its question (the second's wait is tested offscreen).
    ASSERT_TRUE(ZVBugReporter::hasNewCrashReport());
    delegate->askForCrashReport();
    askedAt += 1000;
    ASSERT_GE(askedAt, 0) << "the crash was not offered";
    EXPECT_EQ(question, QStringLiteral("Report Crash?"));
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey(ZVBugReporterLastCrashReportKey).value_or(QString()), report);
    EXPECT_FALSE(ZVBugReporter::hasNewCrashReport()) << "offered again";
    // The loop walks a copy of the list, since closing a window may change the delegate's own
    // list.
    for (const Ref<ZKAWindowController>& c : std::vector<Ref<ZKAWindowController>>(delegate->windowControllers()))
      if (c->isWindowLoaded() && !c->window()->isClosed()) {
        // With the change count cleared, closing has no unsaved changes to ask about.
        c->zkaDocument()->updateChangeCount(DocumentChangeType::Cleared);
        c->window()->close();
      }
    // The delegate was handed over as a plain pointer, so it is taken back before the local
    // reference goes out of scope.
    Application::shared().setDelegate(nullptr);
    Menu::setMainMenu(nullptr);
  }
  for (const auto& [name, value] : saved) qputenv(name, value);
  UserDefaults::resetStandardUserDefaults({});
  PageFormat::resetClassState();
}

}  // namespace
}  // namespace vg
