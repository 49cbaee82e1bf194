// The real program in an X server of its own: a second launch hands its file to the
// running program and ends; the running one opens the comic in a window of its own.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Application/ZKADocument.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Selection/ZCKBaseDocumentViewController.h"
#include "Application/SingleInstance/ZKASingleInstance.h"
#include "Platform/Foundation/FileManager.h"
#include "Support/RawListener.h"
#include "TestSupport.h"

namespace vg {
namespace {

// The names of the X server's top-level windows.
QStringList topLevelWindowNames() {
  QStringList names;
  // Each call opens a connection of its own and closes it before returning. If none can be opened
  // the list is empty, which a polling caller takes for "not there yet" until its time runs out.
  Display* display = XOpenDisplay(nullptr);
  if (!display) return names;
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  // Only the root's direct children are listed, mapped or not. A window manager that put windows
  // inside frames would hide the program's names from this search.
  if (XQueryTree(display, root, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      char* name = nullptr;
      if (XFetchName(display, children[i], &name) && name) names << QString::fromUtf8(name);
      // Xlib allocates both the name and the child list, so each goes back through XFree; a window
      // without a name leaves the pointer null.
      if (name) XFree(name);
    }
    if (children) XFree(children);
  }
  XCloseDisplay(display);
  return names;
}

bool waitFor(const std::function<bool()>& condition, int ms) {
  QElapsedTimer clock;
  clock.start();
  // The condition is tried before the clock, so one that already holds succeeds even with a limit
  // of 0. With 15000, a try failing at 14990 ms is followed by one more at about 15040 before
  // giving up.
  while (!condition()) {
    if (clock.elapsed() > ms) return false;
    // qWait keeps this process's event loop turning, which a plain sleep would not.
    QTest::qWait(50);
  }
  return true;
}

// The program's folders and settings all inside `folder`, in the X server of the test.
QProcessEnvironment launchEnvironment(const test::TemporaryFolder& folder, const QString& runtime,
                                      const QString& temporary) {
  // Starting from the test's own environment keeps DISPLAY, so the launches reach the same X
  // server that topLevelWindowNames asks.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  environment.insert(QStringLiteral("XDG_STATE_HOME"), folder.file(QStringLiteral("state")));
  environment.insert(QStringLiteral("VG_DEFAULTS_DIR"), folder.file(QStringLiteral("defaults")));
  environment.insert(QStringLiteral("TMPDIR"), temporary);
  environment.insert(QStringLiteral("VG_NO_ALERTS"), QStringLiteral("1"));
  // A platform set for the test process, such as offscreen, would pass to the launches, and their
  // windows would never appear in the X server.
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  return environment;
}

TEST(SecondLaunch, HandsItsFileToTheRunningProgram) {
  const QString program = qEnvironmentVariable("VG_VIGNORA_PROGRAM");
  ASSERT_FALSE(program.isEmpty());
  test::TemporaryFolder folder;
  const QString comic = folder.file(QStringLiteral("Second.vignora"));
  {
    auto writer = make<ZKADocument>();
    writer->initUntitled();
    ZCKBaseDocumentViewController dvc;
    dvc.setDocument(writer.get());
    dvc.insertCaptionFromPastedText(QStringLiteral("Handed over"));
    ASSERT_TRUE(writer->saveToPath(comic, ZCKArchiveUTIType, SaveOperationType::SaveAs));
    // The controller outlives this call, so it lets go of the document before the document is
    // closed.
    dvc.setDocument(nullptr);
    writer->close();
  }
  const QString runtime = folder.file(QStringLiteral("run")), temporary = folder.file(QStringLiteral("tmp"));
  // With a usual umask of 022 mkpath leaves folders at 0755; the runtime folder is then narrowed
  // to 0700, as XDG_RUNTIME_DIR must belong to its owner alone.
  ASSERT_TRUE(QDir().mkpath(runtime) && QDir().mkpath(temporary));
  ::chmod(QFile::encodeName(runtime).constData(), 0700);
  const QProcessEnvironment environment = launchEnvironment(folder, runtime, temporary);

  QProcess first;
  first.setProcessEnvironment(environment);
  first.start(program, {});
  ASSERT_TRUE(first.waitForStarted());
  // Without this wait the second launch could come before the socket exists and find no running
  // program to hand its file to.
  ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(runtime + QStringLiteral("/vignora-instance")); }, 15000));
  ASSERT_TRUE(waitFor([] { return topLevelWindowNames().contains(QStringLiteral("Untitled")); }, 15000));

  QProcess second;
  second.setProcessEnvironment(environment);
  second.start(program, {comic});
  // A launch that became a program of its own would stay open and run into this limit.
  ASSERT_TRUE(second.waitForFinished(15000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);

  // The first program read the comic: its window, and the comic unpacked in its working folder.
  EXPECT_TRUE(waitFor([] { return topLevelWindowNames().contains(QStringLiteral("Second")); }, 15000))
      << topLevelWindowNames().join(u',').toStdString();
  // For process 4321 the filter is "vignora-4321-*"; the hyphen after the number keeps 43210 from
  // matching.
  const QStringList working = QDir(temporary).entryList({QStringLiteral("vignora-%1-*").arg(first.processId())}, QDir::Dirs);
  ASSERT_EQ(working.size(), 1) << QDir(temporary).entryList().join(u',').toStdString();
  EXPECT_TRUE(QFileInfo::exists(temporary + u'/' + working.front() + QStringLiteral("/Second/index.xml.gz")));
  // The second launch made no working folder of its own.
  EXPECT_TRUE(QDir(temporary).entryList({QStringLiteral("vignora-%1-*").arg(second.processId())}, QDir::Dirs).isEmpty());

  // An assertion that fails earlier skips these lines; QProcess's destructor then kills the
  // program.
  first.terminate();
  if (!first.waitForFinished(10000)) first.kill();
}

