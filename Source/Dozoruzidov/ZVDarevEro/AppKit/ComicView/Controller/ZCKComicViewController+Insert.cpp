// Inserting pictures chosen from files.
#include <QFileInfo>
#include <QUrl>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageFile.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

QStringList ZCKComicViewController::insertableImageExtensions() { return ZVImage::supportedExtensions(); }

std::vector<Ref<Image>> ZCKComicViewController::insertImagesFromFiles(const QStringList& locations) {
  std::vector<Ref<Image>> inserted;
  Comic* target = comic();
  Page* page = editingPage();
  if (!target || !page) return inserted;
  // The insert point is kept on the canvas; the pictures go from the page's centre.
  changeInsertPoint(convertPointFromPage(page->center(), page));
  Point point = convertPointToPage(insertPoint(), page);
  for (const QString& location : locations) {
    const QUrl url(location);
    const bool isURL = !url.scheme().isEmpty() && url.scheme().size() > 1;  // not a drive letter
    if (isURL && !url.isLocalFile()) {
      ZVLogInfo("attempted to insert a non-file url image: %@", location);
      continue;
    }
    const QString path = isURL ? url.toLocalFile() : location;
    ZVLogInfo("inserting image at path: %@", path);
    Ref<ImageHandle> handle =
        QFileInfo(path).isFile() ? target->imageManager()->trackImageAtLocation(path) : Ref<ImageHandle>();
    // A file that decodes to no picture would only show the substitute.
    Ref<ZVImage> picture = handle ? handle->image() : nullptr;
    if (!picture || picture == ImageFile::substituteImageFile()->image()) {
      ZVLogWarn("image at path: %@ was not insertable", path);
      continue;
    }
    if (Ref<Image> image = addImageHandleAtPointResizeImageToFit(handle.get(), point, true)) {
      inserted.push_back(image);
      point = {point.x + 10, point.y + 10};
    }
  }
  if (!inserted.empty()) setNeedsDisplay();
  return inserted;
}

Ref<Image> ZCKComicViewController::addImageHandleAtPointResizeImageToFit(ImageHandle* handle, Point point,
                                                                         bool resizeImageToFit) {
  Page* page = editingPage();
  Ref<Image> image = page ? defaultImageWithHandleAtLocationResizeImageToFit(handle, point, resizeImageToFit) : nullptr;
  if (!image) return nullptr;
  insertElement(image.get());
  return image->page() == page ? image : nullptr;
}

}  // namespace vg
