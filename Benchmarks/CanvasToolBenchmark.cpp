// The selection tool in the program's document window (run it in an X server:
// `VG_XVFB_SCREEN=1920x1200x24 scripts/with-xvfb.sh build-tests/Benchmarks/CanvasToolBenchmark`):
// one step of a drag, from the drag event to the repainted window, moving one element
// on a page of 50 with the smart guides on, and one step of a rubber band over a page
// of 2,000 elements. The goal beside each: 8 ms a step.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Windows/Window.h"
#include "InterfaceBenchmarkMain.h"

using namespace vg;

namespace {

constexpr int Steps = 40;

struct ToolWindow {
  Ref<ZKAAppDelegate> delegate;
  ZKAWindowController* window = nullptr;

  explicit ToolWindow(int elements, Size size) {
    delegate = ZKAAppDelegate::createWithDocumentController(startApplication({QStringLiteral("vignora")}));
    window = delegate->newDocument();
    window->window()->makeKeyWindow();
    RunLoop::runUntil([] { return RunLoop::pendingDelayedPerformCount() == 0; }, 20000);
    Comic* comic = window->zkaDocument()->comic();
    comic->viewSettings()->setShowAlignmentGuides(true);
    StyleDef* style = comic->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Shape"));
    Page* page = comic->pages().front().get();
    const int columns = int(std::ceil(std::sqrt(double(elements))));
    const double pitchX = page->frame().size.width / columns, pitchY = page->frame().size.height / columns;
    for (int i = 0; i < elements; ++i) {
      Ref<Shape> shape = Shape::createWithSizeStyleType({pitchX * 0.6, pitchY * 0.6}, style, i % 3);
      comic->addElementToAssembly(shape.get(), page);
      shape->moveToPoint({pitchX * (i % columns + 0.5), pitchY * (i / columns + 0.5)});
      (void)size;
    }
    controller()->comicView()->setZoom(1);
    controller()->revealPage(page);
    controller()->comicView()->display();
    RunLoop::runFor(0);
  }
  ~ToolWindow() {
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

void OneElementDragStepWithSmartGuides(benchmark::State& state) {
  ToolWindow w(50, {1400, 1000});
  Element* element = w.page()->elements()[25].get();
  bool forth = true;
  for (auto _ : state) {
    const Point c = element->center();
    state.SetIterationTime(w.press(c, forth ? Point{120, 80} : Point{-120, -80}));
    forth = !forth;
  }
  state.counters["goal_ms"] = 8;
}
BENCHMARK(OneElementDragStepWithSmartGuides)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);

void RubberBandStepOver2000Elements(benchmark::State& state) {
  ToolWindow w(2000, {1400, 1000});
  // From the page's corner, just outside the first element, across most of the page.
  const Rect frame = w.page()->frame();
  for (auto _ : state) {
    state.SetIterationTime(w.press({1, 1}, {frame.size.width * 0.7, frame.size.height * 0.7}));
  }
  state.counters["goal_ms"] = 8;
}
BENCHMARK(RubberBandStepOver2000Elements)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

}  // namespace

int main(int argc, char** argv) { return bench::runInterfaceBenchmarks(argc, argv); }
