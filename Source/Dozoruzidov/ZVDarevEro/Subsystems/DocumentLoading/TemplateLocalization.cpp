/*
 * Finds a template's strings table for the user's language and applies it to a comic, or writes
 * such a table out from a comic's texts. Reading goes through the language list, the first
 * matching path, checks on that path, and parsing; the comic is touched only once a table has been
 * parsed. Writing does not consult the user's languages but picks the folder from the template's
 * name.
 */
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/TemplateLocalization.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include "Dozoruzidov/ZVFoundation/ZVDocumentFileAccess.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/StringsFile.h"

namespace vg {

namespace {

// A translation table is text: anything larger is not one.
constexpr qint64 LargestStringsFile = 16 * 1024 * 1024;

// The user's languages as two- or three-letter codes, then English.
QStringList preferredLanguages() {
  // Codes of any other shape are skipped: "pt-BR" is cut to "pt" and kept, while "C" becomes "c"
  // and fails for having one letter.
  static const QRegularExpression code(QStringLiteral("^[a-z]{2,3}$"));
  QStringList languages;
  for (const QString& name : QLocale().uiLanguages()) {
    const QString language = name.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
    if (code.match(language).hasMatch() && !languages.contains(language)) languages << language;
  }
  // English keeps its place when the user already lists it: "en-US", "fr" gives en, fr, whereas
  // "fr" alone gives fr, en.
  if (!languages.contains(QStringLiteral("en"))) languages << QStringLiteral("en");
  return languages;
}

}  // namespace

QString localizedTemplateResource(const QString& templatePath, const QString& fileName) {
  for (const QString& language : preferredLanguages())
    for (const char* folder : {"/", "/Contents/Resources/"}) {
      // Both folders are tried for one language before the next, so French in Contents/Resources
      // wins over English at the top. exists() follows links and misses a dangling one, hence the
      // separate link test; such a link ends the search and is left to the caller's check.
      const QString path = templatePath + QLatin1String(folder) + language + QStringLiteral(".lproj/") + fileName;
      if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) return path;
    }
  return {};
}

bool applyTemplateLocalization(Comic& comic, const QString& templatePath) {
  const QString path = localizedTemplateResource(templatePath, QStringLiteral("Localizable.strings"));
  ZVLogInfo("Checking for localized strings at path: '%@' ...", path);
  if (path.isEmpty()) {
    ZVLogInfo("no localized strings file found...");
    return false;
  }
  const QFileInfo info(path);
  // A table from the package itself only: a link could read any file of the user's.
  if (!isItemBelowRealFolders(templatePath, path, ZVItemKind::RegularFile) || info.size() == 0 ||
      info.size() > LargestStringsFile) {
    ZVLogWarn("strings file was found, but was not loadable!");
    return false;
  }
  QString reason;
  std::optional<QByteArray> data = readRegularFile(path, LargestStringsFile);
  // `reason` stays empty when the file could not be read, so the parse warning below appears only
  // for a table that was read but not understood.
  DictionaryPtr table = data ? stringsTableFromData(*data, &reason) : nullptr;
  if (!table) {
    if (!reason.isEmpty())
      ZVLogWarn("found a template localization file that was unparseable: '%@' - exception: %@", path, reason);
    ZVLogWarn("strings file was found, but was not loadable!");
    return false;
  }
  ZVLogInfo("localizing template...");
  comic.applyLocalizations(*table);
  return true;
}

QString emitTemplateLocalization(const Comic& comic, const QString& templatePath) {
  ZVLogWarn("emitting a localized template...");
  ZVLogInfo("extracting localizable strings from comic...");
  DictionaryPtr table = comic.localizableStrings();
  // The comparison is case-sensitive and ignores the last extension: "Heroiso.x" selects French,
  // "HeroISO.x" English.
  const bool french = QFileInfo(templatePath).completeBaseName().endsWith(QStringLiteral("iso"));
  if (french) ZVLogInfo("producing a French Localizable.strings...");
  else ZVLogInfo("producing an English Localizable.strings...");
  const QString folder = templatePath + (french ? QStringLiteral("/fr.lproj") : QStringLiteral("/en.lproj"));
  const QString file = folder + QStringLiteral("/Localizable.strings");
  // The conditions run in order: without a table no folder is made, but a failed write can leave
  // the new folder behind.
  if (!table || !FileManager::createDirectory(folder, true) ||
      !FileManager::writeFileAtomically(file, stringsDataFromTable(*table)))
    return {};
  return file;
}

}  // namespace vg
