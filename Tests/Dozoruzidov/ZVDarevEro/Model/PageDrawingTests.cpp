/*
 * Draws pages into small bitmaps and compares sampled pixels with colours worked out by hand. A
 * shared fixture supplies a page with an outlined panel; the tests add elements, draw the page or
 * a rectangle of it, and sample points just inside an edge, in an overlap or outside a clip.
 * Because the fixture's outline is half transparent, its colour also tells how many times it was
 * drawn. Other tests look at the element lists and the image a page derives from its elements.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"
#include "ComicTestSupport.h"
#include "DrawingTestSupport.h"
#include "ModelTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

const PremultipliedPixel White = pixel(255, 255, 255);
const PremultipliedPixel Blue = pixel(0, 0, 255);

// The shape is created with a size only, so the frame is reached through the centre: {0, 0, 200,
// 120} puts it at (100, 60).
Ref<Shape> box(Rect frame, double r, double g, double b) {
  auto shape = Shape::createWithSizeStyleType(frame.size, defaultStyleForType(QStringLiteral("Shape")).get(),
                                              Shape::Rectangle);
  shape->setCenter({frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
  setFlatFill(*shape, r, g, b);
  return shape;
}

// A white page of 200 x 200 points with a panel (no fill, a half-transparent red
// outline 4 wide) at (40, 40, 100, 100).
struct PanelPage {
  PanelPage() {
    page = Page::create<Page>({200, 200}, defaultStyleForType(QStringLiteral("Page")).get());
    page->setCenter({100, 100});
    setFlatFill(*page, 1, 1, 1);
    panel = Panel::panelWithStyleSize(defaultStyleForType(QStringLiteral("Panel")).get(), {100, 100});
    // Moves the centre: 90 less half of 100 puts the panel's corner at 40.
    panel->moveToPoint({90, 90});
    panel->setValueForKey(Value(false), StyleFillEnabled);
    panel->setValueForKey(Value(false), StyleShadowEnabled);
    panel->setValueForKey(Value(true), StyleStrokeEnabled);
    // Half opacity makes a repeated outline visible: once over blue gives (128, 0, 127), twice
    // would give about (191, 0, 64).
    panel->setValueForKey(rgb(1, 0, 0, 0.5), StyleStrokeColor);
    panel->setValueForKey(Value(4.0f), StyleStrokeWidth);
    add(panel.get());
  }
  void add(Element* e) {
    page->addElement(e);
    e->setPage(page.get());
  }
  // Clipping needs both the link to the panel and the flag. The element stays a direct child of
  // the page, not of the panel.
  void clip(Element* e) {
    add(e);
    e->setPanel(panel.get());
    e->setShouldClip(true);
  }
  Ref<Page> page;
  Ref<Panel> panel;
};

// The photo ends at y = 120 and the panel at 140, so the bottom outline has only the white page
// beneath it. The photo's frame covers (20, 60), but that point lies left of the panel's edge at
// 40.
TEST(PageDrawing, ClippedElementsStayInsideTheirPanelUnderItsOutline) {
  PanelPage fixture;
  auto photo = box({{0, 0}, {200, 120}}, 0, 0, 1);  // reaches over the panel's edges
  auto loose = box({{150, 150}, {30, 30}}, 0, 0, 1);
  fixture.clip(photo.get());
  fixture.add(loose.get());
  PageCanvas canvas({200, 200}, 2, false);
  fixture.page->drawPageWithContext(*canvas.bitmap, canvas.context);
  EXPECT_EQ(canvas.at(90, 90), Blue);
  EXPECT_EQ(canvas.at(20, 60), White) << "clipped away outside the panel";
  EXPECT_EQ(canvas.at(165, 165), Blue) << "unclipped elements draw everywhere";
  // The outline lies once over the photo: half red over blue.
  EXPECT_TRUE(near(canvas.at(40.5, 90), pixel(128, 0, 127)));
  // Where the photo does not reach, the outline is half red over white.
  EXPECT_TRUE(near(canvas.at(90, 139.5), pixel(255, 127, 127)));
  // Depth 0 means that the graphics states saved while drawing, as for clipping, were all
  // restored.
  EXPECT_EQ(canvas.bitmap->gStateDepth(), 0);
}

TEST(PageDrawing, PanelOutlineIsDrawnOnceAfterTheTopmostClippedElement) {
  for (bool hideTop : {false, true}) {
    PanelPage fixture;
    auto low = box({{30, 30}, {40, 40}}, 0, 0, 1);
    auto top = box({{120, 30}, {40, 40}}, 0, 1, 0);
    auto cover = box({{0, 80}, {200, 20}}, 0, 0, 0);  // not clipped, drawn after
    fixture.clip(low.get());
    fixture.clip(top.get());
    top->setHidden(hideTop);
    fixture.add(cover.get());
    PageCanvas canvas({200, 200}, 2);
    fixture.page->drawElementsInRectWithContext(*canvas.bitmap, fixture.page->frame(), canvas.context);
    EXPECT_TRUE(near(canvas.at(40.5, 60), pixel(128, 0, 127))) << "once over the low element";
    EXPECT_EQ(canvas.at(40.5, 90), pixel(0, 0, 0)) << "the cover lies over the outline";
    EXPECT_TRUE(near(canvas.at(139.5, 60), hideTop ? pixel(255, 127, 127) : pixel(128, 127, 0))) << hideTop;
  }
}

// The master page's panel and the photo it clips, copied under a page: the copied
// photo is clipped by the copied panel, whose outline lies over it once.
TEST(PageDrawing, MasterPageCopiesClipUnderTheirPanelsOutline) {
  Ref<Comic> comic = newLetterComic();
  Page* master = comic->masterPage();
  ASSERT_TRUE(master);
  PanelPage parts;  // only its panel and style values are used
  // Taken out of the fixture's page first, so the panel does not belong to two parents once the
  // master page gets it.
  parts.page->deleteElement(parts.panel.get());
  comic->addElementToAssembly(parts.panel.get(), master);
  auto photo = box({{0, 0}, {200, 120}}, 0, 0, 1);
  comic->addElementToAssembly(photo.get(), master);
  photo->setPanel(parts.panel.get());
  photo->setShouldClip(true);

  Ref<Page> page = comic->newPage();
  comic->addPage(page.get());
  setFlatFill(*page, 1, 1, 1);
  page->setUseMasterPage(true);
  page->updateMasterPageElementCache();
  const ElementList* copies = page->masterPageElementCache();
  ASSERT_TRUE(copies && copies->size() == 2);
  // The copies keep the master's order, panel then photo, and the photo's link leads to the copied
  // panel rather than to the original.
  EXPECT_EQ((*copies)[1]->panel(), (*copies)[0].get());
  EXPECT_EQ(dynamic_cast<Panel*>((*copies)[0].get())->clippedElements(), std::vector<Element*>{(*copies)[1].get()});

  PageCanvas canvas(page->size(), 2);
  page->drawPageWithContext(*canvas.bitmap, canvas.context);
  EXPECT_EQ(canvas.at(90, 90), Blue);
  EXPECT_EQ(canvas.at(20, 60), White) << "clipped away outside the copied panel";
  EXPECT_TRUE(near(canvas.at(40.5, 90), pixel(128, 0, 127))) << "the outline once over the copied photo";
  EXPECT_TRUE(near(canvas.at(90, 139.5), pixel(255, 127, 127)));
  // The master page's own elements keep their links.
  EXPECT_EQ(photo->panel(), parts.panel.get());
  EXPECT_EQ(parts.panel->clippedElements(), std::vector<Element*>{photo.get()});
}

TEST(PageDrawing, CullingAndHiddenElements) {
  struct Case {
    Rect dirty;
    bool drawHidden;
    PremultipliedPixel visible, hidden;
  };
  // In the third row drawing starts at y = 100. The visible box ends at y = 40 and is skipped,
  // while the hidden one, from 150 to 180, is drawn because hidden elements are asked for.
  const Case cases[] = {
      {{{0, 0}, {200, 200}}, false, Blue, White},
      {{{0, 0}, {200, 200}}, true, Blue, Blue},
      {{{0, 100}, {200, 100}}, true, White, Blue},  // the visible one lies outside the rect
  };
  for (const Case& c : cases) {
    auto page = Page::create<Page>({200, 200}, defaultStyleForType(QStringLiteral("Page")).get());
    page->setCenter({100, 100});
    auto visible = box({{10, 10}, {30, 30}}, 0, 0, 1);
    auto hidden = box({{10, 150}, {30, 30}}, 0, 0, 1);
    hidden->setHidden(true);
    page->addElement(visible.get());
    page->addElement(hidden.get());
    PageCanvas canvas({200, 200}, 1);
    canvas.context.settings.drawHiddenElements = c.drawHidden;
    page->drawElementsInRectWithContext(*canvas.bitmap, c.dirty, canvas.context);
    EXPECT_EQ(canvas.at(25, 25), c.visible);
    EXPECT_EQ(canvas.at(25, 165), c.hidden);
  }
}

// Groups are opened in depth with their members in place: a, then a group holding a group with b
// followed by c, gives a, b, c. visibleElements goes one level only and returns the inner group
// itself.
TEST(PageDrawing, ElementsToDrawFlattenGroups) {
  auto page = make<Page>();
  auto a = box({{0, 0}, {5, 5}}, 0, 0, 0);
  auto b = box({{10, 0}, {5, 5}}, 0, 0, 0);
  auto c = box({{20, 0}, {5, 5}}, 0, 0, 0);
  auto inner = make<GroupElement>();
  inner->addElement(b.get());
  auto outer = make<GroupElement>();
  outer->addElement(inner.get());
  outer->addElement(c.get());
  page->addElement(a.get());
  page->addElement(outer.get());
  std::vector<Element*> expected{a.get(), b.get(), c.get()};
  EXPECT_EQ(page->elementsToDraw(), expected);
  EXPECT_TRUE(page->masterElementsToDraw().empty());
  c->setHidden(true);
  EXPECT_EQ(outer->visibleElements(), std::vector<Element*>{inner.get()});
}

TEST(PageDrawing, MaskVariantClearsPanelsAndLeavesTheForegroundOut) {
  PanelPage fixture;
  fixture.panel->setValueForKey(Value(true), StyleFillEnabled);
  fixture.panel->setValueForKey(solid(0, 1, 0), StyleFillGradient);
  PageCanvas canvas({200, 200}, 1);
  canvas.context.settings.emitMask = true;
  fixture.page->drawPageWithContext(*canvas.bitmap, canvas.context);
  // The page is painted white and the panel has a solid green fill, so alpha 0 in the panel's
  // middle shows that the area was cleared, not just left unpainted.
  EXPECT_EQ(canvas.at(90, 90).alpha, 0);
  EXPECT_EQ(canvas.at(10, 10), White);
}

// The image measures extent times scale, 30 x 2 by 10 x 2, while the extent itself stays in page
// units. With no elements there is no image and the caller's extent is left alone.
TEST(PageDrawing, ImageFromElementsCoversTheirExtentAtTheContextScale) {
  auto page = make<Page>();
  auto a = box({{10, 20}, {30, 10}}, 0, 0, 1);
  page->addElement(a.get());
  ExportDrawingContext context;
  context.settings.scale = 2;
  Rect extent{};
  Ref<ZVImage> image = page->imageFromElementsWithContextExtent({a.get()}, context, &extent);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size().width, 60);
  EXPECT_EQ(image->size().height, 20);
  EXPECT_EQ(extent.origin.x, 10);
  Rect untouched{{1, 2}, {3, 4}};
  EXPECT_FALSE(page->imageFromElementsWithContextExtent({}, context, &untouched));
  EXPECT_EQ(untouched.origin.x, 1);
}

}  // namespace

namespace {

// A page with a panel, a picture clipped by it, a gradient shape with a shadow and
// a half-transparent group; set VG_RENDER_DIR to keep the PNG for looking at it.
TEST(PageDrawing, SamplePage) {
  PanelPage fixture;
  fixture.panel->setValueForKey(rgb(0, 0, 0), StyleStrokeColor);
  auto picture = BitmapContext::create(64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      picture->setFillColor({x / 63.0, y / 47.0, 0.5, 1});
      picture->fillRect({{double(x), double(y)}, {1, 1}});
    }
  auto photo = box({{20, 50}, {160, 80}}, 0, 0, 0);
  photo->setValueForKey(Value(2), StyleFillType);
  photo->setValueForKey(Value(ZVImage::imageWithCGImage(picture->makeImage().get())), StyleFillImageHandle);
  photo->setValueForKey(Value(1), StyleFillImageMode);
  fixture.clip(photo.get());

  auto shape = box({{120, 150}, {60, 40}}, 0, 0, 0);
  auto gradient = ZVGradient::gradientWithStartingColorEndingColor(Color::deviceRGB(1, 0.8, 0), Color::deviceRGB(1, 0, 0));
  shape->setValueForKey(Value(gradient), StyleFillGradient);
  shape->setValueForKey(Value(true), StyleShadowEnabled);
  shape->setAngle(15);
  fixture.add(shape.get());

  auto group = make<GroupElement>();
  auto a = box({{10, 150}, {40, 40}}, 0, 0, 1);
  auto b = box({{30, 160}, {40, 30}}, 0, 0, 1);
  group->addElement(a.get());
  group->addElement(b.get());
  group->setValueForKey(Value(0.4f), StyleCompositeOpacity);
  fixture.add(group.get());

  PageCanvas canvas({200, 200}, 3, false);
  fixture.page->drawPageWithContext(*canvas.bitmap, canvas.context);
  if (QByteArray dir = qgetenv("VG_RENDER_DIR"); !dir.isEmpty())
    canvas.save(QString::fromLocal8Bit(dir) + QStringLiteral("/sample-page.png"));
  EXPECT_EQ(canvas.at(10, 10), White);
  EXPECT_EQ(canvas.at(30, 90), White) << "the picture is clipped by the panel";
  PremultipliedPixel inPanel = canvas.at(90, 90);
  EXPECT_GT(inPanel.red, 60);
  EXPECT_EQ(canvas.at(40.5, 90), pixel(0, 0, 0)) << "the panel outline over the picture";
  // (40, 175) lies in both boxes and (15, 155) in the first alone. Equal colours show that the
  // opacity of 0.4 is applied to the finished group; applied to each box, red would fall from
  // about 153 to 92 in the overlap.
  EXPECT_EQ(canvas.at(40, 175), canvas.at(15, 155)) << "group members overlap as one layer";
  // This point is 28 right of and 26 below the shape's centre, outside the box whichever way the
  // 15 degrees turn it, and the shape's own colours have full red. A lower red can therefore come
  // only from the shadow.
  PremultipliedPixel shadow = canvas.at(178, 196);
  EXPECT_LT(shadow.red, 250) << "the shadow falls below right";
}

}  // namespace
