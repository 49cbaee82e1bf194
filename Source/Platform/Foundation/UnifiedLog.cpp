/*
 * Formats a log entry as one line and sends it to standard error and, when configured, to a
 * size-limited file and to syslog. The settings live in one process-wide Sinks record behind a
 * mutex, which write shares with the static setters. While a capture sink is set, it takes the
 * entries in place of the other outputs.
 */
#include "Platform/Foundation/UnifiedLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace vg {

namespace {
struct Sinks {
  std::mutex mutex;
  std::function<void(const LogEntry&)> capture;
  bool syslogEnabled = [] {
    const char* env = std::getenv("VG_SYSLOG");
    return env && env[0] == '1';
  }();
  QString filePath;
  int fileDescriptor = -1;
  qint64 fileBytes = 0;
  qint64 maximumFileBytes = 0;
};

// With the sinks' lock held.
bool openLogFile(Sinks& s) {
  if (s.fileDescriptor >= 0) ::close(s.fileDescriptor);
  // O_NOFOLLOW makes the open fail when the path itself ends in a symbolic link; mode 0600 applies
  // only when the file is created here.
  s.fileDescriptor = ::open(QFile::encodeName(s.filePath).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  struct stat info {};
  // Counting resumes from the size already on disk, so a file kept from an earlier run still
  // reaches its limit.
  s.fileBytes = s.fileDescriptor >= 0 && ::fstat(s.fileDescriptor, &info) == 0 ? qint64(info.st_size) : 0;
  return s.fileDescriptor >= 0;
}

void appendToLogFile(Sinks& s, const QByteArray& line) {
  if (s.fileDescriptor < 0) return;
  // With a limit of 4096 and 4000 bytes written, a 120-byte line would make 4120, so the file is
  // renamed first and the line starts a new one.
  if (s.fileBytes + line.size() > s.maximumFileBytes) {
    const QByteArray path = QFile::encodeName(s.filePath);
    ::rename(path.constData(), (path + ".1").constData());
    if (!openLogFile(s)) return;
  }
  const ssize_t written = ::write(s.fileDescriptor, line.constData(), size_t(line.size()));
  if (written > 0) s.fileBytes += written;
}
Sinks& sinks() {
  // Never deleted, so entries written during static destruction still find a live mutex.
  static Sinks* s = new Sinks;
  return *s;
}
int syslogPriority(LogType type) {
  switch (type) {
    case LogType::Debug: return LOG_DEBUG;
    case LogType::Info: return LOG_INFO;
    case LogType::Error: return LOG_ERR;
    case LogType::Fault: return LOG_CRIT;
    default: return LOG_NOTICE;
  }
}
}  // namespace

UnifiedLog::UnifiedLog(QString subsystem, QString category)
    : m_subsystem(std::move(subsystem)), m_category(std::move(category)) {}

// For debug entries only the presence of VG_LOG_DEBUG counts, not its value; write does not ask
// this itself.
bool UnifiedLog::isEnabled(LogType type) const { return type != LogType::Debug || std::getenv("VG_LOG_DEBUG"); }

void UnifiedLog::write(LogType type, const QString& text) const {
  Sinks& s = sinks();
  std::unique_lock lock(s.mutex);
  if (s.capture) {
    // The sink is copied and the lock released before the call because std::mutex is not
    // recursive: a sink that logs or replaces itself would otherwise deadlock.
    auto capture = s.capture;
    lock.unlock();
    capture({m_subsystem, m_category, type, text});
    return;
  }
  QByteArray line = QStringLiteral("%1 [%2] %3").arg(m_subsystem, m_category, text).toUtf8();
  std::fprintf(stderr, "%s\n", line.constData());
  if (s.fileDescriptor >= 0)
    appendToLogFile(s, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8() + ' ' + line + '\n');
  if (s.syslogEnabled) syslog(syslogPriority(type), "%s", line.constData());
}

void UnifiedLog::setCaptureSink(std::function<void(const LogEntry&)> sink) {
  std::lock_guard lock(sinks().mutex);
  sinks().capture = std::move(sink);
}

void UnifiedLog::setSyslogEnabled(bool enabled) {
  std::lock_guard lock(sinks().mutex);
  sinks().syslogEnabled = enabled;
}

bool UnifiedLog::setLogFile(const QString& path, qint64 maximumBytes) {
  Sinks& s = sinks();
  std::lock_guard lock(s.mutex);
  if (s.fileDescriptor >= 0) ::close(s.fileDescriptor);
  s.fileDescriptor = -1;
  s.filePath = path;
  s.maximumFileBytes = std::max<qint64>(maximumBytes, 4096);
  return path.isEmpty() || openLogFile(s);
}

QString UnifiedLog::logFile() {
  std::lock_guard lock(sinks().mutex);
  return sinks().filePath;
}

const UnifiedLog& runtimeLog() {
  static const UnifiedLog* log = new UnifiedLog(QStringLiteral("com.zevrant.runtime"), QStringLiteral("runtime"));
  return *log;
}

}  // namespace vg
