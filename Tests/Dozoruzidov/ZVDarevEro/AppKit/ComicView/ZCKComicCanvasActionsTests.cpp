// The canvas's own commands in a window: a touchpad pinch, beeps at the zoom limits,
// zooming to a menu item's percentage, guides dragged out of the rulers and the guide
// commands, the echo of a dragged rectangle in the rulers, where in-place text goes,
// and the outlined drop target. Each checks the view settings or the pixels shown.
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "ComicWindowTestSupport.h"
#include "Dozoruzidov/ZVAppKit/Rulers/ZVRulerView.h"
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKSelectionTool.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Sound/Sound.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

using test::ComicWindow;

void sendGesture(QWidget* widget, Qt::NativeGestureType type, double value) {
  const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
  QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, widget->mapToGlobal(at), value,
                            QPointF(), 0);
  QApplication::sendEvent(widget, &event);
}

TEST(ZCKComicCanvas, APinchZoomsWhileItChangesAndTheLimitsBeep) {
  ComicWindow w(1, {500, 400});
  ZCKComicView* canvas = w.controller->comicView();
  canvas->setZoom(1);
  QWidget* widget = w.window->widget();
  // Opening and closing the pinch change nothing; each step adds its magnification.
  sendGesture(widget, Qt::BeginNativeGesture, 0);
  sendGesture(widget, Qt::ZoomNativeGesture, 0.2);
  sendGesture(widget, Qt::ZoomNativeGesture, 0.134);
  sendGesture(widget, Qt::EndNativeGesture, 0);
  EXPECT_FLOAT_EQ(canvas->zoom(), 1.33f);
  EXPECT_FLOAT_EQ(w.comic.comic->viewSettings()->zoomLevel(), 1.33f);
  sendGesture(widget, Qt::ZoomNativeGesture, 10);
  EXPECT_FLOAT_EQ(canvas->zoom(), 4);

  // At 4 Zoom In only beeps; at 0.25 Zoom Out does.
  const uint64_t beeps = Sound::beepCount();
  canvas->zoomIn(nullptr);
  EXPECT_FLOAT_EQ(canvas->zoom(), 4);
  EXPECT_EQ(Sound::beepCount(), beeps + 1);
  canvas->setZoom(0.25f);
  canvas->zoomOut(nullptr);
  EXPECT_FLOAT_EQ(canvas->zoom(), 0.25f);
  EXPECT_EQ(Sound::beepCount(), beeps + 2);
  // From the limit the steps are the user's (1 at actual size).
  const float actual = canvas->actualSizeZoom();
  canvas->zoomIn(nullptr);
  EXPECT_NEAR(canvas->userZoom(), actual > 1.01f ? 0.25 : 0.5, 0.005);

  // A menu item tagged 150 zooms to 1.5 times actual size.
  Ref<MenuItem> item = MenuItem::create(QStringLiteral("150%"), QStringLiteral("zoomToScale:"));
  item->setTag(150);
  ASSERT_TRUE(canvas->performAction(QStringLiteral("zoomToScale:"), item.get()));
  EXPECT_FLOAT_EQ(w.comic.comic->viewSettings()->zoomLevel(), ZCKComicView::roundedZoom(1.5f * actual));
  EXPECT_NEAR(canvas->userZoom(), 1.5, 0.005);
}

struct RulerDrag {
  ComicWindow& w;
  ZVRulerView* ruler;
  Ref<Event> at(EventType type, Point inWindow, uint64_t flags = 0) {
    return Event::mouseEvent(type, inWindow, flags, w.window.get());
  }
  // Press on the ruler, drag to the canvas point of page `index`, release there.
  void drag(Point pagePoint, size_t index, uint64_t flags = 0) {
    const Point canvas = w.controller->convertPointFromPageAtIndex(pagePoint, index);
    const Point to = w.controller->comicView()->convertPointToView(canvas, nullptr);
    EventSource::shared().enqueue(at(EventType::LeftMouseDragged, to, flags));
    EventSource::shared().enqueue(at(EventType::LeftMouseUp, to, flags));
    press();
  }
  // Press on the ruler, drag onto the canvas, and come back to the ruler to let go.
  void dragAndReturn(Point pagePoint) {
    const Point canvas = w.controller->convertPointFromPageAtIndex(pagePoint, 0);
    const Point to = w.controller->comicView()->convertPointToView(canvas, nullptr);
    EventSource::shared().enqueue(at(EventType::LeftMouseDragged, to));
    EventSource::shared().enqueue(at(EventType::LeftMouseUp, onRuler()));
    press();
  }
  Point onRuler() const {
    const bool horizontal = ruler->orientation() == ZVRulerOrientation::Horizontal;
    return ruler->convertPointToView(horizontal ? Point{200, 8} : Point{8, 200}, nullptr);
  }
  void press() {
    Ref<Event> down = at(EventType::LeftMouseDown, onRuler());
    w.window->sendEvent(*down);
  }
};

