/*
 * Looks for the administrator's settings in the system-wide configuration folders, in order, and
 * keeps the first dictionary found in one process-wide slot. initializeAdminPreferences runs the
 * whole path from folder list through bounded read and parse to the slot, and adminPreferences
 * hands out what the slot holds. A missing, unreadable or malformed file does not stop the search:
 * the next folder gets its turn.
 */
#include "Application/AdminSettings.h"

#include <QDir>
#include <QFile>
#include <cerrno>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/RegularFile.h"

namespace vg {

namespace {
// Null until something is stored. Being local to the function, the slot is built on first use,
// whatever the order of other static initializers.
DictionaryPtr& storedSettings() {
  static DictionaryPtr settings;
  return settings;
}
constexpr qint64 MaximumSettingsFileSize = 1 << 20;
}  // namespace

QStringList systemConfigurationFolders() {
  QStringList folders;
  // Empty and relative entries are dropped: "/a::b:/c" gives /a and /c. The fallback below
  // therefore also applies when the variable is set but names no absolute folder.
  for (const QString& folder : qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts))
    if (QDir::isAbsolutePath(folder)) folders << folder;
  if (folders.isEmpty()) folders << QStringLiteral("/etc/xdg");
  return folders;
}

DictionaryPtr readAdminSettings(const QStringList& folders) {
  for (const QString& folder : folders) {
    QString path = folder + QStringLiteral("/zevrant LLC/Vignora/Admin Settings.plist");
    // Only a regular file of bounded size is read: a pipe or a device there would stall
    // or flood every launch.
    std::optional<QByteArray> data = readRegularFileAtMost(QFile::encodeName(path), MaximumSettingsFileSize, FinalLink::Follow);
    if (!data) {
      // A folder without the file is the ordinary case and passes silently; other failures are
      // logged.
      if (errno != ENOENT && errno != ENOTDIR)
        ZVLogError("ignoring administrator settings %@: %@", path, regularFileFailureReason(errno, MaximumSettingsFileSize));
      continue;
    }
    Ref<Error> error;
    DictionaryPtr settings = PropertyListSerialization::propertyListWithData(*data, nullptr, &error).dictionary();
    // The first dictionary wins whole; files in later folders are not merged into it.
    if (settings) {
      ZVLogInfo("administrator settings from %@", path);
      return settings;
    }
    ZVLogError("ignoring administrator settings %@: %@", path,
               error ? error->localizedFailureReason() : QStringLiteral("its root is not a dictionary"));
  }
  return nullptr;
}

void initializeAdminPreferences() { setAdminPreferences(readAdminSettings(systemConfigurationFolders())); }
DictionaryPtr adminPreferences() { return storedSettings(); }
void setAdminPreferences(DictionaryPtr settings) { storedSettings() = std::move(settings); }

}  // namespace vg
