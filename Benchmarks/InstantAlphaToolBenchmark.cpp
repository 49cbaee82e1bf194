// The instant alpha tool on a 12-megapixel photograph in the program's document window
// (run it in an X server, or headless on Qt's offscreen platform): one step of a drag,
// from the pointer's move to the canvas repainted with the new mask, beside the goal of
// 150 ms per step, and the processor's own update under it (the floor).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>

#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKInstantAlphaTool.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVInstantAlphaProcessor.h"
#include "Platform/UI/Windows/Window.h"
#include "InterfaceBenchmarkMain.h"

using namespace vg;

namespace {

constexpr int Width = 4243, Height = 2828;  // 12 megapixels, the photograph's proportions
constexpr double GoalMilliseconds = 150;

// The photograph in a new comic's window, the instant alpha tool started on it from the
// command and pressed in the sky.
struct Session {
  QTemporaryDir folder;
  Ref<ZKAAppDelegate> delegate;
  ZKAWindowController* window = nullptr;
  ZCKComicViewController* controller = nullptr;
  ZCKInstantAlphaAppKitTool* tool = nullptr;
  Page* page = nullptr;
  Point press;

  bool start() {
    QImage photo(QStringLiteral("/work/shared/photos/rocket.jpg"));
    if (photo.isNull()) return false;
    const QString path = folder.filePath(QStringLiteral("rocket-12mp.jpg"));
    photo.scaled(Width, Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(path, "JPEG", 90);
    delegate = ZKAAppDelegate::createWithDocumentController(startApplication({QStringLiteral("vignora")}));
    window = delegate->newDocument();
    controller = window->comicViewController();
    Comic* comic = window->zkaDocument()->comic();
    page = controller->editingPage();
    Ref<ImageHandle> handle = comic->imageManager()->trackImageAtLocation(path);
    Ref<Image> image = controller->addImageHandleAtPointResizeImageToFit(handle.get(), page->center(), true);
    controller->comicView()->displayIfNeeded();
    window->performAction(QStringLiteral("instantAlpha:"), nullptr);
    tool = dynamic_cast<ZCKInstantAlphaAppKitTool*>(controller->activeTool());
    if (!image || !tool || tool->imageSize().width != Width) return false;
    const Rect f = image->frame();
    press = {f.origin.x + f.size.width * 0.39, f.origin.y + f.size.height * 0.14};
    tool->hit(controller->convertPointFromPage(press, page));
    return true;
  }
  // The pointer `distance` points right of the press.
  Point pointer(double distance) const { return controller->convertPointFromPage({press.x + distance, press.y}, page); }
  ~Session() {
    if (!window) return;
    if (tool) tool->cancelProcessing();
    window->zkaDocument()->updateChangeCount(DocumentChangeType::Cleared);
    window->window()->close();
  }
};

// Ours: the pointer moves, the tool updates the processor, the canvas repaints. Away
// from the press the mask grows from the last one; back towards it the processor makes
// it afresh.
void dragSteps(benchmark::State& state, double first, double step) {
  Session session;
  if (!session.start()) return state.SkipWithError("the shared photograph or the tool is missing");
  session.tool->drag(session.pointer(first));
  session.controller->comicView()->displayIfNeeded();
  double distance = first;
  for (auto _ : state) {
    distance += step;
    session.tool->drag(session.pointer(distance));
    session.controller->comicView()->displayIfNeeded();
  }
  state.counters["goal_ms"] = GoalMilliseconds;
}
void InstantAlphaDragAway12MP(benchmark::State& state) { dragSteps(state, 10, 0.5); }
BENCHMARK(InstantAlphaDragAway12MP)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
void InstantAlphaDragBack12MP(benchmark::State& state) { dragSteps(state, 45, -0.5); }
BENCHMARK(InstantAlphaDragBack12MP)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// The floor under it: the image layer's processor alone growing the mask.
void InstantAlphaProcessorUpdate12MP(benchmark::State& state) {
  Session session;
  if (!session.start()) return state.SkipWithError("the shared photograph or the tool is missing");
  session.tool->drag(session.pointer(10));
  float tolerance = 10.0f / 300;
  for (auto _ : state) {
    tolerance += 0.5f / 300;
    session.tool->processor()->updateTolerance(tolerance);
    benchmark::DoNotOptimize(session.tool->processor()->outputImage());
  }
  state.counters["goal_ms"] = GoalMilliseconds;
}
BENCHMARK(InstantAlphaProcessorUpdate12MP)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

int main(int argc, char** argv) { return vg::bench::runInterfaceBenchmarks(argc, argv); }
