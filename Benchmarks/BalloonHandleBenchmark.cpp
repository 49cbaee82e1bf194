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
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Windows/Window.h"
#include "CanvasWindowBench.h"
#include "InterfaceBenchmarkMain.h"

using namespace vg;

namespace {

constexpr int Steps = 40;

struct BalloonWindow : bench::CanvasWindow {
  Ref<Balloon> balloon;

  BalloonWindow() {
    StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Balloon"));
    balloon = Balloon::balloonWithTypeStyleAndText(
        0, style,
        QStringLiteral("Somewhere past the lighthouse the boat turned, and the whole crew went quiet as the fog closed "
                       "in over the water."));
    comic()->addElementToAssembly(balloon.get(), page());
    balloon->moveToPoint({300, 300});
    controller()->comicView()->setZoom(1);
    controller()->revealPage(page());
    window->documentViewController()->selectElement(balloon->primaryBubble(), false);
    controller()->comicView()->display();
    RunLoop::runFor(0);
  }
  std::optional<double> press(Point from, Point by) { return CanvasWindow::press(from, by, Steps); }
};

void TailEndHandleDragStep(benchmark::State& state) {
  BalloonWindow w;
  Tail* tail = w.balloon->tails().front();
  bool forth = true;
  for (auto _ : state) {
    if (!bench::recordPress(state, w.press(tail->endPoint(), forth ? Point{80, 60} : Point{-80, -60}))) return;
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
    if (!bench::recordPress(state, w.press({f.origin.x + f.size.width, f.origin.y + f.size.height}, forth ? Point{-60, 40} : Point{60, -40}))) return;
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
