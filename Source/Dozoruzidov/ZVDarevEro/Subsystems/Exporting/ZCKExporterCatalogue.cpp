/*
 * Builds one fixed table of exporter descriptions and answers lookups from it: the menu list, the
 * description for a class name, and a separate one for the base class. It also turns stored
 * preferences into export options and back, picking the keys by factory name, so a description's
 * factory name is what links it to its settings. Image formats are kept as a number that indexes a
 * table of extensions, and loading and saving have to agree on that order. The rest chooses and
 * remembers the folder a save panel opens in.
 */
#include "ZCKExporterCatalogue.h"

#include <QDir>
#include <QStandardPaths>
#include <array>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/UserDefaults.h"

namespace vg {

namespace {

// The position of "jpg" in the extension table below; it has to change if that table is reordered.
constexpr int JPEGFormatTag = 3;
// Neither archive quality is among the registered defaults, so this value stands in until one has
// been saved.
constexpr double ArchiveQualityWhenUnset = 0.5;

// The optional labels may be null and then stay empty, as they do for the base class. The titles
// are localised here, and since the callers keep the results in statics, they keep the language of
// the first call.
ZCKExporterDescription describe(const char* className, const char* name, const char* menuTitle, const char* tool,
                                const char* description, const char* icon, const char* factoryName) {
  ZCKExporterDescription d;
  d.className = QString::fromLatin1(className);
  d.name = QString::fromLatin1(name);
  d.localizedName = Bundle::localizedString(QString::fromUtf8(menuTitle));
  if (tool) d.toolName = Bundle::localizedString(QString::fromUtf8(tool));
  if (description) d.toolDescription = Bundle::localizedString(QString::fromUtf8(description));
  if (icon) d.toolIcon = QString::fromLatin1(icon);
  // Works on a copy, so className keeps its suffix: "ZCKPDF_Exporter" gives "ZCKPDF", while
  // "ZCKExporter" has no such suffix and passes unchanged.
  d.nibName = QString(d.className).remove(QStringLiteral("_Exporter"));
  if (factoryName) d.factoryName = QString::fromLatin1(factoryName);
  return d;
}

// The order of the pushes is the order of the menu. The list is built on first use and never
// changed afterwards, so pointers to its elements stay valid until the program exits.
const std::vector<ZCKExporterDescription>& allExporters() {
  static const std::vector<ZCKExporterDescription> all = [] {
    std::vector<ZCKExporterDescription> list;
    ZCKExporterDescription pdf =
        describe("ZCKPDF_Exporter", "PDF_Exporter", "PDF...", "PDF", "Export to PDF", "export-pdf", "PDF");
    pdf.toolbarCompatible = false;
    pdf.defaultToolbarItem = false;
    list.push_back(pdf);
    ZCKExporterDescription images = describe("ZCKImageFile_Exporter", "ImageFile_Exporter", "Image(s)...", "Images",
                                             "Export to images", "export-images", "Images");
    images.keyEquivalent = QStringLiteral("S");
    images.keyEquivalentModifierMask = ZCKEventModifierFlagCommand | ZCKEventModifierFlagOption;
    list.push_back(images);
    list.push_back(describe("ZCKEPub_Exporter", "ePub_Exporter", "EPUB...", "ePub", "Export to ePub", "export-epub", "EPUB"));
    list.push_back(describe("ZCKCBZ_Exporter", "ZCKCBZ_Exporter", "CBZ...", "CBZ", "Export to CBZ", "export-cbz", "CBZ"));
    return list;
  }();
  return all;
}

}  // namespace

const ZCKExporterDescription& ZCKExporterBaseDescription() {
  static const ZCKExporterDescription base =
      describe("ZCKExporter", "Exporter", "Undefined", nullptr, nullptr, nullptr, nullptr);
  return base;
}

// Searches the full table, so it also finds an exporter that is marked unavailable. The pointer
// belongs to the table and must not be deleted.
const ZCKExporterDescription* ZCKExporterDescriptionForClass(const QString& className) {
  for (const ZCKExporterDescription& d : allExporters())
    if (d.className == className) return &d;
  return nullptr;
}

const std::vector<ZCKExporterDescription>& ZCKAvailableExporters() {
  static const std::vector<ZCKExporterDescription> available = [] {
    std::vector<ZCKExporterDescription> list;
    for (const ZCKExporterDescription& d : allExporters())
      if (d.available) list.push_back(d);
    return list;
  }();
  return available;
}

const std::vector<ZCKExporterDescription>& ZCKExporterFactory::availableExporters() { return ZCKAvailableExporters(); }

void ZCKRegisterExporterDefaults() {
  // The initialiser of a local static runs a single time, even with several threads calling, so
  // repeated calls cost nothing.
  static const bool registered = [] {
    UserDefaults::standardUserDefaults().registerDefaults(Dictionary{
        {ZCKImageFileFormatPreferenceKey, Value(JPEGFormatTag)},
        {ZCKImageFileDPIPreferenceKey, Value(300)},
        {ZCKImageFileJPEGQualityPreferenceKey, Value(0.75f)},
    });
    return true;
  }();
  (void)registered;
}

QString ZCKExporterTypeToExtension(int tag) {
  static const std::array<const char*, 6> extensions = {"tiff", "bmp", "gif", "jpg", "png", "jp2"};
  // A negative tag also gives "jpg", so a caller can pass an unchecked number without reading
  // outside the table.
  return QString::fromLatin1(tag >= 0 && tag < int(extensions.size()) ? extensions[size_t(tag)] : "jpg");
}

// An unknown factory name gets the plain defaults of ZCKExportOptions, as does each field its
// branch doesn't set.
ZCKExportOptions ZCKExportOptionsFromUserDefaults(const QString& factoryName) {
  ZCKRegisterExporterDefaults();
  const UserDefaults& defaults = UserDefaults::standardUserDefaults();
  ZCKExportOptions options;
  if (factoryName == u"Images") {
    Value format = defaults.objectForKey(ZCKImageFileFormatPreferenceKey);
    int tag = format.isNil() ? JPEGFormatTag : int(format.toInt64());
    // Checked here although the conversion has its own fallback, so that a bad stored number is
    // logged; a stored 9 is reported and becomes 3, "jpg".
    if (tag < 0 || tag > 5) {
      ZVLogWarn("Default image exporter format unknown : %d", tag);
      tag = JPEGFormatTag;
    }
    options.fileType = ZCKExporterTypeToExtension(tag);
    // A zero or negative resolution is passed over, leaving the 300 that the options start with.
    if (int dpi = int(defaults.integerForKey(ZCKImageFileDPIPreferenceKey)); dpi > 0) options.dpi = dpi;
    options.quality = defaults.doubleForKey(ZCKImageFileJPEGQualityPreferenceKey);
  } else if (factoryName == u"EPUB" || factoryName == u"CBZ") {
    Value quality = defaults.objectForKey(factoryName == u"EPUB" ? ZCKEPubJPEGQualityPreferenceKey : ZCKCBZJPEGQualityPreferenceKey);
    options.fileType = ZCKExporterTypeToExtension(JPEGFormatTag);
    options.quality = quality.isNil() ? ArchiveQualityWhenUnset : quality.toDouble();
  } else if (factoryName == u"PDF") {
    // A negative stored value becomes 0, which means the pictures keep their own resolution.
    options.imageDPI = std::max(0, int(defaults.integerForKey(PDFImageDPIPreferenceKey)));
  }
  return options;
}

void ZCKSaveExportOptionsToUserDefaults(const QString& factoryName, const ZCKExportOptions& options) {
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  if (factoryName == u"Images") {
    static const QStringList types = {"tiff", "bmp", "gif", "jpg", "png", "jp2"};
    // The list must match the order in ZCKExporterTypeToExtension: "png" is saved as 4 and 4 reads
    // back as "png". The match is case-sensitive, and a type not listed leaves the stored format
    // alone.
    const qsizetype tag = types.indexOf(options.fileType);
    if (tag >= 0) defaults.setObjectForKey(Value(int(tag)), ZCKImageFileFormatPreferenceKey);
    defaults.setObjectForKey(Value(options.dpi), ZCKImageFileDPIPreferenceKey);
    defaults.setObjectForKey(Value(float(options.quality)), ZCKImageFileJPEGQualityPreferenceKey);
  } else if (factoryName == u"EPUB") {
    defaults.setObjectForKey(Value(float(options.quality)), ZCKEPubJPEGQualityPreferenceKey);
  } else if (factoryName == u"CBZ") {
    defaults.setObjectForKey(Value(float(options.quality)), ZCKCBZJPEGQualityPreferenceKey);
  } else if (factoryName == u"PDF" && options.imageDPI > 0) {
    // No fixed resolution keeps the last one chosen for the next export.
    defaults.setObjectForKey(Value(options.imageDPI), PDFImageDPIPreferenceKey);
  }
}

QString ZCKDefaultSavePanelFolder(const QString& fallback) {
  if (std::optional<QString> stored = UserDefaults::standardUserDefaults().stringForKey(ZCKExporterDirectoryPreferenceKey);
      stored && !stored->isEmpty()) {
    ZVLogInfo("Using preferred save location: %@", *stored);
    return *stored;
  }
  QString expanded = fallback;
  // Only a lone "~" or a leading "~/" is expanded, by replacing that one character: with the home
  // /home/u, "~/Comics" becomes "/home/u/Comics", while "~other/x" stays as it is.
  if (expanded == u"~" || expanded.startsWith(QStringLiteral("~/"))) expanded.replace(0, 1, QDir::homePath());
  ZVLogInfo("Using fallback save location: %@", expanded);
  return expanded;
}

void ZCKSaveDefaultSavePanelFolder(const QString& path) {
  if (path.isEmpty()) return;
  UserDefaults::standardUserDefaults().setObjectForKey(Value(path), ZCKExporterDirectoryPreferenceKey);
}

QString ZCKDocumentsFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return folder.isEmpty() ? QDir::homePath() + QStringLiteral("/Documents") : folder;
}

}  // namespace vg
