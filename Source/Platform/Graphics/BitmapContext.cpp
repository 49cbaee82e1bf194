/*
 * Creates Cairo image surfaces over pixel memory and reads the drawn result back as rows, single
 * pixels or images. The memory is a QImage, a byte vector or Cairo's own allocation, depending on
 * format and stride, and the context keeps the first two alive while the surface points into them.
 * Reads go through a flush first, and grey is converted from colour at that point. Taking the
 * image releases the Cairo side before the pixels are handed over.
 */
#include "Platform/Graphics/BitmapContext.h"

#include <cairo.h>

#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/ZeroedPixels.h"

namespace vg {

VG_DEFINE_CLASS(BitmapContext)

Ref<BitmapContext> BitmapContext::create(int width, int height) {
  return create(width, height, BitmapFormat::PremultipliedARGB, 0);
}

Ref<BitmapContext> BitmapContext::create(int width, int height, BitmapFormat format, int bytesPerRow) {
  // The upper bound matches the largest image side Cairo accepts, and it keeps width * 4 well
  // inside an int.
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return nullptr;
  // Grey is drawn in colour and converted when read.
  cairo_format_t cairoFormat = format == BitmapFormat::Alpha8 ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32;
  // This is the pixel size the caller reads, so grey counts as 1 although its surface holds 4-byte
  // pixels.
  int bytesPerPixel = format == BitmapFormat::PremultipliedARGB ? 4 : 1;
  // For a 5-pixel alpha bitmap a stride of 5 is refused as unaligned, while 8 is accepted.
  if (bytesPerRow < 0 || (bytesPerRow > 0 && (bytesPerRow < width * bytesPerPixel || bytesPerRow % 4 != 0)))
    return nullptr;
  Ref<BitmapContext> context = make<BitmapContext>();
  cairo_surface_t* surface;
  // Grey skips this branch because the requested stride describes the converted rows, not the
  // colour surface underneath.
  if (bytesPerRow > 0 && format != BitmapFormat::Gray8) {
    // The surface keeps a raw pointer into this vector, so it must not be resized while the
    // surface is in use.
    context->m_pixels.assign(size_t(bytesPerRow) * size_t(height), 0);
    surface = cairo_image_surface_create_for_data(context->m_pixels.data(), cairoFormat, width, height, bytesPerRow);
  } else if (format == BitmapFormat::PremultipliedARGB) {
    context->m_image = createZeroedImage(width, height, QImage::Format_ARGB32_Premultiplied);
    if (context->m_image.isNull()) return nullptr;
    surface = cairo_image_surface_create_for_data(context->m_image.bits(), cairoFormat, width, height,
                                                  int(context->m_image.bytesPerLine()));
  } else {
    surface = cairo_image_surface_create(cairoFormat, width, height);
  }
  // The base matrix turns y upwards: at height 100, user y 0 maps to 100, the bottom edge, and y
  // 100 maps to 0.
  if (!context->attachSurface(surface, AffineTransformMake(1, 0, 0, -1, 0, height))) return nullptr;
  context->m_width = width;
  context->m_height = height;
  context->m_format = format;
  // The smallest grey stride rounds up to a multiple of 4, so width 5 gives 8. Other formats ask
  // Cairo, which may have chosen the stride itself.
  context->m_bytesPerRow = format == BitmapFormat::Gray8 ? (bytesPerRow > 0 ? bytesPerRow : (width + 3) / 4 * 4)
                                                         : cairo_image_surface_get_stride(context->surface());
  return context;
}

Ref<BitmapContext> BitmapContext::createOverPixels(QImage pixels) {
  const int width = pixels.width(), height = pixels.height();
  if (pixels.isNull() || pixels.format() != QImage::Format_ARGB32_Premultiplied || width > 32767 || height > 32767 ||
      pixels.bytesPerLine() != qsizetype(width) * 4)
    return nullptr;
  Ref<BitmapContext> context = make<BitmapContext>();
  context->m_image = std::move(pixels);
  // bits() detaches when another QImage still shares the pixels, so drawing then goes to a private
  // copy. Hand over the only reference to draw into the original memory.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(context->m_image.bits(), CAIRO_FORMAT_ARGB32, width,
                                                                 height, int(context->m_image.bytesPerLine()));
  if (!context->attachSurface(surface, AffineTransformMake(1, 0, 0, -1, 0, height))) return nullptr;
  context->m_width = width;
  context->m_height = height;
  context->m_bytesPerRow = cairo_image_surface_get_stride(context->surface());
  return context;
}

int BitmapContext::bytesPerRow() const { return surface() ? m_bytesPerRow : 0; }

// Grey callers get a snapshot that the next call overwrites, while the other formats expose the
// live surface memory.
const uint8_t* BitmapContext::data() {
  if (!surface()) return nullptr;
  // Cairo may hold back drawing, so the flush must come before the memory is read.
  cairo_surface_flush(surface());
  const uint8_t* pixels = cairo_image_surface_get_data(surface());
  if (m_format != BitmapFormat::Gray8 || !pixels) return pixels;
  const int stride = cairo_image_surface_get_stride(surface());
  m_gray.assign(size_t(m_bytesPerRow) * size_t(m_height), 0);
  for (int y = 0; y < m_height; ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(stride));
    uint8_t* out = m_gray.data() + size_t(y) * size_t(m_bytesPerRow);
    for (int x = 0; x < m_width; ++x) {
      uint32_t p = row[x];  // premultiplied, so this is the colour over black
      // The weights add up to 1000 and the 500 rounds to nearest: white stays 255 and full red
      // gives 76.
      out[x] = uint8_t((299 * ((p >> 16) & 0xff) + 587 * ((p >> 8) & 0xff) + 114 * (p & 0xff) + 500) / 1000);
    }
  }
  return m_gray.data();
}

// Each call goes through data(), which for grey converts the whole bitmap again, so loops over
// many pixels should read the rows directly.
PremultipliedPixel BitmapContext::pixelAt(int x, int y) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height || !surface()) return {};
  const uint8_t* rows = data();
  // Rows are stored top first, so at height 10 the pixel row y = 0 is memory row 9.
  const size_t offset = size_t(m_height - 1 - y) * size_t(bytesPerRow());
  switch (m_format) {
    case BitmapFormat::Alpha8: return {0, 0, 0, rows[offset + size_t(x)]};
    case BitmapFormat::Gray8: {
      uint8_t g = rows[offset + size_t(x)];
      return {g, g, g, 255};
    }
    case BitmapFormat::PremultipliedARGB: break;
  }
  uint32_t word = *reinterpret_cast<const uint32_t*>(rows + offset + size_t(x) * 4);
  return {uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word), uint8_t(word >> 24)};
}

Ref<BitmapImage> BitmapContext::makeImage() {
  const uint8_t* rows = data();
  if (!rows) return nullptr;
  QImage view(rows, m_width, m_height, bytesPerRow(), QImage::Format_ARGB32_Premultiplied);
  // The view only borrows the context's rows; the deep copy lets the image outlive the context and
  // later drawing.
  return BitmapImage::create(view.copy());
}

Ref<BitmapImage> BitmapContext::takeImage() {
  // Only pixels held in a QImage can be handed over; vector or Cairo-owned rows have to be copied.
  if (m_image.isNull() || !surface()) return makeImage();
  // Pending drawing must reach the pixels before Cairo is released, and Cairo must be released
  // before they move, since its surface points into them.
  cairo_surface_flush(surface());
  releaseCairo();  // nothing draws into the pixels from here on
  QImage pixels = std::move(m_image);
  m_image = QImage();
  return BitmapImage::create(std::move(pixels));
}

}  // namespace vg
