// The comic canvas in a 2000 x 1500 window (run it in an X server:
// `VG_XVFB_SCREEN=2400x1800x24 scripts/with-xvfb.sh build-tests/Benchmarks/ComicCanvasBenchmark`), on a
// page of a photo and 30, 500 or 2,000 elements at 100 %, 175 % and 400 %: a full frame
// from the cached layers, a scroll as the window paints it and a frame of live zoom,
// each beside the floor it must not be slower than, the visible part of the page painted
// from scratch at the same scale (floor_ms, timed between ours). Also a full re-render of
// a page, the first paint of a 24-page comic, and the floors of compositing one cached
// bitmap of the whole view and of the page drawn headless.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include "Dozoruzidov/ZVFoundation/ZVCoalescingUndoManager.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Layers/ZCKElementLayer.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/Imaging/ZCKPageImager.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Views/ClipView.h"
#include "Platform/UI/Windows/Window.h"
#include "CanvasBenchPage.h"
#include "InterfaceBenchmarkMain.h"

using namespace vg;

namespace {

constexpr int Width = 2000, Height = 1500;
constexpr float Zoom = 1.75f;  // an A4 page fills the window's height
// Frames a run times: each is followed by the floor's paint, so the count stays fixed.
constexpr int FrameIterations = 20;

// A4 pages, each busy with the photo and `elements` shapes.
struct ComicFixture {
  QTemporaryDir folder;
  Ref<Comic> comic;
  Ref<ZVCoalescingUndoManager> undo = make<ZVCoalescingUndoManager>();

  ComicFixture(int pages, int elements) {
    registerModelClasses();
    comic = Comic::createWithPageFormat(PageFormat::pageFormatWithName(QStringLiteral("A4")).get());
    comic->imageManager()->setWorkingImageDir(folder.filePath(QStringLiteral("Images")));
    Ref<ImageHandle> photo = bench::benchPhoto(*comic, folder.path());
    for (int p = 0; p < pages; ++p) {
      Ref<Page> page = comic->newPage();
      comic->addPage(page.get());
      bench::fillBusyPage(*comic, *page, elements, photo.get());
    }
    comic->viewSettings()->setZoomLevel(Zoom);
    // Tracked for undo, as in an open document.
    comic->setUndoManager(undo.get());
    comic->beginUndoTracking();
  }
};

struct CanvasWindow {
  Ref<vg::Window> window = vg::Window::create(makeRect(0, 0, Width, Height), WindowStyleTitled);
  Ref<ZCKComicViewController> controller;

  explicit CanvasWindow(Comic* comic, float zoom = Zoom) {
    comic->viewSettings()->setZoomLevel(zoom);
    controller = ZCKComicViewController::createWithComic(comic, makeRect(0, 0, Width, Height));
    controller->setCenterComic(true);
    window->contentView()->addSubview(controller->scrollView());
    window->makeKeyAndOrderFront();
    (void)QTest::qWaitForWindowExposed(window->widget()->windowHandle());
    controller->viewDidAppear();
    controller->comicView()->setZoom(zoom);
    // The busy middle of the first page in view.
    const Rect page = controller->drawableRectForPageAtIndex(0);
    controller->comicView()->scrollRectToVisible(
        ZVCenterInRect(page, Rect{{0, 0}, {page.size.width / 4, page.size.height / 4}}));
  }
  ~CanvasWindow() { window->close(); }
  void paint() {
    controller->comicView()->display();
    controller->imageProcessingQueue()->waitUntilAllOperationsAreFinished();
    QCoreApplication::processEvents();
  }
  // The part of the first page in view, in its coordinates.
  Rect visiblePage() const {
    const Rect slot = controller->drawableRectForPageAtIndex(0);
    return controller->convertRectToPageAtIndex(RectIntersection(controller->comicView()->visibleRect(), slot), 0);
  }
};

// Times frames and, between them, the floor: the visible page painted from scratch.
struct FramesBesideTheFloor {
  benchmark::State& state;
  CanvasWindow& w;
  double floorSeconds = 0;
  int floors = 0;

