/*
 * Picks, converts and redraws platform images, and reads the best image out of a pasteboard.
 * Vector data is preferred throughout: the pasteboard functions share one selection in
 * bestImageRepWithPasteboard, and its result is handed out as vector data or wrapped in an image
 * for TIFF. Scaling, fading and thumbnails go through renderedImage, which makes a context
 * current, runs a drawing closure and returns a new bitmap. Tinting instead returns an image whose
 * closure draws later, into the context that is current at that time.
 */
#include "Dozoruzidov/ZVAppKit/Images/RasterImage+ZVAdditions.h"

#include <QFileInfo>
#include <QMimeData>
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVBitmapImageRep.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/ImageIO/ImageSource.h"
#include "Platform/UI/Pasteboard/PasteboardTypes.h"

namespace vg {

// The pointer carries no reference of its own, so it is good only as long as the image keeps that
// representation.
RasterImageRep* vectorImageRep(const RasterImage& image) {
  for (const Ref<RasterImageRep>& rep : image.representations())
    if (rep->isVector()) return rep.get();
  return nullptr;
}

bool hasVectorRepresentation(const RasterImage& image) { return vectorImageRep(image) != nullptr; }

QByteArray bestRepresentation(const RasterImage& image) {
  if (RasterImageRep* vector = vectorImageRep(image)) return vector->vectorRepresentation();
  return image.TIFFRepresentation();
}

namespace {

// A bitmap image of `size` points drawn by `draw` into a fresh transparent context.
template <class Draw>
Ref<RasterImage> renderedImage(Size size, bool flipped, Draw&& draw) {
  // Pixels are whole, so a fractional size is rounded up and nothing is cut off: 10.5 by 20 points
  // gets a bitmap of 11 by 20, while the finished image still reports 10.5 by 20.
  const int width = int(std::ceil(size.width)), height = int(std::ceil(size.height));
  Ref<BitmapContext> context = BitmapContext::create(width, height);
  if (!context) return nullptr;
  if (flipped) {
    // Moves the origin to the other edge and then mirrors y. With a height of 20, y = 0 lands on
    // 20 and y = 20 on 0; mirroring without the move would put the drawing outside the bitmap.
    context->translateCTM(0, height);
    context->scaleCTM(1, -1);
  }
  // The closures draw into whichever context is current, so this one has to be current while they
  // run. The push and the pop must stay paired, or later drawing would end up in this bitmap.
  GraphicsContext::pushCurrent(context.get());
  draw();
  GraphicsContext::popCurrent();
  Ref<BitmapImage> bitmap = context->makeImage();
  Ref<RasterImage> result = RasterImage::createWithBitmap(bitmap.get(), size);
  if (result) result->setFlipped(flipped);
  return result;
}

}  // namespace

Ref<RasterImage> scaledImageWithSizeAlpha(const RasterImage& image, Size size, float alpha) {
  // Written as a negated comparison so that NaN is turned away along with zero and negative sizes.
  if (!(size.width > 0) || !(size.height > 0)) return nullptr;
  Ref<const RasterImage> source(&image);
  return renderedImage(size, image.isFlipped(), [&] {
    source->drawInRect(Rect{{0, 0}, size}, Rect{}, BlendMode::Normal, alpha, true, InterpolationQuality::High);
  });
}

// The result is a bitmap with one pixel per point, even when the image given is vector.
Ref<RasterImage> imageWithAlpha(const RasterImage& image, float alpha) {
  return scaledImageWithSizeAlpha(image, image.size(), alpha);
}

Ref<RasterImage> imageWithTintColor(const RasterImage& image, const RGBAColor& color) {
  // The closure below holds this reference, which keeps the source image alive for as long as the
  // tinted image may still have to draw it.
  Ref<const RasterImage> source(&image);
  return RasterImage::createDrawnBy(image.size(), false, [source, color](const Rect& destination) {
    GraphicsContext* gc = GraphicsContext::current();
    if (!gc) return false;
    gc->saveGState();
    // SourceAtop colours only where there is something underneath. In a layer of its own that is
    // the image alone; without the layer the fill would also colour whatever the context already
    // held in the rectangle.
    gc->beginTransparencyLayer();
    source->drawInRect(destination, Rect{}, BlendMode::Normal, 1);
    gc->setFillColor(color);
    gc->setBlendMode(BlendMode::SourceAtop);
    gc->fillRect(destination);
    gc->endTransparencyLayer();
    gc->restoreGState();
    return true;
  });
}

std::optional<AffineTransform> transformForOrientation(int64_t orientation) { return ZVTransformForOrientation(orientation); }

Ref<RasterImage> thumbnailForImageAtURL(const QString& path, Size size) {
  Ref<ImageSource> source = ImageSource::createWithURL(path);
  if (!source) return nullptr;
  const std::optional<AffineTransform> transform = transformForOrientation(source->facts().orientation);
  Ref<RasterImage> image = RasterImage::createWithContentsOfFile(path);
  if (!image || !(image->size().width > 0) || !(image->size().height > 0)) return nullptr;
  const Rect fitted = ZVFitRectInRect(Rect{{0, 0}, image->size()}, Rect{{0, 0}, size}, false);
  Size thumbnail = fitted.size;
  if (transform) {
    // A quarter turn swaps the sides and may make them negative: a fitted size of 100 by 50 can
    // map to -50 by 100, and the thumbnail becomes 50 by 100.
    const Size mapped = SizeApplyAffineTransform(fitted.size, *transform);
    // Quarter turns leave rounding dust (cos 90 degrees is not exactly 0).
    auto snap = [](double v) { return std::fabs(v - std::round(v)) < 1e-9 ? std::round(v) : v; };
    thumbnail = makeSize(std::fabs(snap(mapped.width)), std::fabs(snap(mapped.height)));
  }
  // Very long and narrow pictures can end here: a fitted size of 100 by 0.5 gives no thumbnail.
  if (!(thumbnail.width >= 1) || !(thumbnail.height >= 1)) return nullptr;
  return renderedImage(thumbnail, false, [&] {
    GraphicsContext* gc = GraphicsContext::current();
    Rect target{{0, 0}, thumbnail};
    if (transform) {
      gc->concatCTM(*transform);
      // The image is drawn under the transform, so its target is the thumbnail's rectangle taken
      // back through the inverse. The two cancel out and the turned image covers the bitmap from
      // its origin.
      target = RectApplyAffineTransform(target, AffineTransformInvert(*transform));
    }
    image->drawInRect(target, Rect{}, BlendMode::Normal, 1);
  });
}

bool isPictureFile(const QString& path) { return QFileInfo(path).isFile() && ZVImage::isImageURL(path); }

Ref<RasterImageRep> bestImageRepWithPasteboard(const QMimeData& pasteboard) {
  if (pasteboard.hasFormat(QStringLiteral("application/pdf")))
    if (Ref<RasterImageRep> pdf = RasterImageRep::createWithData(pasteboard.data(QStringLiteral("application/pdf"))))
      return pdf;
  // The first file name only, read as a dropped file is.
  const QStringList files = localFilesInFileURLList(pasteboard.data(QStringLiteral("text/uri-list")));
  if (!files.isEmpty() && isPictureFile(files.front()))
    if (Ref<RasterImageRep> rep = RasterImageRep::createWithContentsOfFile(files.front())) return rep;
  // The first readable bitmap is only remembered while the loop goes on, since a vector image in a
  // later format still wins over it. Formats that cannot be decoded are passed over.
  Ref<RasterImageRep> first;
  for (const QString& format : pasteboard.formats()) {
    if (!format.startsWith(QLatin1String("image/"))) continue;
    Ref<RasterImageRep> rep = RasterImageRep::createWithData(pasteboard.data(format));
    if (!rep) continue;
    if (rep->isVector()) return rep;
    if (!first) first = rep;
  }
  return first;
}

QByteArray bestImageData(const QMimeData& pasteboard) {
  Ref<RasterImageRep> rep = bestImageRepWithPasteboard(pasteboard);
  if (!rep) return {};
  if (rep->isVector()) return rep->vectorRepresentation();
  Ref<RasterImage> image = RasterImage::createWithRepresentation(rep.get());
  return image ? bestRepresentation(*image) : QByteArray();
}

bool hasVectorImageData(const QMimeData& pasteboard) {
  // Runs the same selection as bestImageData, decoding included, so the two agree on which image
  // counts.
  Ref<RasterImageRep> rep = bestImageRepWithPasteboard(pasteboard);
  return rep && rep->isVector();
}

}  // namespace vg
