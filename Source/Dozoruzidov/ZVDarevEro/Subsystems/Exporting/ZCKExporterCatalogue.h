// What the interface shows of each exporter (names, tool labels, icons, key
// equivalents), the export menu in order, the user defaults the exporters keep and the
// folder the last export went to.
#pragma once
#include <QString>
#include <vector>

#include "ZCKExporter.h"

namespace vg {

// The platform's modifier flags of a key equivalent.
inline constexpr unsigned ZCKEventModifierFlagOption = 1u << 19;
inline constexpr unsigned ZCKEventModifierFlagCommand = 1u << 20;

struct ZCKExporterDescription {
  QString className;        // "ZCKPDF_Exporter"
  QString name;             // "PDF_Exporter"
  QString localizedName;    // the menu title, localised: "PDF..."
  QString toolName;         // the segment label, localised; empty for the base
  QString toolDescription;  // localised; also the tool tip
  QString toolIcon;         // the named image: "export-pdf"
  QString keyEquivalent;    // "" or "S"
  unsigned keyEquivalentModifierMask = 0;
  QString nibName;          // the class name without "_Exporter"
  QString factoryName;      // the name ZCKExporterFactory::exporterNamed takes
  bool available = true;
  bool toolbarCompatible = true;
  bool defaultToolbarItem = true;
};

// The answers of the exporter base class.
const ZCKExporterDescription& ZCKExporterBaseDescription();
// The exporter of that class name; none for a name with no exporter.
const ZCKExporterDescription* ZCKExporterDescriptionForClass(const QString& className);
// The export menu: PDF, image files, EPUB, CBZ, each only when available. Made once.
const std::vector<ZCKExporterDescription>& ZCKAvailableExporters();

// User defaults of the exporters.
inline const QString ZCKExporterDirectoryPreferenceKey = QStringLiteral("ExporterDirectory");
inline const QString ZCKImageFileFormatPreferenceKey = QStringLiteral("ImageExporterFormat");
inline const QString ZCKImageFileDPIPreferenceKey = QStringLiteral("ImageExporterDPI");
inline const QString ZCKImageFileJPEGQualityPreferenceKey = QStringLiteral("ImageExporterJPEGQuality");
inline const QString ZCKEPubJPEGQualityPreferenceKey = QStringLiteral("ePubExporterJPEGQuality");
inline const QString ZCKCBZJPEGQualityPreferenceKey = QStringLiteral("CBZExporterJPEGQuality");
inline const QString PDFImageDPIPreferenceKey = QStringLiteral("PDFImageDPIExport");

// Registers the image-file exporter's defaults (format 3, 300 dpi, quality 0.75) once.
void ZCKRegisterExporterDefaults();
// "tiff", "bmp", "gif", "jpg", "png", "jp2" for the bitmap file type tags 0 to 5; "jpg" above.
QString ZCKExporterTypeToExtension(int tag);
// The options an exporter (by factory name) starts from, as the user defaults keep them.
ZCKExportOptions ZCKExportOptionsFromUserDefaults(const QString& factoryName);
// Keeps the options of an export that starts for the next one.
void ZCKSaveExportOptionsToUserDefaults(const QString& factoryName, const ZCKExportOptions& options);

// The folder the last export went to, else the fallback with "~" expanded.
QString ZCKDefaultSavePanelFolder(const QString& fallback);
// Remembers the folder of an export; an empty path changes nothing.
void ZCKSaveDefaultSavePanelFolder(const QString& path);
// The user's Documents folder, where a first export goes when none is remembered.
QString ZCKDocumentsFolder();

}  // namespace vg