TEST(ZCKComicCanvas, GuidesComeOutOfTheRulersOntoThePageUnderThePointer) {
  ComicWindow w(2, {700, 700});
  ViewSettings* settings = w.comic.comic->viewSettings();
  ZCKComicView* canvas = w.controller->comicView();
  canvas->setZoom(0.5f);
  settings->setShowAlignmentGuides(false);
  RulerDrag horizontal{w, w.controller->scrollView()->horizontalRulerView()};
  RulerDrag vertical{w, w.controller->scrollView()->verticalRulerView()};
  ASSERT_TRUE(horizontal.ruler && vertical.ruler);

  // Out of the top ruler onto the second page: a horizontal guide in page coordinates.
  horizontal.drag({300, 250.5}, 1);
  ASSERT_EQ(settings->horizontalGuides().size(), 1u);
  EXPECT_NEAR(settings->horizontalGuides()[0], 250.5, 2.01);
  EXPECT_TRUE(settings->showAlignmentGuides());
  // The selection tool moved it and is idle again.
  EXPECT_TRUE(w.controller->selectionToolIsActive());
  EXPECT_EQ(w.controller->selectionTool()->state(), ZCKSelectionTool::Idle);
  // Out of the side ruler with Shift: the guide snaps to the ruler's finest ticks.
  vertical.drag({203, 300}, 0, ModifierShift);
  ASSERT_EQ(settings->verticalGuides().size(), 1u);
  const float step = vertical.ruler->snapInterval();
  ASSERT_GT(step, 0);
  const double v = settings->verticalGuides()[0];
  EXPECT_NEAR(std::remainder(v - vertical.ruler->snapOffset(), step), 0, 1e-3) << v;
  // Dragged out and brought back to the ruler: no guide.
  horizontal.dragAndReturn({300, 100});
  EXPECT_EQ(settings->horizontalGuides().size(), 1u);

  // The guides are drawn across every page, purple.
  const QImage shot = w.grab(QStringLiteral("canvas-guides.png"));
  const QPoint onGuide = w.windowPixel({100, settings->horizontalGuides()[0] + 0.25}, 0);
  const QColor guide = shot.pixelColor(onGuide);
  EXPECT_LT(guide.green(), 200) << guide.name().toStdString();
  EXPECT_GT(guide.red(), guide.green() + 30) << guide.name().toStdString();
  const QColor clear = shot.pixelColor(w.windowPixel({100, settings->horizontalGuides()[0] + 20}, 0));
  EXPECT_GT(clear.green(), 240) << clear.name().toStdString();

  // Locked guides refuse new ones; the View menu's items show the state and clear them.
  ASSERT_TRUE(w.controller->objectClass().respondsToAction(QStringLiteral("lockAlignmentGuides:")));
  w.controller->lockAlignmentGuides(nullptr);
  Ref<MenuItem> lock = MenuItem::create(QStringLiteral("Lock Guides"), QStringLiteral("lockAlignmentGuides:"));
  EXPECT_TRUE(w.controller->validateMenuItem(*lock));
  EXPECT_EQ(lock->state(), ControlStateValue::On);
  horizontal.drag({300, 300}, 0);
  EXPECT_EQ(settings->horizontalGuides().size(), 1u);
  w.controller->clearAlignmentGuides(nullptr);
  EXPECT_TRUE(settings->horizontalGuides().empty());
  EXPECT_TRUE(settings->verticalGuides().empty());
  w.controller->showAlignmentGuides(nullptr);
  EXPECT_FALSE(settings->showAlignmentGuides());
  EventSource::shared().nextEvent(EventMaskAny, 0);  // the refused drag's events
  EventSource::shared().nextEvent(EventMaskAny, 0);
}

TEST(ZCKComicCanvas, ADraggedRectangleEchoesInBothRulersUntilItStops) {
  ComicWindow w(1, {600, 500});
  ZVRulerView* top = w.controller->scrollView()->horizontalRulerView();
  ZVRulerView* side = w.controller->scrollView()->verticalRulerView();
  ZCKComicView* canvas = w.controller->comicView();
  auto inRuler = [&](ZVRulerView* ruler, Point p) {
    const Point r = ruler->convertPointFromView(p, canvas);
    return ruler == top ? r.x : r.y;
  };
  w.controller->beginEchoingRectToRulers({{100.4, 50}, {80, 40}});
  EXPECT_EQ(w.controller->rulerEchoedBounds(), (Rect{{100, 50}, {81, 40}}));
  std::vector<double> expected{inRuler(top, {100, 0}), inRuler(top, {140.5, 0}), inRuler(top, {181, 0})};
  EXPECT_EQ(top->rulerlines(), expected);
  w.controller->continueEchoingRectToRulers({{120, 60}, {80, 40}});
  expected = {inRuler(side, {0, 60}), inRuler(side, {0, 80}), inRuler(side, {0, 100})};
  EXPECT_EQ(side->rulerlines(), expected);
  // The lines show as dark strokes across the ruler.
  const QImage shot = w.grab(QStringLiteral("ruler-echo.png"));
  const Point lineAt = top->convertPointToView({inRuler(top, {120, 0}) + 0.5, 12}, nullptr);
  const double ratio = w.window->backingScaleFactor();
  const QColor line = shot.pixelColor(int(lineAt.x * ratio), int((shot.height() / ratio - lineAt.y) * ratio));
  EXPECT_LT(line.lightness(), 80) << line.name().toStdString();
  w.controller->stopEchoingRectToRulers();
  EXPECT_TRUE(top->rulerlines().empty());
  EXPECT_TRUE(side->rulerlines().empty());
  EXPECT_EQ(w.controller->rulerEchoedBounds(), RectZero);
}

