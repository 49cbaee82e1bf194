// The program's own fontconfig files: their rules join the process's configuration, so
// text asked for by family name follows them, and they name the installed family that
// stands in for a family that is not installed.
#pragma once
#include <QString>
#include <optional>

namespace vg {

// The face a family that is not installed is drawn in.
struct FontStandIn {
  QString family;  // "Comic Neue"
  QString style;   // "Bold"; empty: the face asked for
};

// Adds one of the program's fontconfig files; false when it cannot be read or parsed.
// Lookups already made are not forgotten here: callers forget them.
bool addFontConfigurationFile(const QString& path);

// The stand-in the program's files name for `family`; none when they name none or name
// the family itself.
std::optional<FontStandIn> fontStandIn(const QString& family);

}  // namespace vg
