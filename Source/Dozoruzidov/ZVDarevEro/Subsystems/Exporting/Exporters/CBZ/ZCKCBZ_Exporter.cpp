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
  return ZCKPageFormatName.arg(qulonglong(pageNumber), 3, 10, QChar(u'0')) + QStringLiteral(".jpg");
}

std::optional<QString> ZCKCBZ_Exporter::exportPages(const QString& path, const ZCKExportProgress& progress,
                                                    const ZCKExportCancel& cancel) {
  ZCKZipWriter zip(path);
  if (std::optional<QString> error = zip.open()) return error;
  const std::optional<std::pair<size_t, size_t>> range = pageRange();
  if (!range) return pageRangeError();
  const size_t first = range->first, last = range->second;
  const size_t count = last - first + 1;
  std::optional<QString> error = renderAndEncodePages(
      pages(), first - 1, last - 1, options(), cancel, [&](size_t i, const QByteArray& data) -> std::optional<QString> {
        if (std::optional<QString> failed = zip.add(entryNameForPageNumber(i + 1), data, ZCKZipWriter::Deflated))
          return failed;
        if (progress) progress(i + 2 - first, count);
        return std::nullopt;
      });
  if (error) return error;
  return zip.commit();
}

}  // namespace vg
