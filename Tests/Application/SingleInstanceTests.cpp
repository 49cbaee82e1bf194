// One program per user: a later launch hands its files over a private local socket, and
// nothing that another user could own or write is trusted.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <atomic>
#include <csignal>
#include <sys/wait.h>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "Application/SingleInstance/ZKASingleInstance.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Support/RawListener.h"
#include "TestSupport.h"

namespace vg {
namespace {

// Points $XDG_RUNTIME_DIR at a fresh folder with the given mode for the test's life.
class RuntimeFolder {
 public:
  explicit RuntimeFolder(mode_t mode) : m_previous(qgetenv("XDG_RUNTIME_DIR")) {
    m_path = m_folder.file(QStringLiteral("run"));
    ::mkdir(QFile::encodeName(m_path).constData(), mode);
    ::chmod(QFile::encodeName(m_path).constData(), mode);
    qputenv("XDG_RUNTIME_DIR", m_path.toUtf8());
  }
  ~RuntimeFolder() {
    ::chmod(QFile::encodeName(m_path).constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", m_previous);
  }
  const QString& path() const { return m_path; }
  const test::TemporaryFolder& parent() const { return m_folder; }

 private:
  test::TemporaryFolder m_folder;
  QString m_path;
  QByteArray m_previous;
};

TEST(SingleInstance, ALaterLaunchHandsItsFilesToTheFirst) {
  RuntimeFolder runtime(0700);
  QStringList received;
  int launches = 0;
  ZKASingleInstance first;
  QString reason;
  ASSERT_TRUE(first.listen([&](const QStringList& files) { received = files, ++launches; }, &reason))
      << reason.toStdString();
  EXPECT_EQ(ZKASingleInstance::socketPath(), runtime.path() + QStringLiteral("/vignora-instance"));

  // The later launch runs on its own thread, as it would in its own process.
  auto launch = [](QStringList files) {
    auto handed = ZKASingleInstance::HandOff::NoneRunning;
    std::atomic<bool> done{false};
    std::thread later([&] {
      handed = ZKASingleInstance::handOffToRunningInstance(files);
      done = true;
    });
    RunLoop::runUntil([&] { return done.load(); }, 5000);
    later.join();
    return handed;
  };
  const QString relative = QStringLiteral("Chapter 1.vignora");
  EXPECT_EQ(launch({QStringLiteral("/comics/A.vignora"), relative}), ZKASingleInstance::HandOff::Taken);
  ASSERT_TRUE(RunLoop::runUntil([&] { return launches == 1; }, 3000));
  EXPECT_EQ(received, (QStringList{QStringLiteral("/comics/A.vignora"), QDir::current().absoluteFilePath(relative)}));
  EXPECT_EQ(launch({}), ZKASingleInstance::HandOff::Taken);
  ASSERT_TRUE(RunLoop::runUntil([&] { return launches == 2; }, 3000));
  EXPECT_TRUE(received.isEmpty());

  // A second listener in the same place refuses: one program per user.
  ZKASingleInstance second;
  EXPECT_FALSE(second.listen({}, &reason));
}

TEST(SingleInstance, UnsafePlacesAreRefusedAndAStaleSocketIsReplaced) {
  {
    RuntimeFolder open(0755);  // others may enter it
    QString reason;
    EXPECT_TRUE(ZKASingleInstance::socketFolder(&reason).isEmpty());
    ZKASingleInstance instance;
    EXPECT_FALSE(instance.listen({}, &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(ZKASingleInstance::handOffToRunningInstance({}), ZKASingleInstance::HandOff::NoneRunning);
  }
  {
    // A link to a private folder is not the folder.
    RuntimeFolder real(0700);
    const QString link = real.parent().file(QStringLiteral("link"));
    ASSERT_EQ(::symlink(QFile::encodeName(real.path()).constData(), QFile::encodeName(link).constData()), 0);
    qputenv("XDG_RUNTIME_DIR", link.toUtf8());
    EXPECT_TRUE(ZKASingleInstance::socketFolder().isEmpty());
  }
  {
    // Something that is not a socket where the socket goes is left alone: the program
    // listens beside it.
    RuntimeFolder runtime(0700);
    const QString path = runtime.path() + QStringLiteral("/vignora-instance");
    ASSERT_TRUE(FileManager::writeFileAtomically(path, "not a socket"));
    EXPECT_EQ(ZKASingleInstance::handOffToRunningInstance({}), ZKASingleInstance::HandOff::Failed);
    ZKASingleInstance instance;
    EXPECT_TRUE(instance.listen({}));
    EXPECT_EQ(instance.listeningPath(), path + QStringLiteral("-%1").arg(::getpid()));
    EXPECT_EQ(*FileManager::readFile(path), QByteArray("not a socket"));
  }
  {
    // A socket nobody answers on (its program ended) is replaced.
    RuntimeFolder runtime(0700);
    const QByteArray path = QFile::encodeName(runtime.path() + QStringLiteral("/vignora-instance"));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);  // bound, never listened on, left behind
    EXPECT_EQ(ZKASingleInstance::handOffToRunningInstance({}), ZKASingleInstance::HandOff::NoneRunning);
    ZKASingleInstance instance;
    EXPECT_TRUE(instance.listen({}));
  }
}

TEST(SingleInstance, OnlyWholeMessagesOfAbsolutePathsAreTaken) {
  // Any byte but NUL may be in a name, a newline too.
  const QStringList names{QStringLiteral("/a b/ç.vignora"), QStringLiteral("/comics/two\nlines.vignora"),
                          QStringLiteral("/ends with a newline\n")};
  EXPECT_EQ(ZKASingleInstance::decodeFiles(ZKASingleInstance::encodeFiles(names)), names);
  EXPECT_EQ(ZKASingleInstance::decodeFiles(QByteArray(1, '\0')), QStringList());
  const QByteArray damaged[] = {
      "",                                                       // nothing
      QByteArray("/a.vignora\0", 11),                           // not ended
      QByteArray("relative.vignora\0\0", 18),                   // not absolute
      QByteArray("/a.vignora\0\0/b.vignora\0\0", 24),          // an empty name inside
      "/a.vignora\n\n",                                         // not NUL-separated
      QByteArray(ZKASingleInstance::MaximumMessageBytes, '/') + QByteArray(2, '\0'),  // too long
  };
  for (const QByteArray& message : damaged) {
    SCOPED_TRACE(message.left(40).toStdString());
    EXPECT_FALSE(ZKASingleInstance::decodeFiles(message));
  }
}

TEST(SingleInstance, ALaunchThatReachedTheProgramNeverRunsItsOwn) {
  using HandOff = ZKASingleInstance::HandOff;
  const QString file = QStringLiteral("/comics/busy\nday.vignora");
  {
    // A program too busy to answer: the message waits for it.
    RuntimeFolder runtime(0700);
    test::RawListener busy(ZKASingleInstance::socketPath(), false);
    ASSERT_TRUE(busy.isReady());
    EXPECT_EQ(ZKASingleInstance::handOffToRunningInstance({file}, 1000, 300), HandOff::Busy);
    EXPECT_EQ(ZKASingleInstance::decodeFiles(busy.acceptAndRead()), QStringList{file});
  }
  {
    // One that hangs up without taking the files.
    RuntimeFolder runtime(0700);
    test::RawListener refusing(ZKASingleInstance::socketPath(), true);
    ASSERT_TRUE(refusing.isReady());
    EXPECT_EQ(ZKASingleInstance::handOffToRunningInstance({file}, 1000, 3000), HandOff::Failed);
  }
  {
    // Our own listener, blocked while the launch waits, takes the files once it wakes.
    RuntimeFolder runtime(0700);
    QStringList received;
    ZKASingleInstance first;
    ASSERT_TRUE(first.listen([&](const QStringList& files) { received = files; }));
    EXPECT_EQ(ZKASingleInstance::handOffToRunningInstance({file}, 1000, 300), HandOff::Busy);
    EXPECT_TRUE(RunLoop::runUntil([&] { return !received.isEmpty(); }, 3000));
    EXPECT_EQ(received, QStringList{file});
  }
}


// A listener at `path` in a process of another program (sleep, once it has bound it).
class OtherProgramListening {
 public:
  explicit OtherProgramListening(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, name.constData(), sizeof address.sun_path - 1);
    int ready[2];
    if (::pipe(ready) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 16) == 0;
      (void)!::write(ready[1], ok ? "y" : "n", 1);
      ::execlp("sleep", "sleep", "60", static_cast<char*>(nullptr));
      ::_exit(1);
    }
    ::close(ready[1]);
    char answer = 'n';
    m_ready = m_pid > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
    // The listener belongs to the other program once it runs it.
    for (int i = 0; m_ready && i < 200; ++i) {
      char target[256] = {};
      const QByteArray link = "/proc/" + QByteArray::number(m_pid) + "/exe";
      if (::readlink(link.constData(), target, sizeof target - 1) > 0 && QByteArray(target).contains("sleep")) break;
      ::usleep(10000);
    }
  }
  ~OtherProgramListening() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
  }
  bool isReady() const { return m_ready; }

