// A drawing context over a premultiplied ARGB32 image in memory. User space is
// the image's pixel grid with y growing upwards: the pixel (x, y) covers the
// unit square whose lower-left corner is (x, y) and lives in memory row
// height - 1 - y (rows are stored top row first).
#pragma once
#include <QImage>
#include <cstdint>
#include <vector>

#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

// One pixel as stored, premultiplied by its alpha.
struct PremultipliedPixel {
  uint8_t red = 0, green = 0, blue = 0, alpha = 0;
  friend bool operator==(const PremultipliedPixel&, const PremultipliedPixel&) = default;
};

// Pixel layouts: premultiplied ARGB words, alpha only (colours are dropped), or grey
// without alpha (drawn in colour, read back as its luma over black).
enum class BitmapFormat { PremultipliedARGB, Alpha8, Gray8 };
class BitmapImage;

class BitmapContext : public GraphicsContext {
  VG_OBJECT(BitmapContext, GraphicsContext)

 public:
  // A transparent bitmap; none for sizes that are not positive or too large.
  static Ref<BitmapContext> create(int width, int height);
  // The same in a format, with rows `bytesPerRow` apart (0: the smallest). None when
  // the stride is smaller than a row or not a multiple of 4.
  static Ref<BitmapContext> create(int width, int height, BitmapFormat format, int bytesPerRow = 0);
  // A colour bitmap drawing over `pixels` as they are (premultiplied ARGB32, of the
  // smallest stride), so they can be prepared elsewhere; none for any other image.
  static Ref<BitmapContext> createOverPixels(QImage pixels);
  BitmapFormat format() const { return m_format; }
  // A bitmap that stands in for the screen (a view's cached drawing) says so.
  using GraphicsContext::setDrawingToScreen;

  int width() const { return m_width; }
  int height() const { return m_height; }
  int bytesPerRow() const;
  // The pixel rows, top row first, `bytesPerRow` apart: native-endian 32-bit ARGB
  // words, or one byte per pixel for the alpha and grey formats; flushed first.
  const uint8_t* data();
  // The pixel at (x, y) in the default user space; transparent outside the image.
  // Alpha bitmaps give black with the alpha, grey ones opaque grey.
  PremultipliedPixel pixelAt(int x, int y);

  // A copy of the current pixels as an image; none when the context has none.
  Ref<BitmapImage> makeImage();
  // The pixels themselves as an image, without a copy where they allow it; the
  // context draws nothing afterwards.
  Ref<BitmapImage> takeImage();

  BitmapContext() = default;

 private:
  int m_width = 0;
  int m_height = 0;
  BitmapFormat m_format = BitmapFormat::PremultipliedARGB;
  int m_bytesPerRow = 0;
  QImage m_image;                 // the rows of a colour bitmap of the smallest stride
  std::vector<uint8_t> m_pixels;  // the rows when the caller chose the stride
  std::vector<uint8_t> m_gray;    // the grey rows, made from the colour pixels on demand
};

}  // namespace vg
