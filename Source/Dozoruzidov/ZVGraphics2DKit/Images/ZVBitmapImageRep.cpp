/*
 * Draws a bitmap into the current graphics context and relates its pixels to points through a
 * resolution for each axis. Whole and cropped drawing both fetch CGImage and go through drawImage,
 * which applies the orientation transform; tiling calls the context directly and does not. The
 * setters and the decoder pass resolutions through isUsableDpi, because pointSize divides by them.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVBitmapImageRep.h"

#include <cmath>
#include <numbers>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVMemoryBitmapImageRep.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/StringFormat.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/ImageIO/ImageDestination.h"

namespace vg {

VG_DEFINE_CLASS(ZVBitmapImageRep)

std::optional<AffineTransform> ZVTransformForOrientation(int64_t orientation) {
  constexpr double pi = std::numbers::pi;
  auto rotate = [](double radians) { return AffineTransformMakeRotation(radians); };
  // "a, then b": b applies after a.
  auto then = [](const AffineTransform& a, const AffineTransform& b) { return AffineTransformConcat(a, b); };
  // Cases 5 to 8 contain a quarter turn and so exchange width and height. Orientation 1 and
  // unlisted values give no transform, which drawImage takes as drawing straight into the
  // destination.
  switch (orientation) {
    case 2: return AffineTransformMakeScale(-1, 1);
    case 3: return rotate(pi);
    // The half turn and the mirror add up to a vertical flip: (1, 2) goes to (-1, -2) and then to
    // (1, -2).
    case 4: return then(rotate(pi), AffineTransformMakeScale(-1, 1));
    case 5: return then(rotate(pi / 2), AffineTransformMakeScale(1, -1));
    case 6: return rotate(-pi / 2);
    case 7: return then(rotate(-pi / 2), AffineTransformMakeScale(1, -1));
    case 8: return rotate(pi / 2);
    default: return std::nullopt;
  }
}

bool ZVBitmapImageRep::isUsableDpi(double dpi) {
  if (std::isfinite(dpi) && dpi > 0) return true;
  ZVLogWarn("ignoring resolution %f", dpi);
  return false;
}

void ZVBitmapImageRep::setDpiX(double dpi) {
  if (isUsableDpi(dpi)) m_dpiX = dpi;
}

void ZVBitmapImageRep::setDpiY(double dpi) {
  if (isUsableDpi(dpi)) m_dpiY = dpi;
}

void ZVBitmapImageRep::updateOrientation(int64_t orientation) {
  // Must be computed before the base class takes the new orientation. Going from 1 to 6 turns the
  // axes and swaps the resolutions; going from 6 to 8 leaves them in place.
  bool exchange = (m_orientation < 5) != (orientation < 5);
  ZVImageRep::updateOrientation(orientation);
  if (exchange) std::swap(m_dpiX, m_dpiY);
}

Size ZVBitmapImageRep::pointSize() {
  Size pixels = pixelSize();
  if (m_dpiX == 72 && m_dpiY == 72) {
    ZVLogInfo("dpi set to default");
    return pixels;
  }
  // A point is 1/72 inch, so 300 pixels at 144 dpi measure 150 points.
  return {pixels.width * 72 / m_dpiX, pixels.height * 72 / m_dpiY};
}

void ZVBitmapImageRep::drawImage(const Rect& destination, BitmapImage* image) {
  GraphicsContext* context = GraphicsContext::current();
  if (!context || !image) return;
  // Saved and restored so that the orientation transform does not affect later drawing.
  context->saveGState();
  Rect rect = destination;
  if (std::optional<AffineTransform> t = transform()) {
    // The stored pixels drawn into the inverse-mapped rect appear upright in `destination`.
    context->concatCTM(*t);
    // For a mirror in x, a destination from 0 to 100 maps back to -100 to 0, and the context's
    // transform then returns it to 0 to 100.
    rect = RectApplyAffineTransform(destination, AffineTransformInvert(*t));
  }
  context->drawImage(rect, image);
  context->restoreGState();
}

void ZVBitmapImageRep::drawInRect(const Rect& rect, const ZVImageDrawingOptions&) {
  // The local reference holds the image while drawImage works with the bare pointer.
  Ref<BitmapImage> image = CGImage();
  drawImage(rect, image.get());
}

void ZVBitmapImageRep::drawInRectFromRect(const Rect& rect, const Rect& fromRect, const ZVImageDrawingOptions&) {
  Ref<BitmapImage> image = CGImage();
  if (!image) return;
  // A null crop needs no check here, as drawImage returns on a null image.
  Ref<BitmapImage> part = image->croppedTo(fromRect);
  drawImage(rect, part.get());
}

void ZVBitmapImageRep::tileWithRect(const Rect& rect, const ZVImageDrawingOptions&) {
  GraphicsContext* context = GraphicsContext::current();
  Ref<BitmapImage> image = CGImage();
  if (!context || !image) return;
  context->saveGState();
  // Only the horizontal resolution decides whether smoothing is switched off.
  if (m_dpiX == 72) context->setInterpolationQuality(InterpolationQuality::None);
  context->drawTiledImage(rect, image.get());
  context->restoreGState();
}

Ref<ZVImageRep> ZVBitmapImageRep::normalizedImageRep() {
  // An upright image is returned as this same object, not a copy, so changes to the result would
  // show here too.
  if (m_orientation == 0 || m_orientation == 1) return Ref<ZVImageRep>(this);
  Ref<ZVMemoryBitmapImageRep> result = ZVMemoryBitmapImageRep::createWithCGSize(pixelSize());
  // drawInRect paints into the current context, so it has to run between lockFocus and
  // unlockFocus. It applies the orientation, which leaves upright pixels in the new image.
  result->lockFocus();
  ZVImageDrawingOptions options;
  drawInRect(makeRect(0, 0, pixelSize().width, pixelSize().height), options);
  result->unlockFocus();
  return result;
}

Ref<ZVImageRep> ZVBitmapImageRep::compressedCopy() const {
  // JPEG is lossy and has no alpha channel, so transparency is not kept. Callers must expect null
  // when encoding yields no data.
  QByteArray data = const_cast<ZVBitmapImageRep*>(this)->representationWithTypeCompressionQuality(ZVUTTypeJPEG, 0.8);
  if (data.isEmpty()) return nullptr;
  return ZVMemoryBitmapImageRep::createWithData(data);
}

QString ZVBitmapImageRep::description() const {
  Ref<BitmapImage> image = const_cast<ZVBitmapImageRep*>(this)->CGImage();
  return stringWithFormat("%@ - CGImage: %p dpi: %f, %f", ZVImageRep::description(),
                          static_cast<const void*>(image.get()), m_dpiX, m_dpiY);
}

void ZVBitmapImageRep::encodeWithCoder(Coder& coder) const {
  ZVImageRep::encodeWithCoder(coder);
  // Narrowed to float, so a resolution such as 72.1 comes back slightly changed, while 72 survives
  // exactly.
  coder.encodeFloatForKey(float(m_dpiX), QStringLiteral("_dpiX"));
  coder.encodeFloatForKey(float(m_dpiY), QStringLiteral("_dpiY"));
}

Ref<Object> ZVBitmapImageRep::initWithCoder(Coder& coder) {
  ZVImageRep::initWithCoder(coder);
  // A missing or unusable resolution stays at 72.
  if (double dpi = coder.decodeFloatForKey(QStringLiteral("_dpiX")); isUsableDpi(dpi)) m_dpiX = dpi;
  // Each axis is checked alone, so one bad value does not discard the other.
  if (double dpi = coder.decodeFloatForKey(QStringLiteral("_dpiY")); isUsableDpi(dpi)) m_dpiY = dpi;
  return Ref<Object>(this);
}

}  // namespace vg
