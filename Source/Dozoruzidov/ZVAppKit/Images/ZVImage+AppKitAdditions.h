// The bridge between ZVImage and the platform image, and the image test of the
// pasteboard's file URLs (read through its contents, QMimeData).
#pragma once
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/UI/Images/RasterImage.h"

class QMimeData;

namespace vg {

// The image drawn into a new image of `size` (high quality), as a platform image.
Ref<RasterImage> nativeImageOfSize(const ZVImage& image, Size size);
Ref<RasterImage> nativeImage(const ZVImage& image);
// The platform image drawn into a new image of its size (copy, fraction 1); none for none.
Ref<ZVImage> imageFromNSImage(const RasterImage* image);
// A platform image over the image's pixels at its size, flipped as the image is.
Ref<RasterImage> nsImage(const ZVImage& image);
// Whether any file URL of the pasteboard names an image file.
bool canCreateFromPasteboardURLs(const QMimeData& pasteboard);

}  // namespace vg
