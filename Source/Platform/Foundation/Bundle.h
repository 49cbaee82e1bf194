// The program's bundle: its identity, its versions and its resource folder.
#pragma once
#include <QString>

namespace vg::Bundle {

// "CFBundleIdentifier", "CFBundleName", "CFBundleExecutable", "CFBundleShortVersionString" (the project
// version) and "CFBundleVersion" (the build number); empty for other keys.
QString objectForInfoDictionaryKey(const QString& key);

// The resource folder: "Resources" beside the executable when that folder exists
// (an installed program), else the source tree's "Resources" folder. No trailing
// separator.
QString resourcePath();

// The text for a key of the program's English strings table ("en.lproj/Localizable.plist"
// among the resources); the key itself when the table lacks it.
QString localizedString(const QString& key);

}  // namespace vg::Bundle
