#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/PackageThumbnails.h"

#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <future>

#include "Dozoruzidov/ZVDarevEro/Logic/Imaging/ZCKComicImager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVFoundation/ZVDocumentFileAccess.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/ImageIO/ImageDestination.h"

namespace vg {

namespace {
constexpr double ThumbnailSide = 512;
const QString StoredThumbnailPrefix = QStringLiteral("Thumb-");

QString newStoredThumbnailPath(const QString& store) {
  return store + u'/' + StoredThumbnailPrefix + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".jpg");
}

bool writeStoredFile(const QString& path, const QByteArray& bytes, Ref<Error>* error) {
  if (bytes.isEmpty()) {
    setError(error, Error::posix(failedWriteCode(path), path));
    return false;
  }
  return FileManager::writeFileAtomically(path, bytes, error);
}

struct StoredThumbnail {
  QString path;                 // inside the store
  Ref<BitmapImage> rendered;    // when rendered by this save: its file is still to be written
};

// The stored file of the page's thumbnail, rendering the page when it is stale or has
// none; a rendered page's file is written later, by writeRenderedThumbnails.
bool storeThumbnailOfPage(Page& page, bool stale, const QString& store, StoredThumbnail& out, Ref<Error>* error) {
  Ref<ZVImage> thumbnail = stale ? nullptr : page.thumbnail();
  QString file = thumbnail ? thumbnail->URL() : QString();
  if (!file.isEmpty() && file.startsWith(store + u'/') && isRegularFileItem(file)) {
    out.path = file;
    return true;
  }
  out.path = newStoredThumbnailPath(store);
  // A JPEG file is copied as it is; other thumbnails are encoded, and a page without one rendered.
  if (thumbnail && !file.isEmpty() && thumbnail->isJPEG() &&
      copyRegularFile(file, out.path, ZVDocumentPictureMaximumBytes)) {
    page.setThumbnail(ZVImage::createByReferencingFile(out.path));
    return true;
  }
  QByteArray bytes;
  if (thumbnail) bytes = thumbnail->JPEGRepresentation();
  if (bytes.isEmpty()) {
    out.rendered = renderPageThumbnail(page, ThumbnailSide);
    if (out.rendered) return true;
  }
  if (!writeStoredFile(out.path, bytes, error)) return false;
  page.setThumbnail(ZVImage::createByReferencingFile(out.path));
  return true;
}

// The first page's preview, kept in the store beside its thumbnail.
bool storePreview(const StoredThumbnail& thumbnail, QString& preview, Ref<Error>* error) {
  preview = thumbnail.path.chopped(4) + QStringLiteral(".png");
  if (isRegularFileItem(preview)) return true;
  // Pages are drawn on white: stored without alpha, quickly deflated, as it is rewritten often.
  ImageDestinationProperties quick;
  quick.quickLossless = true;
  QByteArray bytes;
  if (thumbnail.rendered) {
    bytes = encodeImage(BitmapImage::create(thumbnail.rendered->image().convertToFormat(QImage::Format_RGB32)).get(),
                        QStringLiteral("public.png"), quick);
  } else if (auto image = ZVImage::createWithContentsOfFile(thumbnail.path)) {
    bytes = image->PNGRepresentation();
  }
  return writeStoredFile(preview, bytes, error);
}

// Writes the files of the rendered thumbnails and the first page's preview into the
// store. It reads no model, so it runs beside the rest of the save.
bool writeRenderedThumbnails(const std::vector<StoredThumbnail>& thumbnails, QString& preview, Ref<Error>* error) {
  for (const StoredThumbnail& thumbnail : thumbnails)
    if (thumbnail.rendered &&
        !writeStoredFile(thumbnail.path, encodeImage(thumbnail.rendered.get(), QStringLiteral("public.jpeg"), {}), error))
      return false;
  return thumbnails.empty() || storePreview(thumbnails.front(), preview, error);
}

// Drops the stored files that no page refers to any longer.
void pruneStore(const Comic& comic, const QString& store) {
  QStringList used;
  for (const auto& page : comic.pages())
    if (Ref<ZVImage> thumbnail = page->thumbnail()) used << thumbnail->URL().section(u'/', -1).chopped(4);
  auto names = FileManager::contentsOfDirectory(store);
  if (!names) return;
  for (const QString& name : *names)
    if (name.startsWith(StoredThumbnailPrefix) && !used.contains(name.chopped(4))) FileManager::removeItem(store + u'/' + name);
}

// Whether the item lies among the program's own resources, which stay for the whole run.
bool isProgramResource(const QString& path) {
  const QString resources = QFileInfo(Bundle::resourcePath()).canonicalFilePath();
  return !resources.isEmpty() && QFileInfo(path).canonicalFilePath().startsWith(resources + u'/');
}

}  // namespace

