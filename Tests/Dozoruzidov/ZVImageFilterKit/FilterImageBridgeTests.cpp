#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVImageCorrectionProcessor.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/FilterImage+ZVImage.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/FilterImage+ZVAdditions.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVImageFilterKitRegistration.h"
#include "Platform/Imaging/BitmapBridge.h"
#include "Platform/Imaging/Filter.h"

namespace vg {
namespace {

TEST(FilterImageBridgeTest, BitmapsRoundTripWithTheirOrientation) {
  QImage q(3, 2, QImage::Format_ARGB32_Premultiplied);
  q.fill(qRgba(0, 0, 0, 0));
  q.setPixel(0, 0, qRgba(255, 0, 0, 255));    // top left
  q.setPixel(2, 1, qRgba(0, 64, 0, 128));     // bottom right, half transparent
  auto image = filterImageFromBitmap(BitmapImage::create(q).get());
  EXPECT_EQ(image->extent(), makeRect(0, 0, 3, 2));
  auto pixels = FilterContext().render(image);
  float p[4];
  pixels->pixelAt(0, 1, p);  // the top row is y = 1
  EXPECT_FLOAT_EQ(p[0], 1.0f);
  pixels->pixelAt(2, 0, p);
  EXPECT_NEAR(p[3], 128 / 255.0f, 1e-6);
  for (bool deep : {false, true}) {
    auto back = bitmapFromFilterImage(image, FilterContext(), deep);
    ASSERT_TRUE(back);
    const QImage b = back->image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(b.pixel(0, 0), q.pixel(0, 0));
    EXPECT_EQ(b.pixel(2, 1), q.pixel(2, 1));
  }
  QString error;
  EXPECT_FALSE(bitmapFromFilterImage(image->imageByClampingToExtent(), FilterContext(), false, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(filterImageFromBitmap(nullptr)->isEmpty());
}

// A photograph corrected and toned sepia, written to PNG for a look; the checks are
// pixels: warm tones and an exposure that brightens.
TEST(FilterImageBridgeTest, PhotoThroughCorrectionAndSepia) {
  ZVRegisterImageFilterKit();
  QDir photos(QStringLiteral("/work/shared/photos"));
  const QStringList files = photos.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.JPG"), QStringLiteral("*.png")});
  if (files.isEmpty()) GTEST_SKIP() << "no photographs here";
  QImage photo(photos.filePath(files.first()));
  ASSERT_FALSE(photo.isNull());
  auto source = imageByResizingToSize(filterImageFromBitmap(BitmapImage::create(photo).get()), {800, 800}, true);
  Ref<ZVImageCorrectionProcessor> processor(new ZVImageCorrectionProcessor());
  processor->setExposure(0.5);
  auto sepia = Filter::filterWithName(QStringLiteral("CISepiaTone"));
  sepia->setInputImage(processor->processImage(source));
  auto out = ZVImageOfFilterImage(sepia->outputImage());
  ASSERT_TRUE(out);
  auto bitmap = bitmapFromFilterImage(sepia->outputImage(), FilterContext());
  const QString path = QDir::temp().filePath(QStringLiteral("vignora-sepia.png"));
  bitmap->image().save(path);
  const QImage result = bitmap->image();
  const QImage before = bitmapFromFilterImage(source, FilterContext())->image();
  int warm = 0, brighter = 0, samples = 0;
  for (int y = 5; y < result.height(); y += result.height() / 7)
    for (int x = 5; x < result.width(); x += result.width() / 7) {
      const QRgb c = result.pixel(x, y), o = before.pixel(x, y);
      warm += qRed(c) >= qGreen(c) && qGreen(c) >= qBlue(c);
      brighter += qGray(c) + 2 >= qGray(o);
      ++samples;
    }
  EXPECT_EQ(warm, samples);
  EXPECT_GE(brighter, samples * 9 / 10);
}

}  // namespace
}  // namespace vg
