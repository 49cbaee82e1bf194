/*
 * Renders a comic element, a page and a script to images through the imager and checks reported
 * sizes, the scale and sampled pixels. A small fixture supplies a letter page with one shape on
 * it. For pixel checks the image is encoded as PNG and decoded by Qt, so rows count downwards from
 * the top. The imager keeps the scale of its latest render, so a scale check has to come right
 * after the render it belongs to.
 */
#include "Dozoruzidov/ZVDarevEro/Logic/Imaging/ZCKComicImager.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

#include "../Model/ComicTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Script/Script.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Graphics/Screen.h"

namespace vg {
namespace {

// Data that cannot be decoded gives a null QImage of zero width and height, so a size check ahead
// of the sampling catches a failed encoding.
QImage pixelsOf(const ZVImage& image) { return QImage::fromData(image.PNGRepresentation()); }

// The bar at 245 lets slightly tinted, near-white pixels count as white. Alpha is not looked at.
bool isWhite(const QColor& colour) { return colour.red() > 245 && colour.green() > 245 && colour.blue() > 245; }

// A letter comic with one page holding a shape near its upper left corner.
struct OnePageComic {
  // Members are initialised in the order they are declared, and the page is made by the comic, so
  // the comic has to stay first.
  Ref<Comic> comic = test::newLetterComic();
  Ref<Page> page = comic->newPage();
  Ref<Shape> shape = test::makeShape({100, 100}, {80, 60});
  OnePageComic() {
    page->addElement(shape.get());
    comic->addPage(page.get());
  }
};

TEST(ZCKComicImager, ElementImagesFollowTheSizeRules) {
  OnePageComic fixture;
  ZCKComicImager imager;
  // An empty element list yields no image at all, not an empty one.
  EXPECT_FALSE(imager._imageOfElementsWithSizeOkToEnlargeScaleUseScreenScale({}, {100, 100}, true, 1, true));

  Rect extent = fixture.shape->styledExtent();
  // Within a larger maximum: the element's own extent at scale 1, no screen scale.
  Ref<ZVImage> own = imager.imageOfElementWithMaximumSize(fixture.shape.get(), {1000, 1000});
  ASSERT_TRUE(own);
  EXPECT_NEAR(own->size().width, extent.size.width, 1e-9);
  EXPECT_NEAR(own->size().height, extent.size.height, 1e-9);
  EXPECT_FLOAT_EQ(imager.scale(), 1.0f);

  // At a size: enlarged to fill it times the screen scale, proportions kept, whole pixels.
  double screen = ZVScreen::mainScreenScale();
  // The shape is wider than it is tall, so the width is the side that reaches 400 and the height
  // follows from the proportions. With a screen scale of 2 the image is 800 wide.
  Ref<ZVImage> filled = imager.imageOfElementAtSize(fixture.shape.get(), {400, 400});
  ASSERT_TRUE(filled);
  EXPECT_EQ(filled->size().width, std::round(400 * screen));
  // The product is narrowed to float before rounding; doing it in double could round a value near
  // one half to the other whole number.
  EXPECT_EQ(filled->size().height, std::round(float(400 * screen * extent.size.height / extent.size.width)));
  // The scale is measured against the styled extent, which is the area drawn, and not against the
  // shape's plain 80 by 60 size.
  EXPECT_NEAR(imager.scale(), filled->size().width / extent.size.width, 1e-4);
  QImage pixels = pixelsOf(*filled);
  EXPECT_FALSE(isWhite(pixels.pixelColor(pixels.width() / 2, pixels.height() / 2)));
  EXPECT_EQ(imager.currentPage(), nullptr);  // nothing held between renders
}

TEST(ZCKComicImager, PageImageIsUprightOnWhite) {
  OnePageComic fixture;
  ZCKComicImager imager;
  Ref<ZVImage> half = imager.imageOfPageScaleTrim(fixture.page.get(), 0.5, false);
  ASSERT_TRUE(half);
  // A letter page is 612 by 792 points, so half scale gives 306 by 396.
  EXPECT_EQ(half->size().width, 306);
  EXPECT_EQ(half->size().height, 396);
  QImage pixels = pixelsOf(*half);
  ASSERT_EQ(pixels.height(), 396);
  // The shape at (100, 100) from the top left of the page lands at (50, 50) from the top.
  EXPECT_FALSE(isWhite(pixels.pixelColor(50, 50)));
  // This is the mirror position of the shape, row 346. An image drawn upside down would have the
  // shape here and white at row 50.
  EXPECT_TRUE(isWhite(pixels.pixelColor(50, 396 - 50)));
  EXPECT_TRUE(isWhite(pixels.pixelColor(250, 300)));

  // Trimmed: the comic's trim rectangle at the scale.
  Rect trim = fixture.comic->trimRect();
  Ref<ZVImage> trimmed = imager.imageOfPageScaleTrim(fixture.page.get(), 0.5, true);
  ASSERT_TRUE(trimmed);
  EXPECT_NEAR(trimmed->size().width, trim.size.width * 0.5, 1e-9);
  EXPECT_NEAR(trimmed->size().height, trim.size.height * 0.5, 1e-9);
  QImage trimmedPixels = pixelsOf(*trimmed);
  // Trimming moves the image origin to the corner of the trim rectangle, so the shape's position
  // shifts by that origin times the scale. A trim origin of 18 would put it at 50 - 9 = 41.
  EXPECT_FALSE(isWhite(trimmedPixels.pixelColor(int(50 - trim.origin.x * 0.5), int(50 - trim.origin.y * 0.5))));
}

TEST(ZCKComicImager, ScriptPreviewHasThePaperShapeAndMargins) {
  // Fixes the paper to US letter, so the 612 to 792 ratio expected below does not depend on the
  // machine's locale.
  PageFormat::applyLocale(false, QStringLiteral("US"));
  auto script = make<Script>();
  script->setText(AttributedString::withString(QStringLiteral("PAGE ONE\nPANEL 1\nA long first line of the script "
                                                              "that wraps across the sheet."))
                      .get());
  ZCKComicImager imager;
  Ref<ZVImage> preview = imager.imageOfScriptWithMaximumSize(script.get(), {400, 400});
  ASSERT_TRUE(preview);
  EXPECT_NEAR(preview->size().height, 400, 1e-9);
  EXPECT_NEAR(preview->size().width, 400 * 612.0 / 792.0, 1e-6);
  QImage pixels = pixelsOf(*preview);
  int width = pixels.width(), height = pixels.height();
  // The margin is 5% of each side, less one pixel of slack for soft glyph edges. At a height of
  // 400 that is 20 - 1 = 19 rows; at a width of 309 it is 15 - 1 = 14 columns.
  int margin = int(0.05 * width) - 1, marginY = int(0.05 * height) - 1;
  bool marginsWhite = true, textDrawn = false;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      bool inside = x > margin && x < width - margin && y > marginY && y < height - marginY;
      bool white = isWhite(pixels.pixelColor(x, y));
      if (!inside && !white) marginsWhite = false;
      if (inside && !white && y < height / 4) textDrawn = true;
    }
  EXPECT_TRUE(marginsWhite);
  EXPECT_TRUE(textDrawn);  // the text starts at the top of the sheet
  // The paper choice is class-wide state, so it is dropped here to keep it from leaking into tests
  // that run later.
  PageFormat::resetClassState();
}

}  // namespace
}  // namespace vg
