// The zoom view: scale steps and clamping, the unchanged bounds, centring, fitting,
// the Option-wheel zoom and the scale notification.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Dozoruzidov/ZVAppKit/Views/ZVZoomView.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Views/ClipView.h"

namespace vg {
namespace {

struct ZoomFixture {
  Ref<ClipView> clip = ClipView::create(makeRect(0, 0, 400, 300));
  Ref<ZVZoomView> zoom = ZVZoomView::create(makeRect(0, 0, 800, 600));
  int posted = 0;
  Ref<Object> observer;
  ZoomFixture() {
    clip->setDocumentView(zoom.get());
    observer = NotificationCenter::defaultCenter().addObserverForName(
        kJZDrawingViewDidChangeScale, zoom.get(), [this](const Notification&) { ++posted; });
  }
  ~ZoomFixture() { NotificationCenter::defaultCenter().removeObserver(observer.get()); }
  Point visibleCentre() const {
    const Rect v = clip->documentVisibleRect();
    return makePoint(v.origin.x + v.size.width / 2, v.origin.y + v.size.height / 2);
  }
};

TEST(ZVZoomView, FactorsClampToTheRangeAndKeepTheBounds) {
  ZoomFixture f;
  f.zoom->zoomViewByFactor(1.0f);
  EXPECT_EQ(f.posted, 0);
  EXPECT_EQ(f.zoom->frame().size, makeSize(800, 600));

  f.zoom->zoomViewToAbsoluteScale(9.5f);
  EXPECT_FLOAT_EQ(f.zoom->currentScale(), 9.5f);
  const Rect bounds = f.zoom->bounds();
  const Size frameBefore = f.zoom->frame().size;
  f.posted = 0;
  f.zoom->zoomViewByFactor(1.1f);
  EXPECT_EQ(f.zoom->currentScale(), 10.0f);
  EXPECT_EQ(f.posted, 1);
  EXPECT_NEAR(f.zoom->frame().size.width, frameBefore.width * double(10.0f / 9.5f), 1e-6);
  EXPECT_EQ(f.zoom->bounds(), bounds);
  f.zoom->zoomViewByFactor(1.1f);  // at the maximum: nothing changes, nothing is posted
  EXPECT_EQ(f.posted, 1);
  f.zoom->zoomViewToAbsoluteScale(f.zoom->currentScale());
  EXPECT_EQ(f.posted, 1);

  f.zoom->zoomViewToAbsoluteScale(0.02f);
  f.zoom->zoomViewByFactor(0.1f);
  EXPECT_EQ(f.zoom->currentScale(), 0.01f);  // 0.0099999998 as a float
  EXPECT_EQ(f.zoom->bounds(), bounds);

  // A factor that is no positive number changes nothing; an endless one stops at the maximum.
  f.posted = 0;
  for (const float factor : {std::nanf(""), 0.0f, -2.0f}) f.zoom->zoomViewByFactor(factor);
  EXPECT_EQ(f.zoom->currentScale(), 0.01f);
  EXPECT_EQ(f.posted, 0);
  f.zoom->zoomViewByFactor(std::numeric_limits<float>::infinity());
  EXPECT_EQ(f.zoom->currentScale(), 10.0f);
  EXPECT_EQ(f.zoom->bounds(), bounds);
  f.zoom->zoomViewToAbsoluteScale(0.01f);

  // A new range does not re-clamp; the next zoom does.
  f.zoom->setZoomRangeMinimumMaximum(0.5f, 2.0f);
  EXPECT_EQ(f.zoom->currentScale(), 0.01f);
  f.zoom->zoomViewByFactor(1.1f);
  EXPECT_EQ(f.zoom->currentScale(), 0.5f);
}

TEST(ZVZoomView, ZoomsCentreOnThePointAndFitRects) {
  ZoomFixture f;
  f.zoom->zoomViewByFactorCenterAtPoint(2.0f, makePoint(300, 200));
  EXPECT_EQ(f.zoom->frame().size, makeSize(1600, 1200));
  EXPECT_EQ(f.visibleCentre(), makePoint(300, 200));
  EXPECT_EQ(f.zoom->centeredPointInDocView(), makePoint(300, 200));

  // A rect twice as wide and as high as the visible area: zoom by 0.5 around its centre.
  const Rect visible = f.clip->documentVisibleRect();
  f.zoom->zoomViewToRect(makeRect(100, 100, visible.size.width * 2, visible.size.height * 2));
  EXPECT_FLOAT_EQ(f.zoom->currentScale(), 1.0f);
  EXPECT_EQ(f.visibleCentre(), makePoint(100 + visible.size.width, 100 + visible.size.height));

  // Fit in the window (sent as an action by name): 800 x 600 into 400 x 300.
  EXPECT_TRUE(Application::shared().sendAction(QStringLiteral("zoomFitInWindow:"), f.zoom.get(), nullptr));
  EXPECT_FLOAT_EQ(f.zoom->currentScale(), 0.5f);
  EXPECT_EQ(f.zoom->frame().size, makeSize(400, 300));
  EXPECT_FLOAT_EQ(f.zoom->calcScaleForHeight(150), 2.0f);
  f.zoom->zoomToFitHeightCenterAtPoint(0, makePoint(0, 0));  // nothing to fit: unchanged
  EXPECT_FLOAT_EQ(f.zoom->currentScale(), 0.5f);
  EXPECT_EQ(f.zoom->scaleFullSizeToCurrentZoom(makeSize(10, 20)), makeSize(5, 10));
  EXPECT_EQ(f.zoom->scaleSizeToScreen(makeSize(10, 20)), makeSize(20, 40));
}

TEST(ZVZoomView, OptionWheelZoomsAndPlainWheelDoesNot) {
  struct Case {
    double deltaY;
    uint64_t flags;
    float expected;
  };
  for (const Case& c : {Case{1, ModifierOption, 1.1f}, Case{-1, ModifierOption, 0.9f}, Case{0, ModifierOption, 0.9f},
                        Case{1, 0, 1.0f}}) {
    ZoomFixture f;
    Ref<Event> wheel = Event::scrollEvent(makePoint(10, 10), 0, c.deltaY, c.flags, nullptr);
    f.zoom->scrollWheel(*wheel);
    EXPECT_FLOAT_EQ(f.zoom->currentScale(), c.expected) << c.deltaY << " " << c.flags;
  }
  // Without a superview the centre is the origin and nothing divides by zero.
  Ref<ZVZoomView> lone = ZVZoomView::create(makeRect(0, 0, 100, 100));
  EXPECT_EQ(lone->centeredPointInDocView(), makePoint(0, 0));
  lone->zoomFitInWindow(nullptr);
  lone->zoomViewToRect(makeRect(0, 0, 10, 10));
  EXPECT_FLOAT_EQ(lone->currentScale(), 1.0f);
}

}  // namespace
}  // namespace vg

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QWheelEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

