/*
 * Loads, holds and draws images whose content is a bitmap, a PDF page or a drawing handler. Data
 * passes through RasterImageRep::createWithData, which chooses the representation, and the image
 * takes its size in points from it. Drawing goes to the current graphics context:
 * RasterImage::drawInRect sets up clip, blending and scale, then lets the first representation
 * paint the full image. bitmapImage runs the same path into an offscreen context, and the TIFF
 * encoding starts from that bitmap.
 */
#include "Platform/UI/Images/RasterImage.h"

#include <QFile>
#include <cmath>

#include "Platform/Foundation/RegularFile.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/PDF/PDFDocument.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/ImageIO/ImageDestination.h"
#include "Platform/ImageIO/ImageSource.h"
#include "Platform/UI/UILog.h"

namespace vg {

VG_DEFINE_CLASS(RasterImageRep)
VG_DEFINE_CLASS(BitmapImageRep)
VG_DEFINE_CLASS(PDFImageRep)
VG_DEFINE_CLASS(DrawingHandlerRep)
VG_DEFINE_CLASS(RasterImage)

namespace {

// The marker must stand at the very start; a PDF with bytes before it goes to the bitmap decoder.
bool isPDF(const QByteArray& data) { return data.size() >= 6 && data.startsWith("%PDF-"); }

}  // namespace

// ---- Representations ---------------------------------------------------------------

Ref<RasterImageRep> RasterImageRep::createWithData(const QByteArray& data) {
  if (isPDF(data)) return PDFImageRep::createWithData(data);
  Ref<ImageSource> source = ImageSource::createWithData(data);
  if (!source) return nullptr;
  Ref<BitmapImage> bitmap = source->createImage();
  if (!bitmap) return nullptr;
  Ref<BitmapImageRep> rep = BitmapImageRep::create(bitmap.get());
  // A missing resolution becomes 0 and is passed over, which leaves the size at one point a pixel.
  // An image 300 pixels wide at 300 DPI becomes 72 points wide.
  const double dpiX = source->facts().dpiWidth.value_or(0), dpiY = source->facts().dpiHeight.value_or(0);
  if (dpiX > 0 && std::isfinite(dpiX)) rep->setDpiX(int(std::lround(dpiX)));
  if (dpiY > 0 && std::isfinite(dpiY)) rep->setDpiY(int(std::lround(dpiY)));
  return rep;
}

Ref<RasterImageRep> RasterImageRep::createWithContentsOfFile(const QString& path) {
  // The decoder's limit in megabytes also caps the file size. Widening before the shift keeps
  // limits of 2048 and more from overflowing an int.
  const qint64 limit = qint64(ImageSource::allocationLimitMB()) << 20;
  std::optional<QByteArray> data = readRegularFileAtMost(QFile::encodeName(path), limit, FinalLink::Follow);
  return data ? createWithData(*data) : nullptr;
}

// `size` is in points and counts only when both sides are positive; otherwise the pixel size is
// used.
Ref<BitmapImageRep> BitmapImageRep::create(BitmapImage* bitmap, Size size) {
  if (!bitmap) return nullptr;
  auto rep = make<BitmapImageRep>();
  rep->m_bitmap = Ref<BitmapImage>(bitmap);
  rep->m_size = size.width > 0 && size.height > 0 ? size : bitmap->pixelSize();
  return rep;
}

int BitmapImageRep::pixelsWide() const { return m_bitmap ? m_bitmap->width() : 0; }
int BitmapImageRep::pixelsHigh() const { return m_bitmap ? m_bitmap->height() : 0; }

// The resolution is not stored but follows from pixels and points: 600 pixels over 144 points are
// 300 DPI.
float BitmapImageRep::dpiX() const { return float(pixelsWide() * 72.0 / m_size.width); }
float BitmapImageRep::dpiY() const { return float(pixelsHigh() * 72.0 / m_size.height); }

namespace {

// Points for `pixels` at `dpi`; none (logged) for a resolution that is not positive.
std::optional<double> pointsAtResolution(int pixels, int dpi) {
  if (dpi <= 0) {
    interfaceLog().write(LogType::Default, QStringLiteral("Refusing a resolution of %1 DPI").arg(dpi));
    return std::nullopt;
  }
  return pixels * 72.0 / dpi;
}

}  // namespace

// Changes only the width in points, never the pixels. A refused value leaves the size as it was
// and answers false.
bool BitmapImageRep::setDpiX(int dpi) {
  std::optional<double> width = pointsAtResolution(pixelsWide(), dpi);
  if (width) m_size.width = *width;
  return width.has_value();
}

bool BitmapImageRep::setDpiY(int dpi) {
  std::optional<double> height = pointsAtResolution(pixelsHigh(), dpi);
  if (height) m_size.height = *height;
  return height.has_value();
}

void BitmapImageRep::drawInRect(const Rect& rect) const {
  if (GraphicsContext* gc = GraphicsContext::current()) gc->drawImage(rect, m_bitmap.get());
}

Ref<PDFImageRep> PDFImageRep::createWithData(const QByteArray& data) {
  Ref<PDFDocument> document = PDFDocument::createWithData(data);
  if (!document) return nullptr;
  auto rep = make<PDFImageRep>();
  rep->m_document = document;
  rep->m_size = document->cropBox().size;
  return rep;
}

// The document's data as it stands, not a rendering.
QByteArray PDFImageRep::vectorRepresentation() const { return m_document->data(); }

void PDFImageRep::drawInRect(const Rect& rect) const {
  GraphicsContext* gc = GraphicsContext::current();
  const Rect box = m_document->cropBox();
  // Written as "not greater than zero" so that a NaN side is refused as well, before the divisions
  // below.
  if (!gc || !(box.size.width > 0) || !(box.size.height > 0)) return;
  gc->saveGState();
  gc->translateCTM(rect.origin.x, rect.origin.y);
  gc->scaleCTM(rect.size.width / box.size.width, rect.size.height / box.size.height);
  // The last transform applies to the page first: it moves the crop box's corner to zero, then
  // come the scaling and the shift to `rect`. With a box at (10, 20) of 200 by 100 and a rect at
  // the origin of 100 by 50, the corner (210, 120) goes to (200, 100) and then to (100, 50).
  gc->translateCTM(-box.origin.x, -box.origin.y);
  m_document->drawFirstPage(gc);
  gc->restoreGState();
}

Ref<DrawingHandlerRep> DrawingHandlerRep::create(Size size, Handler handler) {
  auto rep = make<DrawingHandlerRep>();
  rep->m_size = size;
  rep->m_handler = std::move(handler);
  return rep;
}

// The handler gets only the rect, so it has to draw into the current context itself.
void DrawingHandlerRep::drawInRect(const Rect& rect) const {
  if (m_handler) m_handler(rect);
}

// ---- Images ------------------------------------------------------------------------

Ref<RasterImage> RasterImage::create(Size size) {
  // An image made this way draws nothing until a representation is added.
  auto image = make<RasterImage>();
  image->m_size = size;
  return image;
}

Ref<RasterImage> RasterImage::createWithRepresentation(RasterImageRep* rep) {
  if (!rep) return nullptr;
  Ref<RasterImage> image = create(rep->size());
  image->addRepresentation(rep);
  return image;
}

Ref<RasterImage> RasterImage::createWithBitmap(BitmapImage* bitmap, Size size) {
  // A null bitmap gives a null representation, and that in turn a null image; the data and file
  // variants pass failure on in the same way.
  Ref<BitmapImageRep> rep = BitmapImageRep::create(bitmap, size);
  return createWithRepresentation(rep.get());
}

Ref<RasterImage> RasterImage::createWithData(const QByteArray& data) {
  Ref<RasterImageRep> rep = RasterImageRep::createWithData(data);
  return createWithRepresentation(rep.get());
}

Ref<RasterImage> RasterImage::createWithContentsOfFile(const QString& path) {
  Ref<RasterImageRep> rep = RasterImageRep::createWithContentsOfFile(path);
  return createWithRepresentation(rep.get());
}

Ref<RasterImage> RasterImage::createDrawnBy(Size size, bool flipped, DrawingHandlerRep::Handler handler) {
  Ref<RasterImage> image = createWithRepresentation(DrawingHandlerRep::create(size, std::move(handler)).get());
  image->setFlipped(flipped);
  return image;
}

// The image's size is not touched, and since drawing uses the front of the list, a later
// representation does not replace the first.
void RasterImage::addRepresentation(RasterImageRep* rep) {
  if (rep) m_reps.emplace_back(rep);
}

void RasterImage::drawInRect(const Rect& rect, const Rect& fromRect, BlendMode operation, double fraction,
                             bool respectFlipped, InterpolationQuality quality) const {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc || m_reps.empty() || RectIsEmpty(rect) || !(m_size.width > 0) || !(m_size.height > 0)) return;
  // An empty source rect stands for the whole image.
  const Rect from = RectIsEmpty(fromRect) ? Rect{{0, 0}, m_size} : fromRect;
  gc->saveGState();
  // The whole image is drawn below, scaled so that `from` fills `rect`; the clip cuts off the
  // rest. For a 100 by 100 image with `from` at (50, 0) of 50 by 50 and a 100 by 100 rect at the
  // origin, the scale is 2 and the image spans x from -100 to 100.
  gc->clipToRect(rect);
  gc->setBlendMode(operation);
  gc->setAlpha(fraction);
  gc->setInterpolationQuality(quality);
  // Map the source rect onto the destination, the whole image following it.
  const double sx = rect.size.width / from.size.width, sy = rect.size.height / from.size.height;
  gc->translateCTM(rect.origin.x, rect.origin.y);
  if (respectFlipped && gc->getCTM().d < 0) {  // a flipped context: keep the image upright
    // Turns y over within the rect: 0 goes to its height and the height to 0. This must come
    // before the scaling, as the height is in destination units.
    gc->translateCTM(0, rect.size.height);
    gc->scaleCTM(1, -1);
  }
  gc->scaleCTM(sx, sy);
  gc->translateCTM(-from.origin.x, -from.origin.y);
  // The layer gathers the drawing so that fraction and blend mode act once on the result, and not
  // on each overlapping shape of a PDF or handler.
  gc->beginTransparencyLayer();
  m_reps.front()->drawInRect(Rect{{0, 0}, m_size});
  gc->endTransparencyLayer();
  gc->restoreGState();
}

