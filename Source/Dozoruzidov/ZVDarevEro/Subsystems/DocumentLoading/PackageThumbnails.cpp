#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/PackageThumbnails.h"

#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ExportDrawingContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/ImageIO/ImageDestination.h"

namespace vg {

namespace {
constexpr double ThumbnailSide = 512;
}

QString pageThumbnailName(size_t index) { return QStringLiteral("Page-%1").arg(index + 1, 3, 10, QLatin1Char('0')); }

QString templatePageThumbnailName(size_t index) {
  return QStringLiteral("TemplatePage-%1").arg(index + 1, 3, 10, QLatin1Char('0'));
}

Ref<BitmapImage> renderPageThumbnail(Page& page, double maximumSide) {
  Size size = page.size();
  if (!(size.width > 0 && size.height > 0)) return nullptr;
  double scale = std::min(1.0, maximumSide / std::max(size.width, size.height));
  int width = std::max(1, int(std::floor(size.width * scale)));
  int height = std::max(1, int(std::floor(size.height * scale)));
  auto bitmap = BitmapContext::create(width, height);
  if (!bitmap) return nullptr;
  bitmap->setFillColor({1, 1, 1, 1});
  bitmap->fillRect({{0, 0}, {double(width), double(height)}});
  bitmap->translateCTM(0, height);
  bitmap->scaleCTM(scale, -scale);
  ExportDrawingContext context;
  context.settings.scale = float(scale);
  page.drawPageWithContext(*bitmap, context);
  return bitmap->makeImage();
}

bool writePackageThumbnails(Comic& comic, const QString& packagePath, Ref<Error>* error) {
  const auto& pages = comic.pages();
  if (pages.empty()) return true;
  QString thumbnails = packagePath + QStringLiteral("/Thumbnails");
  QString quickLook = packagePath + QStringLiteral("/QuickLook");
  if (!FileManager::createDirectory(thumbnails, false, error) || !FileManager::createDirectory(quickLook, false, error))
    return false;
  // Renders the page into "<name>.jpg"; the rendered picture, or none (with the error).
  auto write = [&](Page& page, const QString& name) -> Ref<BitmapImage> {
    Ref<BitmapImage> image = renderPageThumbnail(page, ThumbnailSide);
    QString path = thumbnails + u'/' + name + QStringLiteral(".jpg");
    QString reason;
    if (image && writeImageToFile(image.get(), path, QStringLiteral("public.jpeg"), {}, &reason)) return image;
    setError(error, Error::posix(failedWriteCode(path), path));
    return nullptr;
  };
  for (size_t i = 0; i < pages.size(); ++i) {
    Ref<BitmapImage> image = write(*pages[i], pageThumbnailName(i));
    if (!image) return false;
    QString reason;
    if (i == 0 && !writeImageToFile(image.get(), quickLook + QStringLiteral("/Thumbnail.png"),
                                    QStringLiteral("public.png"), {}, &reason)) {
      setError(error, Error::posix(failedWriteCode(quickLook), quickLook));
      return false;
    }
  }
  const auto& templatePages = comic.templatePages();
  for (size_t i = 0; i < templatePages.size(); ++i)
    if (!write(*templatePages[i], templatePageThumbnailName(i))) return false;
  return true;
}

void readTemplatePageThumbnails(Comic& comic, const QString& packagePath, bool isTemplate) {
  const auto& templatePages = comic.templatePages();
  for (size_t i = 0; i < templatePages.size(); ++i) {
    const QString base = packagePath + QStringLiteral("/Thumbnails/") +
                         (isTemplate ? pageThumbnailName(i) : templatePageThumbnailName(i));
    Ref<ZVImage> thumbnail;
    for (const char* extension : {".jpg", ".tiff"}) {
      const QString file = base + QString::fromLatin1(extension);
      if (!FileManager::fileExists(file)) continue;
      if (!isTemplate) {
        thumbnail = ZVImage::createByReferencingFile(file);
      } else if (std::optional<QByteArray> data = FileManager::readFile(file)) {
        thumbnail = ZVImage::createWithData(*data);
      }
      break;
    }
    templatePages[i]->setThumbnail(thumbnail);
  }
}

}  // namespace vg
