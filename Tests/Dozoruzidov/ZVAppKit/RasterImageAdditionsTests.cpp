// Platform image and pasteboard additions: faded and tinted copies, bitmap
// resolution setters, the best image data of a pasteboard, oriented thumbnails, the
// ZVImage bridge and the screens' resolution.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/Images/RasterImage+ZVAdditions.h"
#include "Dozoruzidov/ZVAppKit/Images/ZVImage+AppKitAdditions.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/PDFContext.h"
#include "Platform/UI/Screens/Screen.h"
#include "TestSupport.h"

namespace vg {
namespace {

// Columns with x < w / 2 take the first colour, by integer division: in an image 8 wide, columns 0
// to 3 are left and 4 to 7 right. Passing one colour twice gives a plain image.
QImage solid(int w, int h, QColor left, QColor right) {
  // A QImage made from a size alone starts with undefined pixels, so the loops below must write
  // each one.
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixelColor(x, y, x < w / 2 ? left : right);
  return image;
}

QByteArray encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  // The buffer writes straight into the array, which is declared first so that it outlives the
  // buffer.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

QByteArray onePagePDF() {
  Ref<PDFContext> pdf = PDFContext::createWithData(makeRect(0, 0, 50, 40));
  pdf->beginPage();
  pdf->setRGBFillColor(0, 0, 1, 1);
  pdf->fillRect(makeRect(0, 0, 50, 40));
  // A PDF ends with its cross-reference table and trailer, so the bytes are taken only after the
  // document is closed.
  pdf->close();
  return pdf->data();
}

// Top-down pixel of a rendered image.
QColor pixel(const RasterImage& image, int x, int y) { return image.bitmapImage()->image().pixelColor(x, y); }

TEST(RasterImageAdditions, FadedScaledAndTintedCopies) {
  Ref<RasterImage> red = RasterImage::createWithBitmap(BitmapImage::create(solid(10, 10, Qt::red, Qt::red)).get(), {});
  Ref<RasterImage> half = imageWithAlpha(*red, 0.5f);
  ASSERT_TRUE(half);
  EXPECT_EQ(half->size(), makeSize(10, 10));
  // Half of 255 is 127.5, so the tolerance admits either rounding. The red stays 255 because
  // pixelColor gives the colour with the premultiplied alpha divided out again.
  EXPECT_NEAR(pixel(*half, 5, 5).alpha(), 128, 2);
  EXPECT_EQ(pixel(*half, 5, 5).red(), 255);

  // The new size changes the proportions, so this shows stretching, not fitting. Pixel (19, 5) is
  // the last column of the last row: it is red only if the drawing reaches the far corner.
  Ref<RasterImage> scaled = scaledImageWithSizeAlpha(*red, makeSize(20, 6), 1);
  EXPECT_EQ(scaled->bitmapImage()->width(), 20);
  EXPECT_EQ(pixel(*scaled, 19, 5), QColor(Qt::red));

  // Tint keeps the shape: the transparent half stays transparent.
  Ref<RasterImage> shape =
      RasterImage::createWithBitmap(BitmapImage::create(solid(10, 10, Qt::red, Qt::transparent)).get(), {});
  Ref<RasterImage> tinted = imageWithTintColor(*shape, RGBAColor{0, 0, 1, 1});
  // Column 2 lies in the red half (x < 5) and column 8 in the transparent one.
  EXPECT_EQ(pixel(*tinted, 2, 5), QColor(Qt::blue));
  EXPECT_EQ(pixel(*tinted, 8, 5).alpha(), 0);
}

TEST(RasterImageAdditions, BitmapResolutionSettersRefuseNonPositiveValues) {
  // At 72 dpi one pixel is one point, so the size starts at 288 by 100. Setting 144 dpi keeps the
  // pixels and changes the size: 288 * 72 / 144 = 144 points.
  Ref<BitmapImageRep> rep = BitmapImageRep::create(BitmapImage::create(solid(288, 100, Qt::red, Qt::red)).get());
  EXPECT_FLOAT_EQ(rep->dpiX(), 72);
  EXPECT_TRUE(rep->setDpiX(144));
  EXPECT_EQ(rep->size().width, 144);
  EXPECT_FLOAT_EQ(rep->dpiX(), 144);
  // A resolution of zero or less has no meaningful size in points. The setters answer false and
  // leave the size as it was: the width from the 144 dpi set above, the height still at 72 dpi.
  for (int bad : {0, -72}) {
    EXPECT_FALSE(rep->setDpiX(bad));
    EXPECT_FALSE(rep->setDpiY(bad));
  }
  EXPECT_EQ(rep->size(), makeSize(144, 100));
}

TEST(RasterImageAdditions, PasteboardBestImageDataKeepsVectorsVector) {
  const QByteArray png = encoded(solid(8, 8, Qt::red, Qt::green), "PNG");
  QMimeData both;
  both.setData(QStringLiteral("image/png"), png);
  both.setData(QStringLiteral("application/pdf"), onePagePDF());
  // The PDF wins although the PNG was added first, so the choice goes by kind and not by the order
  // of the formats.
  EXPECT_TRUE(bestImageData(both).startsWith("%PDF-"));
  EXPECT_TRUE(hasVectorImageData(both));

  QMimeData pngOnly;
  pngOnly.setData(QStringLiteral("image/png"), png);
  const QByteArray tiff = bestImageData(pngOnly);
  // A bitmap comes back converted to TIFF, whose first bytes name the byte order: "II" for
  // little-endian, "MM" for big-endian. Either is right; a failure prints the first four bytes in
  // hex.
  EXPECT_TRUE(tiff.startsWith("II*") || tiff.startsWith("MM")) << tiff.left(4).toHex().toStdString();
  EXPECT_FALSE(hasVectorImageData(pngOnly));

  QMimeData none;
  none.setText(QStringLiteral("no image"));
  EXPECT_TRUE(bestImageData(none).isEmpty());
  EXPECT_FALSE(hasVectorImageData(none));
  EXPECT_FALSE(bestImageRepWithPasteboard(none));
  // Hostile data under an image type is no image.
  QMimeData broken;
  // Both values begin with the proper signature of their format, so looking at the first bytes
  // alone would accept them. The empty result needs the contents to be read as well.
  broken.setData(QStringLiteral("image/png"), QByteArray("\x89PNG\r\n\x1a\n garbage"));
  broken.setData(QStringLiteral("application/pdf"), QByteArray("%PDF-1.4 truncated"));
  EXPECT_TRUE(bestImageData(broken).isEmpty());
}

// A JPEG with an EXIF orientation written by hand: APP1 "Exif" with one IFD entry.
QByteArray jpegWithOrientation(const QImage& image, uint16_t orientation) {
  QByteArray jpeg = encoded(image, "JPEG");
  // The TIFF header: big-endian, the number 42 ('*') and the offset 8 of the first IFD, which
  // follows at once. The lengths are given explicitly because the literals hold zero bytes, at
  // which a plain C string would end.
  QByteArray tiff("MM\0*\0\0\0\x08", 8);
  tiff += QByteArray("\0\x01", 2);                           // one entry
  tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);         // orientation, SHORT, count 1
  // A SHORT fills only the first two bytes of the four-byte value field, and the rest is padding.
  // Orientation 6 becomes 00 06 00 00.
  tiff += char(orientation >> 8), tiff += char(orientation & 0xff), tiff += QByteArray(2, '\0');
  tiff += QByteArray(4, '\0');                               // no next IFD
  QByteArray app1 = QByteArray("Exif\0\0", 6) + tiff;
  // A JPEG segment's length counts its own two bytes but not the marker. Here 26 bytes of TIFF and
  // 6 of "Exif" make 32, so 34 is written, as 00 22.
  const int length = app1.size() + 2;
  QByteArray segment("\xFF\xE1", 2);
  segment += char(length >> 8), segment += char(length & 0xff);
  segment += app1;
  // The first two bytes are the start-of-image marker, which must stay first; the new segment goes
  // directly behind it.
  return jpeg.left(2) + segment + jpeg.mid(2);
}

TEST(RasterImageAdditions, ThumbnailsFitAndTurnUpright) {
  test::TemporaryFolder folder;
  const QImage stored = solid(200, 100, Qt::red, Qt::blue);
  const QString plain = folder.file(QStringLiteral("plain.png"));
  ASSERT_TRUE(stored.save(plain));
  Ref<RasterImage> thumb = thumbnailForImageAtURL(plain, makeSize(50, 50));
  ASSERT_TRUE(thumb);
  // The smaller of 50/200 and 50/100 sets the scale, so 200 by 100 becomes 50 by 25 with its
  // proportions kept.
  EXPECT_EQ(thumb->size(), makeSize(50, 25));

  const QString turned = folder.file(QStringLiteral("turned.jpg"));
  QFile file(turned);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(jpegWithOrientation(stored, 6));
  // Closing writes out what is still buffered, so the thumbnail is read from a complete file.
  file.close();
  Ref<RasterImage> upright = thumbnailForImageAtURL(turned, makeSize(50, 50));
  ASSERT_TRUE(upright);
  // Orientation 6 needs a quarter turn clockwise to stand upright: the stored 200 by 100 is shown
  // as 100 by 200, and a quarter of that is 25 by 50.
  EXPECT_EQ(upright->size(), makeSize(25, 50));
  // Orientation 6 shows the stored left edge at the top.
  const QColor top = pixel(*upright, 12, 5), bottom = pixel(*upright, 12, 45);
  // JPEG is lossy, so the colours are checked against a limit and not for equality. Rows 5 and 45
  // lie well away from the seam at row 25.
  EXPECT_GT(top.red(), 200);
  EXPECT_GT(bottom.blue(), 200);
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR"))
    upright->bitmapImage()->image().save(qEnvironmentVariable("VG_UI_GRAB_DIR") + QStringLiteral("/thumbnail.png"));

  EXPECT_FALSE(thumbnailForImageAtURL(folder.file(QStringLiteral("missing.png")), makeSize(50, 50)));
  QFile junk(folder.file(QStringLiteral("junk.png")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not an image");
  junk.close();
  // A file that is there but cannot be decoded gives null just as a missing one does, whatever its
  // extension says.
  EXPECT_FALSE(thumbnailForImageAtURL(junk.fileName(), makeSize(50, 50)));
}

TEST(RasterImageAdditions, ZVImageBridgeAndPasteboardURLs) {
  Ref<ZVImage> image = ZVImage::imageWithCGImage(BitmapImage::create(solid(10, 10, Qt::red, Qt::red)).get());
  Ref<RasterImage> native = nsImage(*image);
  ASSERT_TRUE(native);
  Ref<ZVImage> back = imageFromNSImage(native.get());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->size(), makeSize(10, 10));
  Ref<Color> colour = back->colorAtXY(5, 5);
  ASSERT_TRUE(colour);
  EXPECT_EQ(pixel(*nativeImageOfSize(*image, makeSize(4, 4)), 2, 2), QColor(Qt::red));
  EXPECT_FALSE(imageFromNSImage(nullptr));

  test::TemporaryFolder folder;
  const QString png = folder.file(QStringLiteral("a.png"));
  ASSERT_TRUE(solid(4, 4, Qt::red, Qt::red).save(png));
  QMimeData withImage, withText;
  // The text file comes first, so the image must be found further down the list. In the other list
  // the only image name belongs to a web address, and that does not count.
  withImage.setUrls({QUrl::fromLocalFile(folder.file(QStringLiteral("notes.txt"))), QUrl::fromLocalFile(png)});
  withText.setUrls({QUrl::fromLocalFile(folder.file(QStringLiteral("notes.txt"))),
                    QUrl(QStringLiteral("https://example.invalid/a.png"))});
  EXPECT_TRUE(canCreateFromPasteboardURLs(withImage));
  EXPECT_FALSE(canCreateFromPasteboardURLs(withText));
}

TEST(RasterImageAdditions, ScreensReportResolutionOffTheMainThreadFromTheCache) {
  // Emptying the cache makes the first answer independent of tests that ran earlier in this
  // process.
  Screen::resetCachedDPIs();
  Ref<Screen> first = Screen::menuBarScreen();
  ASSERT_TRUE(first);
  Size offThread;
  std::unique_ptr<QThread> thread(QThread::create([&] { offThread = first->dpi(); }));
  // The worker writes offThread and the test reads it only after wait() has returned, so the two
  // never touch it at once and no lock is needed.
  thread->start();
  thread->wait();
  EXPECT_EQ(offThread, makeSize(96, 96));  // nothing measured yet
  // Asked on the main thread, the screen is measured and the result kept; the second worker below
  // must get this value instead of the 96 by 96 fallback.
  const Size measured = first->dpi();
  EXPECT_GT(measured.width, 0);
  // The reset destroys the first QThread, which is allowed only because wait() has seen it finish.
  thread.reset(QThread::create([&] { offThread = first->dpi(); }));
  thread->start();
  thread->wait();
  EXPECT_EQ(offThread, measured);
  EXPECT_GE(first->backingScaleFactor(), 1);
  EXPECT_GT(first->frame().size.width, 0);
}

}  // namespace
}  // namespace vg
