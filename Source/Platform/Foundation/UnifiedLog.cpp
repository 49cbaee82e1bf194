#include "Platform/Foundation/UnifiedLog.h"

#include <syslog.h>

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
};
Sinks& sinks() {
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

bool UnifiedLog::isEnabled(LogType type) const { return type != LogType::Debug || std::getenv("VG_LOG_DEBUG"); }

void UnifiedLog::write(LogType type, const QString& text) const {
  Sinks& s = sinks();
  std::unique_lock lock(s.mutex);
  if (s.capture) {
    auto capture = s.capture;
    lock.unlock();
    capture({m_subsystem, m_category, type, text});
    return;
  }
  QByteArray line = QStringLiteral("%1 [%2] %3").arg(m_subsystem, m_category, text).toUtf8();
  std::fprintf(stderr, "%s\n", line.constData());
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

const UnifiedLog& runtimeLog() {
  static const UnifiedLog* log = new UnifiedLog(QStringLiteral("com.zevrant.runtime"), QStringLiteral("runtime"));
  return *log;
}

}  // namespace vg
