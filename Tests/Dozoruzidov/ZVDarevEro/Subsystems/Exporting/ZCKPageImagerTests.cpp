/*
 * Checks the images and PDF excerpts an imager makes of one comic page, the sizes it accepts for
 * them, and that no current page is left set afterwards. The drawing tests share a fixture whose
 * single page holds two shapes far apart, so a sample point tells which of them was drawn. Images
 * are encoded as PNG and read back as pixels. PDFs are checked by their signature, then loaded
 * again as an image to compare sizes.
 */
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/Imaging/ZCKPageImager.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "../../Model/ComicTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"

namespace vg {
namespace {

QImage pageImagerPixels(const ZVImage& image) { return QImage::fromData(image.PNGRepresentation()); }

TEST(ZCKPageImager, FrameAndIconRectAreNeverEmpty) {
  ZCKPageImager empty(Rect{{0, 0}, {0, 0}}, nullptr);
  EXPECT_EQ(empty.frame().size.width, 1);
  EXPECT_EQ(empty.frame().size.height, 1);
  EXPECT_EQ(empty.iconRect().size.width, 256);
  EXPECT_EQ(empty.iconRect().size.height, 256);

  // The longer side becomes 256 and the other keeps the proportion: 792 maps to 256, so 612 maps
  // to about 197.8.
  ZCKPageImager letter(Rect{{0, 0}, {612, 792}}, nullptr);
  EXPECT_NEAR(letter.iconRect().size.height, 256, 1e-9);
  EXPECT_NEAR(letter.iconRect().size.width, 256 * 612.0 / 792.0, 1e-9);
  EXPECT_EQ(letter.iconRect().origin.x, 0);

  // NaN compares false with everything, so a plain "less than 1" test would let it through. Just
  // the bad side is replaced; the height and origin stay as given.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double side : {nan, -5.0, 0.0}) {
    letter.setIconRect(Rect{{3, 4}, {side, 20}});
    EXPECT_EQ(letter.iconRect().size.width, 1) << side;
    EXPECT_EQ(letter.iconRect().size.height, 20);
    EXPECT_EQ(letter.iconRect().origin.x, 3);
  }
}

struct PageImagerFixture {
  Ref<Comic> comic = test::newLetterComic();
  Ref<Page> page = comic->newPage();
  Ref<Shape> upper = test::makeShape({100, 100}, {80, 60});
  Ref<Shape> lower = test::makeShape({400, 600}, {80, 60});
  PageImagerFixture() {
    page->addElement(upper.get());
    page->addElement(lower.get());
    comic->addPage(page.get());
  }
};

TEST(ZCKPageImager, PageImagesAtTheIconSize) {
  PageImagerFixture fixture;
  ZCKPageImager imager(fixture.comic->pageRect(), fixture.comic.get());
  imager.setIconRect(Rect{{0, 0}, {306, 396}});
  Ref<ZVImage> image = imager.iconForPage(fixture.page.get());
  ASSERT_TRUE(image);
  QImage pixels = pageImagerPixels(*image);
  ASSERT_EQ(pixels.size(), QSize(306, 396));
  // The icon is half of a 612 by 792 page, so pixel (50, 50) is page point (100, 100) and pixel
  // (200, 300) is (400, 600), the points the two shapes were made with.
  EXPECT_LT(pixels.pixelColor(50, 50).lightness(), 240);    // the upper shape, upright
  EXPECT_LT(pixels.pixelColor(200, 300).lightness(), 240);  // the lower shape
  EXPECT_EQ(pixels.pixelColor(250, 40), QColor(Qt::white));
  EXPECT_EQ(imager.currentPage(), nullptr);
  EXPECT_FLOAT_EQ(imager.scale(), 1.0f);

  // Only the subset, on a clear background: outside the chosen element nothing is drawn.
  imager.setElementSubset({fixture.upper.get()});
  Ref<ZVImage> subset = imager.zvimageForPageWithTransparency(fixture.page.get(), true);
  ASSERT_TRUE(subset);
  QImage subsetPixels = pageImagerPixels(*subset);
  EXPECT_EQ(subsetPixels.pixelColor(50, 50).alpha(), 255);
  EXPECT_EQ(subsetPixels.pixelColor(200, 300).alpha(), 0);
  EXPECT_EQ(subsetPixels.pixelColor(250, 40).alpha(), 0);
}

TEST(ZCKPageImager, PDFOfARectangle) {
  PageImagerFixture fixture;
  ZCKPageImager imager(fixture.comic->pageRect(), fixture.comic.get());
  imager.setHighRes(true);
  EXPECT_TRUE(imager.highQuality());
  Rect area = fixture.upper->styledExtent();
  QByteArray pdf = imager.dataWithPDFInsideTransparentRect(area, fixture.page.get());
  ASSERT_TRUE(pdf.startsWith("%PDF"));
  Ref<ZVImage> document = ZVImage::createWithData(pdf);
  ASSERT_TRUE(document);
  EXPECT_NEAR(document->size().width, area.size.width, 1);
  EXPECT_NEAR(document->size().height, area.size.height, 1);
  // A rectangle without width gives empty data, not a PDF with an empty page.
  EXPECT_TRUE(imager.dataWithPDFInsideRectForPage(Rect{{0, 0}, {0, 10}}, fixture.page.get()).isEmpty());
  EXPECT_EQ(imager.currentPage(), nullptr);
}

}  // namespace
}  // namespace vg
