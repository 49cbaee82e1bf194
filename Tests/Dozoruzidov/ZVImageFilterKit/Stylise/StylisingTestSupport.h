// Pictures for the stylising filters' tests: photographs read from the shared folder
// or the tree, drawn test shapes, and PNG output for looking at results.
#pragma once
#include <QImage>
#include <QString>
#include <cmath>

#include "Platform/Imaging/FilterContext.h"
#include "Platform/Imaging/FilterImage.h"

namespace vg::test {

// An image from 8-bit pixels (rows top first).
inline Ref<FilterImage> imageFromQImage(const QImage& source) {
  QImage image = source.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  auto buffer = bufferFromRGBA8(image.constBits(), image.width(), image.height(), size_t(image.bytesPerLine()));
  return buffer ? FilterImage::imageWithBuffer(std::move(buffer)) : nullptr;
}

// A photograph scaled so that its longer side is at most `side`; none when missing.
inline Ref<FilterImage> photo(const QString& path, int side) {
  QImage image(path);
  if (image.isNull()) return nullptr;
  if (std::max(image.width(), image.height()) > side)
    image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return imageFromQImage(image);
}

inline bool savePNG(const PixelBuffer& buffer, const QString& path) {
  const auto bytes = rgba8FromBuffer(buffer);
  QImage image(bytes.data(), buffer.rect().width, buffer.rect().height, buffer.rect().width * 4,
               QImage::Format_RGBA8888_Premultiplied);
  return image.save(path);
}

// Black disc of the radius on white, centre of a square of the side, edge softened by
// a Gaussian of the sigma (computed from the distance, as the blur of a sharp edge).
inline Ref<FilterImage> discImage(int side, double radius, double sigma = 1) {
  auto buffer = PixelBuffer::create({0, 0, side, side});
  const double c = side / 2.0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const double d = std::hypot(x + 0.5 - c, y + 0.5 - c) - radius;
      const float v = float(0.5 * (1 + std::erf(d / (sigma * std::sqrt(2.0)))));
      float* p = buffer->row(y) + size_t(x) * 4;
      p[0] = p[1] = p[2] = v, p[3] = 1;
    }
  return FilterImage::imageWithBuffer(std::move(buffer));
}

}  // namespace vg::test
