// PNG files stay compressed whatever quality the caller hands over: the format is
// lossless, so a quality has nothing to trade.
#include <gtest/gtest.h>

#include <QImage>

#include "Platform/Graphics/BitmapImage.h"
#include "Platform/ImageIO/ImageDestination.h"

namespace vg {
namespace {

TEST(PNGWriting, QualityLeavesTheFileCompressedAndLossless) {
  QImage picture(400, 300, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::white);
  for (int y = 100; y < 200; ++y)
    for (int x = 50; x < 150; ++x) picture.setPixel(x, y, qRgb(200, 30, 40));
  Ref<BitmapImage> image = BitmapImage::create(picture);
  const qsizetype rawBytes = qsizetype(picture.width()) * picture.height() * 4;

  QByteArray plain = encodeImage(image.get(), QStringLiteral("public.png"), {});
  ASSERT_FALSE(plain.isEmpty());
  for (double quality : {1.0, 0.8, 0.5, 0.0}) {
    SCOPED_TRACE(quality);
    ImageDestinationProperties properties;
    properties.lossyCompressionQuality = quality;
    QByteArray bytes = encodeImage(image.get(), QStringLiteral("public.png"), properties);
    ASSERT_FALSE(bytes.isEmpty());
    // Two flat colours deflate to a tiny fraction of the pixels.
    EXPECT_LT(bytes.size(), rawBytes / 50);
    EXPECT_EQ(bytes.size(), plain.size());
    QImage back = QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(back, picture.convertToFormat(QImage::Format_ARGB32));
  }
}

}  // namespace
}  // namespace vg
