/*
 * Holds a bitmap in one of two states: pixels present from the start, or a decoder that supplies
 * them on first need. create() settles the pixel format; the deferred makers store little more
 * than size and decoder, and image() runs decodeDeferred() when pixels are wanted. That call
 * publishes m_image through m_decoded, so colour model and byte count can be answered without
 * decoding. Crops and reduced copies are images of their own, while Cairo image surfaces read
 * these pixels in place and hold a reference.
 */
#include "Platform/Graphics/BitmapImage.h"

#include <cairo.h>

#include <cmath>

#include "Platform/Graphics/GraphicsLog.h"

namespace vg {

VG_DEFINE_CLASS(BitmapImage)

namespace {
const cairo_user_data_key_t kOwnerKey{};

// Hands Cairo a copy of the bytes (sharing them) that it frees with the surface.
void attachBitmapMimeData(cairo_surface_t* surface, const char* mimeType, const QByteArray& data) {
  auto* bytes = new QByteArray(data);
  cairo_surface_set_mime_data(surface, mimeType, reinterpret_cast<const unsigned char*>(bytes->constData()),
                              static_cast<unsigned long>(bytes->size()),
                              [](void* copy) { delete static_cast<QByteArray*>(copy); }, bytes);
}

// The largest scale-down by 2, 4 or 8 that keeps at least `scale` of the pixels; 1 for none.
int reducedCopyDenominator(double scale) {
  // A scale of 0.3 gives 2, as 1/2 still covers it and 1/4 does not; exactly 0.25 gives 4; 0.05
  // stops at 8, the loop's limit.
  int denominator = 1;
  while (denominator < 8 && 1.0 / (denominator * 2) >= scale) denominator *= 2;
  return denominator;
}
}  // namespace

BitmapImage::~BitmapImage() = default;

Ref<BitmapImage> BitmapImage::create(QImage image) {
  if (image.isNull()) return nullptr;
  switch (image.format()) {
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB32:
    case QImage::Format_Grayscale8:
      break;
    default:
      image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
      if (image.isNull()) return nullptr;
  }
  // m_decoded starts out true, so an image made here never reaches decodeDeferred(), where its
  // empty m_decode would throw.
  Ref<BitmapImage> result = make<BitmapImage>();
  result->m_size = image.size();
  result->m_image = std::move(image);
  return result;
}

Ref<BitmapImage> BitmapImage::createDeferred(QSize size, DeferredPixels pixels, const QByteArray& name, Decoder decode) {
  // The size check in decodeDeferred() depends on this: a null QImage measures 0 by 0 and so can
  // never match a size that is not empty.
  if (size.isEmpty() || !decode) return nullptr;
  Ref<BitmapImage> result = make<BitmapImage>();
  result->m_size = size;
  result->m_deferred = pixels;
  result->m_name = name;
  result->m_decode = std::move(decode);
  result->m_decoded.store(false);
  return result;
}

Ref<BitmapImage> BitmapImage::createDeferredJPEG(QSize size, bool grey, const QByteArray& jpeg,
                                                 const QByteArray& uniqueName, JPEGDecoder decode) {
  if (jpeg.isEmpty()) return nullptr;
  Ref<BitmapImage> result =
      createDeferred(size, grey ? DeferredPixels::Grey : DeferredPixels::Opaque, uniqueName, std::move(decode));
  if (result) result->setSourceJPEG(jpeg, uniqueName);
  return result;
}

bool BitmapImage::isDecoded() const { return m_decoded.load(std::memory_order_acquire); }

bool BitmapImage::isUnreadable() const { return m_unreadable.load(std::memory_order_acquire); }

void BitmapImage::decodeDeferred() const {
  // Threads that arrive together wait here until the first has stored the pixels. If the decoder
  // throws, the flag stays unset and the next caller tries again.
  std::call_once(m_decodeOnce, [this] {
    QImage pixels = m_decode(1);
    // Only Alpha fixes the format. For Grey and Opaque the decoder's result decides, so a picture
    // announced as grey but decoded in colour becomes RGB32, and colorModel() changes with it.
    const QImage::Format wanted = m_deferred == DeferredPixels::Alpha             ? QImage::Format_ARGB32_Premultiplied
                                  : pixels.format() == QImage::Format_Grayscale8 ? QImage::Format_Grayscale8
                                                                                  : QImage::Format_RGB32;
    if (!pixels.isNull() && pixels.format() != wanted) pixels = pixels.convertToFormat(wanted);
    if (pixels.size() != m_size) {
      // The header promised pixels the data does not hold: nothing is drawn.
      graphicsLogWarning(QStringLiteral("unable to decode the picture %1").arg(QString::fromUtf8(m_name)));
      pixels = QImage(m_size, QImage::Format_ARGB32_Premultiplied);
      pixels.fill(Qt::transparent);
      // Stored before m_decoded, so a thread that sees the image decoded also sees whether it was
      // unreadable.
      m_unreadable.store(true, std::memory_order_release);
    }
    m_image = std::move(pixels);
    m_decoded.store(true, std::memory_order_release);
  });
}

const QImage& BitmapImage::image() const {
  if (!isDecoded()) decodeDeferred();
  return m_image;
}

size_t BitmapImage::byteCount() const {
  if (isDecoded()) return size_t(m_image.sizeInBytes());
  // An estimate without row padding: a grey picture 101 wide and 50 high counts 5050 bytes here,
  // but 5200 once Qt has padded its rows to 104.
  return size_t(width()) * size_t(height()) * (m_deferred == DeferredPixels::Grey ? 1 : 4);
}

ColorModel BitmapImage::colorModel() const {
  if (!isDecoded()) return m_deferred == DeferredPixels::Grey ? ColorModel::Monochrome : ColorModel::RGB;
  return m_image.format() == QImage::Format_Grayscale8 ? ColorModel::Monochrome : ColorModel::RGB;
}

Ref<BitmapImage> BitmapImage::reducedCopyForScale(double scale) const {
  if (!m_decode || !std::isfinite(scale) || scale <= 0) return nullptr;
  const int denominator = reducedCopyDenominator(scale);
  if (denominator == 1) return nullptr;
  // Held through the decode, so two threads asking for the same copy do not decode it twice.
  std::lock_guard lock(m_reducedLock);
  Ref<BitmapImage>& kept = m_reduced[denominator];
  if (!kept) {
    QImage pixels = m_decode(denominator);
    if (pixels.isNull()) {
      // The lookup above inserted an empty entry. Removing it leaves `kept` dangling, hence the
      // direct return; a later call tries the decoder again.
      m_reduced.erase(denominator);
      return nullptr;
    }
    kept = create(std::move(pixels));
  }
  return kept;
}

Ref<BitmapImage> BitmapImage::croppedTo(const Rect& rect) const {
  if (!std::isfinite(rect.origin.x) || !std::isfinite(rect.origin.y) || !std::isfinite(rect.size.width) ||
      !std::isfinite(rect.size.height))
    return nullptr;
  // Whole pixels that the rect touches.
  double x0 = std::max(0.0, std::floor(rect.minX())), y0 = std::max(0.0, std::floor(rect.minY()));
  // Edges at 10.2 and 20.5 give columns 10 up to 21, eleven in all.
  double x1 = std::min(double(width()), std::ceil(rect.maxX())), y1 = std::min(double(height()), std::ceil(rect.maxY()));
  if (x1 <= x0 || y1 <= y0) return nullptr;
  // The whole image is returned as itself, undecoded and still with its JPEG; a real crop goes
  // through image() and carries neither JPEG nor decoder.
  if (x0 == 0 && y0 == 0 && x1 == width() && y1 == height()) return Ref<BitmapImage>(const_cast<BitmapImage*>(this));
  return create(image().copy(int(x0), int(y0), int(x1 - x0), int(y1 - y0)));
}

cairo_surface_t* BitmapImage::createCairoSurface() const {
  // Must come first: it decodes if needed, and the lines below read m_image directly.
  const QImage* pixels = &image();
  cairo_format_t format = m_image.format() == QImage::Format_ARGB32_Premultiplied ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
  if (m_image.format() == QImage::Format_Grayscale8) {
    std::call_once(m_expandOnce, [this] { m_expanded = m_image.convertToFormat(QImage::Format_RGB32); });
    pixels = &m_expanded;
  }
  // Cairo reads the QImage's rows in place; the stride of a 32-bit QImage is
  // always a multiple of 4, as Cairo requires.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(const_cast<uchar*>(pixels->constBits()), format,
                                                                 pixels->width(), pixels->height(),
                                                                 int(pixels->bytesPerLine()));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return surface;
  // Balanced by the release in the callback, which Cairo runs when the surface goes. A failed
  // surface has already been returned, without a reference taken.
  retain();
  cairo_surface_set_user_data(surface, &kOwnerKey, const_cast<BitmapImage*>(this),
                              [](void* owner) { static_cast<BitmapImage*>(owner)->release(); });
  if (!m_sourceJPEG.isEmpty() && !m_sourceName.isEmpty()) {
    attachBitmapMimeData(surface, CAIRO_MIME_TYPE_JPEG, m_sourceJPEG);
    attachBitmapMimeData(surface, CAIRO_MIME_TYPE_UNIQUE_ID, m_sourceName);
  }
  return surface;
}

cairo_surface_t* BitmapImage::createJPEGPassThroughSurface() const {
  if (m_sourceJPEG.isEmpty() || m_sourceName.isEmpty()) return nullptr;
  // An empty recording of the picture's size: the PDF writer embeds the JPEG for it,
  // and, unlike an image surface, it has no pixels that Cairo would copy when the
  // surface goes while the document still refers to it.
  const cairo_rectangle_t extents{0, 0, double(width()), double(height())};
  cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR, &extents);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return surface;
  attachBitmapMimeData(surface, CAIRO_MIME_TYPE_JPEG, m_sourceJPEG);
  attachBitmapMimeData(surface, CAIRO_MIME_TYPE_UNIQUE_ID, m_sourceName);
  return surface;
}

}  // namespace vg
