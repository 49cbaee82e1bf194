#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/ZCKExporter.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImageRep.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Support/ImageFixtures.h"

using namespace vg;

namespace {

class BarPages : public ZCKPageSource {
 public:
  explicit BarPages(size_t count) : m_count(count) {}
  size_t pageCount() const override { return m_count; }
  Size pageSize() const override { return {612, 792}; }
  void drawPage(size_t, GraphicsContext& gc) override {
    gc.setFillColor({0, 0, 1, 1});
    gc.fillRect({{0, 0}, {612, 100}});  // a band along the top
  }

 private:
  size_t m_count;
};

QString pdfinfo(const QString& path) {
  QProcess info;
  info.start("pdfinfo", {"-f", "1", "-l", "99", path});
  info.waitForFinished(60000);
  return QString::fromUtf8(info.readAllStandardOutput());
}

// Renders the first page of the PDF and page imaging's first page at 72 dpi and
// compares them at points 24 pixels apart wherever page imaging drew (away from
// edges, which the two may place a pixel apart); answers how many points were compared.
// A JPEG of one colour in the folder; its path, empty when it cannot be written.
QString flatJPEG(const QTemporaryDir& dir, QSize size, QRgb colour, const char* name) {
  QImage photo(size, QImage::Format_RGB32);
  photo.fill(colour);
  const QString path = dir.filePath(QString::fromLatin1(name));
  return photo.save(path, "JPEG", 90) ? path : QString();
}

// A one-page US Letter comic holding the photo at photoPath, or null.
Ref<Comic> comicWithPhoto(const QTemporaryDir& dir, const QString& photoPath) {
  Ref<Comic> comic = Comic::createWithPageFormat(PageFormat::pageFormatWithName("US Letter").get());
  comic->imageManager()->setWorkingImageDir(dir.filePath("Images"));
  Ref<Page> page = comic->newPage();
  comic->addPage(page.get());
  Ref<ImageHandle> handle = comic->imageManager()->trackImageAtLocation(photoPath);
  if (!comic->addImageHandleToPageAtPointResizeImageToFit(handle.get(), page.get(), {300, 300}, false)) return nullptr;
  return comic;
}

int comparePDFPageWithPageImaging(const QString& path, ZCKPageSource& pages, const QTemporaryDir& dir) {
  QProcess render;
  render.start("pdftoppm", {"-r", "72", "-f", "1", "-l", "1", "-png", "-singlefile", path, dir.filePath("pdfpage")});
  render.waitForFinished(60000);
  const QImage fromPDF(dir.filePath("pdfpage.png"));
  const QImage imaged = QImage::fromData(renderPageData(pages, 0, "png", 72, 1));
  EXPECT_EQ(fromPDF.size(), QSize(612, 792));
  EXPECT_EQ(imaged.size(), QSize(612, 792));
  if (fromPDF.size() != imaged.size()) return 0;
  auto difference = [](QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) +
           std::abs(qAlpha(a) - qAlpha(b));
  };
  int compared = 0;
  for (int y = 4; y < imaged.height() - 1; y += 24)
    for (int x = 4; x < imaged.width() - 1; x += 24) {
      const QRgb b = imaged.pixel(x, y);
      if (qAlpha(b) < 255) continue;  // page imaging leaves the paper clear
      if (difference(b, imaged.pixel(x - 2, y - 2)) > 30 || difference(b, imaged.pixel(x + 2, y + 2)) > 30) continue;
      ++compared;
      EXPECT_LE(difference(fromPDF.pixel(x, y), b), 60) << x << ", " << y;
    }
  return compared;
}

}  // namespace

