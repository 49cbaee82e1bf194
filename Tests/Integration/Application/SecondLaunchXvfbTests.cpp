// The real program in an X server of its own: a second launch hands its file to the
// running program and ends; the running one opens the comic in a window of its own.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>
#include <atomic>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>

#include "Application/ZKADocument.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Application/SingleInstance/ZKASingleInstance.h"
#include "Platform/Foundation/FileManager.h"
#include "Support/RawListener.h"
#include "TestSupport.h"

// Last: X11's macros (None, Bool, Status...) would rename what the headers above declare.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace vg {
namespace {

// The names of the X server's top-level windows.
QStringList topLevelWindowNames() {
  QStringList names;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return names;
  ::Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, root, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      char* name = nullptr;
      if (XFetchName(display, children[i], &name) && name) names << QString::fromUtf8(name);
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
  while (!condition()) {
    if (clock.elapsed() > ms) return false;
    QTest::qWait(50);
  }
  return true;
}

// The program's folders and settings all inside `folder`, in the X server of the test.
QProcessEnvironment launchEnvironment(const test::TemporaryFolder& folder, const QString& runtime,
                                      const QString& temporary) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  environment.insert(QStringLiteral("XDG_STATE_HOME"), folder.file(QStringLiteral("state")));
  environment.insert(QStringLiteral("VG_DEFAULTS_DIR"), folder.file(QStringLiteral("defaults")));
  environment.insert(QStringLiteral("TMPDIR"), temporary);
  environment.insert(QStringLiteral("VG_NO_ALERTS"), QStringLiteral("1"));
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
    dvc.setDocument(nullptr);
    writer->close();
  }
  const QString runtime = folder.file(QStringLiteral("run")), temporary = folder.file(QStringLiteral("tmp"));
  ASSERT_TRUE(QDir().mkpath(runtime) && QDir().mkpath(temporary));
  ::chmod(QFile::encodeName(runtime).constData(), 0700);
  const QProcessEnvironment environment = launchEnvironment(folder, runtime, temporary);

  QProcess first;
  first.setProcessEnvironment(environment);
  first.start(program, {});
  ASSERT_TRUE(first.waitForStarted());
  ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(runtime + QStringLiteral("/vignora-instance")); }, 15000));
  ASSERT_TRUE(waitFor([] { return topLevelWindowNames().contains(QStringLiteral("Untitled")); }, 15000));

  QProcess second;
  second.setProcessEnvironment(environment);
  second.start(program, {comic});
  ASSERT_TRUE(second.waitForFinished(15000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);

  // The first program read the comic: its window, and the comic unpacked in its working folder.
  EXPECT_TRUE(waitFor([] { return topLevelWindowNames().contains(QStringLiteral("Second")); }, 15000))
      << topLevelWindowNames().join(u',').toStdString();
  const QStringList working = QDir(temporary).entryList({QStringLiteral("vignora-%1-*").arg(first.processId())}, QDir::Dirs);
  ASSERT_EQ(working.size(), 1) << QDir(temporary).entryList().join(u',').toStdString();
  EXPECT_TRUE(QFileInfo::exists(temporary + u'/' + working.front() + QStringLiteral("/Second/index.xml.gz")));
  // The second launch made no working folder of its own.
  EXPECT_TRUE(QDir(temporary).entryList({QStringLiteral("vignora-%1-*").arg(second.processId())}, QDir::Dirs).isEmpty());

  first.terminate();
  if (!first.waitForFinished(10000)) first.kill();
}

// A window's title as the program set it (UTF-8), else its plain name.
QString windowTitle(Display* display, ::Window window) {
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  QString title;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 4096, False, utf8, &type,
                         &format, &count, &after, &data) == Success && data && type == utf8)
    title = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
  if (data) XFree(data);
  if (!title.isEmpty()) return title;
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name) title = QString::fromUtf8(name);
  if (name) XFree(name);
  return title;
}

// The names of the top-level windows shown now.
QStringList shownWindowNames() {
  QStringList names;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return names;
  ::Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, root, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes {};
      if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
      names << windowTitle(display, children[i]);
    }
    if (children) XFree(children);
  }
  XCloseDisplay(display);
  return names;
}

QStringList shownAlerts() {
  return shownWindowNames().filter(QStringLiteral("could not be opened"));
}

// Gives the shown window of that name the keyboard and presses Return in it.
void pressReturnIn(const QString& windowName) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  ::Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, root, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes {};
      if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
          windowTitle(display, children[i]) == windowName) {
        XRaiseWindow(display, children[i]);
        XSetInputFocus(display, children[i], RevertToParent, CurrentTime);
      }
    }
    if (children) XFree(children);
  }
  XSync(display, False);
  QTest::qWait(300);
  const KeyCode enter = XKeysymToKeycode(display, XK_Return);
  XTestFakeKeyEvent(display, enter, True, 0);
  XTestFakeKeyEvent(display, enter, False, 0);
  XFlush(display);
  XCloseDisplay(display);
}

