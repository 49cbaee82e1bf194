// Settings an administrator gives every user of the machine: a property list whose root
// is a dictionary, "zevrant LLC/Vignora/Admin Settings.plist" in a system-wide
// configuration folder ($XDG_CONFIG_DIRS, /etc/xdg by default). Read once at start.
#pragma once
#include <QStringList>

#include "Platform/Foundation/Value.h"

namespace vg {

inline const QString ZKAAdminDefaultToArchiveKey = QStringLiteral("DefaultToArchive");

// The system-wide configuration folders, most important first.
QStringList systemConfigurationFolders();
// The first dictionary read from the folders' settings files; nil when there is none.
DictionaryPtr readAdminSettings(const QStringList& folders);
void initializeAdminPreferences();
DictionaryPtr adminPreferences();
void setAdminPreferences(DictionaryPtr settings);

}  // namespace vg
