// In a real X server (xvfb-run): pointer events from a second X connection (XTest)
// reach a mouse loop in order, and a view draws where its coordinates say.
#include <algorithm>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/XTestInput.h"

namespace vg {
namespace {

class LoopView : public View {
 public:
  std::vector<Ref<Event>> seen;
  bool downSeen = false;
  void mouseDown(Event&) override {
    downSeen = true;
    for (;;) {
      Ref<Event> next = EventSource::shared().nextEvent(EventMaskMouseTracking, 10);
      if (!next) break;
      seen.push_back(next);
      if (next->type() == EventType::LeftMouseUp) break;
    }
  }
  void drawRect(const Rect&) override {
    GraphicsContext* gc = GraphicsContext::current();
    gc->setRGBFillColor(1, 1, 1, 1);
    gc->fillRect(bounds());
    gc->setRGBFillColor(1, 0, 0, 1);
    gc->fillRect(makeRect(10, 10, 20, 20));
  }
};

TEST(RealPointer, XTestMovesReachTheMouseLoopInOrder) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  test::XTestInput pointer;
  ASSERT_TRUE(pointer.ok());
  Ref<Window> window = Window::create(makeRect(100, 300, 300, 200), WindowStyleTitled);
  auto view = make<LoopView>();
  view->initWithFrame(makeRect(0, 0, 300, 200));
  window->contentView()->addSubview(view.get());
  window->makeKeyAndOrderFront();
  QWidget* widget = window->widget();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(widget->windowHandle()));

  // The view draws y up: red at (20, h - 20) of a grab.
  const QImage image = widget->grab().toImage();
  const QRgb red = image.pixel(20, 200 - 20);
  EXPECT_GT(qRed(red), 200);
  EXPECT_LT(qGreen(red), 50);
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR"))
    image.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + QStringLiteral("/xvfb-window.png"));

  const std::vector<QPoint> path = {{60, 60}, {80, 70}, {100, 90}, {120, 95}};
  pointer.move(widget->mapToGlobal(QPoint(50, 50)));
  QTest::qWait(50);
  int step = 0;
  QTimer script;
  // Each move once the loop has seen the one before: moves queued together would reach
  // the program as one, its latest.
  const auto dragsSeen = [&] {
    return std::count_if(view->seen.begin(), view->seen.end(),
                         [](const Ref<Event>& e) { return e->type() == EventType::LeftMouseDragged; });
  };
  QObject::connect(&script, &QTimer::timeout, [&] {
    if (step > 0 && dragsSeen() < step) return;
    if (step < int(path.size())) pointer.move(widget->mapToGlobal(path[size_t(step)]));
    else if (step == int(path.size())) pointer.button(false);
    ++step;
  });
  pointer.button(true);
  script.start(30);
  QTRY_VERIFY_WITH_TIMEOUT(view->downSeen && !view->seen.empty() &&
                               view->seen.back()->type() == EventType::LeftMouseUp, 5000);
  script.stop();
  std::vector<Point> drags;
  for (const Ref<Event>& e : view->seen)
    if (e->type() == EventType::LeftMouseDragged) drags.push_back(e->locationInWindow());
  ASSERT_EQ(drags.size(), path.size());
  for (size_t i = 0; i < path.size(); ++i)
    EXPECT_EQ(drags[i], makePoint(path[i].x(), 200 - path[i].y())) << i;
  window->close();
}

}  // namespace
}  // namespace vg