void RasterImage::drawAtPoint(Point point, BlendMode operation, double fraction) const {
  drawInRect(Rect{point, m_size}, Rect{}, operation, fraction);
}

Ref<BitmapImage> RasterImage::bitmapImage(double scale) const {
  // Rounded up so that no partial pixel is lost: 10.2 points at scale 2 need 21 pixels.
  const int width = int(std::ceil(m_size.width * scale)), height = int(std::ceil(m_size.height * scale));
  Ref<BitmapContext> context = BitmapContext::create(width, height);
  if (!context) return nullptr;
  context->scaleCTM(scale, scale);
  // drawInRect and the representations paint into the current context, so this one is made current
  // for the call; the pop must follow to give the caller's context back.
  GraphicsContext::pushCurrent(context.get());
  drawInRect(Rect{{0, 0}, m_size}, Rect{}, BlendMode::Normal, 1);
  GraphicsContext::popCurrent();
  return context->makeImage();
}

// PDF and handler content is flattened to pixels here; the result is empty when no bitmap can be
// made.
QByteArray RasterImage::TIFFRepresentation() const {
  Ref<BitmapImage> bitmap = bitmapImage();
  if (!bitmap) return {};
  return encodeImage(bitmap.get(), QStringLiteral("public.tiff"), {});
}

}  // namespace vg