TEST(ZCKPDF_Exporter, WritesEveryChosenPageAtThePageSize) {
  QTemporaryDir dir;
  BarPages pages(5);
  const QString path = dir.filePath("comic.pdf");
  EXPECT_EQ(ZCKExporterFactory::exporterNamed("PDF", pages)->exportTo(path), std::nullopt);
  const QString info = pdfinfo(path);
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+5\\n"))) << info.toStdString();
  EXPECT_EQ(info.count(QRegularExpression("Page\\s+\\d+ size:\\s+612 x 792 pts")), 5) << info.toStdString();

  // The band is at the top of the page.
  QProcess render;
  render.start("pdftoppm", {"-r", "9", "-f", "1", "-l", "1", "-png", path, dir.filePath("p")});
  ASSERT_TRUE(render.waitForFinished(60000));
  const QImage image(dir.filePath("p-1.png"));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(qBlue(image.pixel(image.width() / 2, 2)), 255);
  EXPECT_EQ(qRed(image.pixel(image.width() / 2, 2)), 0);
  EXPECT_EQ(qRed(image.pixel(image.width() / 2, image.height() - 3)), 255);

  // A cancelled or refused export leaves the earlier file in place.
  QFile before(path);
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  const QByteArray old = before.readAll();
  EXPECT_EQ(ZCKExporterFactory::exporterNamed("PDF", pages)->exportTo(path, {}, [] { return true; }),
            ZCKExportCancelledError);
  EXPECT_TRUE(ZCKExporterFactory::exporterNamed("PDF", pages, {"jpg", 72, 0.5, 4, 9})->exportTo(path).has_value());
  QFile after(path);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), old);
}

// A comic page showing a JPEG photo in a frame of another size: the PDF holds the
// file's bytes unchanged, and no decoded picture outlives the page it was drawn for.
TEST(ZCKPDF_Exporter, EmbedsAnUnfilteredJPEGUnchangedAndReleasesPicturesAfterEachPage) {
  registerModelClasses();
  QTemporaryDir dir;
  QImage photo(320, 200, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y)
    for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x * 255 / 320, y * 255 / 200, 90));
  const QString photoPath = dir.filePath("photo.jpg");
  ASSERT_TRUE(photo.save(photoPath, "JPEG", 85));
  QFile photoFile(photoPath);
  ASSERT_TRUE(photoFile.open(QIODevice::ReadOnly));
  const QByteArray jpeg = photoFile.readAll();

  Ref<Comic> comic = Comic::createWithPageFormat(PageFormat::pageFormatWithName("US Letter").get());
  comic->imageManager()->setWorkingImageDir(dir.filePath("Images"));
  Ref<ImageHandle> handle = comic->imageManager()->trackImageAtLocation(photoPath);
  for (int i = 0; i < 2; ++i) {
    Ref<Page> page = comic->newPage();
    comic->addPage(page.get());
    ASSERT_TRUE(comic->addImageHandleToPageAtPointResizeImageToFit(handle.get(), page.get(), {300, 300}, false));
    page->elements().back()->setSize({240, 150});
  }
  std::unique_ptr<ZCKPageSource> pages = makeComicPageSource(*comic);
  const QString path = dir.filePath("comic.pdf");
  EXPECT_EQ(ZCKExporterFactory::exporterNamed("PDF", *pages)->exportTo(path), std::nullopt);
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray pdf = written.readAll();
  EXPECT_EQ(pdf.count(jpeg), 1) << "both pages share the one embedded photo";
  EXPECT_EQ(ZVImageRep::imageRepCacheCount(), 0u);

  // The photo lies where page imaging draws it, the same way up.
  EXPECT_GT(comparePDFPageWithPageImaging(path, *pages, dir), 40) << "the photo covers part of the page";
}

// The sizes of the images a PDF holds, as pdfimages lists them.
std::vector<QSize> imagesInPDF(const QString& path) {
  QProcess list;
  list.start("pdfimages", {"-list", path});
  list.waitForFinished(60000);
  std::vector<QSize> sizes;
  const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).split('\n');
  for (const QString& line : lines.mid(2)) {
    const QStringList fields = line.simplified().split(' ');
    if (fields.size() > 4 && fields[2] == "image") sizes.emplace_back(fields[3].toInt(), fields[4].toInt());
  }
  return sizes;
}

