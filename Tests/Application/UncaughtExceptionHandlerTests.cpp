// The crash handler in a program that crashes: its last words name the crash and its
// stack, and the program still dies as it would have.
#include <QProcess>
#include <gtest/gtest.h>

namespace vg {
namespace {

TEST(UncaughtExceptionHandler, AnUncaughtExceptionOrAFatalSignalLogsTheCrashAndItsStack) {
  struct Case {
    const char* how;
    const char* names;
  };
  for (const Case& c : {Case{"throw", "the probe's own failure"}, Case{"signal", "SIGSEGV"}}) {
    SCOPED_TRACE(c.how);
    QProcess probe;
    probe.start(QStringLiteral(VG_CRASH_PROBE), {QString::fromLatin1(c.how)});
    ASSERT_TRUE(probe.waitForFinished(30000));
    const QByteArray said = probe.readAllStandardError();
    EXPECT_EQ(probe.exitStatus(), QProcess::CrashExit) << said.toStdString();
    const qsizetype crash = said.indexOf("CRASH: ");
    const qsizetype stack = said.indexOf("Stack Trace: ");
    ASSERT_GE(crash, 0) << said.toStdString();
    ASSERT_GT(stack, crash) << said.toStdString();
    EXPECT_TRUE(said.mid(crash, stack - crash).contains(c.names)) << said.toStdString();
    // The stack names at least the probe's own frames.
    EXPECT_GE(said.mid(stack).count('\n'), 3) << said.toStdString();
    EXPECT_EQ(said.count("CRASH: "), 1) << "reported twice: " << said.toStdString();
  }
}

}  // namespace
}  // namespace vg
