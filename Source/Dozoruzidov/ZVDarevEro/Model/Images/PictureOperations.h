// Small picture services shared by the image helper, image elements and the comic.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

class ComicBase;
class ImageHandle;

// Each side times dpi / 72, rounded half away from zero; unchanged for a dpi of 0.
Size convertSizeUsingFilterDPI(Size size, double dpi);
// The comic's filter resolution; 0 without a comic.
double filterDPIOfComic(const ComicBase* comic);
// The comic's own handle for the picture; none without a comic or such a picture.
Ref<ImageHandle> comicHandleForID(ComicBase* comic, const QString& imageID);
// Makes the handle's picture load afresh from its file.
void dropLoadedPictureOfHandle(ImageHandle& handle);

}  // namespace vg
