// A test fixture that captures the log and launches the user defaults with chosen
// arguments in a private folder.
#pragma once
#include <gtest/gtest.h>

#include <mutex>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/UnifiedLog.h"
#include "Platform/Foundation/UserDefaults.h"
#include "TestSupport.h"

namespace vg::test {

class CapturedLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousDefaultsDir = qgetenv("VG_DEFAULTS_DIR");
    qputenv("VG_DEFAULTS_DIR", m_defaultsFolder.path().toUtf8());
    UserDefaults::resetStandardUserDefaults({});
    detail::resetLoggingState();
    UnifiedLog::setCaptureSink([this](const LogEntry& entry) {
      std::lock_guard lock(m_mutex);
      m_entries.push_back(entry);
    });
  }
  void TearDown() override {
    UnifiedLog::setCaptureSink(nullptr);
    detail::resetLoggingState();
    qputenv("VG_DEFAULTS_DIR", m_previousDefaultsDir);
    UserDefaults::resetStandardUserDefaults({});
  }
  void launch(const QStringList& arguments) {
    UserDefaults::resetStandardUserDefaults(QStringList{QStringLiteral("vignora")} + arguments);
  }
  // Logging on at INFO, as a user would turn it on.
  void logAtInfo() {
    launch({QStringLiteral("-ZVLoggingEnabled"), QStringLiteral("YES"), QStringLiteral("-ZVLoggingLevel"), QStringLiteral("INFO")});
    ZVDetermineReleaseLoggingLevel();
    std::lock_guard lock(m_mutex);
    m_entries.clear();
  }
  // Texts of the entries written to the log's subsystem and category.
  QStringList texts() {
    std::lock_guard lock(m_mutex);
    QStringList out;
    for (const LogEntry& e : m_entries)
      if (e.subsystem == u"com.zevrant.logger" && e.category == u"ZVLOG" && e.type == LogType::Default) out << e.text;
    return out;
  }
  QString defaultsFile() const { return m_defaultsFolder.file(QStringLiteral("com.zevrant.vignora.plist")); }

 private:
  TemporaryFolder m_defaultsFolder;
  QByteArray m_previousDefaultsDir;
  std::mutex m_mutex;
  std::vector<LogEntry> m_entries;
};

}  // namespace vg::test
