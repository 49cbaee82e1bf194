// Colour profiles stored beside an XML archive: written before the archive replaces
// an earlier one, read back into a table from file name to colour space.
#pragma once
#include <QString>
#include <vector>

#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/ColorSpace.h"

namespace vg {

// "color-profile-" and a digest of the profile: archives sharing a folder never
// overwrite each other's profiles, and equal profiles share one file.
QString colorProfileFileName(const ColorSpace& space);

// Writes each space's profile beside the archive at `archivePath`; false when one fails.
bool _realAddColorProfilesToPath(const std::vector<Value>& spaces, const QString& archivePath);
// Every readable "color-profile…" file in the archive's folder, by file name.
DictionaryPtr _realLoadColorProfilesFromPath(const QString& archivePath);

}  // namespace vg