class SquareZoomView : public ZVZoomView {
 public:
  void drawRect(const Rect&) override {
    GraphicsContext* gc = GraphicsContext::current();
    gc->setRGBFillColor(1, 1, 1, 1);
    gc->fillRect(bounds());
    gc->setRGBFillColor(1, 0, 0, 1);
    gc->fillRect(makeRect(10, 10, 20, 20));
  }
};

TEST(ZVZoomView, AZoomedViewDrawsItsBoundsLarger) {
  Ref<Window> window = Window::create(makeRect(0, 0, 100, 100), WindowStyleTitled);
  Ref<ClipView> clip = ClipView::create(makeRect(0, 0, 100, 100));
  window->contentView()->addSubview(clip.get());
  auto zoom = make<SquareZoomView>();
  zoom->initWithFrame(makeRect(0, 0, 100, 100));
  clip->setDocumentView(zoom.get());
  window->orderFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()->windowHandle()));
  zoom->zoomViewByFactorCenterAtPoint(2, makePoint(20, 20));
  EXPECT_EQ(clip->documentVisibleRect(), makeRect(0, 0, 50, 50));
  const QImage image = window->widget()->grab().toImage();
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR"))
    image.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + QStringLiteral("/zoomed.png"));
  // The square (10..30 in the document) now covers 20..60 of the window, y up.
  EXPECT_EQ(QColor(image.pixel(40, 100 - 40)), QColor(Qt::red));
  EXPECT_EQ(QColor(image.pixel(22, 100 - 58)), QColor(Qt::red));
  EXPECT_EQ(QColor(image.pixel(70, 100 - 40)), QColor(Qt::white));
  EXPECT_EQ(QColor(image.pixel(40, 100 - 70)), QColor(Qt::white));

  // Alt (Option) with the wheel over the view zooms in by 1.1 through the window's routing.
  const float before = zoom->currentScale();
  QWheelEvent wheel(QPointF(50, 50), window->widget()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::AltModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(window->widget()->windowHandle(), &wheel);
  EXPECT_FLOAT_EQ(zoom->currentScale(), before * 1.1f);
  window->close();
}

}  // namespace
}  // namespace vg
