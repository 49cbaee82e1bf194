#include "ZCKCBZ_Exporter.h"

#include "../../ZCKZipWriter.h"

namespace vg {

static ZCKExportOptions cbzOptions(ZCKExportOptions options) {
  options.fileType = QStringLiteral("jpg");
  options.dpi = ZCKCBZ_Exporter::dpi;
  options.firstPage = 1;  // every page
  options.lastPage = 0;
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
  const size_t count = pages().pageCount();
  // Cancelling takes effect once a page is in the book: the archive is never empty.
  const std::optional<QString> ended = renderAndEncodePages(
      pages(), 0, count - 1, options(), [&] { return zip.entryCount() > 0 && cancel && cancel(); },
      [&](size_t i, const QByteArray& jpeg) -> std::optional<QString> {
        if (jpeg.isEmpty()) return QStringLiteral("Unable to render page %1").arg(i + 1);
        // JPEG data gains next to nothing from deflating.
        if (std::optional<QString> failed = zip.add(entryNameForPageNumber(i + 1), jpeg, ZCKZipWriter::Stored))
          return failed;
        if (progress) progress(i + 1, count);
        return std::nullopt;
      });
  if (ended && ended != ZCKExportCancelledError) return ended;
  // A cancelled export still leaves a book of the pages done.
  if (std::optional<QString> error = zip.commit()) return error;
  return ended;
}

}  // namespace vg
