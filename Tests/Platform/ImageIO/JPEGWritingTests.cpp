// JPEG files written from the rows as they lie: the pixels Qt's JPEG writer makes
// of the same image, and the resolution in the header.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>

#include <optional>

#include "Platform/Graphics/BitmapImage.h"
#include "Platform/ImageIO/ImageDestination.h"
#include "Platform/ImageIO/JPEGEncoder.h"

namespace vg {
namespace {

// A page-like picture: white paper, a smooth photo-like field, hard black lines.
QImage jpegPagePixels(QImage::Format format) {
  QImage image(173, 121, format);  // widths and heights that are not multiples of the blocks
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      QRgb pixel = qRgb(255, 255, 255);
      if (x > 20 && x < 150 && y > 15 && y < 100) pixel = qRgb(x * 2 % 256, y * 2 % 256, (x + y) % 256);
      if (x % 40 == 7 || y == 60) pixel = qRgb(0, 0, 0);
      image.setPixel(x, y, pixel);
    }
  return image;
}

QImage decodedJPEG(const QByteArray& bytes) {
  QBuffer buffer(const_cast<QByteArray*>(&bytes));
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "jpeg");
  return reader.read().convertToFormat(QImage::Format_RGB32);
}

QByteArray qtWritten(const QImage& image, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(quality);
  writer.write(image.convertToFormat(QImage::Format_RGB32));
  return bytes;
}

TEST(JPEGWriting, ColourPixelsEncodeAsQtsWriterDoes) {
  QImage translucent = jpegPagePixels(QImage::Format_ARGB32_Premultiplied);
  for (int x = 0; x < translucent.width(); ++x) {  // a few rows that are not opaque
    translucent.setPixel(x, 3, qPremultiply(qRgba(200, 100, 50, 128)));
    translucent.setPixel(x, 90, qPremultiply(qRgba(10, 220, 130, 0)));
  }
  // Rows with a single translucent pixel: among the first, in the middle, the very last.
  translucent.setPixel(1, 20, qPremultiply(qRgba(250, 20, 20, 100)));
  translucent.setPixel(86, 40, qPremultiply(qRgba(20, 250, 20, 100)));
  translucent.setPixel(172, 70, qPremultiply(qRgba(20, 20, 250, 100)));
  struct Case {
    const char* name;
    QImage pixels;
    std::optional<double> quality;
    int qtQuality;
  };
  const Case cases[] = {
      {"opaque RGB", jpegPagePixels(QImage::Format_RGB32), 0.5, 50},
      {"premultiplied, opaque", jpegPagePixels(QImage::Format_ARGB32_Premultiplied), 0.9, 90},
      {"premultiplied, some rows translucent", translucent, 0.5, 50},
      {"no quality given", jpegPagePixels(QImage::Format_RGB32), std::nullopt, 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageDestinationProperties properties;
    properties.lossyCompressionQuality = c.quality;
    properties.dpi = 300;
    const QByteArray ours = encodeImage(BitmapImage::create(c.pixels).get(), QStringLiteral("public.jpeg"), properties);
    ASSERT_FALSE(ours.isEmpty());
    EXPECT_EQ(ours, encodeJPEGPixels(c.pixels, c.qtQuality, 300));  // written by the in-place encoder
    const QImage decoded = decodedJPEG(ours);
    EXPECT_EQ(decoded, decodedJPEG(qtWritten(c.pixels, c.qtQuality)));
    EXPECT_EQ(decoded.dotsPerMeterX(), 11811);  // 300 dpi
    EXPECT_EQ(decoded.dotsPerMeterY(), 11811);
  }
}

TEST(JPEGWriting, AProfileOfThePixelsIsKept) {
  QImage pixels = jpegPagePixels(QImage::Format_RGB32);
  pixels.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
  ImageDestinationProperties properties;
  properties.lossyCompressionQuality = 0.8;
  const QByteArray bytes = encodeImage(BitmapImage::create(pixels).get(), QStringLiteral("public.jpeg"), properties);
  QBuffer buffer(const_cast<QByteArray*>(&bytes));
  buffer.open(QIODevice::ReadOnly);
  EXPECT_EQ(QImageReader(&buffer, "jpeg").read().colorSpace(), QColorSpace(QColorSpace::DisplayP3));
}

}  // namespace
}  // namespace vg
