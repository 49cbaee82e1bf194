// The canvas in a window: page 1 drawn as the headless imager draws it, probed through
// the view's conversions at zoom 1 and 2; zoom rounding, the modifier-wheel zoom kept in
// the view settings; the layout of one and two columns; page navigation and validation.
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "ComicWindowTestSupport.h"
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Layers/ZCKElementLayer.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Layers/ZCKElementLayerCache.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Views/ClipView.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

using test::ComicWindow;

// A shape's centre is looked up in two ways: windowPixel takes it through the view's conversions
// into the window's picture, and the controller's scale takes it into the headless one. The
// colours agree only if both the drawing and the conversions are right.
TEST(ZCKComicView, PageOneMatchesTheHeadlessRenderThroughTheViewsConversions) {
  for (float zoom : {1.0f, 2.0f}) {
    ComicWindow w;
    // The headless render at the window's device scale (2 when run with QT_SCALE_FACTOR=2).
    w.comic.canvas.ratio = w.window->backingScaleFactor();
    w.controller->comicView()->setZoom(zoom);
    // Zoomed in, the shapes need not all fit in the window, so the second one is brought into
    // view. Centres outside the picture are skipped, and the count checked after the loop keeps
    // the test from passing with next to nothing compared.
    w.controller->comicView()->scrollRectToVisible(w.comic.shapes[1]->extent());
    const QImage shown = w.grab(QStringLiteral("comic-window-%1.png").arg(zoom));
    const QImage headless = w.comic.imagerRender();  // the view settings' zoom: the same scale
    const double s = w.controller->scale();
    int probed = 0;
    for (const auto& shape : w.comic.shapes) {
      const QPoint at = w.windowPixel(shape->center(), 0);
      if (!shown.rect().contains(at)) continue;
      ++probed;
      // With a scale of 2, a centre at (100, 150) is read at pixel (200, 300).
      const QColor expected = headless.pixelColor(int(shape->center().x * s), int(shape->center().y * s));
      EXPECT_EQ(shown.pixelColor(at), expected) << zoom << " at " << at.x() << "," << at.y();
    }
    EXPECT_GE(probed, 2) << zoom;
    // Below the shapes the page is white.
    const QPoint blank = w.windowPixel({250 - 60 / zoom, 220}, 0);
    // The probe is at x 190 for zoom 1 and x 220 for zoom 2. Dividing the 60 by the zoom keeps it
    // 60 view points left of page x 250, so it does not drift out of the window as the page grows.
    ASSERT_TRUE(shown.rect().contains(blank)) << zoom;
    EXPECT_EQ(shown.pixelColor(blank), QColor(Qt::white));
  }
}

// Each page lies white on the grey canvas with a soft shadow below it, the same along
// each edge and on both sides.
TEST(ZCKComicView, PagesFloatOnTheCanvasWithTheirShadowBelow) {
  ComicWindow w(2);
  w.controller->comicView()->setZoom(1);
  const Size page = w.controller->pageSizeInPoints();
  // The rectangle starts 300 left of and 200 above the page's bottom right corner and reaches 10
  // beyond the right edge and 20 below the bottom one, so both edges and their shadows come into
  // view.
  w.controller->comicView()->scrollRectToVisible(
      w.controller->convertRectFromPageAtIndex({{page.width - 300, page.height - 200}, {310, 220}}, 0));
  const QImage shown = w.grab(QStringLiteral("page-shadow.png"));
  // The lambda returns a colour, so it cannot use ASSERT, which needs a void function. A point
  // outside the picture is reported here and the test goes on.
  auto at = [&](double x, double y) {
    const QPoint p = w.windowPixel({x, y}, 0);
    EXPECT_TRUE(shown.rect().contains(p)) << x << "," << y;
    return shown.pixelColor(p);
  };
  const QColor canvas = at(page.width + 30, page.height - 100);
  EXPECT_EQ(canvas.rgb(), qRgb(209, 209, 215));
  EXPECT_EQ(at(page.width - 3, page.height - 3), QColor(Qt::white));
  // Below the bottom edge: darker than the canvas, alike along the edge.
  const QColor below = at(page.width - 150, page.height + 2);
  // Lightness runs from 0 to 255, so the shadow has to be plainly visible and not a rounding
  // difference. The checks together order the shades: darkest below the page, lighter beside it,
  // lightest on the bare canvas.
  EXPECT_LT(below.lightness(), canvas.lightness() - 20);
  EXPECT_EQ(at(page.width - 250, page.height + 2), below);
  // Beside the page a lighter shade; beyond the shadow's reach the canvas.
  const QColor beside = at(page.width + 1, page.height - 100);
  EXPECT_LT(beside.lightness(), canvas.lightness());
  EXPECT_GT(beside.lightness(), below.lightness());
  EXPECT_EQ(at(page.width + 1, page.height - 150), beside);
  // At 1 point from the side edge the shadow shows; at 12 points the colour must equal the bare
  // canvas exactly.
  EXPECT_EQ(at(page.width + 12, page.height - 100), canvas);
}

