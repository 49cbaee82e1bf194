// The selection tool in the program's document window (run it in an X server:
// `VG_XVFB_SCREEN=1920x1200x24 scripts/with-xvfb.sh build-tests/Benchmarks/CanvasToolBenchmark`):
// one step of a drag, from the drag event to the repainted window, moving one element
// on a page of 50 with the smart guides on; the same on the busy page of the canvas
// benchmarks (a photo and 30, 500 or 2,000 elements at 100 %, 175 % and 400 %) beside
// the floor, the visible page painted from scratch (floor_ms, timed between the drags);
// and one step of a rubber band over a page of 2,000 elements. The goal beside each:
// 8 ms a step.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Platform/Foundation/OperationQueue.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Windows/Window.h"
#include "CanvasBenchPage.h"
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
  std::optional<double> press(Point from, Point by) { return CanvasWindow::press(from, by, Steps); }
};

void OneElementDragStepWithSmartGuides(benchmark::State& state) {
  ToolWindow w(50);
  Element* element = w.page()->elements()[25].get();
  bool forth = true;
  for (auto _ : state) {
    const Point c = element->center();
    if (!bench::recordPress(state, w.press(c, forth ? Point{120, 80} : Point{-120, -80}))) return;
    forth = !forth;
  }
  state.counters["goal_ms"] = 8;
}
BENCHMARK(OneElementDragStepWithSmartGuides)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);

// The busy page at a zoom, its middle in view; the drag moves a shape there.
struct BusyPageWindow : bench::CanvasWindow {
  QTemporaryDir folder;
  BusyPageWindow(int elements, float zoom) {
    comic()->viewSettings()->setShowAlignmentGuides(true);
    Ref<ImageHandle> photo = bench::benchPhoto(*comic(), folder.path());
    bench::fillBusyPage(*comic(), *page(), elements, photo.get());
    controller()->comicView()->setZoom(zoom);
    const Rect slot = controller()->drawableRectForPageAtIndex(0);
    const Point middle{slot.origin.x + slot.size.width / 2, slot.origin.y + slot.size.height * 2 / 3};
    controller()->comicView()->scrollRectToVisible({{middle.x - 20, middle.y - 20}, {40, 40}});
    controller()->comicView()->display();
    controller()->imageProcessingQueue()->waitUntilAllOperationsAreFinished();
    RunLoop::runFor(0);
  }
  // The shape nearest the middle of the view.
  Element* shapeInView() const {
    const Point middle = controller()->convertPointToPageAtIndex(ZVCenterOfRect(controller()->comicView()->visibleRect()), 0);
    Element* nearest = nullptr;
    double best = 1e300;
    for (const Ref<Element>& e : page()->elements()) {
      if (!dynamic_cast<Shape*>(e.get())) continue;
      const double d = std::hypot(e->center().x - middle.x, e->center().y - middle.y);
      if (d < best) best = d, nearest = e.get();
    }
    return nearest;
  }
  Rect visiblePage() const {
    const Rect slot = controller()->drawableRectForPageAtIndex(0);
    return controller()->convertRectToPageAtIndex(RectIntersection(controller()->comicView()->visibleRect(), slot), 0);
  }
};

void DragStepOnABusyPage(benchmark::State& state) {
  BusyPageWindow w(int(state.range(0)), float(state.range(1)) / 100);
  Element* element = w.shapeInView();
  const double reach = 60 / w.controller()->zoom();  // 60 pixels on screen
  bool forth = true;
  double floorSeconds = 0;
  int floors = 0;
  for (auto _ : state) {
    const Point c = element->center();
    if (!bench::recordPress(state, w.press(c, forth ? Point{reach, reach * 2 / 3} : Point{-reach, -reach * 2 / 3}, Steps)))
      return;
    forth = !forth;
    QElapsedTimer clock;
    clock.start();
    bench::paintVisiblePageFromScratch(*w.page(), w.visiblePage(), w.controller()->scale());
    floorSeconds += clock.nsecsElapsed() / 1e9;
    ++floors;
  }
  state.counters["floor_ms"] = floors ? floorSeconds * 1e3 / floors : 0;
  state.counters["goal_ms"] = 8;
}
BENCHMARK(DragStepOnABusyPage)->Apply(bench::canvasSizesAndZooms)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

void RubberBandStepOver2000Elements(benchmark::State& state) {
  ToolWindow w(2000);
  // From the page's corner, just outside the first element, across most of the page.
  const Rect frame = w.page()->frame();
  for (auto _ : state) {
    // Each band starts from nothing selected: the last band's handles would take the press.
    w.deselectAll();
    if (!bench::recordPress(state, w.press({1, 1}, {frame.size.width * 0.7, frame.size.height * 0.7}))) return;
  }
  state.counters["goal_ms"] = 8;
}
BENCHMARK(RubberBandStepOver2000Elements)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

}  // namespace

int main(int argc, char** argv) { return bench::runInterfaceBenchmarks(argc, argv); }
