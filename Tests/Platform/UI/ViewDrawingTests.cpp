// Views drawn through the graphics context: y-up and flipped placement at pixel
// ratios 1 and 2, and repaints limited to the dirty rect.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWindow>
#include <QWidget>
#include <gtest/gtest.h>

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Views/ClipView.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

class FillView : public View {
 public:
  bool flipped = false;
  bool paintsWhite = true;
  Rect fill = makeRect(10, 10, 20, 20);
  std::vector<Rect> asked;
  double askedArea = 0;
  bool isFlipped() const override { return flipped; }
  void drawRect(const Rect& dirty) override {
    asked.push_back(dirty);
    for (const Rect& r : rectsBeingDrawn()) askedArea += r.size.width * r.size.height;
    GraphicsContext* gc = GraphicsContext::current();
    gc->setRGBFillColor(1, 1, 1, 1);
    if (paintsWhite) gc->fillRect(bounds());
    gc->setRGBFillColor(1, 0, 0, 1);
    if (!RectIsEmpty(fill)) gc->fillRect(fill);
  }
};


bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 50 && qBlue(c) < 50; }

TEST(ViewDrawing, YUpAndFlippedPlacementAtRatioOneAndTwo) {
  for (double ratio : {1.0, 2.0}) {
    for (bool flipped : {false, true}) {
      Ref<Window> window = Window::create(makeRect(100, 100, 100, 80), WindowStyleTitled);
      auto view = make<FillView>();
      view->flipped = flipped;
      view->initWithFrame(makeRect(0, 0, 100, 80));
      window->contentView()->addSubview(view.get());
      window->widget()->setAttribute(Qt::WA_DontShowOnScreen, false);
      window->orderFront();
      QImage image = window->widget()->grab().toImage();
      if (ratio != 1.0) {
        // Render at twice the pixels: what a screen of ratio 2 shows.
        QPixmap pixmap(QSize(200, 160));
        pixmap.setDevicePixelRatio(2);
        pixmap.fill(Qt::black);
        window->widget()->render(&pixmap);
        image = pixmap.toImage();
      }
      if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR"))
        image.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + QStringLiteral("/view-%1-%2.png").arg(ratio).arg(flipped));
      const int h = 80;
      const int x = int(20 * ratio), y = int((flipped ? 20 : h - 20) * ratio);
      EXPECT_TRUE(isRed(image.pixel(x, y))) << "ratio " << ratio << " flipped " << flipped;
      // Outside the square: white.
      const int ox = int(50 * ratio), oy = int((flipped ? 50 : h - 50) * ratio);
      EXPECT_FALSE(isRed(image.pixel(ox, oy))) << "ratio " << ratio << " flipped " << flipped;
      window->close();
    }
  }
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

TEST(ViewDrawing, SetNeedsDisplayInRectRepaintsOnlyThatRect) {
  Ref<Window> window = Window::create(makeRect(0, 0, 300, 200), WindowStyleTitled);
  auto view = make<FillView>();
  view->initWithFrame(makeRect(0, 0, 300, 200));
  window->contentView()->addSubview(view.get());
  window->orderFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()->windowHandle()));
  QCoreApplication::processEvents();
  view->asked.clear();
  view->askedArea = 0;
  view->setNeedsDisplayInRect(makeRect(40, 30, 24, 18));
  window->displayIfNeeded();
  ASSERT_EQ(view->asked.size(), 1u);
  EXPECT_EQ(view->asked[0], makeRect(40, 30, 24, 18));
  EXPECT_EQ(view->askedArea, 24 * 18);
  // A fractional rect asks for the whole pixels covering it.
  view->asked.clear();
  view->setNeedsDisplayInRect(makeRect(10.5, 10.5, 2, 2));
  window->displayIfNeeded();
  ASSERT_EQ(view->asked.size(), 1u);
  EXPECT_EQ(view->asked[0], makeRect(10, 10, 3, 3));
  window->close();
}

TEST(ViewDrawing, ConversionsAndHitTestingFollowBoundsScaleAndFlipping) {
  auto root = View::create(makeRect(0, 0, 400, 300));
  auto zoomed = View::create(makeRect(100, 50, 200, 200));
  zoomed->scaleUnitSquareToSize(makeSize(2, 2));  // bounds 100 x 100, each unit 2 points
  root->addSubview(zoomed.get());
  auto child = make<FillView>();
  child->flipped = true;
  child->initWithFrame(makeRect(10, 10, 20, 20));
  zoomed->addSubview(child.get());
  // Child (0, 0) is its top-left: zoomed (10, 30), root (120, 110).
  EXPECT_EQ(child->convertPointToView(makePoint(0, 0), root.get()), makePoint(120, 110));
  EXPECT_EQ(root->convertPointToView(makePoint(120, 110), child.get()), makePoint(0, 0));
  EXPECT_EQ(root->hitTest(makePoint(125, 100)), child.get());
  EXPECT_EQ(root->hitTest(makePoint(105, 60)), zoomed.get());
  EXPECT_EQ(root->hitTest(makePoint(5, 5)), root.get());
  EXPECT_EQ(root->hitTest(makePoint(500, 5)), nullptr);
  // Autoresizing: width-sizable keeps the margins.
  auto bar = View::create(makeRect(10, 0, 380, 20));
  bar->setAutoresizingMask(ViewWidthSizable | ViewMaxYMargin);
  root->addSubview(bar.get());
  root->setFrameSize(makeSize(500, 300));
  EXPECT_EQ(bar->frame(), makeRect(10, 0, 480, 20));
}

}  // namespace
}  // namespace vg