// The white paper lies under the page's own fill: it shows through a fill that lets it
// through and is hidden by an opaque one, whether the page is drawn with its shadow or
// only a part inside it is.
TEST(ZCKComicView, ThePaperShowsThroughThePagesFillOnlyWhereItLetsItThrough) {
  ComicWindow w;
  w.controller->comicView()->setZoom(1);
  Page* page = w.comic.page.get();
  const Rect pageRect = w.comic.comic->pageRect();
  struct Case {
    const char* name;
    bool enabled;
    Ref<Color> color;
    QColor expected;
  };
  const Case cases[] = {
      {"opaque", true, Color::deviceRGB(0.2, 0.4, 0.8), QColor(51, 102, 204)},
      {"half clear", true, Color::deviceRGB(1, 0, 0, 0.5), QColor(255, 127, 127)},
      {"clear", true, Color::deviceRGB(0, 0, 0, 0), QColor(Qt::white)},
      {"none", false, Color::deviceRGB(0, 0, 0), QColor(Qt::white)},
  };
  for (const Case& c : cases) {
    page->setValueForKey(Value(c.enabled), StyleFillEnabled);
    page->setValueForKey(Value(1), StyleFillType);
    page->setValueForKey(Value(ZVGradient::gradientWithSingleColor(c.color)), StyleFillGradient);
    // The first rectangle takes in 40 points around the page, the second only a part inside it.
    // The probed point (250, 220) is the middle of that part: 200 + 100 / 2 and 180 + 80 / 2.
    for (const Rect& drawn : {RectInset(pageRect, -40, -40), Rect{{200, 180}, {100, 80}}}) {
      // Over a grey ground: where no paper is laid, grey would show.
      Ref<BitmapContext> bitmap = BitmapContext::create(int(pageRect.size.width) + 80, int(pageRect.size.height) + 80);
      bitmap->setFillColor({0.5, 0.5, 0.5, 1});
      bitmap->fillRect({{0, 0}, {bitmap->width() * 1.0, bitmap->height() * 1.0}});
      // Puts the page's corner 40 pixels in from the bitmap's top left with y running down. Page
      // point (x, y) lands at (40 + x, height - 40 - y), the sum the probe below repeats. Moving
      // must come before flipping, or the vertical offset would be negated too.
      bitmap->translateCTM(40, bitmap->height() - 40);
      bitmap->scaleCTM(1, -1);
      w.controller->drawPage(*bitmap, page, drawn);
      const PremultipliedPixel seen = bitmap->pixelAt(40 + 250, bitmap->height() - 40 - 220);
      // Half clear red over white leaves 255 * 0.5 = 127.5 of green and blue, so one step of
      // rounding is allowed. Over the bare grey it would be about 64, which tells a missing paper
      // apart. The ground is opaque, so the premultiplied values are the plain colours.
      EXPECT_NEAR(seen.red, c.expected.red(), 1) << c.name << " in " << drawn.size.width;
      EXPECT_NEAR(seen.green, c.expected.green(), 1) << c.name << " in " << drawn.size.width;
      EXPECT_NEAR(seen.blue, c.expected.blue(), 1) << c.name << " in " << drawn.size.width;
    }
  }
}

