/*
 * Sends a 3 by 2 bitmap through a filter image and back, and checks that two opposite corners keep
 * their place and value although bitmaps count rows from the top and filter images from the
 * bottom.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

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
  // Both output depths must give back the same 8-bit pixels.
  for (bool deep : {false, true}) {
    auto back = bitmapFromFilterImage(image, FilterContext(), deep);
    ASSERT_TRUE(back);
    const QImage b = back->image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(b.pixel(0, 0), q.pixel(0, 0));
    EXPECT_EQ(b.pixel(2, 1), q.pixel(2, 1));
  }
  QString error;
  // Clamping extends the edge pixels without end, so no bitmap can hold the result: the call
  // returns null and fills in the error.
  EXPECT_FALSE(bitmapFromFilterImage(image->imageByClampingToExtent(), FilterContext(), false, &error));
  EXPECT_FALSE(error.isEmpty());
  // A null bitmap gives an empty image, not a null one.
  EXPECT_TRUE(filterImageFromBitmap(nullptr)->isEmpty());
}

}  // namespace
}  // namespace vg
