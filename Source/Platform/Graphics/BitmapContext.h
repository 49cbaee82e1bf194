// A drawing context over a premultiplied ARGB32 image in memory. User space is
// the image's pixel grid with y growing upwards: the pixel (x, y) covers the
// unit square whose lower-left corner is (x, y) and lives in memory row
// height - 1 - y (rows are stored top row first).
#pragma once
#include <cstdint>

#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

// One pixel as stored, premultiplied by its alpha.
struct PremultipliedPixel {
  uint8_t red = 0, green = 0, blue = 0, alpha = 0;
  friend bool operator==(const PremultipliedPixel&, const PremultipliedPixel&) = default;
};

class BitmapImage;

class BitmapContext : public GraphicsContext {
  VG_OBJECT(BitmapContext, GraphicsContext)

 public:
  // A transparent bitmap; none for sizes that are not positive or too large.
  static Ref<BitmapContext> create(int width, int height);

  int width() const { return m_width; }
  int height() const { return m_height; }
  int bytesPerRow() const;
  // The pixel rows, top row first, native-endian 32-bit ARGB words; flushed first.
  const uint8_t* data();
  // The pixel at (x, y) in the default user space; transparent outside the image.
  PremultipliedPixel pixelAt(int x, int y);

  // A copy of the current pixels as an image; none when the context has none.
  Ref<BitmapImage> makeImage();

  BitmapContext() = default;

 private:
  int m_width = 0;
  int m_height = 0;
};

}  // namespace vg
