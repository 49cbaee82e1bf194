// Stand-in for the system's unified log: entries labelled with a subsystem and a
// category go to standard error and syslog, and to a capture sink in tests.
#pragma once
#include <QString>
#include <functional>

namespace vg {

enum class LogType { Default, Info, Debug, Error, Fault };

struct LogEntry {
  QString subsystem;
  QString category;
  LogType type = LogType::Default;
  QString text;
};

class UnifiedLog {
 public:
  UnifiedLog(QString subsystem, QString category);
  const QString& subsystem() const { return m_subsystem; }
  const QString& category() const { return m_category; }
  bool isEnabled(LogType type) const;
  void write(LogType type, const QString& text) const;

  // Replaces standard error and syslog with a sink (tests); none restores them.
  static void setCaptureSink(std::function<void(const LogEntry&)> sink);
  // Whether entries also go to syslog (off unless VG_SYSLOG=1 is set).
  static void setSyslogEnabled(bool enabled);
  // Also appends every entry, as "<UTC time> [<subsystem>] [<category>] <text>", to the
  // file at `path` (made readable by the user only); past `maximumBytes` the file moves
  // to "<path>.1", replacing the one before. An empty path stops it.
  static bool setLogFile(const QString& path, qint64 maximumBytes = 4 * 1024 * 1024);
  static QString logFile();

 private:
  QString m_subsystem;
  QString m_category;
};

// The runtime's own log for misuse it survives (undefined keys, bad values).
const UnifiedLog& runtimeLog();

}  // namespace vg
