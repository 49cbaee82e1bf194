// Writes pages as numbered image files in a new folder, or one page as one file.
#pragma once
#include "../../ZCKExporter.h"

namespace vg {

class ZCKImageFile_Exporter : public ZCKExporter {
 public:
  using ZCKExporter::ZCKExporter;

  static QString filename() { return QStringLiteral("Page"); }
  // "Page_07.png": the page number padded to `digits`.
  static QString formattedFilename(const QString& base, int digits, size_t pageNumber, const QString& extension);
  // The digits of the largest page number of a comic of `pageCount` pages.
  static int leadingZerosForPageCount(size_t pageCount);

 protected:
  std::optional<QString> beginExport(const QString& path) override;
  std::optional<QString> exportPages(const QString& path, const ZCKExportProgress& progress,
                                     const ZCKExportCancel& cancel) override;
};

}  // namespace vg
