#include "ZCKCBZ_Exporter.h"

#include "../../ZCKZipWriter.h"

namespace vg {

static ZCKExportOptions cbzOptions(ZCKExportOptions options) {
  options.fileType = QStringLiteral("jpg");
  options.dpi = ZCKCBZ_Exporter::dpi;
  return options;
}

ZCKCBZ_Exporter::ZCKCBZ_Exporter(ZCKPageSource& pages, ZCKExportOptions options)
    : ZCKExporter(pages, cbzOptions(std::move(options))) {}

QString ZCKCBZ_Exporter::entryNameForPageNumber(size_t pageNumber) {
  return QStringLiteral("Page-%1.jpg").arg(qulonglong(pageNumber), 3, 10, QChar(u'0'));
}

std::optional<QString> ZCKCBZ_Exporter::exportPages(const QString& path, const ZCKExportProgress& progress,
                                                    const ZCKExportCancel& cancel) {
  ZCKZipWriter zip(path);
  if (std::optional<QString> error = zip.open()) return error;
  const size_t count = pages().pageCount();
  for (size_t i = 0; i < count; ++i) {
    if (cancel && cancel()) return ZCKExportCancelledError;
    const QByteArray data = renderPageData(pages(), i, options().fileType, options().dpi, options().quality);
    if (data.isEmpty()) return QStringLiteral("Unable to render page %1 for: %2").arg(i + 1).arg(path);
    if (std::optional<QString> error = zip.add(entryNameForPageNumber(i + 1), data, ZCKZipWriter::Deflated))
      return error;
    if (progress) progress(i + 1, count);
  }
  return zip.commit();
}

}  // namespace vg
