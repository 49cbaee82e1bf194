/*
 * Checks how a comic turns picture handles into image elements on a page or in a panel, and when
 * it counts a picture as used. Each test builds its own PictureComic, which writes small PNG files
 * and tracks them as handles, and then compares frames with numbers worked out by hand. A dropped
 * picture starts out centred on the drop point or the panel; a page drop is then kept from passing
 * the page's top and left edges.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "PictureTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

// Compares within 1e-6 because the sizes come from floating-point scaling. The origin is the top
// left corner, not the centre that moveToPoint takes.
void expectFrame(const Element& e, double x, double y, double w, double h) {
  Rect f = e.frame();
  EXPECT_NEAR(f.origin.x, x, 1e-6);
  EXPECT_NEAR(f.origin.y, y, 1e-6);
  EXPECT_NEAR(f.size.width, w, 1e-6);
  EXPECT_NEAR(f.size.height, h, 1e-6);
}

TEST(PictureOperations, DroppedPicturesFitAThirdOfThePageAndStayOnIt) {
  PictureComic fixture;
  Page* page = addedPage(*fixture.comic);
  Size pageSize = page->size();
  auto tall = fixture.picture(QStringLiteral("tall.png"), 600, 2000);
  auto image = fixture.comic->addImageHandleToPageAtPointResizeImageToFit(tall.get(), page, {100, 100}, true);
  ASSERT_TRUE(image);
  EXPECT_NEAR(image->height(), pageSize.height / 3, 1e-6);
  EXPECT_NEAR(image->width(), 600 * (pageSize.height / 3) / 2000, 1e-6);
  EXPECT_EQ(image->page(), page);
  EXPECT_EQ(page->elements().back().get(), image.get());

  // At 100 high it is under a third of the page, so it keeps its size although it is 3000 wide.
  // Centred on 300 it would start at -1200, so x becomes 0; y is 300 - 50 = 250.
  auto wide = fixture.picture(QStringLiteral("wide.png"), 3000, 100);
  auto kept = fixture.comic->addImageHandleToPageAtPointResizeImageToFit(wide.get(), page, {300, 300}, true);
  expectFrame(*kept, 0, 250, 3000, 100);
  // With resizing off the full 600 x 2000 stays. Centred on (100, 100) it would start at (-200,
  // -900), and both coordinates are raised to 0.
  auto unscaled = fixture.comic->addImageHandleToPageAtPointResizeImageToFit(tall.get(), page, {100, 100}, false);
  expectFrame(*unscaled, 0, 0, 600, 2000);
}

// The fixed page size gives plain numbers: a third of 900 is 300, the width follows as 600 * 300 /
// 2000 = 90, and centring on (300, 450) puts the corner at (255, 300).
TEST(PictureOperations, DropsOnAPageOf600By900) {
  PictureComic fixture;
  auto page = Page::create<Page>({600, 900}, defaultStyleForType(QStringLiteral("Page")).get());
  fixture.comic->addPage(page.get());
  auto tall = fixture.picture(QStringLiteral("tall.png"), 600, 2000);
  auto image = fixture.comic->addImageHandleToPageAtPointResizeImageToFit(tall.get(), page.get(), {300, 450}, true);
  expectFrame(*image, 255, 300, 90, 300);
}

TEST(PictureOperations, PicturesInPanelsCoverThePanelOrItsMiddle) {
  PictureComic fixture;
  Page* page = addedPage(*fixture.comic);
  StyleDef* panelStyle = fixture.comic->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Panel"));
  auto panel = Panel::panelWithStyleSize(panelStyle, {400, 300});
  panel->moveToPoint({300, 300});
  fixture.comic->addElementToAssembly(panel.get(), page);

  auto small = fixture.picture(QStringLiteral("small.png"), 100, 100);
  auto big = fixture.picture(QStringLiteral("big.png"), 1000, 500);
  // The 400 x 300 panel grows by 2 on each side to 404 x 304. Covering it takes the larger of 404
  // / 1000 and 304 / 500, so the scale is 0.608 and the picture 608 x 304, centred on the panel.
  auto first = fixture.comic->addImageHandleToPanelOnPageAtPointReplace(big.get(), panel.get(), page, {}, false);
  expectFrame(*first, 300 - 304, 300 - 152, 608, 304);
  EXPECT_EQ(first->panel(), panel.get());
  EXPECT_EQ(page->zOrderIndexOfElement(first.get()), page->zOrderIndexOfElement(panel.get()) + 1);

  // A second picture covers the middle 60 percent plus the margin: 244 x 184.
  auto second = fixture.comic->addImageHandleToPanelOnPageAtPointReplace(big.get(), panel.get(), page, {}, false);
  expectFrame(*second, 300 - 184, 300 - 92, 368, 184);
  EXPECT_EQ(page->zOrderIndexOfElement(second.get()), page->zOrderIndexOfElement(first.get()) + 1);

  auto other = Panel::panelWithStyleSize(panelStyle, {400, 300});
  other->moveToPoint({300, 700});
  fixture.comic->addElementToAssembly(other.get(), page);
  // Replacing is asked for, but this panel holds no picture yet, so one is added. At 100 x 100 it
  // is not enlarged to cover the panel.
  auto kept = fixture.comic->addImageHandleToPanelOnPageAtPointReplace(small.get(), other.get(), page, {}, true);
  expectFrame(*kept, 250, 650, 100, 100);
  size_t count = page->elements().size();
  auto replaced = fixture.comic->addImageHandleToPanelOnPageAtPointReplace(big.get(), other.get(), page, {}, true);
  EXPECT_EQ(replaced.get(), kept.get()) << "exactly one picture: it takes the new one";
  EXPECT_EQ(page->elements().size(), count);
  EXPECT_EQ(kept->imageHandle()->imageID(), big->imageID());
}

TEST(PictureOperations, UsersAndFilterResolution) {
  PictureComic fixture;
  fixture.comic->setFilterDPI(150);
  // A point is 1/72 inch: 100 * 150 / 72 = 208.33 and 50 * 150 / 72 = 104.17, which come back as
  // the whole numbers 208 and 104.
  Size s = fixture.comic->convertSizeUsingFilterDPI({100, 50});
  EXPECT_EQ(s.width, 208);
  EXPECT_EQ(s.height, 104);
  auto handle = fixture.picture(QStringLiteral("fill.png"), 10, 10);
  // Tracking a file in the image manager does not count as use.
  EXPECT_FALSE(fixture.comic->isUsingImage(Value(handle)));
  StyleDef* shapes = fixture.comic->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Shape"));
  shapes->setValueForKey(Value(handle), StyleFillImageHandle);
  EXPECT_TRUE(fixture.comic->isUsingImage(Value(handle))) << "a style's fill picture alone";
}

}  // namespace
