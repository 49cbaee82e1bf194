// The modal mouse loops through the event source: scripted drags on the offscreen
// platform, periodic events, input set aside during a loop, refused nesting, and
// loops ended by closing the window or removing the pressed view.
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "Platform/Foundation/UnifiedLog.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

// Runs a tracking loop inside a mouse down and checks which events the shared event source hands
// it. DragView pulls events until a mouse up or a null answer and records them, and the tests read
// its records once the press returns. A press with the loop in it blocks the test body, so moves,
// keys, releases and closings are put on timers before the press. The last test needs no window:
// it enqueues events itself and takes them back by mask. The event source is shared by the tests,
// so each loop must end and stop its periodic events.
class DragView : public View {
 public:
  std::vector<Ref<Event>> seen;
  // Seconds since the mouse down's own timestamp, so the entries compare directly with the 0.2 s
  // delay and the 0.05 s period.
  std::vector<double> periodicTimes;
  bool loopDone = false;
  bool keyAfterLoop = false;
  bool keySeen = false;
  bool periodic = true;
  std::function<void()> onFirstPeriodic;

  bool acceptsFirstResponder() const override { return true; }
  void mouseDown(Event& down) override {
    EventSource& source = EventSource::shared();
    if (periodic) source.startPeriodicEvents(0.2, 0.05);
    const double start = down.timestamp();
    for (;;) {
      // Key events are not in the mask, so a key pressed meanwhile is not returned here and can
      // only reach keyDown.
      Ref<Event> next = source.nextEvent(EventMaskMouseTracking | eventMaskFor(EventType::Periodic));
      // A null answer means there is nothing to track any more; it must end the loop before the
      // event is used.
      if (!next) break;
      seen.push_back(next);
      if (next->type() == EventType::Periodic) {
        periodicTimes.push_back(next->timestamp() - start);  // when the source made it
        if (periodicTimes.size() == 1 && onFirstPeriodic) onFirstPeriodic();
      }
      if (next->type() == EventType::LeftMouseUp) break;
    }
    source.stopPeriodicEvents();
    loopDone = true;
  }
  void keyDown(Event&) override {
    keySeen = true;
    // Copies the flag at the moment of delivery: false would mean the key was dispatched while the
    // loop still ran.
    keyAfterLoop = loopDone;
  }
};

struct Fixture {
  Ref<Window> window = Window::create(makeRect(200, 200, 300, 200), WindowStyleTitled);
  Ref<DragView> view = make<DragView>();
  QWindow* handle = nullptr;

  Fixture() {
    view->initWithFrame(makeRect(0, 0, 300, 200));
    window->contentView()->addSubview(view.get());
    window->makeKeyAndOrderFront();
    // Read only after the window was ordered front, as a widget has no native window handle before
    // it is created.
    handle = window->widget()->windowHandle();
    // EXPECT rather than ASSERT, since a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(handle));
  }
  // In the test that closes the window during the loop this is a second close.
  ~Fixture() { window->close(); }
  // Qt coordinates (y down) for a point of the window.
  static QPoint at(double x, double yUp) { return QPoint(int(x), int(200 - yUp)); }
};

TEST(MouseLoop, ScriptedDragTakesMovesInOrderWithPeriodicEventsAndSetsKeysAside) {
  Fixture f;
  // The moves and the key come before the first periodic event at about 200 ms. The release at 450
  // ms leaves room for about five more at 50 ms, well above the three needed below.
  QTimer::singleShot(60, [&] { QTest::mouseMove(f.handle, Fixture::at(60, 100)); });
  QTimer::singleShot(90, [&] { QTest::mouseMove(f.handle, Fixture::at(70, 110)); });
  QTimer::singleShot(120, [&] { QTest::keyClick(f.handle, Qt::Key_A); });
  QTimer::singleShot(450, [&] { QTest::mouseRelease(f.handle, Qt::LeftButton, {}, Fixture::at(80, 120)); });
  QTest::mousePress(f.handle, Qt::LeftButton, {}, Fixture::at(50, 90));

  ASSERT_TRUE(f.view->loopDone);
  std::vector<Point> moves;
  std::vector<Point> deltas;
  for (const Ref<Event>& e : f.view->seen) {
    if (e->type() != EventType::LeftMouseDragged) continue;
    moves.push_back(e->locationInWindow());
    deltas.push_back(makePoint(e->deltaX(), e->deltaY()));
  }
  ASSERT_GE(moves.size(), 2u);  // the release may bring a move to its own position
  EXPECT_EQ(moves[0], makePoint(60, 100));  // y up in the window
  EXPECT_EQ(moves[1], makePoint(70, 110));
  EXPECT_EQ(deltas[1], makePoint(10, -10));  // deltas are y down, as the platform's
  ASSERT_EQ(f.view->seen.back()->type(), EventType::LeftMouseUp);
  EXPECT_EQ(f.view->seen.back()->locationInWindow(), makePoint(80, 120));

  // Periodic: the first after about 0.2 s, then about every 0.05 s.
  ASSERT_GE(f.view->periodicTimes.size(), 3u);
  EXPECT_GE(f.view->periodicTimes[0], 0.18);
  EXPECT_LT(f.view->periodicTimes[0], 0.35);
  // At least three times give at least two gaps, so the index of the median is valid.
  std::vector<double> gaps;
  for (size_t i = 1; i < f.view->periodicTimes.size(); ++i)
    gaps.push_back(f.view->periodicTimes[i] - f.view->periodicTimes[i - 1]);
  std::sort(gaps.begin(), gaps.end());
  const double median = gaps[gaps.size() / 2];  // one late timer on a loaded machine moves a gap, not the median
  EXPECT_GT(median, 0.035);
  EXPECT_LT(median, 0.1);

  // The key pressed during the loop arrives after it.
  QTRY_VERIFY_WITH_TIMEOUT(f.view->keySeen, 2000);
  EXPECT_TRUE(f.view->keyAfterLoop);
  EXPECT_FALSE(EventSource::shared().isTracking());
}

