// The comic canvas in a 2000 x 1500 window (run it in an X server:
// `VG_XVFB_SCREEN=2400x1800x24 scripts/with-xvfb.sh build-tests/Benchmarks/ComicCanvasBenchmark`): scrolling and live
// zoom by compositing cached element layers, a full re-render of a page with a photo
// and 30 elements, and the first paint of a 24-page comic. Beside them, the floors: the
// same window compositing one cached bitmap of the whole view, and the page drawn
// headless at the same scale.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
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
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Views/ClipView.h"
#include "Platform/UI/Windows/Window.h"
#include "InterfaceBenchmarkMain.h"

using namespace vg;

namespace {

constexpr int Width = 2000, Height = 1500;
constexpr float Zoom = 1.75f;  // an A4 page fills the window's height

struct ComicFixture {
  QTemporaryDir folder;
  QString photoPath;
  Ref<Comic> comic;
  Ref<ZVCoalescingUndoManager> undo = make<ZVCoalescingUndoManager>();

  explicit ComicFixture(int pages) {
    registerModelClasses();
    QImage photo(2400, 1800, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
      for (int x = 0; x < photo.width(); ++x) row[x] = qRgb(x * 255 / 2400, y * 255 / 1800, (x ^ y) & 0xff);
    }
    photoPath = folder.filePath(QStringLiteral("photo.jpg"));
    photo.save(photoPath, "JPEG", 85);
    comic = Comic::createWithPageFormat(PageFormat::pageFormatWithName(QStringLiteral("A4")).get());
    comic->imageManager()->setWorkingImageDir(folder.filePath(QStringLiteral("Images")));
    Stylesheet* sheet = comic->stylesheet();
    StyleDef* shapeStyle = sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Shape"));
    StyleDef* panelStyle = sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Panel"));
    StyleDef* imageStyle = sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Image"));
    Ref<ImageHandle> handle = comic->imageManager()->trackImageAtLocation(photoPath);
    for (int p = 0; p < pages; ++p) {
      Ref<Page> page = comic->newPage();
      comic->addPage(page.get());
      const Rect photoFrame{{40, 60}, {515, 386}};
      auto panel = Panel::panelWithStyleSize(panelStyle, photoFrame.size);
      panel->moveToPoint({297, 253});
      comic->addElementToAssembly(panel.get(), page.get());
      auto image = Image::createWithSizeStyle(photoFrame.size, imageStyle);
      image->setCenter(panel->center());
      image->setImageHandle(handle.get());
      comic->addElementToAssembly(image.get(), page.get());
      image->setPanel(panel.get());
      for (int i = 0; i < 28; ++i) {
        Rect frame{{40 + (i % 7) * 75.0, 480 + (i / 7) * 85.0}, {60, 70}};
        Ref<Element> e = Shape::createWithSizeStyleType(frame.size, shapeStyle, i % 9);
        e->moveToPoint({frame.origin.x + 30, frame.origin.y + 35});
        if (i % 4 == 0) e->setValueForKey(Value(true), StyleShadowEnabled);
        comic->addElementToAssembly(e.get(), page.get());
      }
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

  explicit CanvasWindow(Comic* comic) {
    controller = ZCKComicViewController::createWithComic(comic, makeRect(0, 0, Width, Height));
    controller->setCenterComic(true);
    window->contentView()->addSubview(controller->scrollView());
    window->makeKeyAndOrderFront();
    (void)QTest::qWaitForWindowExposed(window->widget()->windowHandle());
    controller->viewDidAppear();
  }
  ~CanvasWindow() { window->close(); }
  void paint() {
    controller->comicView()->display();
    controller->imageProcessingQueue()->waitUntilAllOperationsAreFinished();
    QCoreApplication::processEvents();
  }
};

ComicFixture& onePage() {
  static ComicFixture f(1);
  return f;
}

// Each frame scrolls 40 pixels down or back up, then paints.
template <class Paint>
void scrollFrames(benchmark::State& state, Paint paint) {
  CanvasWindow w(onePage().comic.get());
  w.paint();
  w.paint();
  ClipView* clip = w.controller->clipView();
  const Point start{clip->bounds().origin.x, 0};
  int step = 0;
  for (auto _ : state) {
    clip->scrollToPoint({start.x, start.y + (++step % 2) * 40.0});
    paint(w);
  }
  state.counters["goal_ms"] = 8;
}

// Redrawn whole: the canvas composited from its cached layers over the whole window.
void CanvasScrollByCachedLayers(benchmark::State& state) {
  scrollFrames(state, [](CanvasWindow& w) { w.controller->comicView()->display(); });
}
BENCHMARK(CanvasScrollByCachedLayers)->Unit(benchmark::kMillisecond);

// As the window paints a scroll: what stays in view is copied, the strip the scroll
// uncovers is composited.
void CanvasScrollAsTheWindowPaintsIt(benchmark::State& state) {
  scrollFrames(state, [](CanvasWindow& w) { w.window->displayIfNeeded(); });
}
BENCHMARK(CanvasScrollAsTheWindowPaintsIt)->Unit(benchmark::kMillisecond);

void CanvasLiveZoomByCachedLayers(benchmark::State& state) {
  CanvasWindow w(onePage().comic.get());
  w.paint();
  w.paint();
  ZCKComicView* canvas = w.controller->comicView();
  int step = 0;
  for (auto _ : state) {
    // Below the cached scale: the bitmaps are drawn reduced, nothing is re-rendered.
    canvas->zoomViewToAbsoluteScale(++step % 2 ? Zoom * 0.9f : Zoom);
    canvas->display();
  }
  state.counters["goal_ms"] = 8;
}
BENCHMARK(CanvasLiveZoomByCachedLayers)->Unit(benchmark::kMillisecond);

// Live zoom as the wheel and the pinch zoom: the zoom kept in the settings, the canvas
// laid out again to fill the window, the point under the pointer kept in place.
void CanvasLiveZoomAroundThePointer(benchmark::State& state) {
  CanvasWindow w(onePage().comic.get());
  w.paint();
  w.paint();
  ZCKComicView* canvas = w.controller->comicView();
  const Point pointer = canvas->centeredPointInDocView();
  int step = 0;
  for (auto _ : state) {
    canvas->setZoomKeepingPoint(++step % 2 ? Zoom * 0.9f : Zoom, pointer);
    canvas->display();
  }
  state.counters["goal_ms"] = 8;
}
BENCHMARK(CanvasLiveZoomAroundThePointer)->Unit(benchmark::kMillisecond);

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
  ComicFixture fixture(24);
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
