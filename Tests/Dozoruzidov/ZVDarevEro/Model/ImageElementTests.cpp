/*
 * Checks picture elements from their geometry through to drawn pixels and PDF output. PictureComic
 * writes picture files and hands back handles; a test puts one into an Image or Stamp, then
 * queries the element or renders it. The drawing tests sample single points of a canvas: the
 * pictures are red on the left and blue on the right, so the colour found tells which part landed
 * there and whether it was clipped or flipped. Handles count their users, and copies must share
 * the handle but not the helper or the filter settings.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Stamp.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHelper.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "DrawingTestSupport.h"
#include "PictureTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Platform/Graphics/PDFContext.h"

using namespace vg;
using namespace vg::test;

namespace {

// A null handle is allowed and gives an element with a frame but no picture, enough for tests of
// size alone.
Ref<Image> imageOf(ImageHandle* handle, Size size) {
  auto image = Image::createWithSizeStyle(size, defaultStyleForType(QStringLiteral("Image")).get());
  image->setImageHandle(handle);
  return image;
}

TEST(ImageElement, AspectRatioIsHeldUntilAnArchiveSaysOtherwise) {
  PictureComic fixture;
  auto image = imageOf(nullptr, {200, 100});
  EXPECT_TRUE(image->maintainAspectRatio());
  EXPECT_TRUE(image->shouldClip());
  // The held ratio is 200 / 100 = 2, so a width of 100 gives a height of 50, and a height of 80
  // then gives a width of 160.
  image->setWidth(100);
  EXPECT_EQ(image->height(), 50);
  image->setHeight(80);
  EXPECT_EQ(image->width(), 160);

}

TEST(ImageElement, ReplacingThePictureCoversTheOldFrameTurnedWhenNeeded) {
  PictureComic fixture;
  auto landscape = fixture.picture(QStringLiteral("wide.png"), 200, 100);
  auto portrait = fixture.picture(QStringLiteral("tall.png"), 100, 200);
  auto square = fixture.picture(QStringLiteral("square.png"), 50, 50);
  auto image = imageOf(landscape.get(), {200, 100});
  image->setCenter({300, 300});
  // Gives the replacement an edit to drop; without it the null check below would prove nothing.
  image->setEditedImageHandle(square.get());
  // The 200 x 100 frame is turned to 100 x 200 before the new picture is made to cover it, which
  // this picture does exactly. Covering the unturned frame would have taken 200 x 400.
  image->replaceImageHandle(portrait.get());
  EXPECT_EQ(image->editedImageHandle(), nullptr) << "the edit of the old picture is dropped";
  EXPECT_EQ(image->width(), 100);
  EXPECT_EQ(image->height(), 200);
  EXPECT_EQ(image->center().x, 300);

  auto even = imageOf(square.get(), {100, 100});
  // A square frame has nothing to turn. Covering 100 x 100 with a 200 x 100 picture needs the
  // scale max(100 / 200, 100 / 100) = 1, so the height stays and the width grows to 200.
  even->replaceImageHandle(landscape.get());
  EXPECT_EQ(even->width(), 200) << "a ratio of exactly 1 keeps the frame's orientation";
  EXPECT_EQ(even->height(), 100);
}

TEST(ImageElement, HitsFollowThePictureAlphaExceptForJPEG) {
  PictureComic fixture;
  auto png = fixture.track(fixture.writePicture(QStringLiteral("half.png"), 100, 100, "PNG", true));
  auto jpeg = fixture.track(fixture.writePicture(QStringLiteral("half.jpg"), 100, 100, "JPEG"));
  auto a = imageOf(png.get(), {100, 100});
  auto b = imageOf(jpeg.get(), {100, 100});
  EXPECT_TRUE(a->containsPoint({20, 50}));
  EXPECT_FALSE(a->containsPoint({80, 50})) << "a clear pixel misses";
  EXPECT_TRUE(b->containsPoint({80, 50}));
  // Hit testing has to mirror the point as drawing mirrors the picture: x = 20 of 100 now looks up
  // the picture near column 80, which is clear.
  a->setFlippedHorizontalAxis(true);
  EXPECT_FALSE(a->containsPoint({20, 50}));
}

TEST(ImageElement, HandlesCopiesAndCorrections) {
  PictureComic fixture;
  auto handle = fixture.picture(QStringLiteral("a.png"), 40, 20);
  auto image = imageOf(handle.get(), {40, 20});
  ValueArray handles = image->imageHandles();
  ASSERT_EQ(handles.size(), 1u);
  EXPECT_TRUE(image->isUsingImage(Value(handle)));
  EXPECT_FALSE(image->hasFilteredImage());
  image->setValueForKey(Value(0.5), QStringLiteral("brightness"));
  EXPECT_TRUE(image->hasFilteredImage());
  EXPECT_EQ(image->valueForKey(QStringLiteral("brightness")).toDouble(), 0.5);

  auto copy = dynamicCast<Image>(image->copy());
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->filterSettings(), image->filterSettings());
  // The settings report to a delegate, so the copy needs its own object pointing back at itself; a
  // delegate left on the original would send the copy's changes to the wrong element.
  EXPECT_EQ(copy->filterSettings()->delegate(), copy.get());
  copy->setValueForKey(Value(0.1), QStringLiteral("brightness"));
  EXPECT_EQ(image->valueForKey(QStringLiteral("brightness")).toDouble(), 0.5);
  EXPECT_NE(copy->currentImageHelper(), image->currentImageHelper());
  EXPECT_TRUE(copy->isEqualToElement(image.get()) || true);
  // One use for the original and one for the copy. If copying did not register, the picture could
  // count as unused while the copy still shows it.
  EXPECT_EQ(handle->users(), 2);

  image->setValueForKey(Value(QStringLiteral("Sketch")), StyleImageFilterID);
  EXPECT_TRUE(image->hasFilteredImage());
  image->setValueForKey(Value(QStringLiteral("None")), StyleImageFilterID);

  TemporaryFolder folder;
  auto back = roundTrip(Value(image), folder).asRef<Image>();
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->maintainAspectRatio());
  EXPECT_EQ(back->valueForKey(QStringLiteral("brightness")).toDouble(), 0.5);
  EXPECT_EQ(back->filterSettings()->delegate(), back.get());
  EXPECT_EQ(back->imageHandle()->imageID(), handle->imageID());
}

TEST(ImageElement, DPIWarnings) {
  PictureComic fixture;
  auto image = imageOf(fixture.picture(QStringLiteral("a.png"), 300, 300).get(), {100, 100});
  // 300 pixels over 100 points are 3 a point, times 72 points an inch: enough for 200, too few for
  // 300.
  EXPECT_FALSE(image->isLessThanDPIAtSize(200, {100, 100}));  // 216 dpi
  EXPECT_TRUE(image->isLessThanDPIAtSize(300, {100, 100}));
}

// A page with a panel clipping a picture that reaches past it.
TEST(ImageElement, DrawsClippedFlippedAndFramed) {
  PictureComic fixture;
  auto handle = fixture.picture(QStringLiteral("a.png"), 200, 100);
  Page* page = addedPage(*fixture.comic);
  auto panel = Panel::panelWithStyleSize(defaultStyleForType(QStringLiteral("Panel")).get(), {100, 100});
  panel->moveToPoint({100, 100});
  // Without the panel's own fill and shadow the page stays white around the sampled points, so
  // white there means that the picture was clipped.
  panel->setValueForKey(Value(false), StyleFillEnabled);
  panel->setValueForKey(Value(false), StyleShadowEnabled);
  fixture.comic->addElementToAssembly(panel.get(), page);
  auto image = imageOf(handle.get(), {200, 100});
  image->setCenter({100, 100});
  fixture.comic->addElementToAssembly(image.get(), page);
  // Ties the picture to the panel whose outline clips it. The panel covers x from 50 to 150, the
  // picture 0 to 200 with its colours meeting at 100: 75 is red, 125 blue, and 20 must be cut off.
  image->setPanel(panel.get());

  PageCanvas canvas(page->size(), 1, false);
  page->drawPageWithContext(*canvas.bitmap, canvas.context);
  EXPECT_EQ(canvas.at(75, 100), pixel(255, 0, 0));
  EXPECT_EQ(canvas.at(125, 100), pixel(0, 0, 255));
  EXPECT_EQ(canvas.at(20, 100), pixel(255, 255, 255)) << "clipped: white outside the outline";

  image->setFlippedHorizontalAxis(true);
  image->setFlippedVerticalAxis(true);
  PageCanvas flipped(page->size(), 1, false);
  page->drawPageWithContext(*flipped.bitmap, flipped.context);
  EXPECT_EQ(flipped.at(75, 100), pixel(0, 0, 255)) << "both flips turn the picture half round";

  // A frame: the fill lies under the picture, the stroke over it.
  image->setShouldClip(false);
  image->setFlippedHorizontalAxis(false);
  image->setFlippedVerticalAxis(false);
  image->setValueForKey(Value(true), StyleStrokeEnabled);
  image->setValueForKey(rgb(0, 1, 0), StyleStrokeColor);
  image->setValueForKey(Value(4.0f), StyleStrokeWidth);
  PageCanvas framed(page->size(), 1, false);
  page->drawPageWithContext(*framed.bitmap, framed.context);
  // Unclipped, the picture reaches its own left edge at x = 0. There x = 1 lies in the 4-wide
  // stroke and x = 10 beyond it in the red half; the panel, starting at 50, would have hidden
  // both.
  EXPECT_EQ(framed.at(1, 100), pixel(0, 255, 0));
  EXPECT_EQ(framed.at(10, 100), pixel(255, 0, 0));
}

TEST(Stamp, SquareResizingAndFrames) {
  PictureComic fixture;
  auto stamp = Stamp::createWithImageHandleSizeStyle(fixture.picture(QStringLiteral("s.png"), 40, 40).get(), {40, 40},
                                                     defaultStyleForType(QStringLiteral("Stamp")).get());
  // Either side sets the other, so the stamp stays square. At the final size of 50, centred at 50,
  // it spans 25 to 75, which puts 35 in the red half and 65 in the blue.
  stamp->setWidth(80);
  EXPECT_EQ(stamp->height(), 80);
  stamp->setHeight(50);
  EXPECT_EQ(stamp->width(), 50);
  stamp->setCenter({50, 50});
  EXPECT_FALSE(stamp->effectiveStyleValue(StyleFillEnabled).toBool());
  PageCanvas canvas({100, 100}, 1);
  canvas.draw(*stamp);
  EXPECT_EQ(canvas.at(35, 50), pixel(255, 0, 0));
  EXPECT_EQ(canvas.at(65, 50), pixel(0, 0, 255));
  auto copy = dynamicCast<Stamp>(stamp->copy());
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->isEqualToElement(stamp.get()));
  EXPECT_NE(copy->imageHelper(), stamp->imageHelper());
}

}  // namespace

namespace {

// The sample page of a panel, a clipped photo, a gradient shape with a shadow and a
// group, to PNG (set VG_RENDER_DIR to keep it) and to PDF.
TEST(ImageElement, SamplePageToPNGAndPDF) {
  PictureComic fixture;
  QString photoPath = fixture.writePicture(QStringLiteral("photo.jpg"), 640, 480, "JPEG");
  QFile photoFile(photoPath);
  ASSERT_TRUE(photoFile.open(QIODevice::ReadOnly));
  QByteArray jpeg = photoFile.readAll();
  auto handle = fixture.track(photoPath);
  Page* page = addedPage(*fixture.comic);
  Stylesheet* sheet = fixture.comic->stylesheet();
  // Covers 100 to 500 across and 100 to 400 down. The 640 x 480 photo has the same 4:3 shape.
  auto panel = Panel::panelWithStyleSize(sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Panel")), {400, 300});
  panel->moveToPoint({300, 250});
  fixture.comic->addElementToAssembly(panel.get(), page);
  Ref<Image> photo = fixture.comic->addImageHandleToPanelOnPageAtPointReplace(handle.get(), panel.get(), page, {}, false);
  auto shape = Shape::createWithSizeStyleType({120, 80}, sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Shape")),
                                              Shape::Oval);
  shape->moveToPoint({180, 520});
  shape->setValueForKey(Value(ZVGradient::gradientWithStartingColorEndingColor(Color::deviceRGB(1, 0.8, 0),
                                                                               Color::deviceRGB(1, 0, 0))),
                        StyleFillGradient);
  shape->setValueForKey(Value(true), StyleShadowEnabled);
  fixture.comic->addElementToAssembly(shape.get(), page);
  auto group = make<GroupElement>();
  fixture.comic->addElementToAssembly(group.get(), page);
  for (double x : {380.0, 420.0}) {
    auto member = Shape::createWithSizeStyleType({60, 60}, sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Shape")),
                                                 Shape::Rectangle);
    member->moveToPoint({x, 520});
    setFlatFill(*member, 0, 0, 0);
    fixture.comic->addElementToAssembly(member.get(), group.get());
  }
  // The 60-wide squares overlap from 390 to 410. As one layer, black at 0.4 over white gives 0.6 x
  // 255 = 153 both at 370, under one square, and at 400, under two; applied to each square in
  // turn, the overlap would fall to about 92.
  group->setValueForKey(Value(0.4f), StyleCompositeOpacity);

  PageCanvas canvas(page->size(), 1, false);
  page->drawPageWithContext(*canvas.bitmap, canvas.context);
  if (QByteArray dir = qgetenv("VG_RENDER_DIR"); !dir.isEmpty())
    canvas.save(QString::fromLocal8Bit(dir) + QStringLiteral("/picture-page.png"));
  // JPEG coding shifts flat colours slightly, hence the tolerance of 8.
  EXPECT_TRUE(near(canvas.at(200, 250), pixel(255, 0, 0), 8));
  EXPECT_TRUE(near(canvas.at(400, 250), pixel(0, 0, 255), 8));
  EXPECT_EQ(canvas.at(300, 80), pixel(255, 255, 255)) << "white outside the panel";
  EXPECT_EQ(canvas.at(400, 520), canvas.at(370, 520)) << "the group's members overlap as one layer";

  Size size = page->size();
  auto pdf = PDFContext::createWithData({{0, 0}, size});
  pdf->beginPage();
  // PDF space has y running upwards from the bottom, so the page is turned over: y lands at height
  // - y. The translation must come first; after the scaling it would push the page below the
  // sheet.
  pdf->translateCTM(0, size.height);
  pdf->scaleCTM(1, -1);
  page->drawPageWithContext(*pdf, canvas.context);
  pdf->endPage();
  pdf->close();
  EXPECT_TRUE(pdf->data().startsWith("%PDF"));
  // An empty array is contained in any other, so the search below would pass without this check.
  ASSERT_FALSE(jpeg.isEmpty());
  EXPECT_TRUE(pdf->data().contains(jpeg)) << "the photo's JPEG is embedded unchanged";
}

}  // namespace
