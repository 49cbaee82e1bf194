// Writes every page as a JPEG at 264 dpi into a comic-book archive (a zip file).
#pragma once
#include "../../ZCKExporter.h"

namespace vg {

// The name of a page's entry, filled with its one-based number (at least three digits).
inline const QString ZCKPageFormatName = QStringLiteral("Page-%1");

class ZCKCBZ_Exporter : public ZCKExporter {
 public:
  static constexpr int dpi = 264;
  ZCKCBZ_Exporter(ZCKPageSource& pages, ZCKExportOptions options);

  // "Page-001.jpg" ... "Page-1000.jpg".
  static QString entryNameForPageNumber(size_t pageNumber);

 protected:
  std::optional<QString> exportPages(const QString& path, const ZCKExportProgress& progress,
                                     const ZCKExportCancel& cancel) override;
};

}  // namespace vg
