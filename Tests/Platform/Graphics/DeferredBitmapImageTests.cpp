// Pictures whose pixels are decoded from their JPEG only when asked for: undecoded
// into a PDF, decoded once on a bitmap, decoded smaller when drawn much smaller.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/PDFContext.h"

using namespace vg;

namespace {

// 320 x 200: red top left, green top right, blue bottom left, yellow bottom right.
QImage deferredQuadrants() {
  QImage pixels(320, 200, QImage::Format_RGB32);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      pixels.setPixel(x, y, y < 100 ? (x < 160 ? qRgb(255, 0, 0) : qRgb(0, 255, 0)) : (x < 160 ? qRgb(0, 0, 255) : qRgb(255, 255, 0)));
  return pixels;
}

QByteArray deferredQuadrantsJPEG() {
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  deferredQuadrants().save(&buffer, "JPEG", 95);
  return jpeg;
}

// A deferred picture of the quadrants that counts its decodes, by scale denominator.
struct CountedPicture {
  QByteArray jpeg = deferredQuadrantsJPEG();
  std::shared_ptr<std::atomic<int>> full = std::make_shared<std::atomic<int>>(0);
  std::shared_ptr<std::atomic<int>> reduced = std::make_shared<std::atomic<int>>(0);
  Ref<BitmapImage> image = BitmapImage::createDeferredJPEG(
      {320, 200}, false, jpeg, "test-deferred", [jpeg = jpeg, full = full, reduced = reduced](int denominator) {
        ++*(denominator == 1 ? full : reduced);
        QImage pixels = QImage::fromData(jpeg, "JPEG").convertToFormat(QImage::Format_RGB32);
        return denominator == 1 ? pixels : pixels.scaled((320 + denominator - 1) / denominator, (200 + denominator - 1) / denominator);
      });
};

bool isNear(PremultipliedPixel pixel, int red, int green, int blue) {
  return std::abs(pixel.red - red) < 40 && std::abs(pixel.green - green) < 40 && std::abs(pixel.blue - blue) < 40 &&
         pixel.alpha == 255;
}

QImage renderPDFPage(const QByteArray& pdf) {
  QTemporaryDir dir;
  QFile file(dir.filePath("page.pdf"));
  if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) return {};
  file.close();
  QProcess render;
  render.start("pdftoppm", {"-r", "72", "-png", "-singlefile", file.fileName(), dir.filePath("page")});
  if (!render.waitForFinished(30000) || render.exitCode() != 0) return {};
  return QImage(dir.filePath("page.png"));
}

}  // namespace

TEST(DeferredBitmapImage, PDFEmbedsTheJPEGAtItsPlaceWithoutDecoding) {
  CountedPicture picture;
  ASSERT_TRUE(picture.image);
  EXPECT_FALSE(picture.image->isDecoded());
  EXPECT_EQ(picture.image->pixelSize(), makeSize(320, 200));
  EXPECT_EQ(picture.image->colorModel(), ColorModel::RGB);
  EXPECT_FALSE(picture.image->hasAlpha());

  Ref<PDFContext> pdf = PDFContext::createWithData(makeRect(0, 0, 400, 300));
  for (int page = 0; page < 2; ++page) {
    pdf->beginPage();
    pdf->drawImage(makeRect(40, 50, 160, 100), picture.image.get());  // half size, y up
    pdf->endPage();
  }
  pdf->close();
  EXPECT_EQ(*picture.full + *picture.reduced, 0);
  EXPECT_FALSE(picture.image->isDecoded());
  EXPECT_EQ(pdf->data().count(picture.jpeg), 1) << "embedded once for both pages";

  // Rendered: the picture fills (40, 150)-(200, 250) from the top, upright.
  QImage rendered = renderPDFPage(pdf->data());
  ASSERT_EQ(rendered.size(), QSize(400, 300));
  auto at = [&](int x, int y) {
    QRgb c = rendered.pixel(x, y);
    return PremultipliedPixel{uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)), 255};
  };
  EXPECT_TRUE(isNear(at(60, 170), 255, 0, 0));
  EXPECT_TRUE(isNear(at(180, 170), 0, 255, 0));
  EXPECT_TRUE(isNear(at(60, 230), 0, 0, 255));
  EXPECT_TRUE(isNear(at(180, 230), 255, 255, 0));
  EXPECT_TRUE(isNear(at(30, 200), 255, 255, 255));   // left of it
  EXPECT_TRUE(isNear(at(120, 140), 255, 255, 255));  // above it
  EXPECT_TRUE(isNear(at(120, 260), 255, 255, 255));  // below it
}