TEST(ZCKComicView, ZoomIsRoundedClampedAndKeptInTheViewSettings) {
  struct Case {
    float asked, set;
  };
  // Values go to the nearest hundredth, 1.237 to 1.24, and are held between 0.25 and 4: 0.125 is
  // raised to the one and 5 lowered to the other.
  for (Case c : {Case{1.237f, 1.24f}, Case{0.333f, 0.33f}, Case{0.999f, 1}, Case{0.125f, 0.25f}, Case{5, 4}})
    EXPECT_FLOAT_EQ(ZCKComicView::roundedZoom(c.asked), c.set) << c.asked;

  ComicWindow w(1, {400, 300});
  ZCKComicView* canvas = w.controller->comicView();
  // The steps are the user's: 1 at actual size, whatever the screen's resolution.
  canvas->zoomToActual(nullptr);
  // The canvas zoom is kept in hundredths, so the user's zoom worked out from it may be slightly
  // off a round number; hence the tolerance.
  EXPECT_NEAR(canvas->userZoom(), 1, 0.005);
  canvas->zoomIn(nullptr);
  EXPECT_NEAR(canvas->userZoom(), 1.25, 0.005);
  canvas->zoomOut(nullptr);
  canvas->zoomOut(nullptr);
  // One step in and two out: 1, 1.25, 1, 0.75.
  EXPECT_NEAR(canvas->userZoom(), 0.75, 0.005);
  const float z = canvas->zoom();
  EXPECT_FLOAT_EQ(z, ZCKComicView::roundedZoom(0.75f * canvas->actualSizeZoom()));

  // Control with the wheel zooms by 1.1 around the pointer: the page point under it stays.
  canvas->setZoom(1);
  const Point pagePoint{300, 200};
  // The event is placed exactly where page point (300, 200) stands in the window. Converting the
  // same page point again after the zoom shows whether the canvas was scrolled to make up for the
  // change of scale.
  const Point before = PointApplyAffineTransform(w.controller->convertPointFromPageAtIndex(pagePoint, 0), canvas->transformToWindow());
  Ref<Event> wheel = Event::scrollEvent(before, 0, 1, ModifierCommand, w.window.get());
  w.window->sendEvent(*wheel);
  EXPECT_FLOAT_EQ(canvas->zoom(), 1.1f);
  EXPECT_FLOAT_EQ(w.comic.comic->viewSettings()->zoomLevel(), 1.1f);
  const Point after = PointApplyAffineTransform(w.controller->convertPointFromPageAtIndex(pagePoint, 0), canvas->transformToWindow());
  EXPECT_NEAR(after.x, before.x, 1.0);
  EXPECT_NEAR(after.y, before.y, 1.0);
  // Option zooms as well. Turning the other way divides by the same factor, 1.1 / 1.1, and so
  // comes back to 1.
  Ref<Event> option = Event::scrollEvent(before, 0, -1, ModifierOption, w.window.get());
  w.window->sendEvent(*option);
  EXPECT_FLOAT_EQ(canvas->zoom(), 1.0f);

  // Reopening the comic in a new window restores the stored zoom.
  canvas->setZoom(1.5f);
  // A second controller over the same comic shares nothing with the first window but the model, so
  // the 1.5 can only come from the view settings.
  auto reopened = ZCKComicViewController::createWithComic(w.comic.comic.get(), Rect{{0, 0}, {400, 300}});
  reopened->viewDidAppear();
  EXPECT_FLOAT_EQ(reopened->comicView()->zoom(), 1.5f);
}

