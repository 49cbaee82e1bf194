#include <gtest/gtest.h>

#include <QColorSpace>
#include <QDataStream>

#include "Platform/Foundation/Error.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/ImageIO/CMYKJPEGDecoder.h"
#include "Platform/ImageIO/ImageDestination.h"
#include "Platform/ImageIO/ImageHeaderFacts.h"
#include "Platform/ImageIO/ImageSource.h"
#include "Support/ImageFixtures.h"
#include "TestSupport.h"

namespace vg {
namespace {

using test::ExifEntry;

// A JP2 header as another writer lays it out: signature, file type, then a header
// box (with a 64-bit length) holding the image header, colour and a capture
// resolution of 300 dpi vertically (23622/2 points per metre) and 150 dpi across
// (59055 x 10^-1).
QByteArray jp2WithCaptureResolution() {
  auto box = [](const char* type, const QByteArray& content, bool longLength = false) {
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    if (longLength) stream << quint32(1);
    else stream << quint32(8 + content.size());
    stream.writeRawData(type, 4);
    if (longLength) stream << quint64(16 + content.size());
    return out + content;
  };
  QByteArray ihdr("\0\0\0\x10\0\0\0\x20\0\x03\x07\x07\0\0", 14);
  QByteArray colr("\x01\0\0\0\0\0\0\x10", 7);
  QByteArray resc("\x5c\x46\x00\x02\xe6\xaf\x00\x01\x00\xff", 10);
  QByteArray header = box("ihdr", ihdr) + box("colr", colr) + box("res ", box("resc", resc));
  return QByteArray("\0\0\0\x0cjP  \r\n\x87\n", 12) + box("ftyp", QByteArray("jp2 \0\0\0\0jp2 ", 12)) +
         box("jp2h", header, true);
}

TEST(ImageHeaderFactsTest, ReadsOrientationAndResolutionFromEachFormat) {
  QImage image(8, 4, QImage::Format_RGB32);
  image.fill(Qt::gray);
  QImage dense = image;
  dense.setDotsPerMeterX(int(300 / 0.0254 + 0.5));
  dense.setDotsPerMeterY(int(150 / 0.0254 + 0.5));
  struct Case {
    const char* name;
    QByteArray data;
    int orientation;
    std::optional<double> dpiX, dpiY;
  };
  const Case cases[] = {
      {"EXIF orientation and inches", test::jpegWithExif(image, {{0x0112, 3, 6}, {0x011A, 5, 300}, {0x011B, 5, 200}}), 6, 300, 200},
      {"EXIF centimetres", test::jpegWithExif(image, {{0x011A, 5, 100}, {0x011B, 5, 100}, {0x0128, 3, 3}}), 0, 254, 254},
      // Incomplete or zero EXIF values give way to the JFIF density (100, the new image's default).
      {"EXIF width without height", test::jpegWithExif(image, {{0x011A, 5, 300}}), 0, 100, 100},
      {"EXIF resolution zero", test::jpegWithExif(image, {{0x011A, 5, 0}, {0x011B, 5, 0}}), 0, 100, 100},
      {"TIFF width without height", [] {
         QByteArray tiff = test::exifSegment({{0x011A, 5, 300}}).mid(10);  // the bare TIFF structure
         return tiff;
       }(), 0, 300, std::nullopt},
      {"EXIF orientation out of range", test::jpegWithExif(image, {{0x0112, 3, 9}}), 0, 100, 100},
      {"JFIF density", test::encodeQImage(dense, "jpeg"), 0, 300, 150},
      {"PNG pHYs", test::encodeQImage(dense, "png"), 0, 300, 150},
      {"TIFF tags", test::encodeQImage(dense, "tiff"), 1, 300, 150},
      {"JP2 capture resolution", jp2WithCaptureResolution(), 0, 150, 300},
      {"JP2 header cut short", jp2WithCaptureResolution().chopped(3), 0, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageHeaderFacts facts = readImageHeaderFacts(c.data);
    EXPECT_EQ(facts.orientation, c.orientation);
    ASSERT_EQ(facts.dpiWidth.has_value(), c.dpiX.has_value());
    ASSERT_EQ(facts.dpiHeight.has_value(), c.dpiY.has_value());
    if (c.dpiX) { EXPECT_NEAR(*facts.dpiWidth, *c.dpiX, 0.05); }
    if (c.dpiY) { EXPECT_NEAR(*facts.dpiHeight, *c.dpiY, 0.05); }
  }
}

TEST(ImageHeaderFactsTest, EveryTruncationOfAHeaderIsReadSafely) {
  QByteArray jpeg = test::jpegWithExif(QImage(4, 4, QImage::Format_RGB32), {{0x0112, 3, 6}, {0x011A, 5, 300}, {0x011B, 5, 300}});
  for (qsizetype n = 0; n < std::min<qsizetype>(jpeg.size(), 200); ++n) readImageHeaderFacts(jpeg.left(n));
  SUCCEED();
}

TEST(ImageSourceTest, ReportsStoredSizeAndOrientationWithoutDecoding) {
  test::TemporaryFolder folder;
  QString path = folder.file(QStringLiteral("photo.jpg"));
  ASSERT_TRUE(test::writeBytes(path, test::jpegWithExif(test::quadrantImage(300, 200), {{0x0112, 3, 6}})));
  Ref<ImageSource> source = ImageSource::createWithURL(path);
  ASSERT_TRUE(source);
  EXPECT_EQ(source->type(), QStringLiteral("public.jpeg"));
  EXPECT_EQ(source->pixelSize(), makeSize(300, 200));
  EXPECT_EQ(source->facts().orientation, 6);
  Ref<BitmapImage> image = source->createImage();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelSize(), makeSize(300, 200));  // stored pixels; orientation applies when drawn
  EXPECT_FALSE(image->sourceJPEG().isEmpty());
}

TEST(ImageSourceTest, DecodesScaledDownOnRequest) {
  Ref<ImageSource> source = ImageSource::createWithData(test::encodeQImage(test::quadrantImage(800, 400), "jpeg"));
  ASSERT_TRUE(source);
  Ref<BitmapImage> image = source->createImage({100, 100});
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelSize(), makeSize(100, 50));
  EXPECT_TRUE(image->sourceJPEG().isEmpty());  // not the file's pixels any more
}

TEST(ImageSourceTest, HostileFilesFailCleanly) {
  QByteArray jpeg = test::encodeQImage(test::quadrantImage(64, 64), "jpeg");
  QByteArray png = test::encodeQImage(test::quadrantImage(64, 64), "png");
  struct Case {
    const char* name;
    QByteArray data;
  };
  const Case cases[] = {
      {"truncated JPEG", jpeg.left(jpeg.size() / 3)},
      {"truncated PNG", png.left(png.size() / 3)},
      {"PNG declaring 100000 x 100000", test::pngDeclaring(100000, 100000)},
      {"header only", jpeg.left(4)},
      {"not an image", QByteArray(1000, 'x')},
      {"empty", QByteArray()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<ImageSource> source = ImageSource::createWithData(c.data);
    if (!source) continue;  // refused from the header
    Ref<BitmapImage> image = source->createImage();
    // A truncated JPEG may decode into a partly grey picture; it never exceeds its header.
    if (image) { EXPECT_LE(image->width() * image->height(), 64 * 64); }
  }
  EXPECT_FALSE(ImageSource::createWithData(test::pngDeclaring(100000, 100000)));
}

// A PNG of a few hundred bytes whose text chunk declares 1.8 GB, before or after the
// image data: refused from the bytes it holds, never allocating what it declares (the
// reader's library clears what a chunk declares before it finds the data short).
TEST(ImageSourceTest, AChunkDeclaringMoreThanThePictureHoldsIsRefusedUnallocated) {
  test::TemporaryFolder folder;
  const long before = test::peakResidentKilobytes();
  for (const bool after : {false, true}) {
    SCOPED_TRACE(after ? "after the image data" : "before the image data");
    const QByteArray png = test::pngWithTextDeclaring(1797259280u, after);
    ASSERT_LT(png.size(), 1000);
    const QString file = folder.file(QStringLiteral("declares.png"));
    ASSERT_TRUE(test::writeBytes(file, png));
    for (Ref<ImageSource> source : {ImageSource::createWithData(png), ImageSource::createWithURL(file)})
      if (source) { EXPECT_FALSE(source->createImage()) << "the header is read only up to the image data"; }
  }
  EXPECT_LT(test::peakResidentKilobytes() - before, 256 * 1024) << "the declared length was allocated";
  // The same chunk declaring what it holds: the picture reads as any other.
  QByteArray fair = test::pngWithTextDeclaring(25, true);
  Ref<ImageSource> source = ImageSource::createWithData(fair);
  ASSERT_TRUE(source);
  Ref<BitmapImage> image = source->createImage();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->image().pixel(1, 1), qRgb(255, 0, 0));
}

TEST(ImageDestinationTest, WritesEachTypeAndGreyAsGrey) {
  QImage grey(10, 10, QImage::Format_Grayscale8);
  grey.fill(128);
  Ref<BitmapImage> greyImage = BitmapImage::create(grey);
  ImageDestinationProperties properties;
  properties.grey = greyImage->colorModel() == ColorModel::Monochrome;
  QByteArray png = encodeImage(greyImage.get(), QStringLiteral("public.png"), properties);
  ASSERT_GT(png.size(), 26);
  EXPECT_EQ(png[25], 0) << "PNG colour type";
  QByteArray jpeg = encodeImage(greyImage.get(), QStringLiteral("public.jpeg"), {});
  EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
  QByteArray tiff = encodeImage(greyImage.get(), QStringLiteral("public.tiff"), {});
  EXPECT_TRUE(tiff.startsWith("II") || tiff.startsWith("MM"));
  EXPECT_TRUE(encodeImage(greyImage.get(), QStringLiteral("com.microsoft.bmp"), {}).startsWith("BM"));
  EXPECT_TRUE(encodeImage(greyImage.get(), QStringLiteral("public.heic"), {}).isNull());
}

TEST(ImageDestinationTest, AFailedWriteLeavesTheFileAsItWas) {
  test::TemporaryFolder folder;
  Ref<BitmapImage> image = BitmapImage::create(test::quadrantImage(4, 4));
  EXPECT_FALSE(writeImageToFile(image.get(), folder.file(QStringLiteral("missing/out.png")), QStringLiteral("public.png"), {}));
  QString path = folder.file(QStringLiteral("out.png"));
  ASSERT_TRUE(test::writeBytes(path, "old"));
  EXPECT_FALSE(writeImageToFile(nullptr, path, QStringLiteral("public.png"), {}));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("old"));
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

// The first Huffman table made to promise three one-bit codes (two at most exist),
// which libjpeg refuses once it starts the scan.
QByteArray withOversubscribedHuffmanTable(QByteArray jpeg) {
  const qsizetype table = jpeg.indexOf(QByteArray("\xFF\xC4", 2));
  if (table < 0) return {};
  char* counts = jpeg.data() + table + 5;  // marker, length, class and id
  for (int length = 15; length >= 0; --length)
    if (uint8_t(counts[length]) >= 3) {
      counts[length] = char(uint8_t(counts[length]) - 3);
      counts[0] = char(uint8_t(counts[0]) + 3);
      return jpeg;
    }
  return {};
}

TEST(ImageSourceTest, APictureOverTheAllocationLimitIsRefusedFromItsHeaderSayingWhy) {
  // 30,000 x 30,000 pixels would need 3.4 GB: refused before any pixel is decoded.
  Ref<Error> error;
  EXPECT_FALSE(ImageSource::createWithData(test::pngDeclaring(30000, 30000), &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->domain(), ImageSourceErrorDomain);
  EXPECT_EQ(error->code(), ImageSourceErrorTooLarge);
  EXPECT_TRUE(error->localizedDescription().contains(QStringLiteral("30000 \u00D7 30000 pixels")))
      << error->localizedDescription().toStdString();
  // Data no reader knows says so too; a picture within the limit opens.
  EXPECT_FALSE(ImageSource::createWithData(QByteArray("not a picture"), &error));
  EXPECT_EQ(error->code(), ImageSourceErrorUnreadable);
  error = nullptr;
  Ref<ImageSource> fits = ImageSource::createWithData(test::encodeQImage(test::quadrantImage(4, 4), "png"), &error);
  ASSERT_TRUE(fits);
  EXPECT_FALSE(error);
  EXPECT_EQ(fits->pixelSize(), makeSize(4, 4));
}

}  // namespace

// A JPEG file whose pixels would decode unchanged is not decoded until they are
// asked for, and then decodes as before; anything else decodes at once, as before.
TEST(ImageSourceTest, PlainJPEGFilesDecodeWhenTheirPixelsAreAskedFor) {
  test::TemporaryFolder folder;
  QImage colour = test::quadrantImage(120, 80);
  QImage wideGamut = colour;
  wideGamut.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
  struct Case {
    const char* name;
    QByteArray file;
    bool deferred;
    ColorModel model;
  };
  const Case cases[] = {
      {"colour", test::encodeQImage(colour, "jpeg"), true, ColorModel::RGB},
      {"grey", test::encodeQImage(colour.convertToFormat(QImage::Format_Grayscale8), "jpeg"), true, ColorModel::Monochrome},
      {"Display P3 profile", test::encodeQImage(wideGamut, "jpeg"), false, ColorModel::RGB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = folder.file(QString::fromLatin1(c.name) + ".jpg");
    ASSERT_TRUE(test::writeBytes(path, c.file));
    Ref<ImageSource> source = ImageSource::createWithURL(path);
    ASSERT_TRUE(source);
    Ref<BitmapImage> image = source->createImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->isDecoded(), !c.deferred);
    EXPECT_EQ(image->pixelSize(), makeSize(120, 80));
    EXPECT_EQ(image->colorModel(), c.model);
    EXPECT_EQ(image->sourceJPEG().isEmpty(), !c.deferred);
    if (!c.deferred) continue;
    EXPECT_EQ(image->image(), decodeJPEG(c.file, ImageSource::allocationLimitMB(), 1));
    EXPECT_TRUE(image->isDecoded());
    EXPECT_EQ(image->colorModel(), c.model);
  }

  // Data without a file, and scaled pictures, are decoded at once.
  EXPECT_TRUE(ImageSource::createWithData(cases[0].file)->createImage()->isDecoded());
  const QString colourPath = folder.file("colour.jpg");
  EXPECT_TRUE(ImageSource::createWithURL(colourPath)->createImage({60, 60})->isDecoded());

  // A table libjpeg refuses is found before anything is deferred: no picture, as before.
  const QByteArray broken = withOversubscribedHuffmanTable(cases[0].file);
  ASSERT_FALSE(broken.isEmpty());
  const QString brokenPath = folder.file("broken.jpg");
  ASSERT_TRUE(test::writeBytes(brokenPath, broken));
  Ref<ImageSource> source = ImageSource::createWithURL(brokenPath);
  ASSERT_TRUE(source);
  EXPECT_FALSE(source->createImage());
}

}  // namespace vg
