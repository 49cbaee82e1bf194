// Additions to the platform image and the pasteboard: vector representations, the
// best data of an image or a pasteboard (PDF stays PDF), copies scaled, faded and
// tinted, and thumbnails of image files that honour their EXIF orientation. The
// pasteboard is read through its contents (QMimeData).
#pragma once
#include <QByteArray>
#include <optional>

#include "Platform/Graphics/AffineTransform.h"
#include "Platform/UI/Images/RasterImage.h"

class QMimeData;

namespace vg {

// The first representation that is vector, else none; and whether there is one.
RasterImageRep* vectorImageRep(const RasterImage& image);
bool hasVectorRepresentation(const RasterImage& image);
// The vector representation's PDF data, else the image's TIFF data.
QByteArray bestRepresentation(const RasterImage& image);

Ref<RasterImage> scaledImageWithSizeAlpha(const RasterImage& image, Size size, float alpha);
Ref<RasterImage> imageWithAlpha(const RasterImage& image, float alpha);
// The receiver's shape filled with the colour (drawn on demand).
Ref<RasterImage> imageWithTintColor(const RasterImage& image, const RGBAColor& color);

// The transform of an EXIF orientation (none for the identity).
std::optional<AffineTransform> transformForOrientation(int64_t orientation);
// The file's image fitted into `size` and turned upright; none for files that cannot
// be opened or have no size.
Ref<RasterImage> thumbnailForImageAtURL(const QString& path, Size size);

// A regular file (a link to one counts) whose name's extension is of a picture the
// program reads; nothing is opened to tell.
bool isPictureFile(const QString& path);

// Pasteboards: a PDF first, then the first file named when it is a picture file, then
// the first vector (else the first) of the images it holds; none without an image.
Ref<RasterImageRep> bestImageRepWithPasteboard(const QMimeData& pasteboard);
// PDF data for a vector image, else the TIFF data of the best image; empty without one.
QByteArray bestImageData(const QMimeData& pasteboard);
bool hasVectorImageData(const QMimeData& pasteboard);

}  // namespace vg
