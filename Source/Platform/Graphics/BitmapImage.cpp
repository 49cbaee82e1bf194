#include "Platform/Graphics/BitmapImage.h"

#include <cairo.h>

#include <cmath>

namespace vg {

VG_DEFINE_CLASS(BitmapImage)

namespace {
const cairo_user_data_key_t kOwnerKey{};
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
  Ref<BitmapImage> result = make<BitmapImage>();
  result->m_image = std::move(image);
  return result;
}

ColorModel BitmapImage::colorModel() const {
  return m_image.format() == QImage::Format_Grayscale8 ? ColorModel::Monochrome : ColorModel::RGB;
}

Ref<BitmapImage> BitmapImage::croppedTo(const Rect& rect) const {
  if (!std::isfinite(rect.origin.x) || !std::isfinite(rect.origin.y) || !std::isfinite(rect.size.width) ||
      !std::isfinite(rect.size.height))
    return nullptr;
  // Whole pixels that the rect touches.
  double x0 = std::max(0.0, std::floor(rect.minX())), y0 = std::max(0.0, std::floor(rect.minY()));
  double x1 = std::min(double(width()), std::ceil(rect.maxX())), y1 = std::min(double(height()), std::ceil(rect.maxY()));
  if (x1 <= x0 || y1 <= y0) return nullptr;
  if (x0 == 0 && y0 == 0 && x1 == width() && y1 == height()) return Ref<BitmapImage>(const_cast<BitmapImage*>(this));
  return create(m_image.copy(int(x0), int(y0), int(x1 - x0), int(y1 - y0)));
}

cairo_surface_t* BitmapImage::createCairoSurface() const {
  const QImage* pixels = &m_image;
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
  retain();
  cairo_surface_set_user_data(surface, &kOwnerKey, const_cast<BitmapImage*>(this),
                              [](void* owner) { static_cast<BitmapImage*>(owner)->release(); });
  if (!m_sourceJPEG.isEmpty() && !m_sourceName.isEmpty()) {
    // Cairo keeps the bytes until the surface goes; the QByteArray copy shares them.
    auto* bytes = new QByteArray(m_sourceJPEG);
    cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_JPEG, reinterpret_cast<const unsigned char*>(bytes->constData()),
                                static_cast<unsigned long>(bytes->size()),
                                [](void* data) { delete static_cast<QByteArray*>(data); }, bytes);
    auto* idBytes = new QByteArray(m_sourceName);
    cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_UNIQUE_ID,
                                reinterpret_cast<const unsigned char*>(idBytes->constData()),
                                static_cast<unsigned long>(idBytes->size()),
                                [](void* data) { delete static_cast<QByteArray*>(data); }, idBytes);
  }
  return surface;
}

}  // namespace vg