TEST(ZCKComicCanvas, TextFramesAndTheDropTargetFollowTheirPage) {
  ComicWindow w(2, {700, 600});
  Page* second = w.comic.comic->pages()[1].get();
  Ref<Shape> shape = test::makeShape({200, 150}, {120, 80});
  second->addElement(shape.get());
  shape->setPage(second);
  const Rect frame = shape->frame();
  const Rect onCanvas = w.controller->textFrameForElement(shape.get());
  EXPECT_EQ(onCanvas, w.controller->convertRectFromPageAtIndex(frame, 1));
  EXPECT_NE(onCanvas.origin, frame.origin);

  // The first page's shape is outlined in orange while it is the drop target.
  Shape* first = w.comic.shapes[0].get();
  const Rect target = first->frame();
  // Just outside its left edge, where the 5-point stroke lies over the white page.
  const QPoint edge = w.windowPixel({target.origin.x - 1.5, target.origin.y + target.size.height / 2}, 0);
  const QColor before = w.grab(QStringLiteral("drop-target-none.png")).pixelColor(edge);
  w.controller->updateDroppingContext(first);
  EXPECT_EQ(w.controller->droppingContext(), first);
  const QColor outlined = w.grab(QStringLiteral("drop-target.png")).pixelColor(edge);
  EXPECT_GT(outlined.red(), 200) << outlined.name().toStdString();
  EXPECT_LT(outlined.blue(), 140) << outlined.name().toStdString();
  EXPECT_NE(outlined, before);
  w.controller->updateDroppingContext(nullptr);
  EXPECT_EQ(w.grab(QStringLiteral("drop-target-gone.png")).pixelColor(edge), before);
  // A picture dropped on a panel that shows one replaces it.
  bool cancel = true;
  EXPECT_TRUE(w.controller->shouldReplaceExistingImageInPanel(first, 0, &cancel, false));
  EXPECT_FALSE(cancel);
}

TEST(ZCKComicCanvas, ALargerPageFormatLaysTheCanvasOutAgain) {
  ComicWindow w(2, {600, 500});
  ZCKComicView* canvas = w.controller->comicView();
  canvas->setZoom(1);
  const double before = canvas->bounds().size.height;
  auto format = dynamicCast<PageFormat>(w.comic.comic->pageFormat()->copy());
  format->setSize({800, 1500});
  w.comic.comic->setPageFormat(format.get());
  RunLoop::runFor(0);
  // Two pages of 1500 points, 10 between, 20 above and below.
  EXPECT_GE(canvas->bounds().size.height, 2 * 1500 + 10 + 40);
  EXPECT_GT(canvas->bounds().size.height, before);
  EXPECT_DOUBLE_EQ(canvas->frame().size.height, canvas->bounds().size.height);
}

TEST(ZCKComicCanvas, ReadOutsKeepTheirScreenSizeAtEveryZoom) {
  ComicWindow w(1, {600, 500});
  const QString text = QStringLiteral("x: 12    y: 40");
  const Point p{100, 100};
  w.controller->comicView()->setZoom(1);
  const Rect atOne = w.controller->displayRectForDecorationText(text, p);
  w.controller->comicView()->setZoom(2);
  const Rect atTwo = w.controller->displayRectForDecorationText(text, p);
  // Half as large in canvas units at zoom 2, around the point.
  EXPECT_NEAR(atTwo.size.width, atOne.size.width / 2, 1e-9);
  EXPECT_NEAR(atTwo.origin.x, p.x + (atOne.origin.x - p.x) / 2, 1e-9);
  EXPECT_GT(atOne.size.width, 16 + 40);  // the text's width and the margins
  // Drawn at zoom 2 into canvas units: a dark rounded box of half size left of centre,
  // the page's white beyond it.
  Ref<BitmapContext> bitmap = BitmapContext::create(200, 200);
  bitmap->setFillColor({1, 1, 1, 1});
  bitmap->fillRect({{0, 0}, {200, 200}});
  bitmap->translateCTM(0, 200);
  bitmap->scaleCTM(1, -1);  // flipped, as the canvas is
  w.controller->displayDecorationText(*bitmap, text, p);
  const QImage image = bitmap->takeImage()->image().copy();
  const QColor inside = image.pixelColor(int(p.x - 2), int(p.y - 1));
  EXPECT_LT(inside.lightness(), 80) << inside.name().toStdString();
  const QColor beyond = image.pixelColor(int(p.x + atOne.size.width / 2 + 6), int(p.y + 2));
  EXPECT_GT(beyond.lightness(), 200) << beyond.name().toStdString();
}

}  // namespace
}  // namespace vg