TEST(ZCKComicView, PagesLieInOneOrTwoColumns) {
  ComicWindow w(3);
  ZCKComicViewController& c = *w.controller;
  const Size page = c.pageSizeInPoints();
  // Pages are stacked with a gap of 10, so the third begins after two page heights and two gaps.
  EXPECT_EQ(c.drawableRectForPageAtIndex(2).origin, makePoint(0, 2 * (page.height + 10)));
  w.comic.comic->viewSettings()->setTwoPagesPerRowMode(true);
  // Setting the mode on the view settings is enough; the controller answers with the new layout at
  // once. Indexes 0 and 1 share the first row and 2 begins the second, so three pages make two
  // rows.
  EXPECT_EQ(c.drawableRectForPageAtIndex(1).origin, makePoint(page.width + 10, 0));
  EXPECT_EQ(c.drawableRectForPageAtIndex(2).origin, makePoint(0, page.height + 10));
  EXPECT_EQ(c.pageRows(), 2);
  // A point in the gutter finds the nearer page; one far below the last finds the last.
  EXPECT_EQ(c.pageAtPoint({page.width + 3, 100}), c.pages()[0]);
  EXPECT_EQ(c.pageAtPoint({50, 50000}), c.pages()[2]);
  const Point inPage{12, 34};
  // Converting out of the page and back must return the very same point, here for a page that is
  // offset from the canvas's corner.
  EXPECT_EQ(c.convertPointToPageAtIndex(c.convertPointFromPageAtIndex(inPage, 2), 2), inPage);
}