#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Screens/Screen.h"

namespace vg {
namespace {

// A flipped 1000 x 800 document in a 200 x 100 clip view at the window's bottom left.
template <class DocumentView>
Ref<DocumentView> documentInClipView(Window* window, Ref<ClipView>& clip) {
  clip = ClipView::create(makeRect(0, 0, 200, 100));
  window->contentView()->addSubview(clip.get());
  auto document = make<DocumentView>();
  document->flipped = true;
  document->initWithFrame(makeRect(0, 0, 1000, 800));
  clip->setDocumentView(document.get());
  return document;
}

TEST(ViewDrawing, ClipViewsScrollAutoscrollAndLimitTheVisibleRect) {
  Ref<Window> window = Window::create(makeRect(0, 0, 300, 200), WindowStyleTitled);
  Ref<ClipView> clip;
  auto document = documentInClipView<FillView>(window.get(), clip);
  EXPECT_EQ(document->visibleRect(), makeRect(0, 0, 200, 100));
  document->scrollPoint(makePoint(300, 250));
  EXPECT_EQ(clip->documentVisibleRect(), makeRect(300, 250, 200, 100));
  EXPECT_EQ(document->visibleRect(), makeRect(300, 250, 200, 100));
  document->scrollPoint(makePoint(5000, -40));  // kept inside the document
  EXPECT_EQ(clip->bounds().origin, makePoint(800, 0));
  // An event 30 points right of the clip view scrolls 30 points.
  document->scrollPoint(makePoint(100, 100));
  Ref<Event> drag = Event::mouseEvent(EventType::LeftMouseDragged, makePoint(230, 50), 0, window.get());
  EXPECT_TRUE(document->autoscroll(*drag));
  EXPECT_EQ(clip->bounds().origin, makePoint(130, 100));
  Ref<Event> inside = Event::mouseEvent(EventType::LeftMouseDragged, makePoint(50, 50), 0, window.get());
  EXPECT_FALSE(document->autoscroll(*inside));
  EXPECT_TRUE(document->scrollRectToVisible(makeRect(600, 500, 10, 10)));
  EXPECT_TRUE(RectContainsPoint(clip->documentVisibleRect(), makePoint(605, 505)));
  // A document of fractional size (a zoomed page) can be scrolled to both its ends.
  document->setFrame(makeRect(0.25, 0, 1000.5, 800.75));
  clip->scrollToPoint(makePoint(1e6, 1e6));
  EXPECT_EQ(clip->bounds().origin, makePoint(800.75, 700.75));
  clip->scrollToPoint(makePoint(-1e6, -1e6));
  EXPECT_EQ(clip->bounds().origin, makePoint(0.25, 0));
  clip->scrollToPoint(makePoint(300.4, 200.6));  // between the ends on whole points
  EXPECT_EQ(clip->bounds().origin, makePoint(300, 201));
  window->close();
}

TEST(ViewDrawing, ScreensAndWindowsUseYUpScreenCoordinates) {
  Ref<Screen> screen = Screen::menuBarScreen();
  ASSERT_TRUE(screen);
  const Rect frame = screen->frame();
  EXPECT_EQ(frame.origin, makePoint(0, 0));
  EXPECT_TRUE(RectContainsPoint(frame, makePoint(1, 1)));
  const Rect r = makeRect(10, 20, 30, 40);
  EXPECT_EQ(Screen::rectFromQt(Screen::rectToQt(r).origin.x, Screen::rectToQt(r).origin.y, 30, 40), r);
  // A window whose content sits 100 points above the bottom of the screen.
  Ref<Window> window = Window::create(makeRect(50, 100, 200, 150), WindowStyleTitled);
  EXPECT_EQ(window->frame(), makeRect(50, 100, 200, 150));
  EXPECT_EQ(window->widget()->geometry(), QRect(50, int(frame.size.height) - 250, 200, 150));
  EXPECT_EQ(window->convertPointToScreen(makePoint(5, 6)), makePoint(55, 106));
  EXPECT_EQ(window->convertRectFromScreen(makeRect(55, 106, 1, 1)), makeRect(5, 6, 1, 1));
  window->close();
}

}  // namespace
}  // namespace vg

#include <QScreen>

