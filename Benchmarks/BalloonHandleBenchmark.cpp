// Handle drags on a selected balloon with text in the program's document window (run it
// in an X server: `VG_XVFB_SCREEN=1920x1200x24 scripts/with-xvfb.sh build-tests/Benchmarks/BalloonHandleBenchmark`):
// one step of a drag, from the drag event to the repainted window, of the tail's end
// handle and of the bubble's corner handle, which lays the text out again at every step.
// The goal beside each: 8 ms a step.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTimer>

#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Windows/Window.h"
#include "InterfaceBenchmarkMain.h"

using namespace vg;

namespace {

constexpr int Steps = 40;

struct BalloonWindow {
  Ref<ZKAAppDelegate> delegate;
  ZKAWindowController* window = nullptr;
  Ref<Balloon> balloon;

  BalloonWindow() {
    delegate = ZKAAppDelegate::createWithDocumentController(startApplication({QStringLiteral("vignora")}));
    window = delegate->newDocument();
    window->window()->makeKeyWindow();
    RunLoop::runUntil([] { return RunLoop::pendingDelayedPerformCount() == 0; }, 20000);
    Comic* comic = window->zkaDocument()->comic();
    StyleDef* style = comic->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Balloon"));
    balloon = Balloon::balloonWithTypeStyleAndText(
        0, style,
        QStringLiteral("Somewhere past the lighthouse the boat turned, and the whole crew went quiet as the fog closed "
                       "in over the water."));
    comic->addElementToAssembly(balloon.get(), page());
    balloon->moveToPoint({300, 300});
    controller()->comicView()->setZoom(1);
    controller()->revealPage(page());
    window->documentViewController()->selectElement(balloon->primaryBubble(), false);
    controller()->comicView()->display();
    RunLoop::runFor(0);
  }
  ~BalloonWindow() {
    window->zkaDocument()->updateChangeCount(DocumentChangeType::Cleared);
    window->window()->close();
  }
  ZCKComicViewController* controller() const { return window->comicViewController(); }
  Page* page() const { return window->zkaDocument()->comic()->pages().front().get(); }
  Point inWindow(Point pagePoint) const {
    return controller()->comicView()->convertPointToView(controller()->convertPointFromPage(pagePoint, page()), nullptr);
  }

  // One press: the drag events come one at a time, each after the window has repainted
  // what the previous one changed. Answers the seconds per step.
  double press(Point from, Point by) {
    Window* w = window->window();
    int step = 0;
    QElapsedTimer clock;
    QTimer feeder;
    feeder.setInterval(0);
    QObject::connect(&feeder, &QTimer::timeout, [&] {
      if (EventSource::shared().queuedCount()) return;
      w->displayIfNeeded();
      if (step == 0) clock.start();
      if (step == Steps) {
        feeder.stop();
        EventSource::shared().enqueue(Event::mouseEvent(EventType::LeftMouseUp, inWindow({from.x + by.x, from.y + by.y}), 0, w));
        return;
      }
      ++step;
      const Point p{from.x + by.x * step / Steps, from.y + by.y * step / Steps};
      EventSource::shared().enqueue(Event::mouseEvent(EventType::LeftMouseDragged, inWindow(p), 0, w));
    });
    feeder.start();
    Ref<Event> down = Event::mouseEvent(EventType::LeftMouseDown, inWindow(from), 0, w);
    w->sendEvent(*down);
    const double seconds = clock.nsecsElapsed() / 1e9;
    RunLoop::runFor(0);
    return seconds / Steps;
  }
};

void TailEndHandleDragStep(benchmark::State& state) {
  BalloonWindow w;
  Tail* tail = w.balloon->tails().front();
  bool forth = true;
  for (auto _ : state) {
    state.SetIterationTime(w.press(tail->endPoint(), forth ? Point{80, 60} : Point{-80, -60}));
    forth = !forth;
  }
  state.counters["goal_ms"] = 8;
}
BENCHMARK(TailEndHandleDragStep)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);

void BubbleCornerHandleDragStepWithTextRefit(benchmark::State& state) {
  BalloonWindow w;
  Bubble* bubble = w.balloon->primaryBubble();
  bool forth = true;
  int resized = 0;
  for (auto _ : state) {
    const Rect f = bubble->frame();
    state.SetIterationTime(w.press({f.origin.x + f.size.width, f.origin.y + f.size.height}, forth ? Point{-60, 40} : Point{60, -40}));
    resized += bubble->size().width != f.size.width;
    forth = !forth;
  }
  // Presses that missed the handle would resize nothing and measure nothing useful.
  state.counters["presses_that_resized"] = resized;
  state.counters["goal_ms"] = 8;
}
BENCHMARK(BubbleCornerHandleDragStepWithTextRefit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);

}  // namespace

int main(int argc, char** argv) { return bench::runInterfaceBenchmarks(argc, argv); }