// A launch's message sent the way a launch sends it; whether the program took it.
bool handOverDirectly(const QString& socket, const QStringList& files) {
  QLocalSocket connection;
  connection.connectToServer(socket);
  if (!connection.waitForConnected(10000)) return false;
  connection.write(ZKASingleInstance::encodeFiles(files));
  while (connection.bytesToWrite() > 0)
    if (!connection.waitForBytesWritten(10000)) return false;
  QByteArray answer;
  while (!answer.contains('\n') && connection.waitForReadyRead(10000)) answer += connection.readAll();
  return answer.startsWith("ok\n");
}

// How many files an alert says could not be opened.
qsizetype failuresIn(const QString& alert) {
  const QRegularExpressionMatch many = QRegularExpression(QStringLiteral("^(\\d+) documents")).match(alert);
  return many.hasMatch() ? many.captured(1).toLongLong() : 1;
}

TEST(SecondLaunch, AStormOfLaunchesNamingMissingFilesLeavesOneAlert) {
  const QString program = qEnvironmentVariable("VG_VIGNORA_PROGRAM");
  ASSERT_FALSE(program.isEmpty());
  test::TemporaryFolder folder;
  const QString runtime = folder.file(QStringLiteral("run")), temporary = folder.file(QStringLiteral("tmp"));
  ASSERT_TRUE(QDir().mkpath(runtime) && QDir().mkpath(temporary));
  ::chmod(QFile::encodeName(runtime).constData(), 0700);
  QProcessEnvironment environment = launchEnvironment(folder, runtime, temporary);
  environment.remove(QStringLiteral("VG_NO_ALERTS"));
  const QString socket = runtime + QStringLiteral("/vignora-instance");
  auto missing = [&](int i) { return folder.file(QStringLiteral("missing-%1.vignora").arg(i)); };

  QProcess first;
  first.setProcessEnvironment(environment);
  // It logs each file it cannot open: to a file, which never fills as a pipe would.
  first.setStandardOutputFile(folder.file(QStringLiteral("first.log")));
  first.setStandardErrorFile(folder.file(QStringLiteral("first.log")), QIODevice::Append);
  first.start(program, {});
  ASSERT_TRUE(first.waitForStarted());
  ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(socket); }, 15000));
  ASSERT_TRUE(waitFor([] { return shownWindowNames().contains(QStringLiteral("Untitled")); }, 15000));

  // Real launches, a dozen at a time, each naming a file that is not there.
  constexpr int RealLaunches = 48, AtOnce = 12, DirectLaunches = 6000, FilesInOneMessage = 5000;
  qsizetype sent = 0;
  for (int batch = 0; batch < RealLaunches / AtOnce; ++batch) {
    std::vector<std::unique_ptr<QProcess>> launches;
    for (int i = 0; i < AtOnce; ++i) {
      launches.push_back(std::make_unique<QProcess>());
      launches.back()->setProcessEnvironment(environment);
      launches.back()->start(program, {missing(int(sent++))});
    }
    for (auto& launch : launches) {
      ASSERT_TRUE(launch->waitForFinished(60000));
      EXPECT_EQ(launch->exitCode(), 0) << launch->readAllStandardError().toStdString();
    }
  }
  // Thousands more, straight through the socket, then one message naming thousands.
  for (int i = 0; i < DirectLaunches; ++i, ++sent) ASSERT_TRUE(handOverDirectly(socket, {missing(int(sent))})) << i;
  QStringList many;
  for (int i = 0; i < FilesInOneMessage; ++i, ++sent) many << missing(int(sent));
  ASSERT_TRUE(handOverDirectly(socket, many));

  // One alert at a time, whatever came while it was up; the program lives on.
  qsizetype reported = 0;
  while (reported < sent) {
    ASSERT_TRUE(waitFor([] { return !shownAlerts().isEmpty(); }, 30000)) << reported << " of " << sent;
    QTest::qWait(500);
    const QStringList alerts = shownAlerts();
    ASSERT_EQ(alerts.size(), 1) << alerts.join(u',').toStdString();
    ASSERT_EQ(first.state(), QProcess::Running);
    reported += failuresIn(alerts.front());
    pressReturnIn(alerts.front());
    ASSERT_TRUE(waitFor([&] { return !shownAlerts().contains(alerts.front()); }, 15000));
  }
  EXPECT_EQ(reported, sent);
  QTest::qWait(500);
  EXPECT_TRUE(shownAlerts().isEmpty());
  EXPECT_EQ(first.state(), QProcess::Running);
  first.terminate();
  if (!first.waitForFinished(10000)) first.kill();
}

// Another program's socket where ours goes, accepting and answering nonsense.
class GarbageListener {
 public:
  explicit GarbageListener(const QString& path) : m_listener(path, false) {
    m_thread = std::thread([this] {
      while (!m_stop) {
        pollfd waiting{m_listener.descriptor(), POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0) continue;
        const int client = ::accept(m_listener.descriptor(), nullptr, nullptr);
        if (client < 0) continue;
        const char garbage[] = "no\x01\xff garbage\n";
        // The program may have hung up already: no SIGPIPE for this process.
        (void)!::send(client, garbage, sizeof garbage - 1, MSG_NOSIGNAL);
        ::close(client);
      }
    });
  }
  ~GarbageListener() {
    m_stop = true;
    m_thread.join();
  }
  bool isReady() const { return m_listener.isReady(); }