QString pageThumbnailName(size_t index) { return QStringLiteral("Page-%1").arg(index + 1, 3, 10, QLatin1Char('0')); }

QString templatePageThumbnailName(size_t index) {
  return QStringLiteral("TemplatePage-%1").arg(index + 1, 3, 10, QLatin1Char('0'));
}

Ref<BitmapImage> renderPageThumbnail(Page& page, double maximumSide) {
  ZCKComicImager imager;
  Ref<ZVImage> image = imager.imageOfElementWithMaximumSizeUseScreenScale(&page, {maximumSide, maximumSide}, false);
  return image ? image->CGImage() : nullptr;
}

bool writePackageThumbnails(Comic& comic, const QString& packagePath, const QString& store,
                            const PackageFileSources& sources, const std::vector<Ref<Page>>& stale,
                            std::vector<Page*>& rendered, Ref<Error>* error,
                            const std::function<bool(Ref<Error>*)>& alongside) {
  const auto pages = comic.pages();
  if (pages.empty()) return !alongside || alongside(error);
  QString thumbnails = packagePath + QStringLiteral("/Thumbnails");
  QString quickLook = packagePath + QStringLiteral("/QuickLook");
  if (!FileManager::createDirectory(thumbnails, false, error) || !FileManager::createDirectory(quickLook, false, error) ||
      !FileManager::createDirectory(store, true, error))
    return false;
  std::vector<StoredThumbnail> stored(pages.size());
  for (size_t i = 0; i < pages.size(); ++i) {
    Page& page = *pages[i];
    bool isStale = std::any_of(stale.begin(), stale.end(), [&](const Ref<Page>& p) { return p.get() == &page; });
    if (!storeThumbnailOfPage(page, isStale, store, stored[i], error)) return false;
  }
  // The rendered pages are encoded and written on another thread while the rest of the
  // save runs here; both must succeed.
  QString preview;
  Ref<Error> writeError;
  auto writing = std::async(std::launch::async, [&] { return writeRenderedThumbnails(stored, preview, &writeError); });
  bool alongsideDone = !alongside || alongside(error);
  bool thumbnailsWritten = writing.get();
  if (!alongsideDone) return false;
  if (!thumbnailsWritten) {
    setError(error, writeError);
    return false;
  }
  for (size_t i = 0; i < pages.size(); ++i) {
    if (stored[i].rendered) {
      pages[i]->setThumbnail(ZVImage::createByReferencingFile(stored[i].path));
      rendered.push_back(pages[i].get());
    }
    const QString name = QStringLiteral("Thumbnails/") + pageThumbnailName(i) + QStringLiteral(".jpg");
    if (!putFileInPackage(stored[i].path, packagePath, name, sources, error)) return false;
  }
  if (!putFileInPackage(preview, packagePath, QStringLiteral("QuickLook/Thumbnail.png"), sources, error)) return false;
  pruneStore(comic, store);
  // Template pages are few and rendered at every save.
  const auto& templatePages = comic.templatePages();
  for (size_t i = 0; i < templatePages.size(); ++i) {
    Ref<BitmapImage> image = renderPageThumbnail(*templatePages[i], ThumbnailSide);
    QString path = thumbnails + u'/' + templatePageThumbnailName(i) + QStringLiteral(".jpg");
    QString reason;
    if (!image || !writeImageToFile(image.get(), path, QStringLiteral("public.jpeg"), {}, &reason)) {
      setError(error, Error::posix(failedWriteCode(path), path));
      return false;
    }
  }
  return true;
}

void readTemplatePageThumbnails(Comic& comic, const QString& packagePath, bool isTemplate) {
  const auto& templatePages = comic.templatePages();
  // A user's template may go away while its comic is open: its pictures are read now. The
  // program's own stay, and are decoded when first drawn.
  const bool keepBytes = isTemplate && !templatePages.empty() && !isProgramResource(packagePath);
  for (size_t i = 0; i < templatePages.size(); ++i) {
    const QString base = packagePath + QStringLiteral("/Thumbnails/") +
                         (isTemplate ? pageThumbnailName(i) : templatePageThumbnailName(i));
    Ref<ZVImage> thumbnail;
    for (const char* extension : {".jpg", ".tiff"}) {
      const QString file = base + QString::fromLatin1(extension);
      // Only the package's own regular files: a link or special file is no thumbnail.
      if (!isItemBelowRealFolders(packagePath, file, ZVItemKind::RegularFile)) continue;
      if (!keepBytes) {
        thumbnail = ZVImage::createByReferencingFile(file);
      } else if (std::optional<QByteArray> data = readRegularFile(file, ZVDocumentPictureMaximumBytes)) {
        thumbnail = ZVImage::createWithData(*data);
      }
      break;
    }
    templatePages[i]->setThumbnail(thumbnail);
  }
}

}  // namespace vg