TEST(SecondLaunch, LeavesItsFilesWithABusyProgramAndStartsNoneOfItsOwn) {
  const QString program = qEnvironmentVariable("VG_VIGNORA_PROGRAM");
  ASSERT_FALSE(program.isEmpty());
  test::TemporaryFolder folder;
  const QString runtime = folder.file(QStringLiteral("run")), temporary = folder.file(QStringLiteral("tmp"));
  ASSERT_TRUE(QDir().mkpath(runtime) && QDir().mkpath(temporary));
  ::chmod(QFile::encodeName(runtime).constData(), 0700);
  // The running program is stuck (in a long save): it accepts nothing for now.
  test::RawListener busy(runtime + QStringLiteral("/vignora-instance"), false);
  ASSERT_TRUE(busy.isReady());
  const QProcessEnvironment environment = launchEnvironment(folder, runtime, temporary);

  // The file is never created: only its name matters here, and the line break in it shows whether
  // the message keeps a name in one piece.
  const QString comic = folder.file(QStringLiteral("Two\nlines.vignora"));
  QProcess later;
  later.setProcessEnvironment(environment);
  later.start(program, {comic});
  ASSERT_TRUE(later.waitForStarted());
  // The result is kept, not asserted at once, so that a launch still running is killed and reaped
  // before the test can return.
  const bool ended = later.waitForFinished(25000);
  if (!ended) {
    later.kill();
    later.waitForFinished();
  }
  ASSERT_TRUE(ended) << "the launch started a program of its own";
  EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(later.exitCode(), 0);
  EXPECT_TRUE(later.readAllStandardError().contains("busy"));
  // No real program holds this temporary folder, so the filter needs no process number: a working
  // folder of any launch would count.
  EXPECT_TRUE(QDir(temporary).entryList({QStringLiteral("vignora-*")}, QDir::Dirs).isEmpty());
  // The message waits for the program, the name whole.
  EXPECT_EQ(ZKASingleInstance::decodeFiles(busy.acceptAndRead()), QStringList{comic});
}

}  // namespace
}  // namespace vg