 private:
  pid_t m_pid = -1;
  bool m_ready = false;
};

ZKASingleInstance::HandOff launchOnAThread(const QStringList& files, QString* refusedBy = nullptr,
                                           int answerTimeoutMs = 5000) {
  auto handed = ZKASingleInstance::HandOff::NoneRunning;
  std::atomic<bool> done{false};
  std::thread later([&] {
    handed = ZKASingleInstance::handOffToRunningInstance(files, 1000, answerTimeoutMs, refusedBy);
    done = true;
  });
  RunLoop::runUntil([&] { return done.load(); }, answerTimeoutMs + 10000);
  later.join();
  return handed;
}

TEST(SingleInstance, AnotherProgramsSocketIsToldNothingAndOursGoesBesideIt) {
  using HandOff = ZKASingleInstance::HandOff;
  RuntimeFolder runtime(0700);
  const QString usual = ZKASingleInstance::socketPath();
  OtherProgramListening other(usual);
  ASSERT_TRUE(other.isReady());
  const QString file = QStringLiteral("/comics/A.vignora");
  QString refusedBy;
  EXPECT_EQ(launchOnAThread({file}, &refusedBy), HandOff::Failed);
  EXPECT_EQ(refusedBy, usual);

  // This launch runs the program: beside the other's socket, which stays.
  QStringList received;
  ZKASingleInstance first;
  QString reason;
  ASSERT_TRUE(first.listen([&](const QStringList& files) { received = files; }, &reason)) << reason.toStdString();
  const QString beside = runtime.path() + QStringLiteral("/vignora-instance-%1").arg(::getpid());
  EXPECT_EQ(first.listeningPath(), beside);
  EXPECT_TRUE(reason.contains(usual) && reason.contains(beside)) << reason.toStdString();
  EXPECT_TRUE(QFileInfo::exists(usual));

  // Later launches find it there.
  EXPECT_EQ(launchOnAThread({file}), HandOff::Taken);
  EXPECT_TRUE(RunLoop::runUntil([&] { return !received.isEmpty(); }, 3000));
  EXPECT_EQ(received, QStringList{file});
}

TEST(SingleInstance, APlaceBesideThatItsProgramLeftIsCleared) {
  RuntimeFolder runtime(0700);
  const QString left = runtime.path() + QStringLiteral("/vignora-instance-4194305");
  {
    const QByteArray path = QFile::encodeName(left);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  // Anything else of that name is left alone.
  const QString notASocket = runtime.path() + QStringLiteral("/vignora-instance-17");
  ASSERT_TRUE(FileManager::writeFileAtomically(notASocket, "mine"));
  EXPECT_EQ(launchOnAThread({}), ZKASingleInstance::HandOff::Failed);
  EXPECT_FALSE(QFileInfo::exists(left));
  EXPECT_EQ(*FileManager::readFile(notASocket), QByteArray("mine"));
}

// The descriptors this process has open.
int openDescriptors() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot).size()); }

TEST(SingleInstance, LaunchesThatSendNothingAreReadAFewAtATime) {
  RuntimeFolder runtime(0700);
  QStringList received;
  ZKASingleInstance first;
  ASSERT_TRUE(first.listen([&](const QStringList& files) { received = files; }));
  const QByteArray path = QFile::encodeName(ZKASingleInstance::socketPath());
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
  const int before = openDescriptors();
  constexpr int Idle = 80;
  std::vector<int> idle;
  for (int i = 0; i < Idle; ++i) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << i;
    idle.push_back(fd);
  }
  RunLoop::runFor(300);
  // The program holds a bounded number of them; the others wait in the kernel's queue.
  EXPECT_LT(openDescriptors() - before - Idle, 2 * ZKASingleInstance::MaximumConnections + 8);
  // A real launch behind them is taken once the idle ones have timed out.
  EXPECT_EQ(launchOnAThread({QStringLiteral("/comics/late.vignora")}, nullptr, 20000), ZKASingleInstance::HandOff::Taken);
  EXPECT_TRUE(RunLoop::runUntil([&] { return !received.isEmpty(); }, 5000));
  for (int fd : idle) ::close(fd);
}

}  // namespace
}  // namespace vg