// With an image resolution chosen, the pictures inside the pages are resampled to it.
TEST(ZCKPDF_Exporter, PicturesTakeTheChosenImageResolution) {
  if (QStandardPaths::findExecutable("pdfimages").isEmpty()) GTEST_SKIP() << "pdfimages not installed";
  registerModelClasses();
  QTemporaryDir dir;
  Ref<Comic> comic = comicWithPhoto(dir, flatJPEG(dir, {320, 200}, qRgb(200, 120, 40), "photo.jpg"));
  ASSERT_TRUE(comic);
  comic->pages()[0]->elements().back()->setSize({240, 150});
  std::unique_ptr<ZCKPageSource> pages = makeComicPageSource(*comic);
  for (const auto& [dpi, expected] : {std::pair{0, QSize(320, 200)}, std::pair{72, QSize(240, 150)}, std::pair{144, QSize(480, 300)}}) {
    ZCKExportOptions options;
    options.imageDPI = dpi;
    const QString path = dir.filePath(QStringLiteral("at-%1.pdf").arg(dpi));
    EXPECT_EQ(ZCKExporterFactory::exporterNamed("PDF", *pages, options)->exportTo(path), std::nullopt);
    const std::vector<QSize> images = imagesInPDF(path);
    ASSERT_EQ(images.size(), 1u) << dpi;
    EXPECT_EQ(images[0], expected) << dpi;
  }
}

// A photo stored turned (EXIF orientation 6) is passed through as stored and turned
// upright by the page, as page imaging shows it.
TEST(ZCKPDF_Exporter, PassesATurnedPhotoThroughUpright) {
  registerModelClasses();
  QTemporaryDir dir;
  const QString photoPath = dir.filePath("turned.jpg");
  const QByteArray jpeg = test::jpegWithExif(test::quadrantImage(320, 200), {{0x0112, 3, 6}});
  ASSERT_TRUE(test::writeBytes(photoPath, jpeg));
  Ref<Comic> comic = comicWithPhoto(dir, photoPath);
  ASSERT_TRUE(comic);
  std::unique_ptr<ZCKPageSource> pages = makeComicPageSource(*comic);
  const QString path = dir.filePath("comic.pdf");
  ASSERT_EQ(ZCKExporterFactory::exporterNamed("PDF", *pages)->exportTo(path), std::nullopt);
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll().count(jpeg), 1);
  EXPECT_GT(comparePDFPageWithPageImaging(path, *pages, dir), 40);
}

// Bitmap pages draw a photo much larger than its frame from a copy decoded at a
// fraction of its size, made ahead of the drawing; the whole photo is never decoded.
TEST(ZCKComicPageSource, DecodesPicturesAheadAtTheSizeTheyAreDrawn) {
  registerModelClasses();
  QTemporaryDir dir;
  const QString photoPath = flatJPEG(dir, {800, 600}, qRgb(220, 20, 20), "red.jpg");
  Ref<Comic> comic = comicWithPhoto(dir, photoPath);
  ASSERT_TRUE(comic);
  auto* element = dynamic_cast<Image*>(comic->pages().front()->elements().back().get());
  ASSERT_TRUE(element);
  element->setSize({100, 75});
  std::unique_ptr<ZCKPageSource> pages = makeComicPageSource(*comic);

  constexpr int Dpi = 144;  // 2 pixels a point: the frame takes 200 x 150 of the photo's 800 x 600
  EXPECT_FALSE(pages->pictureDecodingForPage(1, Dpi / 72.0)) << "no such page";
  std::function<void()> decode = pages->pictureDecodingForPage(0, Dpi / 72.0);
  ASSERT_TRUE(decode);
  decode();
  Ref<BitmapImage> pixels = element->image()->imageRep()->CGImage();
  ASSERT_TRUE(pixels);
  EXPECT_FALSE(pixels->isDecoded());

  const QImage drawn = QImage::fromData(renderPageData(*pages, 0, "png", Dpi, 1));
  ASSERT_EQ(drawn.size(), QSize(1224, 1584));
  EXPECT_FALSE(pixels->isDecoded());
  int red = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) {
      const QRgb c = drawn.pixel(x, y);
      red += qAlpha(c) == 255 && qRed(c) > 180 && qGreen(c) < 70 && qBlue(c) < 70;
    }
  EXPECT_NEAR(red, 200 * 150, 200 * 150 / 10) << "the photo fills its frame";
}
