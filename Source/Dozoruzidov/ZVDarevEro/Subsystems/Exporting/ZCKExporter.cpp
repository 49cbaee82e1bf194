#include "ZCKExporter.h"

#include <QSaveFile>
#include <cmath>

#include "Exporters/CBZ/ZCKCBZ_Exporter.h"
#include "Exporters/EPub/ZCKEPub_Exporter.h"
#include "Exporters/ImageFile/ZCKImageFile_Exporter.h"
#include "Exporters/PDF/ZCKPDF_Exporter.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/ImageIO/ImageDestination.h"

namespace vg {

std::optional<QString> ZCKExporter::beginExport(const QString& path) {
  if (path.isEmpty()) return QStringLiteral("Unable to export to an empty path");
  if (m_pages.pageCount() == 0) return QStringLiteral("The comic has no pages to export");
  return std::nullopt;
}

std::optional<QString> ZCKExporter::exportTo(const QString& path, const ZCKExportProgress& progress,
                                             const ZCKExportCancel& cancel) {
  if (std::optional<QString> error = beginExport(path)) return error;
  return exportPages(path, progress, cancel);
}

std::unique_ptr<ZCKExporter> ZCKExporterFactory::exporterNamed(const QString& name, ZCKPageSource& pages,
                                                               const ZCKExportOptions& options) {
  if (name == QLatin1String("Images")) return std::make_unique<ZCKImageFile_Exporter>(pages, options);
  if (name == QLatin1String("CBZ")) return std::make_unique<ZCKCBZ_Exporter>(pages, options);
  if (name == QLatin1String("PDF")) return std::make_unique<ZCKPDF_Exporter>(pages, options);
  if (name == QLatin1String("EPUB")) return std::make_unique<ZCKEPub_Exporter>(pages, options);
  return nullptr;
}

bool writeDataAtomically(const QByteArray& data, const QString& path) {
  QSaveFile file(path);
  return !data.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

Size pixelSizeForPage(Size points, int dpi) {
  const float scale = float(dpi) / 72.0f;
  return {std::round(points.width * double(scale)), std::round(points.height * double(scale))};
}

static QString imageTypeForFileType(const QString& fileType) {
  if (fileType == QLatin1String("jpg")) return QStringLiteral("public.jpeg");
  if (fileType == QLatin1String("png")) return QStringLiteral("public.png");
  if (fileType == QLatin1String("tiff")) return QStringLiteral("public.tiff");
  if (fileType == QLatin1String("gif")) return QStringLiteral("com.compuserve.gif");
  if (fileType == QLatin1String("jp2")) return QStringLiteral("public.jpeg-2000");
  return {};
}

QByteArray renderPageData(ZCKPageSource& pages, size_t index, const QString& fileType, int dpi, double quality) {
  const QString type = imageTypeForFileType(fileType);
  if (type.isEmpty() || dpi <= 0) return {};
  const Size points = pages.pageSize();
  const Size pixels = pixelSizeForPage(points, dpi);
  if (pixels.width < 1 || pixels.height < 1 || pixels.width > 30000 || pixels.height > 30000) return {};
  Ref<BitmapContext> bitmap = BitmapContext::create(int(pixels.width), int(pixels.height));
  if (!bitmap) return {};
  if (fileType == QLatin1String("jpg")) {
    bitmap->setFillColor({1, 1, 1, 1});
    bitmap->fillRect({{0, 0}, pixels});
  }
  bitmap->translateCTM(0, pixels.height);
  bitmap->scaleCTM(pixels.width / points.width, -pixels.height / points.height);
  pages.drawPage(index, *bitmap);
  Ref<BitmapImage> image = bitmap->makeImage();
  ImageDestinationProperties properties;
  properties.dpi = double(dpi);
  if (fileType == QLatin1String("jpg") || fileType == QLatin1String("jp2")) properties.lossyCompressionQuality = quality;
  return encodeImage(image.get(), type, properties);
}

}  // namespace vg
