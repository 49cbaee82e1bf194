/*
 * Prepares for a crash while the program is healthy, so that the signal handler has little left to
 * do. prepare() fills the static buffers with the file prefix and the report's head, and raises
 * gPrepared as its last step. noteUncaughtException() may add a text before an abort.
 * writeReportForSignal() then builds the file name and time lines in stack buffers and writes
 * head, time, signal, exception and stack straight to a descriptor. It does nothing until
 * prepare() has succeeded, and runs once per process.
 */
#include "Dozoruzidov/ZVAppKit/BugReporter/ZVCrashReportWriter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>

#include "Platform/Foundation/Bundle.h"

namespace vg::ZVCrashReportWriter {

namespace {

constexpr int CrashStackFrames = 128;
// Filled once by prepare(); the handler only reads them.
char gFilePrefix[4096];           // "<folder>/vignora-"
char gReportHead[4096];           // the program's identity, one field a line
char gExceptionText[2048];        // the uncaught exception, when there was one
std::atomic<bool> gPrepared{false};
// Set before the report is begun, so a second fatal signal raised while it is being written
// returns at once instead of starting over.
volatile sig_atomic_t gWritten = 0;

// Small, allocation-free text building for the handler.
struct Line {
  // Larger than gFilePrefix, so the longest prefix still leaves room for the date, time, process
  // id and suffix.
  char text[4352];
  size_t length = 0;
  // Text that does not fit is dropped, and the last byte is kept for the terminator, so the result
  // is a valid C string even when cut.
  void add(const char* s) {
    while (*s && length + 1 < sizeof text) text[length++] = *s++;
    text[length] = '\0';
  }
  // Digits are collected from the last to the first, padded with zeros up to `width`, then added
  // in reverse: 7 with width 2 is stored as "7", "0" and comes out as "07".
  void addNumber(long long value, int width = 0) {
    char digits[24];
    int count = 0;
    // Negating in unsigned arithmetic also works for the smallest long long, whose positive value
    // does not fit the signed type.
    unsigned long long n = value < 0 ? 0ULL - (unsigned long long)value : (unsigned long long)value;
    do {
      digits[count++] = char('0' + n % 10);
      n /= 10;
    } while (n > 0 && count < 23);
    while (count < width && count < 23) digits[count++] = '0';
    if (value < 0) add("-");
    char out[2] = {0, 0};
    while (count > 0) {
      out[0] = digits[--count];
      add(out);
    }
  }
};

// write may take only part of the text, so the loop moves on by what was taken. An error or a zero
// result ends it without a report to the caller.
void writeAll(int fd, const char* text, size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, text, length);
    if (written <= 0) return;
    text += written;
    length -= size_t(written);
  }
}

void writeText(int fd, const char* text) { writeAll(fd, text, std::strlen(text)); }

// UTC calendar date of a day count since 1970-01-01 (Howard Hinnant's algorithm).
void civilFromDays(long long days, long long& year, int& month, int& day) {
  // Moves the origin to 1 March of year 0. With years that start in March the leap day comes last,
  // and the month lengths follow one formula. Day 19782 becomes 739250: era 5, day of era 8765,
  // year of era 23, day of year 365.
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long dayOfEra = days - era * 146097;
  const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months counted from March, 0 to 11. Day of year 365 gives 11, which is February; the day comes
  // out as 29, and since January and February belong to the next calendar year, the result is
  // 2024-02-29.
  const long long mp = (5 * dayOfYear + 2) / 153;
  day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
  month = int(mp < 10 ? mp + 3 : mp - 9);
  year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

const char* crashSignalName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

// Refuses text that does not fit with its terminator and leaves the buffer as it was: 4095 bytes
// fit a buffer of 4096, 4096 do not.
bool copyInto(char* buffer, size_t size, const QByteArray& text) {
  if (size_t(text.size()) + 1 > size) return false;
  std::memcpy(buffer, text.constData(), size_t(text.size()));
  buffer[text.size()] = '\0';
  return true;
}

}  // namespace

