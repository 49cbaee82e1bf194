// A template package's localized files: the translation table it carries
// ("<language>.lproj/Localizable.strings"), its script, and the table a template save
// may emit for translators.
#pragma once
#include <QString>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"

namespace vg {

// The template's file of that name for the user's language, else English
// ("<language>.lproj/<name>" in the package or its "Contents/Resources"); empty when
// there is none. What is there may be anything: the caller checks it.
QString localizedTemplateResource(const QString& templatePath, const QString& fileName);
// Applies the template's table for the user's language (else English) to the comic's
// texts; a missing, linked, oversized or unreadable table is logged and changes nothing.
// Answers whether a table was applied.
bool applyTemplateLocalization(Comic& comic, const QString& templatePath);
// Writes the comic's texts as "Localizable.strings" into "fr.lproj" when the template's
// name ends in "iso", else "en.lproj"; answers the file written, empty on failure.
QString emitTemplateLocalization(const Comic& comic, const QString& templatePath);

}  // namespace vg
