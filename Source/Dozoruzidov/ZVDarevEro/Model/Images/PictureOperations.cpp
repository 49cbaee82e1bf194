/*
 * Scales picture sizes and reaches a comic's pictures through its image manager. Functions given a
 * comic downcast it first, so null or another kind of comic yields 0 or no handle.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Images/PictureOperations.h"

#include <cmath>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageFile.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"

namespace vg {

Size convertSizeUsingFilterDPI(Size size, double dpi) {
  // The 0 that filterDPIOfComic gives without a comic ends here, leaving the size unscaled.
  if (dpi <= 0) return size;
  // At 100 dpi a side of 15 becomes 20.83, then 21.
  return {std::round(size.width * dpi / 72), std::round(size.height * dpi / 72)};
}

double filterDPIOfComic(const ComicBase* comic) {
  auto* c = dynamic_cast<const Comic*>(comic);
  return c ? c->filterDPI() : 0;
}

Ref<ImageHandle> comicHandleForID(ComicBase* comic, const QString& imageID) {
  auto* c = dynamic_cast<Comic*>(comic);
  ImageManager* manager = c ? c->imageManager() : nullptr;
  return manager ? manager->handleForID(imageID) : nullptr;
}

void dropLoadedPictureOfHandle(ImageHandle& handle) {
  Ref<ImageManager> manager = handle.manager();
  if (!manager) return;
  if (Ref<ImageFile> file = manager->imageFileForID(handle.imageID())) file->setImage(nullptr);
}

}  // namespace vg