  template <class Frame>
  void run(Frame frame) {
    for (auto _ : state) {
      QElapsedTimer clock;
      clock.start();
      frame();
      state.SetIterationTime(clock.nsecsElapsed() / 1e9);
      clock.restart();
      bench::paintVisiblePageFromScratch(*w.controller->pages().front(), w.visiblePage(), w.controller->scale());
      floorSeconds += clock.nsecsElapsed() / 1e9;
      ++floors;
    }
    state.counters["floor_ms"] = floors ? floorSeconds * 1e3 / floors : 0;
    state.counters["goal_ms"] = 8;
  }
};

ComicFixture& busyPage(int elements) {
  static std::map<int, std::unique_ptr<ComicFixture>> fixtures;
  std::unique_ptr<ComicFixture>& f = fixtures[elements];
  if (!f) f = std::make_unique<ComicFixture>(1, elements);
  return *f;
}

ComicFixture& onePage() { return busyPage(28); }

float zoomOf(const benchmark::State& state) { return float(state.range(1)) / 100; }

// A frame of the whole view from the cached layers, as after an expose.
void CanvasFullFrame(benchmark::State& state) {
  CanvasWindow w(busyPage(int(state.range(0))).comic.get(), zoomOf(state));
  w.paint();
  w.paint();
  FramesBesideTheFloor{state, w}.run([&] { w.controller->comicView()->display(); });
}
BENCHMARK(CanvasFullFrame)->Apply(bench::canvasSizesAndZooms)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(FrameIterations);

// A scroll of 40 pixels down or back up, as the window paints it: what stays in view is
// copied, the strip the scroll uncovers is composited.
void CanvasScrollFrame(benchmark::State& state) {
  CanvasWindow w(busyPage(int(state.range(0))).comic.get(), zoomOf(state));
  w.paint();
  w.paint();
  ClipView* clip = w.controller->clipView();
  const Point start = clip->bounds().origin;
  clip->scrollToPoint({start.x, start.y + 40.0});
  const bool scrolls = clip->bounds().origin.y != start.y;
  clip->scrollToPoint(start);
  if (!scrolls) return state.SkipWithError("the page fits in the window: nothing to scroll");
  int step = 0;
  FramesBesideTheFloor{state, w}.run([&] {
    clip->scrollToPoint({start.x, start.y + (++step % 2) * 40.0});
    w.window->displayIfNeeded();
  });
}
BENCHMARK(CanvasScrollFrame)->Apply(bench::canvasSizesAndZooms)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(FrameIterations);

// Live zoom as the wheel and the pinch zoom: the zoom kept in the settings, the canvas
// laid out again to fill the window, the point under the pointer kept in place.
void CanvasLiveZoomFrame(benchmark::State& state) {
  const float zoom = zoomOf(state);
  CanvasWindow w(busyPage(int(state.range(0))).comic.get(), zoom);
  w.paint();
  w.paint();
  ZCKComicView* canvas = w.controller->comicView();
  const Point pointer = canvas->centeredPointInDocView();
  int step = 0;
  FramesBesideTheFloor{state, w}.run([&] {
    canvas->setZoomKeepingPoint(++step % 2 ? zoom * 0.9f : zoom, pointer);
    canvas->display();
  });
}
BENCHMARK(CanvasLiveZoomFrame)->Apply(bench::canvasSizesAndZooms)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(FrameIterations);

// The floor of compositing: the same window showing one cached bitmap of the whole view.
class CachedImageView : public View {
 public:
  Ref<BitmapImage> image;
  bool isOpaque() const override { return true; }
  void drawRect(const Rect&) override { GraphicsContext::current()->drawImage(bounds(), image.get()); }
};

void FloorCompositeOneCachedBitmap(benchmark::State& state) {
  Ref<vg::Window> window = vg::Window::create(makeRect(0, 0, Width, Height), WindowStyleTitled);
  auto view = make<CachedImageView>();
  view->initWithFrame(makeRect(0, 0, Width, Height));
  QImage pixels(Width, Height, QImage::Format_ARGB32_Premultiplied);
  pixels.fill(Qt::white);
  view->image = BitmapImage::create(pixels);
  window->contentView()->addSubview(view.get());
  window->makeKeyAndOrderFront();
  (void)QTest::qWaitForWindowExposed(window->widget()->windowHandle());
  for (auto _ : state) view->display();
  window->close();
}
BENCHMARK(FloorCompositeOneCachedBitmap)->Unit(benchmark::kMillisecond);

void CanvasFullRerenderOfAPage(benchmark::State& state) {
  CanvasWindow w(onePage().comic.get());
  w.paint();
  Page* page = w.controller->pages().front();
  for (auto _ : state) {
    for (const Ref<Element>& e : page->elements()) w.controller->layerForElement(e.get())->setNeedsDisplay(true);
    w.controller->comicView()->display();
  }
  state.counters["goal_ms"] = 50;
}
BENCHMARK(CanvasFullRerenderOfAPage)->Unit(benchmark::kMillisecond);

// The peer of a re-render: the page drawn headless at the same scale.
void FloorHeadlessPageAtTheSameScale(benchmark::State& state) {
  Comic* comic = onePage().comic.get();
  Page* page = comic->pages().front().get();
  const Size size = comic->pageRect().size;
  for (auto _ : state) {
    ZCKPageImager imager(comic->pageRect(), comic);
    imager.setIconRect({{0, 0}, {std::ceil(size.width * Zoom), std::ceil(size.height * Zoom)}});
    benchmark::DoNotOptimize(imager.iconForPage(page).get());
  }
}
BENCHMARK(FloorHeadlessPageAtTheSameScale)->Unit(benchmark::kMillisecond);

void CanvasFirstPaintOf24Pages(benchmark::State& state) {
  ComicFixture fixture(24, 28);
  for (auto _ : state) {
    CanvasWindow w(fixture.comic.get());
    w.controller->comicView()->display();
    state.PauseTiming();
    w.controller->imageProcessingQueue()->waitUntilAllOperationsAreFinished();
    state.ResumeTiming();
  }
  state.counters["goal_ms"] = 300;
}
BENCHMARK(CanvasFirstPaintOf24Pages)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return vg::bench::runInterfaceBenchmarks(argc, argv);
}