// Anything that needs the pixels decodes them, once: a shadow on a PDF page, a
// bitmap at full size, several threads at once.
TEST(DeferredBitmapImage, PixelsAreDecodedOnceWhenNeeded) {
  {
    CountedPicture picture;
    Ref<PDFContext> pdf = PDFContext::createWithData(makeRect(0, 0, 400, 300));
    pdf->beginPage();
    pdf->setShadow({4, -4}, 3);
    pdf->drawImage(makeRect(40, 50, 160, 100), picture.image.get());
    pdf->close();
    EXPECT_EQ(picture.full->load(), 1);
    EXPECT_EQ(pdf->data().count(picture.jpeg), 1) << "the decoded pixels still carry their file";
  }
  {
    CountedPicture picture;
    Ref<BitmapContext> bitmap = BitmapContext::create(320, 200);
    bitmap->drawImage(makeRect(0, 0, 320, 200), picture.image.get());
    bitmap->drawImage(makeRect(0, 0, 320, 200), picture.image.get());
    EXPECT_EQ(picture.full->load(), 1);
    EXPECT_TRUE(picture.image->isDecoded());
    EXPECT_TRUE(isNear(bitmap->pixelAt(40, 160), 255, 0, 0));  // y up: the top left
    EXPECT_TRUE(isNear(bitmap->pixelAt(280, 40), 255, 255, 0));
  }
  {
    CountedPicture picture;
    std::vector<std::thread> threads;
    std::vector<const uchar*> bits(8);
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { bits[i] = picture.image->image().constBits(); });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(picture.full->load(), 1);
    for (const uchar* b : bits) EXPECT_EQ(b, bits[0]);
  }
}

// A bitmap far smaller than the picture is drawn from a copy decoded at 1/2, 1/4 or
// 1/8 that is still at least as large as the drawing, made once.
TEST(DeferredBitmapImage, DrawsMuchSmallerFromAReducedCopy) {
  CountedPicture picture;
  Ref<BitmapContext> bitmap = BitmapContext::create(80, 50);
  bitmap->drawImage(makeRect(0, 0, 80, 50), picture.image.get());  // a quarter
  bitmap->drawImage(makeRect(0, 0, 80, 50), picture.image.get());
  EXPECT_EQ(picture.full->load(), 0);
  EXPECT_EQ(picture.reduced->load(), 1);
  EXPECT_FALSE(picture.image->isDecoded());
  EXPECT_TRUE(isNear(bitmap->pixelAt(10, 40), 255, 0, 0));  // y up
  EXPECT_TRUE(isNear(bitmap->pixelAt(70, 40), 0, 255, 0));
  EXPECT_TRUE(isNear(bitmap->pixelAt(10, 10), 0, 0, 255));
  EXPECT_TRUE(isNear(bitmap->pixelAt(70, 10), 255, 255, 0));

  struct Case {
    double scale;
    QSize copy;  // empty: none
  };
  for (const Case& c : {Case{0.6, {}}, Case{0.5, {160, 100}}, Case{0.3, {160, 100}}, Case{0.25, {80, 50}},
                        Case{0.01, {40, 25}}, Case{0, {}}, Case{NAN, {}}}) {
    Ref<BitmapImage> copy = picture.image->reducedCopyForScale(c.scale);
    EXPECT_EQ(copy ? QSize(copy->width(), copy->height()) : QSize(), c.copy) << c.scale;
  }
}

// Data that fails to decode after its header was read draws nothing, as a picture
// that could not be read at all, and keeps the size it declared.
TEST(DeferredBitmapImage, AFailedDecodeDrawsNothing) {
  Ref<BitmapImage> broken = BitmapImage::createDeferredJPEG({64, 32}, false, QByteArray("\xFF\xD8\xFF", 3), "test-broken",
                                                            [](int) { return QImage(); });
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->image().size(), QSize(64, 32));
  EXPECT_EQ(broken->image().pixel(10, 10), 0u);
  Ref<BitmapContext> bitmap = BitmapContext::create(64, 32);
  bitmap->setFillColor({0, 0, 1, 1});
  bitmap->fillRect(makeRect(0, 0, 64, 32));
  bitmap->drawImage(makeRect(0, 0, 64, 32), broken.get());
  EXPECT_TRUE(isNear(bitmap->pixelAt(20, 20), 0, 0, 255));
  EXPECT_FALSE(BitmapImage::createDeferredJPEG({0, 0}, false, "x", "n", [](int) { return QImage(); }));
}
