// What the services' tests share: the program's folders and defaults in a temporary
// folder of their own, and finding controls by their titles.
#pragma once
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UnifiedLog.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Views/View.h"
#include "TestSupport.h"

namespace vg::test {

// Searches depth first, the view itself before its subviews, and returns the first button whose
// title matches exactly, or null. The pointer is borrowed from the view tree and lasts only as
// long as the button does.
inline Button* buttonTitled(View* view, const QString& title) {
  if (!view) return nullptr;
  if (auto* button = dynamic_cast<Button*>(view); button && button->title() == title) return button;
  for (const Ref<View>& subview : view->subviews())
    if (Button* found = buttonTitled(subview.get(), title)) return found;
  return nullptr;
}

inline void writeFile(const QString& path, const QByteArray& contents) {
  // Missing parent folders are made first, since opening a file does not create them. Existing
  // contents are replaced.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  // ASSERT_TRUE needs a function returning void, and it leaves only this function: the calling
  // test goes on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(contents);
}

// GoogleTest makes a new fixture object for each test, so each one starts with an empty folder of
// its own.
class ServicesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old values are saved before the first is changed, for TearDown to put back.
    for (const char* name : {"VG_DEFAULTS_DIR", "XDG_STATE_HOME", "VG_NO_ALERTS"}) m_saved.push_back({name, qgetenv(name)});
    qputenv("VG_DEFAULTS_DIR", m_folder.file(QStringLiteral("defaults")).toUtf8());
    qputenv("XDG_STATE_HOME", m_folder.file(QStringLiteral("state")).toUtf8());
    qputenv("VG_NO_ALERTS", "1");
    // The defaults are reset only once VG_DEFAULTS_DIR points into the temporary folder; TearDown
    // likewise restores the variable before its own reset.
    UserDefaults::resetStandardUserDefaults({});
  }
  void TearDown() override {
    // The log is detached first, while the temporary folder that may hold its file still exists.
    UnifiedLog::setLogFile(QString());
    for (const auto& [name, value] : m_saved) qputenv(name, value);
    UserDefaults::resetStandardUserDefaults({});
  }
  QString stateFolder() const { return m_folder.file(QStringLiteral("state/vignora")); }
  // A crash report of the program at `version`, named for the time given.
  QString writeCrashReport(const QString& stamp, const QString& version, const QByteArray& extra = {}) {
    // The stamp leads the variable part of the name, so reports sort by time:
    // "vignora-2026-01-01-000000Z-4242.crash" comes before the one of 2026-01-02.
    const QString path = stateFolder() + QStringLiteral("/vignora-%1-4242.crash").arg(stamp);
    writeFile(path, "Process: vignora [4242]\nbundleInfo: vignora " + version.toUtf8() +
                        " (1), com.zevrant.vignora\nCrashed with: SIGSEGV (11)\n\nBacktrace:\nframe one\n" + extra);
    return path;
  }

  TemporaryFolder m_folder;
  std::vector<std::pair<const char*, QByteArray>> m_saved;
};

}  // namespace vg::test
