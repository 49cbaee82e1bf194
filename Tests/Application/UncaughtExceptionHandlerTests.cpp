// The crash handler in a program that crashes: its last words name the crash and its
// stack, and the program still dies as it would have.
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace vg {
namespace {

TEST(UncaughtExceptionHandler, AnUncaughtExceptionOrAFatalSignalLogsTheCrashAndItsStack) {
  struct Case {
    const char* how;
    const char* names;
  };
  for (const Case& c : {Case{"throw", "the probe's own failure"}, Case{"signal", "SIGSEGV"}}) {
    SCOPED_TRACE(c.how);
    test::TemporaryFolder state;
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_STATE_HOME"), state.path());
    probe.setProcessEnvironment(environment);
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
    // And a crash report with the same, for the next start to offer.
    const QStringList reports = QDir(state.file(QStringLiteral("vignora"))).entryList({QStringLiteral("*.crash")}, QDir::Files);
    ASSERT_EQ(reports.size(), 1);
    QFile report(state.file(QStringLiteral("vignora/")) + reports.front());
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QByteArray written = report.readAll();
    EXPECT_TRUE(written.contains(c.names)) << written.toStdString();
    EXPECT_TRUE(written.contains("bundleInfo: vignora ")) << written.toStdString();
    EXPECT_GE(written.mid(written.indexOf("Backtrace:")).count('\n'), 3) << written.toStdString();
  }
}

}  // namespace
}  // namespace vg
