/*
 * Exercises the helper that turns a picture handle, a size and flips into the pixels an element
 * draws. Size and handle changes raise its rescaling flag, and cached results have to be remade
 * when the size, the picture or the table entry changes or goes. Two routes are kept apart: scaled
 * pictures for the screen, in a table of limited size shared between helpers, and exports, which
 * keep the original picture unless an output resolution is set. Comparing ZVImage pointers shows
 * whether a result was reused; comparing pixels shows what was drawn.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHelper.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Platform/Graphics/PDFContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "DrawingTestSupport.h"
#include "PictureTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

TEST(ImageHelper, ScaledSizesStayWithin4096AndFollowTheFilterResolution) {
  struct Case {
    Size wanted;
    bool filtered;
    int dpi;
    Size expected;
  };
  // A filtered size is first multiplied by dpi / 72: 100 x 150 / 72 = 208.3, so 208. The limit
  // comes last and scales both sides by one factor: taking 9000 down to 4096 takes 1000 to 455. In
  // the last row 3000 x 300 / 72 = 12500 is then held at 4096. An unfiltered size ignores the dpi.
  const Case cases[] = {
      {{5000, 2500}, false, 150, {4096, 2048}},
      {{1000, 9000}, false, 150, {455, 4096}},
      {{100, 100}, true, 150, {208, 208}},
      {{100, 100}, true, 144, {200, 200}},
      {{100, 100}, false, 150, {100, 100}},
      {{3000, 3000}, true, 300, {4096, 4096}},
  };
  for (const Case& c : cases) {
    Size s = ImageHelper::scaledSizeForImageSize(c.wanted, c.filtered, c.dpi);
    EXPECT_EQ(s.width, c.expected.width) << c.wanted.width << " x " << c.wanted.height;
    EXPECT_EQ(s.height, c.expected.height) << c.wanted.width << " x " << c.wanted.height;
  }
  auto helper = make<ImageHelper>();
  EXPECT_EQ(helper->imageSize().width, 1);
  EXPECT_EQ(helper->imageSize().height, 1);
}

TEST(ImageHelper, FlagsFollowSizesAndHandles) {
  PictureComic fixture;
  auto handle = fixture.picture(QStringLiteral("a.png"), 40, 20);
  auto helper = make<ImageHelper>();
  helper->setImageSize({10, 10});
  // Cleared by hand after the first size, so that a flag seen below can come only from the second
  // call.
  helper->setNeedsRescaling(false);
  helper->setImageSize({10, 10});
  EXPECT_FALSE(helper->needsRescaling()) << "an equal size changes nothing";
  helper->setImageHandle(handle.get());
  EXPECT_TRUE(helper->needsRescaling());
  EXPECT_TRUE(handle->isUsed());
  // Dropping the last reference destroys the helper, which has to give back its use of the handle.
  helper = nullptr;
  EXPECT_FALSE(handle->isUsed()) << "a helper's use ends with it";
}

// Draws each helper's picture in the fast path and answers how many show.
int drawnInFastPath(std::vector<Ref<Image>>& images) {
  PageCanvas canvas({400, 400}, 1);
  canvas.context.settings.fastDrawPath = true;
  int shown = 0;
  for (size_t i = 0; i < images.size(); ++i) {
    // Ten pictures a row in 40-point cells: number 10 starts the second row at (0, 40). Each is 30
    // wide, so the sample 5 points in falls in its red half.
    Rect r{{double(i % 10) * 40, double(i / 10) * 40}, {30, 30}};
    images[i]->currentImageHelper()->drawImageInRectWithContext(*canvas.bitmap, r, canvas.context);
    shown += canvas.at(r.origin.x + 5, r.origin.y + 15) == pixel(255, 0, 0);
  }
  return shown;
}

TEST(ImageHelper, EveryDrawShowsThePictureEvenAfterEviction) {
  PictureComic fixture;
  auto handle = fixture.picture(QStringLiteral("a.png"), 60, 60);
  std::vector<Ref<Image>> images;
  for (int i = 0; i < 11; ++i) {
    images.push_back(Image::createWithSizeStyle({30, 30}, defaultStyleForType(QStringLiteral("Image")).get()));
    // The images share one handle but have a helper each, so they compete for entries in the
    // shared table.
    images.back()->setImageHandle(handle.get());
  }
  EXPECT_EQ(drawnInFastPath(images), 11) << "eleven fast-path images all show";
  EXPECT_EQ(drawnInFastPath(images), 11) << "and again, from a table that holds ten";
  EXPECT_LE(ImageHelper::sharedTableCount(), ImageHelper::SharedTableCapacity);
  uint64_t before = ImageHelper::sharedTableCount();
  // The vector holds the last reference, so this destroys the image drawn most recently and its
  // helper. An entry left behind would outlive its owner.
  images.pop_back();
  EXPECT_EQ(ImageHelper::sharedTableCount(), before - 1) << "entries go with their helper";
}

TEST(ImageHelper, ExportsKeepTheOriginalJPEGUnlessAResolutionIsAsked) {
  PictureComic fixture;
  auto handle = fixture.picture(QStringLiteral("photo.jpg"), 400, 200, "JPEG");
  auto image = Image::createWithSizeStyle({100, 50}, defaultStyleForType(QStringLiteral("Image")).get());
  image->setImageHandle(handle.get());
  PageCanvas canvas({200, 200}, 1);
  auto pdf = PDFContext::createWithData({{0, 0}, {200, 200}});
  ImageHelper* helper = image->currentImageHelper();
  helper->setImageSize({100, 50});
  // Pointer equality: the handle's own picture object is passed through, neither scaled nor
  // copied.
  EXPECT_EQ(helper->imageWithContext(*pdf, canvas.context).get(), handle->image().get());
  canvas.context.settings.useCustomImageDPI = true;
  canvas.context.settings.customImageDPI = 144;
  EXPECT_EQ(helper->imageWithContext(*canvas.bitmap, canvas.context).get(), handle->image().get())
      << "a bitmap resamples the picture itself where it draws it";
  Ref<ZVImage> resampled = helper->imageWithContext(*pdf, canvas.context);
  ASSERT_TRUE(resampled);
  // 100 x 50 points at 144 dpi are 100 x 144 / 72 = 200 by 100 pixels; at 72 dpi, further down,
  // points and pixels are equal.
  EXPECT_EQ(resampled->size().width, 200);
  EXPECT_EQ(resampled->size().height, 100);

  // Resampled once per output size and picture; the screen's scaled entry stays apart.
  EXPECT_EQ(helper->imageWithContext(*pdf, canvas.context).get(), resampled.get());
  EXPECT_FALSE(helper->scaledImageFromCache());
  canvas.context.settings.customImageDPI = 72;
  Ref<ZVImage> smaller = helper->imageWithContext(*pdf, canvas.context);
  ASSERT_TRUE(smaller);
  EXPECT_EQ(smaller->size().width, 100);
  helper->purge();
  // `smaller` still holds the old picture, so its address cannot be reused and a different pointer
  // proves that a new one was made. `before` does the same for the change of handle below.
  EXPECT_NE(helper->imageWithContext(*pdf, canvas.context).get(), smaller.get());
  auto other = fixture.picture(QStringLiteral("other.jpg"), 400, 200, "JPEG");
  Ref<ZVImage> before = helper->imageWithContext(*pdf, canvas.context);
  helper->setImageHandle(other.get());
  helper->setImageSize({100, 50});
  EXPECT_NE(helper->imageWithContext(*pdf, canvas.context).get(), before.get()) << "a new picture";
}

// A picture file of vertical stripes one pixel wide, black and white, each row
// darker towards the bottom: a pattern that a second JPEG generation changes.
QString writeStripes(PictureComic& fixture, const QString& name, int width, int height, const char* format) {
  QImage stripes(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Integer arithmetic: at a height of 100 the light stripes go from 255 in row 0 to 255 - 126
      // = 129 in row 99.
      int light = 255 - y * 128 / height;
      stripes.setPixel(x, y, x % 2 ? qRgb(light, light, light) : qRgb(0, 0, 0));
    }
  QString path = fixture.folder.file(name);
  stripes.save(path, format, 100);
  return path;
}

// The largest difference of the bitmap's pixels over the element's inner area from
// `expected` scaled to that area.
int largestDifference(PageCanvas& canvas, const Rect& frame, const QImage& expected) {
  int largest = 0;
  // `expected` must have exactly the frame's size in canvas pixels, as nothing is scaled here. The
  // outer 4 pixels are left out, which keeps the frame's edges out of the result.
  for (int y = 4; y < expected.height() - 4; ++y)
    for (int x = 4; x < expected.width() - 4; ++x) {
      // Rows run the opposite way in the bitmap. With the frame at (10, 10), a canvas 70 high and
      // a scale of 2, picture row 0 is read at 60 x 2 - 1 = 119 and row 99 at 20, while column x
      // is read at 20 + x.
      PremultipliedPixel drawn = canvas.bitmap->pixelAt(int(frame.origin.x * canvas.scale) + x,
                                                        int((canvas.size.height - frame.origin.y) * canvas.scale) - 1 - y);
      QRgb want = expected.pixel(x, y);
      largest = std::max({largest, std::abs(int(drawn.red) - qRed(want)), std::abs(int(drawn.green) - qGreen(want)),
                          std::abs(int(drawn.blue) - qBlue(want))});
    }
  return largest;
}

TEST(ImageHelper, ABitmapAtAnOutputResolutionShowsThePictureResampledOnce) {
  PictureComic fixture;
  Page* page = addedPage(*fixture.comic);
  const Rect frame{{10, 10}, {100, 50}};
  auto place = [&](const QString& path) {
    auto image = Image::createWithSizeStyle(frame.size, defaultStyleForType(QStringLiteral("Image")).get());
    image->setCenter({RectGetMidX(frame), RectGetMidY(frame)});
    // A stroke or shadow would mix into the pixels being compared.
    image->setValueForKey(Value(false), StyleStrokeEnabled);
    image->setValueForKey(Value(false), StyleShadowEnabled);
    image->setImageHandle(fixture.track(path).get());
    fixture.comic->addElementToAssembly(image.get(), page);
    return image;
  };
  // At 144 dpi the JPEG's 200 x 100 pixels are the output's: drawn unchanged, with no
  // second JPEG generation in between.
  const QString jpeg = writeStripes(fixture, QStringLiteral("stripes.jpg"), 200, 100, "JPEG");
  auto image = place(jpeg);
  // A scale of 2 is 144 pixels an inch, matching the resolution set below, so the 100 x 50 frame
  // takes 200 x 100 pixels.
  PageCanvas canvas({120, 70}, 2);
  canvas.context.settings.useCustomImageDPI = true;
  canvas.context.settings.customImageDPI = 144;
  canvas.draw(*image);
  if (QByteArray dir = qgetenv("VG_RENDER_DIR"); !dir.isEmpty())
    canvas.save(QString::fromLocal8Bit(dir) + QStringLiteral("/stripes-144dpi.png"));
  EXPECT_LE(largestDifference(canvas, frame, QImage(jpeg).convertToFormat(QImage::Format_RGB32)), 2);

  // Reduced sevenfold from pixels that cannot be decoded smaller, the stripes average
  // to grey as a box filter gives, not to the every-other-pixel pattern of bilinear
  // sampling (whose samples fall on single stripes at this reduction).
  const QString png = writeStripes(fixture, QStringLiteral("stripes.png"), 1400, 700, "PNG");
  image->setImageHandle(fixture.track(png).get());
  PageCanvas reduced({120, 70}, 2);
  // Carries the output resolution over to the second canvas.
  reduced.context = canvas.context;
  reduced.draw(*image);
  if (QByteArray dir = qgetenv("VG_RENDER_DIR"); !dir.isEmpty())
    reduced.save(QString::fromLocal8Bit(dir) + QStringLiteral("/stripes-reduced.png"));
  // Seven source columns make one output pixel, holding three or four light stripes in turn. In
  // the middle row the light is 255 - 64 = 191, so neighbours come to about 82 and 109, well
  // within 64 of each other; sampling single stripes would give steps of up to 191. Moving 0.5
  // points is one pixel at this scale.
  int steepest = 0;
  for (double x = frame.minX() + 4; x < frame.maxX() - 4; x += 0.5)
    steepest = std::max(steepest, std::abs(int(reduced.at(x, 35).red) - int(reduced.at(x + 0.5, 35).red)));
  EXPECT_LE(steepest, 64);
}

TEST(ImageHelper, ArchivesItsSizeFlipsAndHandleWithoutCountingAUse) {
  PictureComic fixture;
  auto handle = fixture.picture(QStringLiteral("a.png"), 40, 20);
  auto helper = make<ImageHelper>();
  helper->setImageHandle(handle.get());
  helper->setImageSize({30, 15});
  helper->setFlippedVerticalAxis(true);
  Value back = roundTrip(Value(helper), fixture.folder);
  auto* read = back.as<ImageHelper>();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->imageSize().width, 30);
  EXPECT_TRUE(read->flippedVerticalAxis());
  EXPECT_FALSE(read->flippedHorizontalAxis());
  ASSERT_TRUE(read->imageHandle());
  EXPECT_EQ(read->imageHandle()->imageID(), handle->imageID());
  // Reading restores the handle without taking a use, although the archived helper was using it.
  EXPECT_EQ(read->imageHandle()->users(), 0);

}

}  // namespace

namespace {

// Colourising takes the colour the style holds (a platform colour): the red half of the
// picture comes out green, the blue half too, each as light as it was.
TEST(ImageHelper, ColorizeTintsThePictureWithTheStyleColour) {
  PictureComic fixture;
  auto handle = fixture.picture(QStringLiteral("halves.png"), 40, 20);
  auto image = Image::createWithSizeStyle({40, 20}, defaultStyleForType(QStringLiteral("Image")).get());
  image->setImageHandle(handle.get());
  // With no named filter, a change of colour comes from the colourising alone.
  image->setValueForKey(Value(QStringLiteral("None")), StyleImageFilterID);
  image->setValueForKey(Value(true), StyleImageColorize);
  image->setValueForKey(Value(Color::calibratedRGB(0, 1, 0)), StyleImageColor);
  Ref<ZVImage> tinted = image->currentImageHelper()->filterImage(handle->image());
  ASSERT_TRUE(tinted);
  // One column from each half: 5 was red, 35 was blue. The margin of 0.03 keeps a mere rounding
  // difference from passing as a tint.
  for (int x : {5, 35}) {
    Ref<Color> c = tinted->colorAtXY(x, 10);
    ASSERT_TRUE(c);
    EXPECT_GT(c->component(1), c->component(0) + 0.03) << x;
    EXPECT_GT(c->component(1), c->component(2) + 0.03) << x;
  }
}

}  // namespace
