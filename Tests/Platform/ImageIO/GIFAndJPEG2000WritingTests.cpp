/*
 * Writes pictures as GIF, BMP and JPEG 2000 and reads them back through ImageSource, comparing
 * pixels, size, type and resolution with what went in. A picture is wrapped in a BitmapImage,
 * encoded to a file or to bytes, and decoded again; ImageMagick adds a second opinion where it is
 * installed. Lossless results are compared exactly, while quantised or lossy ones are held to a
 * mean error. The last test feeds in damaged JPEG 2000 data and accepts either a refusal or a
 * picture no larger than the original.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include <cmath>

#include "Platform/Graphics/BitmapImage.h"
#include "Platform/ImageIO/ImageDestination.h"
#include "Platform/ImageIO/ImageSource.h"
#include "Support/ImageFixtures.h"
#include "TestSupport.h"

namespace vg {
namespace {

// A photograph (or, where the shared photos are missing, a smooth colour field).
QImage photo() {
  QImage image(QStringLiteral("/work/shared/photos/coffee.png"));
  if (image.isNull()) {
    image = QImage(160, 120, QImage::Format_RGB32);
    // The divisors are the largest values of x, y and x + y (159, 119 and 278), so each channel
    // runs from 0 to exactly 255.
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 160; ++x) image.setPixel(x, y, qRgb(x * 255 / 159, y * 255 / 119, (x + y) * 255 / 278));
  }
  // Both sources end up as 160 x 120 ARGB32, the size the page layout further down counts on. The
  // conversion comes last because smooth scaling may return another format.
  return image.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
}

// Four colours, a transparent column and a half-transparent pixel.
QImage fewColours() {
  QImage image = test::quadrantImage(16, 8).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < 8; ++y) image.setPixel(3, y, qRgba(0, 0, 0, 0));
  // Alpha 200 lies above the GIF test's threshold of 128, so this pixel must come back opaque
  // there, while BMP and JPEG 2000 must keep its alpha.
  image.setPixel(12, 6, qRgba(10, 20, 30, 200));
  return image;
}

// Averages the difference per colour channel and leaves alpha out: pixels that are off by 6 in red
// alone score 2. The loops follow the size of `a`, so `b` must be at least as large, and an empty
// `a` would divide by zero.
double meanAbsoluteError(const QImage& a, const QImage& b) {
  QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
  double sum = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int col = 0; col < x.width(); ++col) {
      QRgb p = x.pixel(col, row), q = y.pixel(col, row);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  return sum / (3.0 * x.width() * x.height());
}

// Pixels as decoded by our reader.
QImage readBack(const QByteArray& data, Ref<ImageSource>* sourceOut = nullptr) {
  // Gives a null image both when the data is refused and when decoding fails. `sourceOut` is
  // filled before decoding and stays untouched when the data is refused.
  Ref<ImageSource> source = ImageSource::createWithData(data);
  if (!source) return {};
  if (sourceOut) *sourceOut = source;
  Ref<BitmapImage> image = source->createImage();
  return image ? image->image().convertToFormat(QImage::Format_ARGB32) : QImage();
}

// What ImageMagick's own decoder says of a file: "width height" and extra
// format fields; empty when it is not installed.
QString identify(const QString& path, const QString& format) {
  QString program = QStandardPaths::findExecutable(QStringLiteral("identify"));
  if (program.isEmpty()) return {};
  QProcess process;
  process.start(program, {QStringLiteral("-format"), format, path});
  process.waitForFinished(30000);
  // Callers skip their comparison on an empty string, so an error exit returns "failed" to make
  // that comparison fail instead.
  return process.exitCode() == 0 ? QString::fromUtf8(process.readAllStandardOutput()).trimmed() : QStringLiteral("failed");
}

TEST(GIFWritingTest, RoundTripsThroughOurReaderAndImageMagick) {
  struct Case {
    const char* name;
    QImage image;
    double maxError;  // mean over the opaque colours, 0 to 255
  };
  // A maxError of 0 also selects the exact, pixel by pixel comparison further down; any other
  // value selects the mean error.
  const Case cases[] = {{"few colours, exact palette", fewColours(), 0}, {"photo, quantised", photo(), 6}};
  test::TemporaryFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<BitmapImage> image = BitmapImage::create(c.image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    QString path = folder.file(QStringLiteral("out.gif"));
    ASSERT_TRUE(writeImageToFile(image.get(), path, QStringLiteral("com.compuserve.gif"), {}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray data = file.readAll();
    EXPECT_TRUE(data.startsWith("GIF8"));
    Ref<ImageSource> source;
    QImage back = readBack(data, &source);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(source->type(), QStringLiteral("com.compuserve.gif"));
    ASSERT_EQ(back.size(), c.image.size());
    // Premultiplied storage rounds colours under partial alpha; compare what it keeps.
    QImage expected = image->image().convertToFormat(QImage::Format_ARGB32);
    if (c.maxError == 0) {
      for (int y = 0; y < back.height(); ++y)
        for (int x = 0; x < back.width(); ++x) {
          QRgb want = expected.pixel(x, y), got = back.pixel(x, y);
          // A GIF pixel is either fully transparent or opaque. Alpha below 128 must become 0; from
          // 128 up the colour is kept and alpha forced to 255, so 200 (0xC8) reads back as 0xFF.
          if (qAlpha(want) < 128) {
            EXPECT_EQ(qAlpha(got), 0) << x << "," << y;
          } else {
            EXPECT_EQ(got, want | 0xFF000000u) << x << "," << y;
          }
        }
    } else {
      EXPECT_LT(meanAbsoluteError(c.image, back), c.maxError);
    }
    QString other = identify(path, QStringLiteral("%m %w %h"));
    if (!other.isEmpty()) { EXPECT_EQ(other, QStringLiteral("GIF %1 %2").arg(c.image.width()).arg(c.image.height())); }
  }
}

// A page: white paper, a black border, a grey panel and a photograph of many colours.
TEST(GIFWritingTest, FlatPageColoursSurviveQuantisationExactly) {
  QImage page(400, 300, QImage::Format_ARGB32);
  page.fill(qRgb(255, 255, 255));
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x)
      if (x < 4 || y < 4 || x >= 396 || y >= 296) page.setPixel(x, y, qRgb(0, 0, 0));
      else if (x >= 220 && y >= 20 && x < 380 && y < 140) page.setPixel(x, y, qRgb(128, 128, 128));
  // The photograph covers x 20 to 179 and y 20 to 139, clear of the border and of the panel, which
  // starts at x = 220. The three flat colours are therefore sampled where no photo pixel lies.
  QImage shot = photo();
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) page.setPixel(20 + x, 20 + y, shot.pixel(x, y));
  Ref<BitmapImage> image = BitmapImage::create(page.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  test::TemporaryFolder folder;
  QString path = folder.file(QStringLiteral("page.gif"));
  ASSERT_TRUE(writeImageToFile(image.get(), path, QStringLiteral("com.compuserve.gif"), {}));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QImage back = readBack(file.readAll());
  ASSERT_EQ(back.size(), page.size());
  EXPECT_EQ(back.pixel(200, 250), qRgb(255, 255, 255));  // paper
  EXPECT_EQ(back.pixel(1, 1), qRgb(0, 0, 0));            // border
  EXPECT_EQ(back.pixel(300, 80), qRgb(128, 128, 128));   // panel
  EXPECT_LT(meanAbsoluteError(shot, back.copy(20, 20, shot.width(), shot.height())), 8);
}

TEST(BMPWritingTest, KeepsAlphaAndResolutionForOurReaderAndImageMagick) {
  Ref<BitmapImage> image = BitmapImage::create(fewColours().convertToFormat(QImage::Format_ARGB32_Premultiplied));
  ImageDestinationProperties properties;
  properties.dpi = 300;
  test::TemporaryFolder folder;
  const QString path = folder.file(QStringLiteral("out.bmp"));
  ASSERT_TRUE(writeImageToFile(image.get(), path, QStringLiteral("com.microsoft.bmp"), properties));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray data = file.readAll();
  ASSERT_TRUE(data.startsWith("BM"));
  // A 14-byte file header, a 124-byte information header and four bytes per pixel make 650 bytes;
  // 32-bit rows need no padding.
  EXPECT_EQ(data.size(), 14 + 124 + 16 * 8 * 4);
  Ref<ImageSource> source;
  const QImage back = readBack(data, &source);
  ASSERT_EQ(back.size(), QSize(16, 8));
  EXPECT_EQ(source->type(), QStringLiteral("com.microsoft.bmp"));
  // Rows run bottom-up in the file; the picture comes back upright, alpha included.
  const QImage expected = image->image().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(back.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
  ASSERT_TRUE(source->facts().dpiWidth.has_value());
  // BMP stores whole pixels per metre: 300 dpi becomes 11811, which reads back as about 299.9994,
  // hence the tolerance.
  EXPECT_NEAR(*source->facts().dpiWidth, 300, 0.1);
  const QString other = identify(path, QStringLiteral("%m %w %h %A"));
  // ImageMagick 6 calls the alpha channel "True", 7 "Blend".
  if (!other.isEmpty()) { EXPECT_TRUE(other == "BMP 16 8 True" || other == "BMP 16 8 Blend") << other.toStdString(); }
  EXPECT_TRUE(encodeImage(nullptr, QStringLiteral("com.microsoft.bmp"), {}).isEmpty());
}

TEST(JPEG2000WritingTest, LosslessRoundTripsKeepPixelsAlphaGreyAndResolution) {
  QImage grey(33, 17, QImage::Format_Grayscale8);
  // The values climb in both directions and wrap at 256, e.g. 32 * 7 + 16 * 13 = 432 gives 176, so
  // a shifted row or column shows. Rows go through scanLine() because QImage pads 33-byte rows to
  // 36.
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x) grey.scanLine(y)[x] = uchar((x * 7 + y * 13) & 0xFF);
  struct Case {
    const char* name;
    QImage image;
    bool grey;
    std::optional<double> dpi;
    // Read only when `dpi` is set, so the 0 in the last row is never compared.
    double expectedDpi;
  };
  const Case cases[] = {
      {"RGB at 300 dpi", photo(), false, 300, 300},
      {"RGB with alpha at 72 dpi", fewColours(), false, 72, 72},
      {"grey, one pixel wide", grey.copy(0, 0, 1, 17), true, 144.5, 144.5},
      {"grey without resolution", grey, true, std::nullopt, 0},
  };
  test::TemporaryFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<BitmapImage> image = BitmapImage::create(c.grey ? c.image : c.image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    ImageDestinationProperties properties;
    properties.dpi = c.dpi;
    properties.grey = c.grey;
    QString path = folder.file(QStringLiteral("out.jp2"));
    ASSERT_TRUE(writeImageToFile(image.get(), path, QStringLiteral("public.jpeg-2000"), properties));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray data = file.readAll();
    Ref<ImageSource> source;
    QImage back = readBack(data, &source);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(source->type(), QStringLiteral("public.jpeg-2000"));
    EXPECT_EQ(source->pixelSize(), (Size{double(c.image.width()), double(c.image.height())}));
    // Premultiplied storage rounds colours under partial alpha; compare what it keeps.
    QImage expected = image->image().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < back.height(); ++y)
      for (int x = 0; x < back.width(); ++x) ASSERT_EQ(back.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
    // A file written without a resolution must report none, not a default.
    ASSERT_EQ(source->facts().dpiWidth.has_value(), c.dpi.has_value());
    if (c.dpi) {
      EXPECT_NEAR(*source->facts().dpiWidth, c.expectedDpi, 0.01);
      EXPECT_NEAR(*source->facts().dpiHeight, c.expectedDpi, 0.01);
    }
    QString other = identify(path, QStringLiteral("%m %w %h"));
    if (!other.isEmpty()) { EXPECT_EQ(other, QStringLiteral("JP2 %1 %2").arg(c.image.width()).arg(c.image.height())); }
  }
}

TEST(JPEG2000WritingTest, QualityTradesSizeForErrorAndScaledDecodeDropsLevels) {
  Ref<BitmapImage> image = BitmapImage::create(photo().convertToFormat(QImage::Format_ARGB32_Premultiplied));
  QByteArray lossless = encodeImage(image.get(), QStringLiteral("public.jpeg-2000"), {});
  ImageDestinationProperties low;
  low.lossyCompressionQuality = 0.3;
  QByteArray lossy = encodeImage(image.get(), QStringLiteral("public.jpeg-2000"), low);
  ASSERT_FALSE(lossless.isEmpty());
  ASSERT_FALSE(lossy.isEmpty());
  // Default properties give the lossless file; at quality 0.3 the result must be under half its
  // size.
  EXPECT_LT(lossy.size() * 2, lossless.size());
  QImage back = readBack(lossy);
  ASSERT_EQ(back.size(), image->image().size());
  double error = meanAbsoluteError(image->image(), back);
  // An error of exactly 0 would mean the quality setting had been ignored.
  EXPECT_GT(error, 0);
  EXPECT_LT(error, 12);
  // A quarter-size request decodes two levels fewer: the quadrants stay in place.
  Ref<BitmapImage> quadrants = BitmapImage::create(test::quadrantImage(160, 120));
  Ref<ImageSource> source = ImageSource::createWithData(encodeImage(quadrants.get(), QStringLiteral("public.jpeg-2000"), {}));
  ASSERT_TRUE(source);
  Ref<BitmapImage> small = source->createImage({40, 30});
  ASSERT_TRUE(small);
  EXPECT_EQ(small->width(), 40);
  EXPECT_EQ(small->height(), 30);
  // At 40 x 30 each quadrant is 20 x 15, and these points sit at their middles, away from the
  // seams where colours could mix.
  const std::pair<QPoint, QRgb> centres[] = {{{10, 7}, qRgb(255, 0, 0)}, {{30, 7}, qRgb(0, 255, 0)},
                                             {{10, 22}, qRgb(0, 0, 255)}, {{30, 22}, qRgb(255, 255, 255)}};
  for (const auto& [at, colour] : centres) EXPECT_EQ(small->image().pixel(at), colour) << at.x() << "," << at.y();
}

TEST(JPEG2000ReadingTest, DamagedAndOversizedFilesFailCleanly) {
  Ref<BitmapImage> image = BitmapImage::create(test::quadrantImage(64, 64));
  QByteArray good = encodeImage(image.get(), QStringLiteral("public.jpeg-2000"), {});
  ASSERT_FALSE(good.isEmpty());
  // The codestream's SIZ segment declares 100000 x 100000 pixels (and the JP2 header box agrees).
  QByteArray huge = good;
  qsizetype siz = huge.indexOf(QByteArray("\xFF\x51", 2));
  ASSERT_GT(siz, 0);
  // Writes a big-endian number, so 100000 (0x000186A0) becomes 00 01 86 A0.
  auto put32 = [&](qsizetype at, uint32_t v) { for (int i = 0; i < 4; ++i) huge[at + i] = char(v >> (24 - 8 * i)); };
  // The width follows the marker, the segment length and a capabilities field, two bytes each,
  // hence offset 6; the height comes four bytes later.
  put32(siz + 6, 100000);
  put32(siz + 10, 100000);
  qsizetype ihdr = huge.indexOf("ihdr");
  put32(ihdr + 4, 100000);
  put32(ihdr + 8, 100000);
  const std::pair<const char*, QByteArray> cases[] = {
      {"truncated in the header", good.left(60)},
      {"truncated in the pixels", good.left(good.size() / 2)},
      {"declares 100000 x 100000", huge},
      {"signature only", good.left(12)},
  };
  for (const auto& [name, data] : cases) {
    SCOPED_TRACE(name);
    Ref<ImageSource> source = ImageSource::createWithData(data);
    // Refusing the data outright counts as a pass, and so does a partial picture, provided it has
    // no more than the 4096 pixels of the original.
    if (!source) continue;
    Ref<BitmapImage> decoded = source->createImage();
    if (decoded) { EXPECT_LE(decoded->width() * decoded->height(), 64 * 64); }
  }
  // The oversized file must fail at one stage or the other; && stops at a null source, so
  // createImage() is not called on it.
  EXPECT_FALSE(ImageSource::createWithData(huge) && ImageSource::createWithData(huge)->createImage());
}

}  // namespace
}  // namespace vg
