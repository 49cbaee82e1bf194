#include "Application/AdminSettings.h"

#include <QDir>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"

namespace vg {

namespace {
DictionaryPtr& storedSettings() {
  static DictionaryPtr settings;
  return settings;
}
constexpr qint64 MaximumSettingsFileSize = 1 << 20;
}  // namespace

QStringList systemConfigurationFolders() {
  QStringList folders;
  for (const QString& folder : qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts))
    if (QDir::isAbsolutePath(folder)) folders << folder;
  if (folders.isEmpty()) folders << QStringLiteral("/etc/xdg");
  return folders;
}

DictionaryPtr readAdminSettings(const QStringList& folders) {
  for (const QString& folder : folders) {
    QString path = folder + QStringLiteral("/zevrant LLC/Vignora/Admin Settings.plist");
    if (QFileInfo(path).size() > MaximumSettingsFileSize) continue;
    std::optional<QByteArray> data = FileManager::readFile(path);
    if (!data) continue;
    DictionaryPtr settings = PropertyListSerialization::propertyListWithData(*data).dictionary();
    if (settings) {
      ZVLogInfo("administrator settings from %@", path);
      return settings;
    }
  }
  return nullptr;
}

void initializeAdminPreferences() { setAdminPreferences(readAdminSettings(systemConfigurationFolders())); }
DictionaryPtr adminPreferences() { return storedSettings(); }
void setAdminPreferences(DictionaryPtr settings) { storedSettings() = std::move(settings); }

}  // namespace vg
