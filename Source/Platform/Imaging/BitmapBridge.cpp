/*
 * Converts between bitmaps and float RGBA buffers, both premultiplied, turning the row order over
 * each way. Reading brings the source to one 8- or 16-bit layout first and then scales it to 0 to
 * 1; writing renders the image, clamps it and rounds it back. Rows are handled in bands, each row
 * written on its own.
 */
#include "Platform/Imaging/BitmapBridge.h"
#include "Platform/Imaging/PixelConversions.h"

#include <algorithm>

#include "Platform/Imaging/ParallelBands.h"

namespace vg {

Ref<FilterImage> filterImageFromBitmap(const BitmapImage* bitmap) {
  if (!bitmap || bitmap->width() <= 0 || bitmap->height() <= 0) return FilterImage::emptyImage();
  const QImage& source = bitmap->image();
  const int w = source.width(), h = source.height();
  auto buffer = PixelBuffer::create({0, 0, w, h}, PixelFormat::RGBAf, false);
  if (!buffer) return FilterImage::emptyImage();
  // More than 32 bits a pixel goes through 16 bits a channel, so that the extra precision reaches
  // the floats.
  const bool deep = source.depth() > 32;
  const QImage pixels = source.convertToFormat(deep ? QImage::Format_RGBA64_Premultiplied
                                                     : QImage::Format_RGBA8888_Premultiplied);
  forEachBand(buffer->rect(), [&](const PixelRect& band) {
    for (int y = band.y; y < band.maxY(); ++y) {
      float* dst = buffer->row(y);
      // With a height of 3, y = 0 reads source row 2, the bottom one.
      const int sourceRow = h - 1 - y;
      if (deep) {
        const auto* src = reinterpret_cast<const quint16*>(pixels.constScanLine(sourceRow));
        for (int i = 0; i < w * 4; ++i) dst[i] = src[i] * (1.0f / 65535.0f);
      } else {
        rgba8RowToFloat(pixels.constScanLine(sourceRow), dst, w);
      }
    }
  });
  return FilterImage::imageWithBuffer(buffer);
}

Ref<BitmapImage> bitmapFromFilterImage(const Ref<FilterImage>& image, const FilterContext& context, bool sixteenBit,
                                       QString* error) {
  auto pixels = context.render(image, error);
  if (!pixels) return nullptr;
  const PixelRect r = pixels->rect();
  QImage out(r.width, r.height, sixteenBit ? QImage::Format_RGBA64_Premultiplied : QImage::Format_RGBA8888_Premultiplied);
  if (out.isNull()) {
    if (error) *error = QStringLiteral("out of memory");
    return nullptr;
  }
  const float scale = sixteenBit ? 65535.0f : 255.0f;
  forEachBand(r, [&](const PixelRect& band) {
    for (int y = band.y; y < band.maxY(); ++y) {
      const float* src = pixels->row(y);
      // Counting down from maxY also takes off the extent's origin: for y from 10 to 13, y = 10
      // lands in row 3 and y = 13 in row 0.
      const int row = r.maxY() - 1 - y;
      if (!sixteenBit) {
        premultipliedRowToRGBA8(src, out.scanLine(row), r.width);
        continue;
      }
      for (int x = 0; x < r.width; ++x) {
        const float* p = src + 4 * x;
        const float a = std::clamp(p[3], 0.0f, 1.0f);
        // Colour stays within alpha so the result is a valid premultiplied pixel.
        const float c[4] = {std::clamp(p[0], 0.0f, a), std::clamp(p[1], 0.0f, a), std::clamp(p[2], 0.0f, a), a};
        auto* d = reinterpret_cast<quint16*>(out.scanLine(row)) + 4 * x;
        // Adding a half makes the cast round to nearest: 0.5 gives 32767.5 and is stored as 32768.
        for (int k = 0; k < 4; ++k) d[k] = quint16(c[k] * scale + 0.5f);
      }
    }
  });
  return BitmapImage::create(sixteenBit ? out : out.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

}  // namespace vg