QString crashReportsFolder() {
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  // Only an absolute path counts, as the base-directory rules say.
  if (state.isEmpty() || !QDir::isAbsolutePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
  return QDir::cleanPath(state + QStringLiteral("/vignora"));
}

bool prepare() {
  const QString folder = crashReportsFolder();
  if (!QDir().mkpath(folder)) return false;
  ::chmod(QFile::encodeName(folder).constData(), 0700);
  const QString executable = Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleExecutable"));
  // A prefix that is too long fails the preparation rather than being cut, since a cut path would
  // name another place.
  if (!copyInto(gFilePrefix, sizeof gFilePrefix, QFile::encodeName(folder + u'/' + executable + u'-'))) return false;
  // Zeroed first, so the fields read as empty strings if uname fails.
  struct utsname system {};
  ::uname(&system);
  QString head;
  head += QStringLiteral("Process: %1 [%2]\n").arg(executable).arg(qint64(::getpid()));
  head += QStringLiteral("Path: %1\n").arg(QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                                          : QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
  head += QStringLiteral("Identifier: %1\n").arg(Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleIdentifier")));
  // The line the next start reads to tell whether the report is of this version.
  head += QStringLiteral("bundleInfo: %1 %2 (%3), %4\n")
              .arg(executable, Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")),
                   Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion")),
                   Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleIdentifier")));
  head += QStringLiteral("OS Version: %1 %2 %3 (%4)\n")
              .arg(QString::fromLocal8Bit(system.sysname), QString::fromLocal8Bit(system.release),
                   QString::fromLocal8Bit(system.version), QString::fromLocal8Bit(system.machine));
  // Cut to the buffer's size beforehand, so a long head loses its end but does not stop crash
  // reports from being written.
  if (!copyInto(gReportHead, sizeof gReportHead, head.toUtf8().left(int(sizeof gReportHead) - 1))) return false;
  // Loads the unwinder now: its first use may allocate.
  void* warm[1];
  ::backtrace(warm, 1);
  // Raised only after both buffers are complete; the handler tests it before reading them.
  gPrepared = true;
  return true;
}

void noteUncaughtException(const QString& description) {
  // At most 2047 bytes are kept, leaving one for the terminator. An empty description leaves the
  // report without an exception line.
  const QByteArray text = description.toUtf8().left(int(sizeof gExceptionText) - 1);
  std::memcpy(gExceptionText, text.constData(), size_t(text.size()));
  gExceptionText[text.size()] = '\0';
}

void writeReportForSignal(int signal) {
  if (!gPrepared || gWritten) return;
  gWritten = 1;
  const time_t now = ::time(nullptr);
  long long year = 1970;
  int month = 1, day = 1;
  civilFromDays((long long)now / 86400, year, month, day);
  // Seconds since midnight UTC: 45296 gives 12, 34 and 56, written as "123456" in the file name
  // and "12:34:56" in the report.
  const long long seconds = (long long)now % 86400;
  Line path;
  path.add(gFilePrefix);
  path.addNumber(year, 4), path.add("-"), path.addNumber(month, 2), path.add("-"), path.addNumber(day, 2), path.add("-");
  path.addNumber(seconds / 3600, 2), path.addNumber(seconds / 60 % 60, 2), path.addNumber(seconds % 60, 2);
  path.add("Z-");
  path.addNumber((long long)::getpid());
  path.add(".crash");
  // O_EXCL makes an existing file an error instead of overwriting it, and mode 0600 keeps the
  // report to its owner. If the open fails there is no second try, because gWritten is already
  // set.
  const int fd = ::open(path.text, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  writeText(fd, gReportHead);
  Line when;
  when.add("Date/Time: ");
  when.addNumber(year, 4), when.add("-"), when.addNumber(month, 2), when.add("-"), when.addNumber(day, 2), when.add(" ");
  when.addNumber(seconds / 3600, 2), when.add(":"), when.addNumber(seconds / 60 % 60, 2), when.add(":");
  when.addNumber(seconds % 60, 2), when.add(" +0000\n");
  when.add("Crashed with: "), when.add(crashSignalName(signal)), when.add(" ("), when.addNumber(signal), when.add(")\n");
  writeText(fd, when.text);
  if (gExceptionText[0]) {
    writeText(fd, "Uncaught exception: ");
    writeText(fd, gExceptionText);
    writeText(fd, "\n");
  }
  writeText(fd, "\nBacktrace:\n");
  // The frames lie on the stack, and backtrace_symbols_fd writes its lines directly to the
  // descriptor, where backtrace_symbols would allocate. Deeper stacks are cut at 128 frames.
  void* frames[CrashStackFrames];
  const int count = ::backtrace(frames, CrashStackFrames);
  ::backtrace_symbols_fd(frames, count, fd);
  ::close(fd);
}

}  // namespace vg::ZVCrashReportWriter
