// The master page's elements appear on every page that uses it, in every way a page
// leaves the program: page images, image exports, PDF, CBZ, EPUB and print.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "../../Model/ComicTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/Imaging/ZCKPageImager.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/Printing/ZCKPrintView.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/ZCKExporter.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"

namespace vg {
namespace {

constexpr Point MasterSpot{100, 100};  // where the master page's shape stands
constexpr Point PageSpot{400, 600};    // where a shape added to the master page later stands
constexpr Point EmptySpot{300, 300};

bool inkedAt(const QImage& image, Point point, double pixelsPerPoint) {
  return image.pixelColor(int(point.x * pixelsPerPoint), int(point.y * pixelsPerPoint)).lightness() < 240;
}

// A two-page comic read back from its archive (as a document opens it): the master page
// holds a shape, the first page uses the master page, the second does not.
Ref<Comic> comicWithMasterShape(const test::TemporaryFolder& folder) {
  auto comic = test::newLetterComic();
  comic->masterPage()->addElement(test::makeShape(MasterSpot, {80, 60}).get());
  for (bool uses : {true, false}) {
    auto page = comic->newPage();
    page->setUseMasterPage(uses);
    comic->addPage(page.get());
  }
  return test::roundTripComic(comic.get(), folder);
}

struct PagePictures {
  QImage imager, exported, printed, pdf, cbz, epub;
};

// The picture of the page whose entry name ends with `suffix` in a zip export.
QImage pageInZip(const QString& zip, const QString& suffix) {
  QProcess list;
  list.start("unzip", {"-Z1", zip});
  list.waitForFinished(60000);
  for (const QString& name : QString::fromUtf8(list.readAllStandardOutput()).split(u'\n')) {
    if (!name.endsWith(suffix)) continue;
    QProcess extract;
    extract.start("unzip", {"-p", zip, name});
    extract.waitForFinished(60000);
    return QImage::fromData(extract.readAllStandardOutput());
  }
  return {};
}

PagePictures picturesOfPage(Comic& comic, size_t index, const QTemporaryDir& dir) {
  PagePictures out;
  Page* page = comic.pages()[index].get();
  ZCKPageImager imager(comic.pageRect(), &comic);
  imager.setIconRect(Rect{{0, 0}, {306, 396}});
  if (Ref<ZVImage> image = imager.iconForPage(page)) out.imager = QImage::fromData(image->PNGRepresentation());

  std::unique_ptr<ZCKPageSource> pages = makeComicPageSource(comic);
  out.exported = QImage::fromData(renderPageData(*pages, index, "png", 72, 1));

  ZCKPrintView view(&comic, {612, 792}, nullptr, nullptr);
  view.setPrintMode(ZCKPrintView::ComicOnly);
  if (!view.paginate()) {
    Ref<BitmapContext> bitmap = BitmapContext::create(612, 792);
    bitmap->setFillColor({1, 1, 1, 1});
    bitmap->fillRect({{0, 0}, {612, 792}});
    bitmap->translateCTM(0, 792);
    bitmap->scaleCTM(1, -1);
    view.printPageAtIndex(index, *bitmap);
    out.printed = bitmap->makeImage()->image();
  }

  if (!QStandardPaths::findExecutable("unzip").isEmpty()) {
    const QString cbz = dir.filePath("pages.cbz"), epub = dir.filePath("pages.epub");
    EXPECT_EQ(ZCKExporterFactory::exporterNamed("CBZ", *pages)->exportTo(cbz), std::nullopt);
    EXPECT_EQ(ZCKExporterFactory::exporterNamed("EPUB", *pages)->exportTo(epub), std::nullopt);
    out.cbz = pageInZip(cbz, QStringLiteral("Page-%1.jpg").arg(index + 1, 3, 10, QLatin1Char('0')));
    out.epub = pageInZip(epub, QStringLiteral("Page_%1.jpg").arg(index));
    EXPECT_FALSE(out.cbz.isNull() || out.epub.isNull());
  }
  if (!QStandardPaths::findExecutable("pdftoppm").isEmpty()) {
    const QString pdf = dir.filePath("pages.pdf");
    EXPECT_EQ(ZCKExporterFactory::exporterNamed("PDF", *pages)->exportTo(pdf), std::nullopt);
    QProcess render;
    render.start("pdftoppm", {"-r", "72", "-f", QString::number(index + 1), "-l", QString::number(index + 1), "-png",
                              "-singlefile", pdf, dir.filePath("pdfpage")});
    render.waitForFinished(60000);
    out.pdf = QImage(dir.filePath("pdfpage.png"));
  }
  return out;
}

void expectInk(const PagePictures& pictures, Point point, bool inked) {
  struct Picture {
    const char* name;
    const QImage& image;
    double pixelsPerPoint;
  };
  auto perPoint = [](const QImage& image) { return image.width() / 612.0; };
  for (const Picture& p : {Picture{"page imager", pictures.imager, 0.5}, Picture{"image export", pictures.exported, 1},
                           Picture{"print", pictures.printed, 1}, Picture{"PDF", pictures.pdf, 1},
                           Picture{"CBZ", pictures.cbz, perPoint(pictures.cbz)},
                           Picture{"EPUB", pictures.epub, perPoint(pictures.epub)}}) {
    const std::string name = p.name;
    if (p.image.isNull() && (name == "PDF" || name == "CBZ" || name == "EPUB")) continue;  // no poppler or unzip
    ASSERT_FALSE(p.image.isNull()) << p.name;
    EXPECT_EQ(inkedAt(p.image, point, p.pixelsPerPoint), inked) << p.name << " at " << point.x << ", " << point.y;
  }
}

TEST(MasterPageExport, MasterElementsAppearOnPagesThatUseTheMasterPage) {
  test::TemporaryFolder folder;
  QTemporaryDir dir;
  Ref<Comic> comic = comicWithMasterShape(folder);
  ASSERT_TRUE(comic);
  ASSERT_EQ(comic->pages().size(), 2u);

  PagePictures first = picturesOfPage(*comic, 0, dir);
  expectInk(first, MasterSpot, true);
  expectInk(first, EmptySpot, false);
  PagePictures second = picturesOfPage(*comic, 1, dir);
  expectInk(second, MasterSpot, false);

  // The master page as it is when the page is drawn, not as it was the first time.
  comic->masterPage()->addElement(test::makeShape(PageSpot, {80, 60}).get());
  PagePictures later = picturesOfPage(*comic, 0, dir);
  expectInk(later, MasterSpot, true);
  expectInk(later, PageSpot, true);
}

}  // namespace
}  // namespace vg