 private:
  test::RawListener m_listener;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

TEST(SecondLaunch, AnotherProgramsSocketDoesNotStopALaunch) {
  const QString program = qEnvironmentVariable("VG_VIGNORA_PROGRAM");
  ASSERT_FALSE(program.isEmpty());
  for (const bool answers : {false, true}) {
    SCOPED_TRACE(answers ? "answering garbage" : "silent");
    test::TemporaryFolder folder;
    const QString runtime = folder.file(QStringLiteral("run")), temporary = folder.file(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(runtime) && QDir().mkpath(temporary));
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    const QString usual = runtime + QStringLiteral("/vignora-instance");
    std::unique_ptr<test::RawListener> silent;
    std::unique_ptr<GarbageListener> garbage;
    if (answers) garbage = std::make_unique<GarbageListener>(usual);
    else silent = std::make_unique<test::RawListener>(usual, false);
    ASSERT_TRUE(answers ? garbage->isReady() : silent->isReady());
    const QProcessEnvironment environment = launchEnvironment(folder, runtime, temporary);

    // The first launch runs a program of its own beside the other program's socket and says where.
    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted());
    const QString beside = runtime + QStringLiteral("/vignora-instance-%1").arg(first.processId());
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(beside); }, 20000))
        << QDir(runtime).entryList(QDir::System | QDir::AllEntries).join(u',').toStdString();
    ASSERT_TRUE(waitFor([] { return topLevelWindowNames().contains(QStringLiteral("Untitled")); }, 15000));
    EXPECT_EQ(first.state(), QProcess::Running);

    // A later launch finds it there and hands its comic over.
    const QString comic = folder.file(QStringLiteral("Beside.vignora"));
    {
      auto writer = make<ZKADocument>();
      writer->initUntitled();
      ASSERT_TRUE(writer->saveToPath(comic, ZCKArchiveUTIType, SaveOperationType::SaveAs));
      writer->close();
    }
    QProcess later;
    later.setProcessEnvironment(environment);
    later.start(program, {comic});
    ASSERT_TRUE(later.waitForFinished(30000));
    EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();
    EXPECT_TRUE(waitFor([] { return topLevelWindowNames().contains(QStringLiteral("Beside")); }, 15000));
    // Nothing was told to the other program but the knock.
    if (silent) {
      EXPECT_EQ(silent->acceptAndReadWaiting(), QByteArray());
    }
    first.terminate();
    if (!first.waitForFinished(10000)) first.kill();
    EXPECT_TRUE(first.readAllStandardError().contains(QFile::encodeName(beside)));
  }
}

TEST(SecondLaunch, LeavesItsFilesWithABusyProgramAndStartsNoneOfItsOwn) {
  const QString program = qEnvironmentVariable("VG_VIGNORA_PROGRAM");
  ASSERT_FALSE(program.isEmpty());
  test::TemporaryFolder folder;
  const QString runtime = folder.file(QStringLiteral("run")), temporary = folder.file(QStringLiteral("tmp"));
  ASSERT_TRUE(QDir().mkpath(runtime) && QDir().mkpath(temporary));
  ::chmod(QFile::encodeName(runtime).constData(), 0700);
  const QProcessEnvironment environment = launchEnvironment(folder, runtime, temporary);
  QProcess first;
  first.setProcessEnvironment(environment);
  first.start(program, {});
  ASSERT_TRUE(first.waitForStarted());
  ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(runtime + QStringLiteral("/vignora-instance")); }, 15000));
  ASSERT_TRUE(waitFor([] { return topLevelWindowNames().contains(QStringLiteral("Untitled")); }, 15000));
  // The running program is stuck (in a long save): it takes nothing for now.
  ::kill(pid_t(first.processId()), SIGSTOP);

  const QString comic = folder.file(QStringLiteral("Two\nlines.vignora"));
  QProcess later;
  later.setProcessEnvironment(environment);
  later.start(program, {comic});
  ASSERT_TRUE(later.waitForStarted());
  const bool ended = later.waitForFinished(25000);
  if (!ended) {
    later.kill();
    later.waitForFinished();
  }
  ::kill(pid_t(first.processId()), SIGCONT);
  ASSERT_TRUE(ended) << "the launch started a program of its own";
  EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(later.exitCode(), 0);
  EXPECT_TRUE(later.readAllStandardError().contains("busy"));
  EXPECT_TRUE(QDir(temporary).entryList({QStringLiteral("vignora-%1-*").arg(later.processId())}, QDir::Dirs).isEmpty());
  // The message waited for the program, which takes it once it runs again: the name,
  // newline and all, is the one it could not open.
  QByteArray log;
  EXPECT_TRUE(waitFor([&] { return (log += first.readAllStandardError()).contains("cannot open " + QFile::encodeName(comic)); }, 15000))
      << log.toStdString();
  EXPECT_EQ(first.state(), QProcess::Running);
  first.terminate();
  if (!first.waitForFinished(10000)) first.kill();
}

}  // namespace
}  // namespace vg
