#include "ZCKPDF_Exporter.h"

#include <QSaveFile>

#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImageRep.h"
#include "Platform/Graphics/PDFContext.h"

namespace vg {

std::optional<QString> ZCKPDF_Exporter::exportPages(const QString& path, const ZCKExportProgress& progress,
                                                    const ZCKExportCancel& cancel) {
  const std::optional<std::pair<size_t, size_t>> range = pageRange();
  if (!range) return pageRangeError();
  const size_t first = range->first, last = range->second;
  const Size size = pages().pageSize();
  const Rect mediaBox{{0, 0}, size};
  // Pages go to a temporary sibling as they end; it replaces the file at the path
  // only once complete (a failure or cancel leaves the earlier file).
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return QStringLiteral("Unable to save the PDF to: %1 (%2)").arg(path, file.errorString());
  Ref<PDFContext> pdf = PDFContext::createWithDevice(&file, mediaBox);
  if (!pdf) return QStringLiteral("Unable to begin the PDF for: %1").arg(path);
  // Pictures inside the pages take the chosen resolution for this export only.
  struct ImageDPIScope {
    ZCKPageSource& pages;
    ImageDPIScope(ZCKPageSource& pages, int dpi) : pages(pages) { pages.setCustomImageDPI(dpi); }
    ~ImageDPIScope() { pages.setCustomImageDPI(0); }
  } imageDPIScope(pages(), options().imageDPI);
  for (size_t number = first; number <= last; ++number) {
    if (cancel && cancel()) return ZCKExportCancelledError;
    pdf->beginPage(&mediaBox);
    pdf->saveGState();
    pdf->translateCTM(0, size.height);
    pdf->scaleCTM(1, -1);
    pages().drawPage(number - 1, *pdf);
    pdf->restoreGState();
    pdf->endPage();
    // The pictures decoded for this page are released before the next one.
    ZVImageRep::clearImageRepCache();
    if (progress) progress(number - first + 1, last - first + 1);
  }
  if (!pdf->close() || !file.commit())
    return writeFailureMessage(path, QStringLiteral("Unable to save the PDF to: %1 (%2)").arg(path, file.errorString()));
  return std::nullopt;
}

}  // namespace vg