TEST(ZCKComicView, NavigationBringsPagesIntoViewAndRefusesMissingPages) {
  ComicWindow w(3, {700, 400});
  ZCKComicViewController& c = *w.controller;
  auto visible = [&] { return c.clipView()->documentVisibleRect(); };
  // Any overlap counts as shown, even a strip of the page.
  auto showsPage = [&](size_t i) { return RectIntersectsRect(visible(), c.drawableRectForPageAtIndex(i)); };
  EXPECT_TRUE(showsPage(0));
  EXPECT_FALSE(showsPage(1));
  // How many steps it takes depends on the visible height, so the loop stops as soon as the second
  // page appears and gives up after four. The action is sent by name, the way a menu or key would
  // reach the controller.
  for (int i = 0; i < 4 && !showsPage(1); ++i)
    EXPECT_TRUE(Application::shared().sendAction(QStringLiteral("scrollPageDown:"), w.controller.get(), nullptr));
  EXPECT_TRUE(showsPage(1));

  // Scrolling to the second page did not select it: there is still no previous page, so the
  // editing page is the first one.
  EXPECT_TRUE(c.validateAction(QStringLiteral("gotoNextPage:")));
  EXPECT_FALSE(c.validateAction(QStringLiteral("gotoPreviousPage:")));
  EXPECT_FALSE(c.validateAction(QStringLiteral("captureImage:")));
  c.gotoLastPage(nullptr);
  EXPECT_EQ(c.editingPage(), c.pages()[2]);
  EXPECT_TRUE(showsPage(2));
  EXPECT_FALSE(c.validateAction(QStringLiteral("gotoNextPage:")));
  c.gotoPreviousPage(nullptr);
  EXPECT_EQ(c.editingPage(), c.pages()[1]);

  // Numbers start at 1, so with three pages 0, -1 and 4 are all outside. A refusal returns false
  // and leaves the editing page alone.
  for (long refused : {0L, -1L, 4L}) {
    EXPECT_FALSE(c.gotoPageNumber(refused)) << refused;
    EXPECT_EQ(c.editingPage(), c.pages()[1]);
  }
  EXPECT_TRUE(c.gotoPageNumber(1));
  EXPECT_EQ(c.editingPage(), c.pages()[0]);
  EXPECT_TRUE(showsPage(0));
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

// Adds up the layers' memory from their pixel sizes at 4 bytes a pixel, apart from the table's own
// count, so that the two can be compared. Elements for which no layer comes back add nothing.
size_t layerBytes(ZCKComicViewController& c, const std::vector<Page*>& pages) {
  size_t bytes = 0;
  for (Page* page : pages)
    for (const Ref<Element>& e : page->elements())
      if (ZCKElementLayer* layer = c.layerForElement(e.get(), false))
        bytes += size_t(layer->layerPixelSize().width * layer->layerPixelSize().height * 4);
  return bytes;
}

TEST(ZCKComicView, FiveHundredPagesRenderOnlyWhatIsShownWithinTheTableBound) {
  ComicWindow w(500, {700, 500});
  ZCKComicViewController& c = *w.controller;
  const std::vector<Page*> pages = c.pages();
  for (size_t p = 1; p < pages.size(); ++p)
    for (int i = 0; i < 4; ++i) {
      // Four shapes down a diagonal, from (100, 150) to (460, 600). At one pixel a point, 80 x 60
      // takes 19200 bytes, so the budget of 1048576 set below holds some 54 of them, far fewer
      // than the pages contain.
      Ref<Shape> shape = test::makeShape({100.0 + 120 * i, 150.0 + 150 * i}, {80, 60});
      pages[p]->addElement(shape.get());
      shape->setPage(pages[p]);
    }
  w.controller->adjustBoundsIfNeeded();
  // A budget of a few pages' layers.
  c.elementLayers()->setBudgetBytes(uint64_t(1) << 20);
  w.grab(QStringLiteral("five-hundred-pages-first.png"));
  // Only the elements of the page in view have layers.
  EXPECT_LE(c.elementLayers()->count(), 3u);
  // Steps of seven visit 72 pages. Each is displayed at once, so its layers are made before the
  // bound is checked, and the budget must hold all along and not just at the end.
  for (long number = 1; number <= 500; number += 7) {
    ASSERT_TRUE(c.gotoPageNumber(number));
    c.comicView()->display();
    EXPECT_LE(c.elementLayers()->bytes(), c.elementLayers()->budgetBytes());
  }
  // Two pages in view would need 8 layers at four shapes each, so a higher count means that layers
  // of pages scrolled away are kept while the budget allows.
  EXPECT_GT(c.elementLayers()->count(), 8u);  // more than the pages in view
  const size_t bytes = layerBytes(c, pages);
  // The table's running total has been through many additions and removals by now; any slip in it
  // would show against the fresh sum.
  EXPECT_EQ(bytes, c.elementLayers()->bytes());
  ::testing::Test::RecordProperty("layerTableBytes", int(bytes));
  std::printf("layer table after 500 pages: %zu layers, %.1f MiB\n", size_t(c.elementLayers()->count()),
              double(bytes) / (1 << 20));
  const QImage last = w.grab(QStringLiteral("five-hundred-pages-last.png"));
  EXPECT_NE(last.pixelColor(w.windowPixel({100, 150}, 498)), QColor(Qt::white));
}

TEST(ZCKComicView, APageOfTwoThousandElementsCreatesLayersOnlyWhereItIsDrawn) {
  ComicWindow w(1, {500, 400});
  Page* page = w.controller->pages().front();
  // A grid of 40 columns and 50 rows, 14 apart with shapes of 10, so neighbours do not touch.
  for (int i = 0; i < 2000; ++i) {
    Ref<Shape> shape = test::makeShape({20.0 + 14 * (i % 40), 20.0 + 14 * (i / 40)}, {10, 10});
    page->addElement(shape.get());
    shape->setPage(page);
  }
  w.controller->comicView()->setZoom(4);
  w.controller->comicView()->scrollToBeginningOfDocument(nullptr);
  w.grab(QStringLiteral("two-thousand-elements.png"));
  // At zoom 4 about 9 x 7 of the small shapes are in view: only those have layers.
  EXPECT_LE(w.controller->elementLayers()->count(), 90u);
  // At zoom 4 the shapes stand 56 view points apart: 500 / 56 is about 9 and 400 / 56 about 7, or
  // 63 in all. The upper bound leaves room for partly shown rows, and this lower one catches a
  // canvas that drew nothing.
  EXPECT_GT(w.controller->elementLayers()->count(), 20u);
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

TEST(ZCKComicView, RulersCountThePagesUnitsFromTheCornerOrTheCentre) {
  ComicWindow w(2);
  ZVRulerView* ruler = w.controller->scrollView()->horizontalRulerView();
  ASSERT_TRUE(ruler);
  ZVRulerView* vertical = w.controller->scrollView()->verticalRulerView();
  EXPECT_EQ(vertical->documentView(), w.controller->comicView());
  const double corner = ruler->convertPointFromView({0, 0}, w.controller->comicView()).x;
  const double width = w.controller->pageSizeInPoints().width;
  // The range is far wider than the ruler, so the labels do not depend on what is scrolled into
  // view.
  auto labelsOf = [&] {
    std::vector<ZVRulerView::Mark> marks;
    std::vector<ZVRulerView::Label> labels;
    ruler->layoutHashMarks(-1e6, 1e6, marks, labels);
    return labels;
  };
  struct Case {
    QString units;
    bool centred;
    double zeroAt;     // ruler offset of the label "0"
    QString second;    // the next label
    double spacing;    // ruler points between labels
  };
  // A centimetre is 72 / 2.54 = 28.35 points, too close for a label on each one, so they come
  // every 4, about 113.4 points apart. A centred origin moves the zero by half the page's width.
  for (const Case& c : {Case{"Inches", false, corner, "1", 72}, Case{"Centimeters", false, corner, "4", 28.3464567 * 4},
                        Case{"Inches", true, corner + width / 2, "1", 72}}) {
    ruler->setMeasurementUnits(c.units);
    ruler->setCenteredOrigin(c.centred);
    const std::vector<ZVRulerView::Label> labels = labelsOf();
    // The layout also covers what lies left of the origin, so "0" is not the first label and has
    // to be looked for. The one after it is its neighbour to the right.
    auto zero = std::find_if(labels.begin(), labels.end(), [](const auto& l) { return l.text == "0"; });
    ASSERT_NE(zero, labels.end()) << c.units.toStdString();
    EXPECT_NEAR(zero->position, c.zeroAt, 1.01) << c.units.toStdString() << c.centred;
    ASSERT_NE(zero + 1, labels.end());
    EXPECT_EQ((zero + 1)->text, c.second);
    EXPECT_NEAR((zero + 1)->position - zero->position, c.spacing, 0.01);
  }
  // Inches at zoom 1: ticks down to an eighth of an inch, the finest being the snap step.
  ruler->setMeasurementUnits("Inches");
  ruler->setCenteredOrigin(false);
  // The labels are not wanted here; the layout is run again so that the snap values read next
  // belong to the units and zoom just set.
  labelsOf();
  EXPECT_FLOAT_EQ(ruler->snapInterval(), 9);
  EXPECT_FLOAT_EQ(ruler->snapOffset(), 0);
  w.controller->comicView()->setZoom(2);
  labelsOf();
  EXPECT_FLOAT_EQ(ruler->scaleFactor(), 2);
  // The finest tick goes from 72 / 8 = 9 to 72 / 16 = 4.5 page points. Doubled by the zoom that is
  // 9 on the ruler again, so the ticks stay equally dense on screen.
  EXPECT_FLOAT_EQ(ruler->snapInterval(), 4.5f);
  w.grab(QStringLiteral("rulers.png"));
}

TEST(ZCKComicView, RulersFollowTheScrollPosition) {
  ComicWindow w(2);
  ZVRulerView* ruler = w.controller->scrollView()->verticalRulerView();
  ASSERT_TRUE(ruler);
  w.controller->comicView()->setZoom(2);
  w.grab(QStringLiteral("rulers-before-scroll.png"));
  const double before = ruler->convertPointFromView({0, 0}, w.controller->comicView()).y;
  // Grabbing has drawn the ruler, so it starts with nothing pending. Without this the check after
  // scrolling could pass on a redraw that was already due.
  ASSERT_FALSE(ruler->needsDisplay());
  ClipView* clip = w.controller->scrollView()->contentView();
  ASSERT_TRUE(clip);
  // The clip view is moved directly, without a scroll bar or wheel, so the ruler has to notice the
  // change of its bounds.
  clip->scrollToPoint({clip->bounds().origin.x, clip->bounds().origin.y + 120});
  const double after = ruler->convertPointFromView({0, 0}, w.controller->comicView()).y;
  ASSERT_NE(before, after);
  // Its labels moved with the page: the ruler is drawn again.
  EXPECT_TRUE(ruler->needsDisplay());
  w.grab(QStringLiteral("rulers-after-scroll.png"));
  EXPECT_FALSE(ruler->needsDisplay());
}

}  // namespace
}  // namespace vg

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"

