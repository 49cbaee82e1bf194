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
#include "CanvasWindowBench.h"
#include "InterfaceBenchmarkMain.h"

using namespace vg;

namespace {

constexpr int Steps = 40;

struct ToolWindow : bench::CanvasWindow {
  explicit ToolWindow(int elements) {
    comic()->viewSettings()->setShowAlignmentGuides(true);
    StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Shape"));
    const int columns = int(std::ceil(std::sqrt(double(elements))));
    const double pitchX = page()->frame().size.width / columns, pitchY = page()->frame().size.height / columns;
    for (int i = 0; i < elements; ++i) {
      Ref<Shape> shape = Shape::createWithSizeStyleType({pitchX * 0.6, pitchY * 0.6}, style, i % 3);
      comic()->addElementToAssembly(shape.get(), page());
      shape->moveToPoint({pitchX * (i % columns + 0.5), pitchY * (i / columns + 0.5)});
    }
    showFirstPage();
  }
  double press(Point from, Point by) { return CanvasWindow::press(from, by, Steps); }
};

void OneElementDragStepWithSmartGuides(benchmark::State& state) {
  ToolWindow w(50);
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
  ToolWindow w(2000);
  // From the page's corner, just outside the first element, across most of the page.
  const Rect frame = w.page()->frame();
  for (auto _ : state) {
    // Each band starts from nothing selected: the last band's handles would take the press.
    w.deselectAll();
    state.SetIterationTime(w.press({1, 1}, {frame.size.width * 0.7, frame.size.height * 0.7}));
  }
  state.counters["goal_ms"] = 8;
}
BENCHMARK(RubberBandStepOver2000Elements)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

}  // namespace

int main(int argc, char** argv) { return bench::runInterfaceBenchmarks(argc, argv); }
