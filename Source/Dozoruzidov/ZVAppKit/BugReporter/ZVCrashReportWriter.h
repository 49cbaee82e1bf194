// Crash reports of this program: when a fatal signal ends it, a report with the signal,
// the program's identity and the stack is written to the per-user state folder
// ($XDG_STATE_HOME/vignora, by default ~/.local/state/vignora), one file a crash, named
// "vignora-<UTC date and time>-<pid>.crash" so that names sort by time. No document
// contents go into a report.
#pragma once
#include <QString>

namespace vg::ZVCrashReportWriter {

// The folder the reports are written to.
QString crashReportsFolder();
// The file-name suffix of a report.
inline const QString CrashReportSuffix = QStringLiteral(".crash");

// Makes the folder and everything the writer needs ahead of time (its path, the
// report's head), so that the signal handler allocates nothing. False when the folder
// cannot be made; crashes then write no report.
bool prepare();
// Inside a fatal-signal handler: writes the report for `signal` (once a process).
// Async-signal-safe: only open, write, close and backtrace_symbols_fd.
void writeReportForSignal(int signal);
// Before the program ends of an uncaught exception: its description goes into the report
// that the abort following it writes.
void noteUncaughtException(const QString& description);

}  // namespace vg::ZVCrashReportWriter
