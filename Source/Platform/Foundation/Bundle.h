// The program's bundle: its identity, its versions and its resource folder.
#pragma once
#include <QString>

namespace vg::Bundle {

// "CFBundleIdentifier", "CFBundleName", "CFBundleShortVersionString" (the project
// version) and "CFBundleVersion" (the build number); empty for other keys.
QString objectForInfoDictionaryKey(const QString& key);

// The resource folder: "Resources" beside the executable when that folder exists
// (an installed program), else the source tree's "Resources" folder. No trailing
// separator.
QString resourcePath();

// The text for a key of the program's string tables; the key itself (no tables yet).
QString localizedString(const QString& key);

}  // namespace vg::Bundle