namespace vg {
namespace {

TEST(ZCKComicView, AddingOrDeletingAnElementRedisplaysTheCanvas) {
  ComicWindow w;
  ZCKComicView* view = w.controller->comicView();
  w.grab(QStringLiteral("before-insertion.png"));
  ASSERT_FALSE(view->needsDisplay());
  Ref<Shape> shape = test::makeShape({300, 500}, {80, 60});
  // The element goes in through the comic and nothing tells the view, so the canvas must learn of
  // it from the model.
  w.comic.comic->addElementToAssembly(shape.get(), w.comic.page.get());
  EXPECT_TRUE(view->needsDisplay());
  const QImage shown = w.grab(QStringLiteral("after-insertion.png"));
  EXPECT_NE(shown.pixelColor(w.windowPixel(shape->center(), 0)), QColor(Qt::white));
  // The second grab clears the flag again, so that the one seen after the removal is due to the
  // removal alone.
  ASSERT_FALSE(view->needsDisplay());
  w.comic.comic->removeElementFromAssembly(shape.get(), w.comic.page.get());
  EXPECT_TRUE(view->needsDisplay());
  EXPECT_EQ(w.comic.page->elements().size(), w.comic.shapes.size());
}

TEST(ZCKComicView, PicturesFromFilesCascadeFromThePageCentreFittedToAThirdOfItsHeight) {
  QTemporaryDir folder;
  ComicWindow w;
  // Image files are kept inside the temporary folder and go away with it. The folder is declared
  // before the window and so outlives it.
  w.comic.comic->imageManager()->setWorkingImageDir(folder.filePath(QStringLiteral("Images")));
  // A tall picture: fitted to a third of the page's height.
  const QString shared = folder.filePath(QStringLiteral("tall.png"));
  QImage tall(600, 900, QImage::Format_RGB32);
  tall.fill(QColor(200, 40, 40));
  ASSERT_TRUE(tall.save(shared));
  const QString notAPicture = folder.filePath(QStringLiteral("notes.png"));
  {
    // The block closes the file, and so writes it out, before it is read. Its name ends in .png
    // but its content is text, so the name alone must not get it accepted.
    QFile file(notAPicture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain text");
  }
  // Of the five entries only the local path and the file URL of the same picture can be used. The
  // web address, the text file and the missing file are passed over without stopping the rest, so
  // two images come back.
  const std::vector<Ref<Image>> inserted = w.controller->insertImagesFromFiles(
      {shared, QStringLiteral("https://example.invalid/picture.png"), notAPicture,
       QUrl::fromLocalFile(shared).toString(), folder.filePath(QStringLiteral("missing.png"))});
  ASSERT_EQ(inserted.size(), 2u);
  const Rect page = w.controller->pages().front()->extent();
  EXPECT_NEAR(inserted[0]->center().x, page.size.width / 2, 1e-6);
  EXPECT_NEAR(inserted[0]->center().y, page.size.height / 2, 1e-6);
  // The second picture is set 10 to the right of the first, so it does not hide it completely.
  EXPECT_NEAR(inserted[1]->center().x - inserted[0]->center().x, 10, 1e-6);
  EXPECT_LE(inserted[0]->size().height, page.size.height / 3 + 1e-6);
  EXPECT_EQ(inserted[0]->page(), w.controller->pages().front());
  const QImage shown = w.grab(QStringLiteral("inserted-pictures.png"));
  EXPECT_NE(shown.pixelColor(w.windowPixel(inserted[1]->center(), 0)), QColor(Qt::white));
}

}  // namespace
}  // namespace vg
