/*
 * Converts between ZVImage and the platform image, and tests a pasteboard's file URLs for
 * pictures. Conversions that redraw lock focus on a new ZVImage, draw, and unlock before the
 * result is used; nsImage takes the existing pixels without drawing.
 */
#include "Dozoruzidov/ZVAppKit/Images/ZVImage+AppKitAdditions.h"

#include <QMimeData>
#include <QUrl>

#include "Platform/Graphics/BitmapImage.h"

namespace vg {

Ref<RasterImage> nativeImageOfSize(const ZVImage& image, Size size) {
  Ref<ZVImage> target = ZVImage::createWithCGSize(size);
  if (!target) return nullptr;
  target->lockFocus();
  ZVImageDrawingOptions options;
  options.highQuality = true;
  options.interpolationQuality = 3;
  image.drawInRect(Rect{{0, 0}, size}, options);
  target->unlockFocus();
  Ref<BitmapImage> pixels = target->CGImage();
  return pixels ? RasterImage::createWithBitmap(pixels.get(), size) : nullptr;
}

Ref<RasterImage> nativeImage(const ZVImage& image) { return nativeImageOfSize(image, image.size()); }

Ref<ZVImage> imageFromNSImage(const RasterImage* image) {
  if (!image) return nullptr;
  Ref<ZVImage> result = ZVImage::createWithCGSize(image->size());
  if (!result) return nullptr;
  result->lockFocus();
  // Copy replaces the target's pixels, alpha included, instead of blending with them.
  image->drawAtPoint(makePoint(0, 0), BlendMode::Copy, 1);
  result->unlockFocus();
  return result;
}

Ref<RasterImage> nsImage(const ZVImage& image) {
  Ref<BitmapImage> pixels = image.CGImage();
  if (!pixels) return nullptr;
  Ref<RasterImage> result = RasterImage::createWithBitmap(pixels.get(), image.size());
  // The bitmap carries no orientation flag, so the flipped state has to be handed over separately.
  if (result) result->setFlipped(image.isFlipped());
  return result;
}

bool canCreateFromPasteboardURLs(const QMimeData& pasteboard) {
  for (const QUrl& url : pasteboard.urls())
    if (url.isLocalFile() && ZVImage::isImageURL(url.toLocalFile())) return true;
  return false;
}

}  // namespace vg
