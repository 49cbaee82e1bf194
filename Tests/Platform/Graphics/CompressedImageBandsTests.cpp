/*
 * Checks that pictures cut into compressed bands of rows come back whole, once on a Cairo bitmap
 * and once on a PDF page. Both tests draw a quadrant pattern in which a lost, swapped or shifted
 * band shows up as a wrong colour. The bitmap test compares every pixel exactly. The PDF test goes
 * through BitmapImage and PDFContext, checks the written bytes first and then samples the page as
 * pdftoppm renders it, within a colour tolerance.
 */
#include "Platform/Graphics/CompressedImageBands.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/PDFContext.h"

using namespace vg;

namespace {

// Four quadrants (red, green / blue, yellow) crossed by a grey row every 50 rows.
QImage quadrants(int width, int height, QImage::Format format) {
  QImage pixels(width, height, format);
  for (int y = 0; y < height; ++y) {
    // Rows are written as 32-bit pixels, so the format must have four bytes per pixel; the callers
    // pass RGB32 and premultiplied ARGB32.
    QRgb* row = reinterpret_cast<QRgb*>(pixels.scanLine(y));
    for (int x = 0; x < width; ++x)
      row[x] = y % 50 == 0 ? qRgb(128, 128, 128)
                           : (y < height / 2 ? (x < width / 2 ? qRgb(255, 0, 0) : qRgb(0, 255, 0))
                                             : (x < width / 2 ? qRgb(0, 0, 255) : qRgb(255, 255, 0)));
  }
  return pixels;
}

// Writes the PDF to a temporary folder and loads the PNG that pdftoppm makes of it; at 72 dpi one
// point becomes one pixel. A failed write, a timeout or a non-zero exit gives a null image, which
// the caller's size check catches.
QImage renderPDFPage(const QByteArray& pdf) {
  QTemporaryDir dir;
  QFile file(dir.filePath("page.pdf"));
  if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) return {};
  file.close();
  QProcess render;
  render.start("pdftoppm", {"-r", "72", "-png", "-singlefile", file.fileName(), dir.filePath("page")});
  if (!render.waitForFinished(60000) || render.exitCode() != 0) return {};
  return QImage(dir.filePath("page.png"));
}

bool near(QRgb pixel, int red, int green, int blue) {
  return std::abs(qRed(pixel) - red) < 40 && std::abs(qGreen(pixel) - green) < 40 && std::abs(qBlue(pixel) - blue) < 40;
}

}  // namespace

TEST(CompressedImageBands, BandsGiveBackEveryRowOfEachKindOfPicture) {
  // Drawn pixel for pixel from its bands onto a bitmap, a picture is itself again.
  QImage grey(300, 203, QImage::Format_Grayscale8);
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x) grey.scanLine(y)[x] = uchar((x + 3 * y) % 256);
  QImage translucent = quadrants(300, 203, QImage::Format_ARGB32_Premultiplied);
  translucent.setPixel(7, 9, qRgba(0, 0, 64, 128));
  for (const QImage& picture : {quadrants(300, 203, QImage::Format_RGB32), translucent, grey}) {
    // The budget of 19,200 bytes holds 16 rows of 300 four-byte pixels, and 203 = 12 x 16 + 11.
    // The grey picture must also come to 13 bands, though its own pixels take one byte.
    std::unique_ptr<CompressedImageBands> bands = CompressedImageBands::create(picture, 300 * 4 * 16);
    ASSERT_TRUE(bands);
    EXPECT_EQ(bands->bandCount(), 13);  // 12 of 16 rows and one of 11
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 203);
    cairo_t* cr = cairo_create(target);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    std::vector<cairo_pattern_t*> patterns = bands->createPatterns(identity, target);
    ASSERT_EQ(patterns.size(), 13u);
    for (cairo_pattern_t* pattern : patterns) {
      cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
      cairo_set_source(cr, pattern);
      cairo_paint(cr);
      cairo_pattern_destroy(pattern);
    }
    cairo_destroy(cr);
    cairo_surface_flush(target);
    // Wraps the surface's memory without copying it, so the surface is flushed before and
    // destroyed only after the comparison.
    const QImage drawn(cairo_image_surface_get_data(target), 300, 203, cairo_image_surface_get_stride(target),
                       QImage::Format_ARGB32_Premultiplied);
    const QImage expected = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int wrong = 0;
    for (int y = 0; y < 203; ++y)
      for (int x = 0; x < 300; ++x) wrong += drawn.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(wrong, 0) << picture.format();
    cairo_surface_destroy(target);
  }
  EXPECT_FALSE(CompressedImageBands::create(QImage()));
  EXPECT_FALSE(CompressedImageBands::create(QImage(4, 4, QImage::Format_RGB888)));
}

TEST(CompressedImageBands, ALargePictureGoesToThePDFInBandsAndShowsWhole) {
  // 3,600 x 3,600 pixels (52 MB decoded) drawn at 288 x 288 points from (40, 50), y up.
  Ref<BitmapImage> picture = BitmapImage::create(quadrants(3600, 3600, QImage::Format_RGB32));
  ASSERT_TRUE(picture);
  ASSERT_GE(picture->byteCount(), MinBytesForCompressedBands);
  Ref<PDFContext> pdf = PDFContext::createWithData(makeRect(0, 0, 400, 400));
  pdf->beginPage();
  pdf->drawImage(makeRect(40, 50, 288, 288), picture.get());
  pdf->endPage();
  ASSERT_TRUE(pdf->close());
  // Several images, each far smaller than the picture.
  EXPECT_GT(pdf->data().count("/Subtype /Image"), 4);
  EXPECT_LT(pdf->data().size(), 8 << 20);
  // The checks on the PDF's bytes stand above this line and so run even where pdftoppm is missing.
  if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) GTEST_SKIP() << "pdftoppm missing";
  const QImage page = renderPDFPage(pdf->data());
  ASSERT_EQ(page.size(), QSize(400, 400));
  // From the top: the picture spans rows 62 to 350 and columns 40 to 328.
  EXPECT_TRUE(near(page.pixel(100, 120), 255, 0, 0));
  EXPECT_TRUE(near(page.pixel(270, 120), 0, 255, 0));
  EXPECT_TRUE(near(page.pixel(100, 290), 0, 0, 255));
  EXPECT_TRUE(near(page.pixel(270, 290), 255, 255, 0));
  EXPECT_TRUE(near(page.pixel(30, 200), 255, 255, 255));
  EXPECT_TRUE(near(page.pixel(200, 55), 255, 255, 255));
  EXPECT_TRUE(near(page.pixel(200, 356), 255, 255, 255));
  // No seam between bands: one column through the red quadrant is red all the way (its
  // grey rows are a tenth of a point thin there).
  int seams = 0;
  // A page pixel covers 12.5 picture rows, so a grey row tints it by about 0.08 x 128, or 10,
  // within the tolerance of 40. The last pixel, 199, ends at picture row 1,725, short of the blue
  // half at 1,800.
  for (int y = 64; y < 200; ++y) seams += !near(page.pixel(60, y), 255, 0, 0);
  EXPECT_EQ(seams, 0);
}
