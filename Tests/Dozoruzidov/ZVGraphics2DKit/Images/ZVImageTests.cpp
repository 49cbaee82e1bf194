/*
 * Runs ZVImage and its representations against real files and in-memory bitmaps, then compares
 * sizes, resolutions, pixels, written bytes and cache entries with worked-out values. File images
 * draw on a cache kept by ZVImageRep for the whole process, so the fixture empties it around each
 * test, while tests that change its byte budget put the former value back themselves. Input files
 * are built by the fixtures and written to a temporary folder, then opened as images. Drawing goes
 * to whichever graphics context is current, so render() sets one up before it asks the image to
 * draw.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <QFileInfo>

#include "Dozoruzidov/ZVFoundation/ZVFileIOError.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVFileBitmapImageRep.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVMemoryBitmapImageRep.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Support/ImageFixtures.h"
#include "Support/PipeWatch.h"
#include "TestSupport.h"

namespace vg {
namespace {

using test::ExifEntry;

class ZVImageTest : public ::testing::Test {
 protected:
  // The cache belongs to the class, not to one image, so entries left by another test would
  // otherwise count here. CacheKeepsTwentyAndReloadsTheEvicted depends on this, as it expects an
  // exact number of entries.
  void SetUp() override { ZVImageRep::clearImageRepCache(); }
  void TearDown() override { ZVImageRep::clearImageRepCache(); }
  QString write(const QString& name, const QByteArray& bytes) {
    QString path = folder.file(name);
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void. The path therefore comes back even when writing failed. Writing a name a second time
    // replaces its content, which the EPS conversion test uses.
    EXPECT_TRUE(test::writeBytes(path, bytes));
    return path;
  }
  // The image drawn into a bitmap of its size; pixels read with y from the top.
  static QImage render(ZVImage* image) {
    Size s = image->size();
    Ref<BitmapContext> context = BitmapContext::create(int(s.width), int(s.height));
    {
      // drawInRect takes no context and draws into the current one, so the scope must be open
      // around the call. The inner braces end it before the pixels are read.
      CurrentGraphicsContextScope scope(context.get());
      image->drawInRect(makeRect(0, 0, s.width, s.height));
    }
    // The QImage only wraps the context's memory, and the context is released on return. copy()
    // gives the result pixels of its own; without it the caller would read freed memory.
    return QImage(context->data(), context->width(), context->height(), context->bytesPerRow(),
                  QImage::Format_ARGB32_Premultiplied).copy();
  }
  test::TemporaryFolder folder;
};

TEST_F(ZVImageTest, OrientationSixTurnsSizeAndDrawsUpright) {
  // Tag 0x0112 is the EXIF orientation, type 3 a 16-bit number, and 6 asks for a quarter turn
  // clockwise. The stored 60 x 40 picture must therefore report 40 x 60.
  QString path = write(QStringLiteral("turned.jpg"), test::jpegWithExif(test::quadrantImage(60, 40), {{0x0112, 3, 6}}));
  Ref<ZVImage> image = ZVImage::createByReferencingFile(path);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), makeSize(40, 60));
  EXPECT_EQ(image->orientation(), 6);
  // Turned a quarter clockwise: the stored top row (red, green) runs down the right edge.
  QImage drawn = render(image.get());
  // JPEG is lossy, so a channel may be off by up to 39 from the pure colour.
  auto near = [](QRgb c, int r, int g, int b) { return std::abs(qRed(c) - r) < 40 && std::abs(qGreen(c) - g) < 40 && std::abs(qBlue(c) - b) < 40; };
  // A stored pixel (x, y) is drawn at (39 - y, x). So (35, 5) comes from stored (5, 4), the red
  // quadrant, and (35, 55) from (55, 4), the green one; (5, 5) comes from (5, 34) and (5, 55) from
  // (55, 34). The points lie 4 or 5 pixels from the corners, well away from the quadrant borders
  // where JPEG blurs colours.
  EXPECT_TRUE(near(drawn.pixel(35, 5), 255, 0, 0)) << std::hex << drawn.pixel(35, 5);
  EXPECT_TRUE(near(drawn.pixel(35, 55), 0, 255, 0)) << std::hex << drawn.pixel(35, 55);
  EXPECT_TRUE(near(drawn.pixel(5, 5), 0, 0, 255)) << std::hex << drawn.pixel(5, 5);
  EXPECT_TRUE(near(drawn.pixel(5, 55), 255, 255, 255)) << std::hex << drawn.pixel(5, 55);
}

TEST_F(ZVImageTest, PointSizeFollowsResolutionAndOrientationExchangesIt) {
  QImage pixels(288, 288, QImage::Format_RGB32);
  pixels.fill(Qt::white);
  // Qt holds resolution as whole dots per metre. 144 DPI is 5669.3 and becomes 5669, while 72 DPI
  // is 2834.6 and becomes 2835; without the added 0.5 the cast would cut the latter to 2834.
  pixels.setDotsPerMeterX(int(144 / 0.0254 + 0.5));
  pixels.setDotsPerMeterY(int(72 / 0.0254 + 0.5));
  Ref<ZVImage> image = ZVImage::createWithContentsOfFile(write(QStringLiteral("dense.jpg"), test::encodeQImage(pixels, "jpeg")));
  ASSERT_TRUE(image);
  // Points are pixels * 72 / DPI: 288 * 72 / 144 = 144 across and 288 * 72 / 72 = 288 down. The
  // two resolutions differ so that a mix-up of the axes shows.
  EXPECT_EQ(image->pointSize(), makeSize(144, 288));
  auto rep = dynamicCast<ZVFileBitmapImageRep>(image->imageRep());
  ASSERT_TRUE(rep);
  rep->updateOrientation(6);  // exchanges pixel size and resolution
  EXPECT_EQ(rep->dpiX(), 72);
  EXPECT_EQ(rep->dpiY(), 144);
  rep->updateOrientation(8);  // same side of 5: nothing
  EXPECT_EQ(rep->dpiX(), 72);
  // Reloading keeps the orientation and turns the file's values again.
  rep->loadImage();
  // The file still says 144 by 72. If loading forgot the orientation, the pair would come back
  // unturned; if it turned the values already held instead of the file's, they would be exchanged
  // twice.
  EXPECT_EQ(rep->dpiX(), 72);
  EXPECT_EQ(rep->dpiY(), 144);
  // Resolutions that are not positive and finite are ignored.
  for (double bad : {0.0, -300.0, std::nan(""), HUGE_VAL}) {
    rep->setDpiX(bad);
    rep->setDpiY(bad);
  }
  EXPECT_EQ(rep->dpiX(), 72);
  EXPECT_EQ(rep->dpiY(), 144);
  // The pixels are square, so only the turned resolution changes the result: 288 * 72 / 72 = 288
  // across and 288 * 72 / 144 = 144 down. An accepted zero, NaN or infinity would spoil this
  // division.
  EXPECT_EQ(rep->pointSize(), makeSize(288, 144));
}

// Size, resolution, orientation and type are the header's: asking for them decodes no
// pixels (a browser of many pictures learns their sizes cheaply).
TEST_F(ZVImageTest, FactsComeFromTheHeaderWithoutDecoding) {
  QImage pixels = test::quadrantImage(60, 40);
  pixels.setDotsPerMeterX(int(144 / 0.0254 + 0.5));
  pixels.setDotsPerMeterY(int(144 / 0.0254 + 0.5));
  const QString turned = write(QStringLiteral("turned.jpg"), test::jpegWithExif(pixels, {{0x0112, 3, 6}}));
  const QString flat = write(QStringLiteral("flat.png"), test::encodeQImage(test::quadrantImage(30, 20), "png"));
  for (const QString& path : {turned, flat}) {
    Ref<ZVImage> image = ZVImage::createWithContentsOfFile(path);
    ASSERT_TRUE(image) << qPrintable(path);
    const bool isTurned = path == turned;
    EXPECT_EQ(image->size(), isTurned ? makeSize(40, 60) : makeSize(30, 20));
    EXPECT_TRUE(image->isValid());
    EXPECT_EQ(image->isJPEG(), isTurned);
    if (isTurned) {
      // The turned picture has 40 x 60 pixels at 144 DPI, and 40 * 72 / 144 = 20, 60 * 72 / 144 =
      // 30.
      EXPECT_EQ(image->pointSize(), makeSize(20, 30));
    }
    // A cache entry holds the opened source and the decoded pixels separately. After the questions
    // above the source must be there and the pixels not. A call to CGImage() or a draw before this
    // point would decode the file and defeat the check.
    ZVImageCacheEntryPtr entry = ZVImageRep::cachedImageWithKey(path);
    ASSERT_TRUE(entry && entry->imageSource);
    EXPECT_FALSE(entry->image) << "decoded to learn its facts: " << qPrintable(path);
  }
}

TEST_F(ZVImageTest, CacheKeepsTwentyAndReloadsTheEvicted) {
  std::vector<Ref<ZVImage>> images;
  for (int i = 0; i < 21; ++i) {
    // The widths run from 10 to 30, so a picture read back later can be told from the others by
    // its size.
    QString path = write(QStringLiteral("file%1.png").arg(i), test::encodeQImage(test::quadrantImage(10 + i, 10), "png"));
    images.push_back(ZVImage::createWithContentsOfFile(path));
    ASSERT_TRUE(images.back()->CGImage());
  }
  EXPECT_EQ(ZVImageRep::imageRepCacheCount(), 20u);
  // The entry used longest ago goes first, even though its image is still held in the vector: an
  // entry's life does not depend on the images that use it.
  EXPECT_FALSE(ZVImageRep::cachedImageWithKey(images[0]->URL()));
  // With its entry gone the representation has to read the file again, so the file must still
  // exist. A width of 10 shows that it was file0.png that came back.
  Ref<BitmapImage> again = images[0]->imageRep()->CGImage();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->pixelSize(), makeSize(10, 10));
}

TEST_F(ZVImageTest, ByteBudgetDropsPixelsButKeepsFacts) {
  size_t budget = ZVImageRep::imageCacheByteBudget();
  // A decoded 100 x 100 picture takes 100 * 100 * 4 = 40000 bytes. The budget of 40010 holds one
  // but not two, so decoding the second must push out the pixels of the first.
  ZVImageRep::setImageCacheByteBudget(100 * 100 * 4 + 10);
  QString a = write(QStringLiteral("a.png"), test::encodeQImage(test::quadrantImage(100, 100), "png"));
  QString b = write(QStringLiteral("b.png"), test::encodeQImage(test::quadrantImage(100, 100), "png"));
  Ref<ZVImage> first = ZVImage::createWithContentsOfFile(a), second = ZVImage::createWithContentsOfFile(b);
  first->CGImage();
  second->CGImage();
  ZVImageCacheEntryPtr entry = ZVImageRep::cachedImageWithKey(a);
  ASSERT_TRUE(entry);
  // Going over the byte budget drops only the pixels. The entry and its source stay, so the size
  // is still known; the limit on the number of entries, by contrast, removes the entry as a whole.
  EXPECT_FALSE(entry->image);
  EXPECT_TRUE(entry->imageSource);
  EXPECT_EQ(first->size(), makeSize(100, 100));
  // The budget is shared by the process and the fixture clears only the cache, so the former value
  // has to be put back here.
  ZVImageRep::setImageCacheByteBudget(budget);
}

// Decoded pixels share the cache's budget: a picture that cannot fit it is refused, one
// that fits takes the place of older pixels, and a pipe named like a picture is never opened.
TEST_F(ZVImageTest, DecodingStaysWithinTheCacheBudget) {
  size_t budget = ZVImageRep::imageCacheByteBudget();
  // The small picture needs 40000 bytes and fits into 40010. The large one needs 120 * 120 * 4 =
  // 57600 and would not fit even into an empty cache, so its CGImage() is null.
  ZVImageRep::setImageCacheByteBudget(100 * 100 * 4 + 10);
  QString small = write(QStringLiteral("small.png"), test::encodeQImage(test::quadrantImage(100, 100), "png"));
  QString large = write(QStringLiteral("large.png"), test::encodeQImage(test::quadrantImage(120, 120), "png"));
  Ref<ZVImage> first = ZVImage::createWithContentsOfFile(small);
  ASSERT_TRUE(first && first->imageRep()->CGImage());
  Ref<ZVImage> second = ZVImage::createByReferencingFile(large);
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->imageRep()->CGImage());
  EXPECT_EQ(second->size(), makeSize(120, 120));  // its facts stay
  // With room for 115200 bytes the same image object can be decoded, so the earlier refusal was
  // not remembered.
  ZVImageRep::setImageCacheByteBudget(2 * (120 * 120 * 4));
  EXPECT_TRUE(second->imageRep()->CGImage());
  // 57600 bytes hold the large picture exactly, but not together with the 40000 of the third, so
  // decoding the third must drop the large one's pixels.
  ZVImageRep::setImageCacheByteBudget(120 * 120 * 4);
  Ref<ZVImage> third = ZVImage::createByReferencingFile(write(QStringLiteral("third.png"), test::encodeQImage(test::quadrantImage(100, 100), "png")));
  ASSERT_TRUE(third->imageRep()->CGImage());
  EXPECT_FALSE(ZVImageRep::cachedImageWithKey(large)->image);  // made room for the third
  ZVImageRep::setImageCacheByteBudget(budget);

  // A JPEG too large for the budget is drawn from a decode no larger than drawn.
  ZVImageRep::setImageCacheByteBudget(100 * 100 * 4);
  QString photo = write(QStringLiteral("photo.jpg"), test::encodeQImage(test::quadrantImage(400, 400), "jpeg"));
  Ref<ZVImage> big = ZVImage::createByReferencingFile(photo);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->size(), makeSize(400, 400));
  // In full the photo needs 400 * 400 * 4 = 640000 bytes against a budget of 40000. A decode at
  // the drawn size of 50 x 50 needs only 10000, so drawing can succeed where CGImage() gives null.
  EXPECT_FALSE(big->imageRep()->CGImage());
  Ref<BitmapContext> context = BitmapContext::create(50, 50);
  {
    CurrentGraphicsContextScope scope(context.get());
    big->drawInRect(makeRect(0, 0, 50, 50));
  }
  // This QImage wraps the context's memory without a copy, which holds because the context lives
  // until the end of the test.
  QImage drawn(context->data(), 50, 50, context->bytesPerRow(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_GT(qAlpha(drawn.pixel(10, 10)), 200);  // a quadrant's colour, not an empty picture
  EXPECT_GT(qAlpha(drawn.pixel(40, 40)), 200);
  // Drawn again at that size it is not decoded again: it draws with its file gone.
  const QRgb first10 = drawn.pixel(10, 10);
  ASSERT_TRUE(QFile::remove(photo));
  Ref<BitmapContext> again = BitmapContext::create(50, 50);
  {
    CurrentGraphicsContextScope scope(again.get());
    big->drawInRect(makeRect(0, 0, 50, 50));
  }
  EXPECT_EQ(QImage(again->data(), 50, 50, again->bytesPerRow(), QImage::Format_ARGB32_Premultiplied).pixel(10, 10), first10);
  // The kept decode counts against the budget: pixels that need it all take its place.
  ASSERT_TRUE(ZVImageRep::cachedImageWithKey(photo)->reduced);
  // After the purge the small picture is decoded afresh. Its 40000 bytes are the whole budget, so
  // the reduced photo cannot stay beside it.
  first->purge();
  ASSERT_TRUE(first->imageRep()->CGImage());
  EXPECT_FALSE(ZVImageRep::cachedImageWithKey(photo)->reduced);
  ZVImageRep::setImageCacheByteBudget(budget);

  const QString pipe = folder.file(QStringLiteral("pipe.png"));
  // Opening a pipe for reading blocks until someone writes to it, so an image that opened it could
  // hang its caller. The watch is set up before the image is created, so that an open during
  // creation counts too.
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  test::PipeWatch watch({pipe});
  Ref<ZVImage> piped = ZVImage::createByReferencingFile(pipe);
  // Either outcome is accepted, no image at all or an image without pixels; what matters is that
  // the pipe stays unopened.
  EXPECT_FALSE(piped && piped->imageRep() && piped->imageRep()->CGImage());
  EXPECT_EQ(watch.opened(), 0);
}

TEST_F(ZVImageTest, CreationChoosesTheRepresentation) {
  // Creation answers null when no representation fits, instead of giving an image without content,
  // so callers must check the result.
  EXPECT_FALSE(ZVImage::createByReferencingFile(write(QStringLiteral("notes.txt"), "plain text")));
  EXPECT_FALSE(ZVImage::createWithData("%PDF-"));  // five bytes are no PDF, and no bitmap either
  EXPECT_FALSE(ZVImage::createWithData(QByteArray(100, 'x')));
  Ref<ZVImage> fromData = ZVImage::createWithData(test::encodeQImage(test::quadrantImage(7, 5), "png"));
  ASSERT_TRUE(fromData);
  EXPECT_TRUE(dynamicCast<ZVMemoryBitmapImageRep>(fromData->imageRep()));
  EXPECT_EQ(fromData->size(), makeSize(7, 5));
  // A bitmap without a known extension is recognised by its header.
  Ref<ZVImage> sniffed = ZVImage::createByReferencingFile(write(QStringLiteral("noext"), test::encodeQImage(test::quadrantImage(3, 3), "png")));
  ASSERT_TRUE(sniffed);
  EXPECT_EQ(sniffed->size(), makeSize(3, 3));
}

TEST_F(ZVImageTest, ImageURLExtensionsCompareWithoutCase) {
  // None of these files exists: the answer comes from the name alone, and only the last extension
  // counts, so "a.jpg.txt" is refused.
  for (const char* name : {"a.jpg", "a.JPG", "a.Jpg", "a.pdf", "a.PnG", "a.zvlayered"})
    EXPECT_TRUE(ZVImage::isImageURL(QString::fromLatin1(name))) << name;
  for (const char* name : {"a.txt", "a", "a.jpg.txt"}) EXPECT_FALSE(ZVImage::isImageURL(QString::fromLatin1(name))) << name;
  // The five-byte mark alone is not enough; at least one more byte must follow it.
  EXPECT_FALSE(ZVImage::isPDFData("%PDF-"));
  EXPECT_TRUE(ZVImage::isPDFData("%PDF-1"));
}

TEST_F(ZVImageTest, FocusDrawsIntoTheImage) {
  Ref<ZVImage> tiny = ZVImage::createWithCGSize({0.5, 10});
  tiny->lockFocus();
  EXPECT_FALSE(tiny->imageRep());  // below 1 x 1: nothing happens
  tiny->unlockFocus();

  Ref<ZVImage> image = ZVImage::createWithCGSize({0.4 + 3, 10.2});
  // lockFocus gives the image a memory representation and makes its context current, so plain
  // drawing calls land in the image. The pixels can be had again only after the matching
  // unlockFocus.
  image->lockFocus();
  auto rep = dynamicCast<ZVMemoryBitmapImageRep>(image->imageRep());
  ASSERT_TRUE(rep);
  EXPECT_FALSE(rep->CGImage());  // none while focused
  ASSERT_TRUE(GraphicsContext::current());
  GraphicsContext::current()->setRGBFillColor(1, 0, 0, 1);
  GraphicsContext::current()->fillRect(makeRect(0, 0, 2, 2));
  image->unlockFocus();
  Ref<BitmapImage> pixels = rep->CGImage();
  ASSERT_TRUE(pixels);
  // The bitmap is rounded up to whole pixels, 3.4 to 4 and 10.2 to 11, so nothing at the edge is
  // lost, while the representation keeps the fractional size it was asked for.
  EXPECT_EQ(pixels->pixelSize(), makeSize(4, 11));
  EXPECT_EQ(rep->pixelSize(), makeSize(3.4, 10.2));
  EXPECT_EQ(pixels->image().pixel(0, 10), qRgb(255, 0, 0));  // bottom-left, rows top first
}

TEST_F(ZVImageTest, FocusingAFileImageKeepsItUpright) {
  Ref<ZVImage> image = ZVImage::createByReferencingFile(
      write(QStringLiteral("turned.jpg"), test::jpegWithExif(test::quadrantImage(60, 40), {{0x0112, 3, 6}})));
  ASSERT_TRUE(image);
  // Nothing is drawn between the two calls, so the picture must come out as it went in. If the
  // orientation were lost or applied a second time, the size or the red corner would change.
  image->lockFocus();
  image->unlockFocus();
  EXPECT_EQ(image->size(), makeSize(40, 60));
  QImage drawn = render(image.get());
  EXPECT_GT(qRed(drawn.pixel(35, 5)), 200);  // still red at the top right
  EXPECT_LT(qBlue(drawn.pixel(35, 5)), 60);
}

TEST_F(ZVImageTest, SamplingReadsTheRowAskedForAtTheEdges) {
  QImage pixels(4, 3, QImage::Format_ARGB32);
  pixels.fill(Qt::transparent);
  pixels.setPixel(0, 0, qRgba(255, 0, 0, 255));     // top left
  pixels.setPixel(3, 2, qRgba(0, 0, 255, 255));     // bottom right
  pixels.setPixel(1, 1, qRgba(0, 255, 0, 128));     // half-transparent green
  Ref<ZVImage> image = ZVImage::createWithCGImage(BitmapImage::create(pixels).get());
  struct Case {
    double x, y;
    double r, g, b, a;
  };
  // Coordinates count from the top left and are rounded to the nearest pixel: -0.4 becomes 0 and
  // reads the red corner, -0.5 already lies outside. In a 4 x 3 picture x = 4 and y = 3 are
  // outside too, and outside gives a clear colour, not null.
  const Case cases[] = {
      {0, 0, 1, 0, 0, 1}, {-0.4, 0, 1, 0, 0, 1}, {3, 2, 0, 0, 1, 1}, {1, 1, 0, 1, 0, 0.5},
      {-0.5, 0, 0, 0, 0, 0}, {4, 0, 0, 0, 0, 0}, {0, 3, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Ref<Color> colour = image->colorAtXY(c.x, c.y);
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    ASSERT_TRUE(colour);
    RGBAColor rgba = colour->rgba();
    EXPECT_NEAR(rgba.red, c.r, 0.02);
    EXPECT_NEAR(rgba.green, c.g, 0.02);
    EXPECT_NEAR(rgba.blue, c.b, 0.02);
    EXPECT_NEAR(rgba.alpha, c.a, 0.01);
  }
}

TEST_F(ZVImageTest, AverageColourOfHalfRedHalfClear) {
  QImage pixels(4, 2, QImage::Format_ARGB32);
  pixels.fill(Qt::transparent);
  for (int x = 0; x < 4; ++x) pixels.setPixel(x, 0, qRgba(255, 0, 0, 255));
  // Four of the eight pixels are opaque red and the rest clear. Colour is weighted by alpha, so
  // red stays 1 and alpha is 4 / 8 = 0.5; a plain mean over the channels would give a red of 0.5.
  RGBAColor average = ZVImage::createWithCGImage(BitmapImage::create(pixels).get())->averageColor()->rgba();
  EXPECT_NEAR(average.red, 1, 0.01);
  EXPECT_NEAR(average.green, 0, 0.01);
  EXPECT_NEAR(average.alpha, 0.5, 0.01);

  QImage clear(3, 3, QImage::Format_ARGB32);
  clear.fill(Qt::transparent);
  // With no opaque pixel the sum of the weights is zero, and the result must be a clear colour,
  // not a division by zero.
  EXPECT_EQ(ZVImage::createWithCGImage(BitmapImage::create(clear).get())->averageColor()->rgba().alpha, 0);
}

TEST_F(ZVImageTest, TintingDarkensThroughTheColourAndKeepsAlpha) {
  // White, mid grey and clear columns.
  QImage pixels(6, 4, QImage::Format_ARGB32);
  pixels.fill(Qt::transparent);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 2; ++x) pixels.setPixel(x, y, qRgba(255, 255, 255, 255));
    for (int x = 2; x < 4; ++x) pixels.setPixel(x, y, qRgba(128, 128, 128, 255));
  }
  Ref<ZVImage> image = ZVImage::createWithCGImage(BitmapImage::create(pixels).get());
  Ref<ZVImage> tinted = image->colorizeWithColor(Color::calibratedRGB(1, 0, 0).get());
  ASSERT_TRUE(tinted);
  EXPECT_EQ(tinted->size(), makeSize(6, 4));
  QImage drawn = render(tinted.get());
  QRgb white = drawn.pixel(0, 1), grey = drawn.pixel(2, 1), clear = drawn.pixel(5, 1);
  EXPECT_GT(qRed(white), 240);
  EXPECT_LT(qGreen(white), 160);  // the tint's missing green and blue pull them down
  // The source is neutral and the tint has neither green nor blue, so the two channels must be
  // pulled down alike.
  EXPECT_EQ(qGreen(white), qBlue(white));
  EXPECT_GT(qRed(grey), qGreen(grey));
  // Shading survives the tint: the grey column stays darker than the white one.
  EXPECT_LT(qGreen(grey), qGreen(white));
  EXPECT_EQ(qAlpha(white), 255);
  EXPECT_EQ(qAlpha(clear), 0);  // the tint stays off the clear part

  Ref<ZVGradient> gradient =
      ZVGradient::gradientWithStartingColorEndingColor(Color::calibratedRGB(1, 0, 0), Color::calibratedRGB(0, 0, 1));
  Ref<ZVImage> ramp = image->colorizeWithGradient(gradient.get());
  ASSERT_TRUE(ramp);
  QImage rampDrawn = render(ramp.get());
  QRgb left = rampDrawn.pixel(0, 1), right = rampDrawn.pixel(3, 1);
  EXPECT_GT(qRed(left), qBlue(left));
  // This compares blue / red on both sides without dividing, so a red of zero does no harm. The
  // ratio is needed because column 3 is grey and column 0 white: the right side is darker, and its
  // blue alone could be the smaller one.
  EXPECT_GT(qBlue(right) * qRed(left), qRed(right) * qBlue(left));  // bluer towards the end
  EXPECT_EQ(qAlpha(rampDrawn.pixel(5, 1)), 0);
  EXPECT_FALSE(image->colorizeWithColor(nullptr));
}

TEST_F(ZVImageTest, TintedPhotoRendersToPNG) {
  Ref<ZVImage> photo = ZVImage::createWithContentsOfFile(QStringLiteral("/work/shared/photos/chelsea.png"));
  // The photo lies at a fixed path outside the test's own folder, so a machine without it skips
  // the test instead of failing.
  if (!photo) GTEST_SKIP() << "no photo";
  Ref<ZVImage> tinted = photo->colorizeWithColor(Color::calibratedRGB(0.2, 0.5, 1).get());
  ASSERT_TRUE(tinted);
  QImage drawn = render(tinted.get());
  EXPECT_TRUE(drawn.save(folder.file(QStringLiteral("tinted-photo.png"))));
  EXPECT_EQ(qAlpha(drawn.pixel(3, 3)), 255);
  QRgb middle = drawn.pixel(drawn.width() / 2, drawn.height() / 2);
  EXPECT_GE(qBlue(middle), qRed(middle));
}

TEST_F(ZVImageTest, UsedAreaAndTrimming) {
  QImage pixels(100, 50, QImage::Format_ARGB32);
  pixels.fill(Qt::transparent);
  pixels.setPixel(10, 5, qRgba(0, 0, 0, 255));
  Ref<ZVImage> image = ZVImage::createWithCGImage(BitmapImage::create(pixels).get());
  // The area counts rows from the top, as setPixel does. Counted from the bottom, the pixel in row
  // 5 of 50 would be at 44.
  EXPECT_EQ(image->usedArea(), makeRect(10, 5, 1, 1));
  Ref<ZVImage> trimmed = image->imageByTrimmingTransparentBorders();
  ASSERT_TRUE(trimmed);
  EXPECT_EQ(trimmed->size(), makeSize(1, 1));

  QImage empty(20, 20, QImage::Format_ARGB32);
  empty.fill(Qt::transparent);
  Ref<ZVImage> clear = ZVImage::createWithCGImage(BitmapImage::create(empty).get());
  // A wholly clear picture has a null area, and nothing can be trimmed to it, so the result is a
  // null image. A rectangle wholly outside the picture gives null as well.
  EXPECT_TRUE(RectIsNull(clear->usedArea()));
  EXPECT_FALSE(clear->imageByTrimmingTransparentBorders());
  EXPECT_FALSE(image->subimageFromRect(makeRect(200, 200, 5, 5)));
}

TEST_F(ZVImageTest, ColourSpaceCopies) {
  QImage grey(4, 4, QImage::Format_Grayscale8);
  grey.fill(100);
  Ref<ZVImage> greyImage = ZVImage::createWithCGImage(BitmapImage::create(grey).get());
  // The comparison is of object identity: an image already in the wanted colour space is returned
  // itself, so a caller must not take the result for a copy of its own.
  EXPECT_EQ(greyImage->grayscaleImage(), greyImage);
  Ref<ZVImage> rgb = greyImage->rgbImage();
  EXPECT_NE(rgb, greyImage);
  EXPECT_EQ(rgb->rgbImage(), rgb);
  QImage halfRed(2, 2, QImage::Format_ARGB32);
  halfRed.fill(qRgba(255, 0, 0, 128));
  Ref<ZVImage> toGrey = ZVImage::createWithCGImage(BitmapImage::create(halfRed).get())->grayscaleImage();
  EXPECT_EQ(qAlpha(toGrey->CGImage()->image().convertToFormat(QImage::Format_ARGB32).pixel(0, 0)), 128);  // alpha kept
}

TEST_F(ZVImageTest, WritingByExtension) {
  Ref<ZVImage> image = ZVImage::createWithCGImage(BitmapImage::create(test::quadrantImage(8, 8)).get());
  QString jpeg = folder.file(QStringLiteral("out.JPG"));
  ASSERT_TRUE(image->writeToFile(jpeg));
  QFile file(jpeg);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(2).startsWith("\xFF\xD8"));

  Ref<Error> error;
  // False does not promise an error object: here the extension is refused and error stays null, so
  // callers must test it before use.
  EXPECT_FALSE(image->writeToFile(folder.file(QStringLiteral("out.gif")), true, &error));
  EXPECT_FALSE(error);  // untouched for an unsupported extension

  QImage greyPixels(4, 4, QImage::Format_Grayscale8);
  greyPixels.fill(50);
  QString png = folder.file(QStringLiteral("grey.png"));
  ASSERT_TRUE(ZVImage::createWithCGImage(BitmapImage::create(greyPixels).get())->writeToFile(png));
  QFile greyFile(png);
  ASSERT_TRUE(greyFile.open(QIODevice::ReadOnly));
  // Byte 25 of a PNG is its colour type: 8 bytes of signature, 4 of length, 4 of chunk name, 4 of
  // width, 4 of height and 1 of bit depth come before it. Grey pixels must not be widened to RGB
  // on writing.
  EXPECT_EQ(greyFile.readAll()[25], 0) << "colour type grey";

  // An image whose pixels cannot be had fails instead of writing a placeholder.
  QString broken = write(QStringLiteral("broken.png"), test::encodeQImage(test::quadrantImage(8, 8), "png").left(40));
  Ref<ZVImage> unreadable = ZVImage::createByReferencingFile(broken);
  ASSERT_TRUE(unreadable);
  QString target = write(QStringLiteral("keep.png"), "previous");
  EXPECT_FALSE(unreadable->writeToFile(target, true, &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), ZVFileIOErrorCannotWriteFile);
  QFile kept(target);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // The failed write must leave the earlier file as it was, so the pixels have to be ready before
  // the target is touched.
  EXPECT_EQ(kept.readAll(), QByteArray("previous"));

  // Not atomically asked, still a new file: another name of the old one keeps its bytes.
  QString shared = write(QStringLiteral("shared.png"), "first");
  QString secondName = folder.file(QStringLiteral("second.png"));
  // Both names are hard links to one file. Writing in place would change the bytes under both; a
  // new file under the first name leaves "first" under the second.
  ASSERT_EQ(::link(QFile::encodeName(shared).constData(), QFile::encodeName(secondName).constData()), 0);
  ASSERT_TRUE(image->writeToFile(shared, false, &error));
  QFile second(secondName), rewritten(shared);
  ASSERT_TRUE(second.open(QIODevice::ReadOnly) && rewritten.open(QIODevice::ReadOnly));
  EXPECT_EQ(second.readAll(), QByteArray("first"));
  EXPECT_TRUE(rewritten.read(8).startsWith("\x89PNG"));
}

TEST_F(ZVImageTest, WritingDerivesTheResolution) {
  QImage pixels(300, 30, QImage::Format_RGB32);
  pixels.fill(Qt::white);
  pixels.setDotsPerMeterX(int(300 / 0.0254 + 0.5));
  pixels.setDotsPerMeterY(int(300 / 0.0254 + 0.5));
  Ref<ZVImage> image = ZVImage::createWithContentsOfFile(write(QStringLiteral("hi.png"), test::encodeQImage(pixels, "png")));
  QString out = folder.file(QStringLiteral("out.tif"));
  ASSERT_TRUE(image->writeToFile(out));
  Ref<ZVImage> back = ZVImage::createWithContentsOfFile(out);
  // 300 pixels at 300 DPI are 72 points. The writer has to store 300 * 72 / 72 = 300 DPI for the
  // TIFF to come back at that size, and the tolerance covers the rounding of stored resolutions.
  EXPECT_NEAR(back->pointSize().width, 72, 0.1);
  Ref<ZVImage> blank = ZVImage::createWithCGSize({5, 5});
  EXPECT_TRUE(blank->writeToFile(folder.file(QStringLiteral("blank.png"))));  // no point size: 72 DPI, not NaN
}

TEST_F(ZVImageTest, FileFormatRepresentationIsTheFileItself) {
  QByteArray png = test::encodeQImage(test::quadrantImage(6, 6), "png");
  Ref<ZVImage> image = ZVImage::createByReferencingFile(write(QStringLiteral("same.png"), png));
  // The source is already a PNG, so its bytes are handed back unchanged; for JPEG the picture has
  // to be encoded.
  EXPECT_EQ(image->PNGRepresentation(), png);
  EXPECT_TRUE(image->JPEGRepresentation().startsWith("\xFF\xD8"));
}

TEST_F(ZVImageTest, EPSDetectionAndFreeNames) {
  struct Case {
    const char* name;
    QByteArray content;
    bool eps;
  };
  // The extension alone decides for the empty "a.EPS", the content for "b" and "c", and a bare
  // "%!PS" is not enough. The bytes of "c" are given with a length, as their zero bytes would
  // otherwise end the string early.
  const Case cases[] = {
      {"a.EPS", "", true}, {"b", "%!PS-Adobe-3.0 EPSF", true}, {"c", QByteArray("\xC5\xD0\xD3\xC6\x00\x00", 6), true},
      {"d", "%!PS", false}, {"e.txt", "hello world", false},
  };
  for (const Case& c : cases) {
    QString path = write(QString::fromLatin1(c.name), c.content);
    EXPECT_EQ(ZVImage::isEPSFile(path), c.eps) << c.name;
  }
  EXPECT_TRUE(ZVImage::fileNeedsConversion(QStringLiteral("/x/iconicns")));
  test::TemporaryFolder temp;
  test::writeBytes(temp.file(QStringLiteral("icon.tiff")), "");
  test::writeBytes(temp.file(QStringLiteral("icon 1.tiff")), "");
  EXPECT_EQ(ZVImage::safeFileNameForFileInFolder(QStringLiteral("/a/icon.tiff"), temp.path()), temp.file(QStringLiteral("icon 2.tiff")));
  // The free name is also taken by creating the file, so the next call for the same name cannot be
  // given it again.
  EXPECT_TRUE(QFile::exists(temp.file(QStringLiteral("icon 2.tiff"))));
}

// A PostScript loop is stopped after a few seconds, not tried again until the file
// changes, and leaves nothing in the temporary folder; a good file converts to a PDF.
TEST_F(ZVImageTest, EPSConversionStopsLoopsAndLeavesNothingBehind) {
  test::TemporaryFolder temp;
  const QByteArray previous = qgetenv("TMPDIR");
  // Temporary files follow TMPDIR, so pointing it at an empty folder lets the test list exactly
  // what the conversion leaves behind. It must be set before the first conversion.
  qputenv("TMPDIR", QFile::encodeName(temp.path()));
  const QString eps = write(QStringLiteral("loop.eps"), "%!PS-Adobe-3.0 EPSF-3.0\n{ 1 pop } loop\n");
  EXPECT_TRUE(ZVImage::convertEPSFileAtPath(eps).isEmpty());
  EXPECT_TRUE(ZVImage::convertEPSFileAtPath(eps).isEmpty());  // remembered: answered at once
  EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());

  // The new content goes under the same name, so a remembered failure must be tied to the state of
  // the file and not to its path alone.
  write(QStringLiteral("loop.eps"), "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 20 10\n"
                                    "newpath 0 0 moveto 20 0 lineto 20 10 lineto closepath fill\nshowpage\n");
  const QString pdf = ZVImage::convertEPSFileAtPath(eps);
  ASSERT_FALSE(pdf.isEmpty());
  EXPECT_EQ(QFileInfo(pdf).absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
  QFile converted(pdf);
  ASSERT_TRUE(converted.open(QIODevice::ReadOnly));
  EXPECT_TRUE(converted.read(5).startsWith("%PDF-"));
  EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{QStringLiteral("loop.pdf")});
  // A null value means the variable was not set before, which differs from set but empty, so it is
  // removed instead of being set to an empty string.
  if (previous.isNull()) qunsetenv("TMPDIR");
  else qputenv("TMPDIR", previous);
}

}  // namespace
}  // namespace vg
