/*
 * Checks a page that carries artwork beneath its elements: the resolution derived from picture and
 * page size, what counts as empty, background drawing, and the guides and elements held on top.
 * Drawing goes to a small bitmap whose pixels are then read. The last test builds up one page step
 * by step, so its later checks of copying and archiving rely on the guide, shape and artwork added
 * earlier.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Pages/ArtPage.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "DrawingTestSupport.h"
#include "PictureTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

Ref<ArtPage> artPage(Size size) {
  auto page = make<ArtPage>();
  // The temporary style reference lives until the end of this statement, which covers the whole
  // call that receives its raw pointer.
  page->initWithSizeStyle(size, defaultStyleForType(QStringLiteral("Page")).get());
  return page;
}

TEST(ArtPage, ArtworkResolutionAndEmptiness) {
  PictureComic fixture;
  auto page = artPage({600, 800});
  EXPECT_EQ(page->artWorkDPI(), 0);
  EXPECT_TRUE(page->isEmpty());
  auto art = fixture.picture(QStringLiteral("art.png"), 3000, 4000);
  page->setArtWork(art.get());
  EXPECT_EQ(art->users(), 1);
  // Pixels per point times 72: 3000 / 600 * 72 = 360, and 4000 / 800 * 72 gives the same for the
  // height.
  EXPECT_DOUBLE_EQ(page->artWorkDPI(), 360);
  EXPECT_TRUE(page->isEmpty()) << "a plain bitmap artwork leaves the page empty";
  auto shape = Shape::createWithSizeStyleType({10, 10}, defaultStyleForType(QStringLiteral("Shape")).get(), 0);
  page->addElement(shape.get());
  EXPECT_FALSE(page->isEmpty());
  // Artwork counts as a used image although it is not an element of the page.
  EXPECT_TRUE(page->isUsingImage(Value(art)));
  EXPECT_EQ(page->imageHandles().size(), 1u);
  // A page without width would mean dividing by zero, so the resolution is reported as 0, as for a
  // page without artwork.
  auto flat = artPage({0, 800});
  flat->setArtWork(art.get());
  EXPECT_EQ(flat->artWorkDPI(), 0);
}

TEST(ArtPage, FillsWhiteUnlessAskedNotToThenDrawsTheArtwork) {
  PictureComic fixture;
  auto page = artPage({100, 100});
  // Centres the 100 by 100 frame on the canvas, so page and canvas coordinates coincide.
  page->setCenter({50, 50});
  page->setArtWork(fixture.track(fixture.writePicture(QStringLiteral("art.png"), 100, 100, "PNG", true)).get());
  for (bool background : {true, false}) {
    // The canvas has to start out transparent, or the pass without a background could not show an
    // alpha of 0.
    PageCanvas canvas({100, 100}, 1, false);
    canvas.context.settings.drawPageBackground = background;
    page->drawBackgroundInRectWithContext(*canvas.bitmap, page->frame(), canvas.context);
    // The artwork is opaque red at the left sample and transparent at the right one, so the right
    // sample shows what lies beneath: the white fill, or nothing.
    EXPECT_EQ(canvas.at(25, 50), pixel(255, 0, 0));
    EXPECT_EQ(canvas.at(75, 50).alpha, background ? 255 : 0);
  }
}

TEST(ArtPage, GuidesLetteringContentAndCopies) {
  PictureComic fixture;
  auto page = artPage({200, 100});
  ExportDrawingContext context;
  context.settings.scale = 2;
  // Without elements there is no lettering to draw, and the result is null.
  EXPECT_FALSE(page->letteringContentWithContext(context));
  auto grid = make<GridArtGuide>();
  grid->setTag(3);
  page->addArtGuide(grid.get());
  page->addArtGuide(grid.get());
  EXPECT_EQ(page->countOfArtGuides(), 1u) << "the same guide is not added twice";
  EXPECT_EQ(page->artGuideWithTag(3), grid.get());
  EXPECT_EQ(page->artGuideWithTag(4), nullptr);
  auto shape = Shape::createWithSizeStyleType({10, 10}, defaultStyleForType(QStringLiteral("Shape")).get(), 0);
  page->addElement(shape.get());
  Ref<ZVImage> content = page->letteringContentWithContext(context);
  ASSERT_TRUE(content);
  // The size is the page size times the scale in the settings: 200 * 2 by 100 * 2.
  EXPECT_EQ(content->size().width, 400);
  EXPECT_EQ(content->size().height, 200);

  auto art = fixture.picture(QStringLiteral("art.png"), 10, 10);
  page->setArtWork(art.get());
  auto copy = dynamicCast<ArtPage>(page->copy());
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->countOfArtGuides(), 1u);
  // Copying is deep: the copy owns separate guide objects, so giving its guide the tag 9 leaves
  // the original at 3.
  EXPECT_NE(copy->artGuideAtIndex(0), grid.get());
  copy->artGuideAtIndex(0)->setTag(9);
  EXPECT_EQ(grid->tag(), 3);
  ASSERT_TRUE(copy->artWork());
  // The copy also gets its own artwork object, one that compares equal to the source.
  EXPECT_NE(copy->artWork(), art.get());
  EXPECT_TRUE(copy->artWork()->isEqual(art.get()));

  TemporaryFolder folder;
  auto back = roundTrip(Value(page), folder).asRef<ArtPage>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->countOfArtGuides(), 1u);
  ASSERT_TRUE(back->artWork());
  EXPECT_EQ(back->artWork()->imageID(), art->imageID());
  page->removeArtGuide(grid.get());
  // Removing a guide that is no longer on the page does nothing.
  page->removeArtGuide(grid.get());
  EXPECT_EQ(page->countOfArtGuides(), 0u);
}

}  // namespace
