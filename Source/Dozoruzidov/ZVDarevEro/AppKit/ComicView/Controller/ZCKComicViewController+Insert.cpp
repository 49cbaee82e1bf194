// Insert Image: pictures chosen from files, placed on the editing page.
#include <QFileInfo>
#include <QUrl>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Selection/ZCKBaseDocumentViewController.h"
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
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Panels/SavePanel.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

QStringList ZCKComicViewController::insertableImageExtensions() { return ZVImage::supportedExtensions(); }

void ZCKComicViewController::insertImage(Object*) {
  if (!validateAction(QStringLiteral("insertImage:"))) return;
  // The file sheet may end after the controller has gone, so the handler holds it weakly and does
  // nothing if it cannot be locked. An empty choice also changes nothing, and the selection stays
  // as it was.
  auto insert = [weak = WeakRef<ZCKComicViewController>(this)](const QStringList& paths) {
    Ref<ZCKComicViewController> self = weak.lock();
    if (!self || paths.isEmpty()) return;
    std::vector<Element*> inserted;
    for (const Ref<Image>& image : self->insertImagesFromFiles(paths)) inserted.push_back(image.get());
    ZCKBaseDocumentViewController* dvc = self->documentViewController();
    if (dvc && !inserted.empty()) dvc->selectElements(inserted, false);
  };
  // When this callback is set it supplies the paths itself and no panel is opened.
  if (m_chooseImageFiles) return insert(m_chooseImageFiles());
  Ref<OpenPanel> panel = OpenPanel::openPanel();
  panel->setAllowsMultipleSelection(true);
  panel->setAllowedFileTypes(insertableImageExtensions());
  panel->setPrompt(Bundle::localizedString(QStringLiteral("Choose")));
  // Capturing the panel's reference keeps it alive until the sheet ends, when its paths are read.
  auto ended = [panel, insert](ModalResponse response) {
    if (response == ModalResponseOK) insert(panel->paths());
  };
  // With a window the panel runs as a sheet and returns at once; without one it blocks. Both ways
  // finish in the same handler.
  if (Window* window = comicView() ? comicView()->window() : nullptr) panel->beginSheetModalForWindow(window, ended);
  else ended(panel->runModal());
}

// Places each location in turn and returns only the images that reached the page. A location that
// cannot be used is logged and skipped without stopping the rest.
std::vector<Ref<Image>> ZCKComicViewController::insertImagesFromFiles(const QStringList& locations) {
  std::vector<Ref<Image>> inserted;
  Comic* target = comic();
  Page* page = editingPage();
  if (!target || !page) return inserted;
  // The pictures go from the page's centre.
  changeInsertPoint(page->center());
  Point point = insertPoint();
  for (const QString& location : locations) {
    const QUrl url(location);
    const bool isURL = !url.scheme().isEmpty() && url.scheme().size() > 1;  // not a drive letter
    if (isURL && !url.isLocalFile()) {
      ZVLogInfo("attempted to insert a non-file url image: %@", location);
      continue;
    }
    const QString path = isURL ? url.toLocalFile() : location;
    ZVLogInfo("inserting image at path: %@", path);
    // Folders and missing files never reach the image manager; they give a null handle, which the
    // next test rejects.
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
      // Moves only after a success, so failures leave no gap: from (300, 400) the next two
      // pictures go to (310, 410) and (320, 420).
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
  // The image counts as added only if insertElement left it on the page that was being edited at
  // the start; otherwise the caller gets null.
  return image->page() == page ? image : nullptr;
}

}  // namespace vg
