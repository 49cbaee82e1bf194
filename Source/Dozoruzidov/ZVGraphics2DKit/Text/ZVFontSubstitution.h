// Free faces standing in for the lettering fonts that documents and default styles
// name but that we cannot ship, so that those styles never fall back silently.
#pragma once
#include <QString>

#include "Platform/Graphics/Font.h"

namespace vg {

// The free family the shipped font configuration names for a family we cannot ship;
// empty when it names none.
QString ZVSubstituteFamilyForFamily(const QString& family);
// The free PostScript name for a face we cannot ship; empty when not in the table.
QString ZVSubstitutePostScriptName(const QString& postScriptName);
// The installed face of that PostScript name, else its substitute; none when neither exists.
Ref<Font> ZVFontWithNameSize(const QString& postScriptName, double size);
// The user's default font of that size.
Ref<Font> ZVUserFontOfSize(double size);

}  // namespace vg