namespace vg {
namespace {

// What the window shows: its backing store as the screen holds it, in device pixels
// (at a ratio above 1 the offscreen screen gives only the top left part).
QImage windowPixels(Window* window) {
  QWidget* widget = window->widget();
  return widget->screen()->grabWindow(widget->winId()).toImage();
}

class OpaqueFillView : public FillView {
 public:
  bool isOpaque() const override { return true; }
};

// A see-through view repainted in two separate rects starts each from clear pixels:
// what it drew before in them is gone and the view below shows through.
TEST(ViewDrawing, SeeThroughViewsRepaintEachRectOfTheRegionFromClear) {
  Ref<Window> window = Window::create(makeRect(0, 0, 300, 200), WindowStyleTitled);
  auto below = make<OpaqueFillView>();
  below->flipped = true;
  below->initWithFrame(makeRect(0, 0, 300, 200));
  below->fill = RectZero;  // all white
  window->contentView()->addSubview(below.get());
  auto above = make<FillView>();
  above->flipped = true;
  above->initWithFrame(makeRect(0, 0, 300, 200));
  above->fill = makeRect(0, 0, 150, 100);
  window->contentView()->addSubview(above.get());
  window->orderFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()->windowHandle()));
  QCoreApplication::processEvents();
  EXPECT_TRUE(isRed(windowPixels(window.get()).pixel(20, 20)));
  above->fill = RectZero;
  above->paintsWhite = false;
  above->setNeedsDisplayInRect(makeRect(10, 10, 20, 20));
  above->setNeedsDisplayInRect(makeRect(100, 60, 20, 20));
  window->displayIfNeeded();
  const QImage image = windowPixels(window.get());
  const double ratio = window->widget()->devicePixelRatioF();
  auto at = [&](double x, double y) { return image.pixel(int(x * ratio), int(y * ratio)); };
  EXPECT_EQ(QColor(at(20, 20)), QColor(Qt::white));
  EXPECT_EQ(QColor(at(110, 70)), QColor(Qt::white));
  EXPECT_TRUE(isRed(at(60, 40)));
  window->close();
}

// An opaque view paints straight into the window's image: at its place in the window,
// and only inside what was asked for.
TEST(ViewDrawing, OpaqueViewsPaintInPlaceAndOnlyTheDirtyArea) {
  Ref<Window> window = Window::create(makeRect(0, 0, 300, 200), WindowStyleTitled);
  auto view = make<OpaqueFillView>();
  view->flipped = true;
  view->initWithFrame(makeRect(10, 110, 100, 80));  // y up: its top is 10 points below the window's
  window->contentView()->addSubview(view.get());
  window->orderFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()->windowHandle()));
  QCoreApplication::processEvents();
  QImage image = windowPixels(window.get());
  const double ratio = window->widget()->devicePixelRatioF();
  auto at = [&](double x, double y) { return image.pixel(int(x * ratio), int(y * ratio)); };
  ASSERT_GT(image.width(), 0);
  // The view's top left is window point (10, 10); its red square 10 ... 30 further in.
  EXPECT_TRUE(isRed(at(10 + 20, 10 + 20)));
  EXPECT_FALSE(isRed(at(10 + 5, 10 + 5)));
  EXPECT_FALSE(isRed(at(10 + 35, 10 + 35)));

  view->fill = makeRect(0, 0, 100, 80);  // all red, but only a corner is asked for
  view->setNeedsDisplayInRect(makeRect(60, 50, 40, 30));
  window->displayIfNeeded();
  image = windowPixels(window.get());
  EXPECT_TRUE(isRed(at(10 + 70, 10 + 60)));
  EXPECT_FALSE(isRed(at(10 + 55, 10 + 60)));
  EXPECT_FALSE(isRed(at(10 + 70, 10 + 45)));
  window->close();
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

// A scroll copies what stays in view: the document is asked only for the strip the
// scroll uncovers, and the window shows the moved picture.
TEST(ViewDrawing, ClipViewScrollsRepaintOnlyTheUncoveredStrip) {
  Ref<Window> window = Window::create(makeRect(0, 0, 200, 100), WindowStyleTitled);
  Ref<ClipView> clip;
  auto document = documentInClipView<OpaqueFillView>(window.get(), clip);
  document->fill = makeRect(20, 40, 20, 20);
  window->orderFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()->windowHandle()));
  QCoreApplication::processEvents();
  document->askedArea = 0;
  clip->scrollToPoint(makePoint(10, 15));
  window->displayIfNeeded();
  // Two strips: 10 wide along the right, 15 high along the bottom.
  EXPECT_EQ(document->askedArea, 10 * 100 + 190 * 15);
  const QImage image = windowPixels(window.get());
  const double ratio = window->widget()->devicePixelRatioF();
  auto at = [&](double x, double y) { return image.pixel(int(x * ratio), int(y * ratio)); };
  EXPECT_TRUE(isRed(at(30 - 10, 50 - 15)));
  EXPECT_FALSE(isRed(at(30, 50 + 10)));
  // A scroll asked for part of a pixel lands on whole pixels and is copied as well.
  document->askedArea = 0;
  clip->scrollToPoint(makePoint(11.4, 15));
  EXPECT_EQ(clip->bounds().origin, makePoint(11, 15));
  window->displayIfNeeded();
  EXPECT_EQ(document->askedArea, 1 * 100);
  window->close();
}

}  // namespace
}  // namespace vg