TEST(MouseLoop, SecondLoopWhileOneRunsIsRefusedAndLogged) {
  Fixture f;
  std::vector<QString> log;
  UnifiedLog::setCaptureSink([&](const LogEntry& entry) { log.push_back(entry.text); });
  bool refused = false;
  QTimer::singleShot(40, [&] {
    // Runs from a timer while the outer loop waits, so this is the nested call. A null could also
    // come from the 0.01 s timeout, which is why the log is checked for the refusal as well.
    refused = EventSource::shared().nextEvent(EventMaskAny, 0.01) == nullptr;
    // The release ends the outer loop; without it the press below would not return.
    QTest::mouseRelease(f.handle, Qt::LeftButton, {}, Fixture::at(10, 10));
  });
  f.view->periodic = false;
  QTest::mousePress(f.handle, Qt::LeftButton, {}, Fixture::at(10, 10));
  // The sink refers to the local log, so it must be taken out before the log goes.
  UnifiedLog::setCaptureSink(nullptr);
  EXPECT_TRUE(refused);
  EXPECT_TRUE(f.view->loopDone);
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(log.back().contains(QStringLiteral("refused")));
}

TEST(MouseLoop, ClosingTheWindowOrRemovingTheViewEndsTheLoopWithAMouseUp) {
  for (bool removeView : {false, true}) {
    Fixture f;
    f.view->periodic = false;
    QTimer::singleShot(40, [&] {
      if (removeView) f.view->removeFromSuperview();
      else f.window->close();
    });
    QTest::mousePress(f.handle, Qt::LeftButton, {}, Fixture::at(20, 20));
    ASSERT_TRUE(f.view->loopDone) << removeView;
    ASSERT_FALSE(f.view->seen.empty());
    EXPECT_EQ(f.view->seen.back()->type(), EventType::LeftMouseUp);
    EXPECT_TRUE(f.view->seen.back()->isSynthetic());
    EXPECT_FALSE(EventSource::shared().isTracking());
    // Pairs the press with a release, so the next round does not begin with the button still held
    // down in Qt's state.
    QTest::mouseRelease(f.handle, Qt::LeftButton, {}, Fixture::at(20, 20));
  }
}

TEST(MouseLoop, HeadlessQueueAnswersMatchingEventsInOrder) {
  EventSource& source = EventSource::shared();
  // Queued first on purpose: the mouse mask must pass over it to reach the drag behind it.
  source.enqueue(Event::keyEvent(EventType::KeyDown, 0, nullptr, QStringLiteral("x"), QStringLiteral("x"), false, 7));
  source.enqueue(Event::mouseEvent(EventType::LeftMouseDragged, makePoint(1, 2), 0, nullptr));
  source.enqueue(Event::mouseEvent(EventType::LeftMouseUp, makePoint(3, 4), ModifierShift, nullptr));
  // A timeout of 0 takes only what is queued already and does not wait.
  Ref<Event> first = source.nextEvent(EventMaskMouseTracking, 0);
  Ref<Event> second = source.nextEvent(EventMaskMouseTracking, 0);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->locationInWindow(), makePoint(1, 2));
  EXPECT_EQ(second->type(), EventType::LeftMouseUp);
  EXPECT_EQ(Application::shared().currentEvent(), second.get());
  EXPECT_FALSE(source.nextEvent(EventMaskMouseTracking, 0));
  // The key event the loop did not take stays queued.
  Ref<Event> key = source.nextEvent(eventMaskFor(EventType::KeyDown), 0);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->characters(), QStringLiteral("x"));
}

}  // namespace
}  // namespace vg
