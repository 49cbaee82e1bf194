#include "Platform/Graphics/BitmapContext.h"

#include <cairo.h>

#include "Platform/Graphics/BitmapImage.h"

namespace vg {

VG_DEFINE_CLASS(BitmapContext)

Ref<BitmapContext> BitmapContext::create(int width, int height) {
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return nullptr;
  Ref<BitmapContext> context = make<BitmapContext>();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (!context->attachSurface(surface, AffineTransformMake(1, 0, 0, -1, 0, height))) return nullptr;
  context->m_width = width;
  context->m_height = height;
  return context;
}

int BitmapContext::bytesPerRow() const { return surface() ? cairo_image_surface_get_stride(surface()) : 0; }

const uint8_t* BitmapContext::data() {
  if (!surface()) return nullptr;
  cairo_surface_flush(surface());
  return cairo_image_surface_get_data(surface());
}

PremultipliedPixel BitmapContext::pixelAt(int x, int y) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height || !surface()) return {};
  const uint8_t* rows = data();
  uint32_t word = *reinterpret_cast<const uint32_t*>(rows + size_t(m_height - 1 - y) * size_t(bytesPerRow()) + size_t(x) * 4);
  return {uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word), uint8_t(word >> 24)};
}

Ref<BitmapImage> BitmapContext::makeImage() {
  const uint8_t* rows = data();
  if (!rows) return nullptr;
  QImage view(rows, m_width, m_height, bytesPerRow(), QImage::Format_ARGB32_Premultiplied);
  return BitmapImage::create(view.copy());
}

}  // namespace vg
