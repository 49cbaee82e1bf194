/*
 * Turns an uncaught exception or a fatal signal into log text and a crash report, then lets the
 * process end. An exception arrives in uncaughtException, which notes and logs its description and
 * sets gReported; the abort that follows comes back through fatalSignal, which then skips the text
 * but still writes the report. The signal code here keeps to static or stack storage and raw
 * writes, while the exception code runs in normal context and may allocate.
 */
#include "Application/UncaughtExceptionHandler.h"

#include <execinfo.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <exception>
#include <typeinfo>

#include <QStringList>
#include <cstdlib>

#include "Dozoruzidov/ZVAppKit/BugReporter/ZVCrashReportWriter.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"

namespace vg {

namespace {

constexpr int MaximumFrames = 64;
const int FatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
std::terminate_handler gPreviousTerminate = nullptr;
// Set and read inside a signal handler, hence volatile sig_atomic_t. Once it is 1, the crash text
// is not written a second time.
volatile sig_atomic_t gReported = 0;
// A stack of its own, so that a stack overflow can still be reported.
alignas(16) char gSignalStack[64 * 1024];

// Only what is safe inside a signal handler: write(2) and backtrace_symbols_fd, which
// writes without allocating (backtrace was called once at install so that its library
// is already loaded).
void writeText(const char* text) {
  size_t length = std::strlen(text);
  // write may take only part of the text, so the loop goes on from where it stopped; an error or a
  // zero ends it.
  while (length > 0) {
    const ssize_t written = ::write(STDERR_FILENO, text, length);
    if (written <= 0) return;
    text += written;
    length -= size_t(written);
  }
}

// Fills the buffer backwards because printf is not signal-safe: for 11 the digits land at indexes
// 14 and 13, and the text starts at 13. The at > 1 test keeps room for a minus sign.
void writeNumber(int value) {
  char digits[16];
  int at = int(sizeof digits) - 1;
  digits[at] = '\0';
  unsigned n = value < 0 ? unsigned(-value) : unsigned(value);
  do {
    digits[--at] = char('0' + n % 10);
    n /= 10;
  } while (n > 0 && at > 1);
  if (value < 0) digits[--at] = '-';
  writeText(digits + at);
}

const char* signalName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

void fatalSignal(int signal) {
  if (!gReported) {
    gReported = 1;
    writeText("FATAL | CRASH: ");
    writeText(signalName(signal));
    writeText(" (");
    writeNumber(signal);
    writeText(")\nFATAL | Stack Trace: \n");
    void* frames[MaximumFrames];
    const int count = ::backtrace(frames, MaximumFrames);
    ::backtrace_symbols_fd(frames, count, STDERR_FILENO);
  }
  // Stands outside the test above, so the abort after an uncaught exception gets its report too.
  ZVCrashReportWriter::writeReportForSignal(signal);
  // The handler was reset to the default on entry: the signal now ends the program.
  ::raise(signal);
}

QString stackTrace() {
  void* frames[MaximumFrames];
  const int count = ::backtrace(frames, MaximumFrames);
  char** symbols = ::backtrace_symbols(frames, count);
  QStringList lines;
  for (int i = 0; symbols && i < count; ++i) lines << QString::fromLocal8Bit(symbols[i]);
  // The strings live in the same block as the array, so one free releases both; a null array gives
  // an empty text.
  std::free(symbols);
  return lines.join(QLatin1Char('\n'));
}

void uncaughtException() {
  QString description = QStringLiteral("terminate called without an active exception");
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      // The two-argument arg fills both places in one pass, so a "%1" inside the exception's own
      // message stays as it is.
      description = QStringLiteral("%1: %2").arg(QString::fromLatin1(typeid(e).name()), QString::fromLocal8Bit(e.what()));
    } catch (...) {
      description = QStringLiteral("an exception of unknown type");
    }
  }
  ZVCrashReportWriter::noteUncaughtException(description);
  ZVLogFatal("CRASH: %@", description);
  ZVLogFatal("Stack Trace: %@", stackTrace());
  gReported = 1;  // the abort that follows is this crash, already told
  if (gPreviousTerminate) gPreviousTerminate();
  std::abort();
}

}  // namespace

void installUncaughtExceptionHandler() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  void* warm[1];
  ::backtrace(warm, 1);
  if (!ZVCrashReportWriter::prepare())
    ZVLogError("crash reports cannot be written to %@", ZVCrashReportWriter::crashReportsFolder());
  gPreviousTerminate = std::set_terminate(uncaughtException);
  stack_t stack{};
  stack.ss_sp = gSignalStack;
  stack.ss_size = sizeof gSignalStack;
  ::sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_handler = fatalSignal;
  // SA_RESETHAND restores the default action, so the raise in fatalSignal ends the program;
  // SA_NODEFER leaves the signal unblocked, so that raise acts at once. SA_ONSTACK uses
  // gSignalStack, which sigaltstack sets for the calling thread.
  action.sa_flags = SA_RESETHAND | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (int signal : FatalSignals) ::sigaction(signal, &action, nullptr);
}

}  // namespace vg
