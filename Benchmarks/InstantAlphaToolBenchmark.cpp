// The instant alpha tool on a 12-megapixel photograph in the program's document window
// (run it in an X server, or headless on Qt's offscreen platform): one step of a drag,
// from the pointer's move to the canvas repainted with the new mask, beside the goal of
// 150 ms per step.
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
#include "Platform/UI/Windows/Window.h"
#include "InterfaceBenchmarkMain.h"

using namespace vg;

namespace {

constexpr int Width = 4243, Height = 2828;  // 12 megapixels, the photograph's proportions
constexpr double GoalMilliseconds = 150;

void InstantAlphaDragStep12MP(benchmark::State& state) {
  QImage photo(QStringLiteral("/work/shared/photos/rocket.jpg"));
  if (photo.isNull()) {
    state.SkipWithError("the shared photographs are not here");
    return;
  }
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("rocket-12mp.jpg"));
  photo.scaled(Width, Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(path, "JPEG", 90);

  Ref<ZKAAppDelegate> delegate = ZKAAppDelegate::createWithDocumentController(startApplication({QStringLiteral("vignora")}));
  ZKAWindowController* window = delegate->newDocument();
  ZCKComicViewController* controller = window->comicViewController();
  Comic* comic = window->zkaDocument()->comic();
  Page* page = controller->editingPage();
  Ref<ImageHandle> handle = comic->imageManager()->trackImageAtLocation(path);
  Ref<Image> image = controller->addImageHandleAtPointResizeImageToFit(handle.get(), page->center(), true);
  controller->comicView()->displayIfNeeded();
  window->performAction(QStringLiteral("instantAlpha:"), nullptr);
  auto* tool = dynamic_cast<ZCKInstantAlphaAppKitTool*>(controller->activeTool());
  if (!image || !tool || tool->imageSize().width != Width) {
    state.SkipWithError("the instant alpha tool did not start on the photograph");
    return;
  }
  // Pressed in the sky, then dragged back and forth: tolerances from 0.03 to 0.15.
  const Rect f = image->frame();
  const Point press{f.origin.x + f.size.width * 0.39, f.origin.y + f.size.height * 0.14};
  tool->hit(controller->convertPointFromPage(press, page));
  int step = 0;
  for (auto _ : state) {
    const double distance = 10 + 4 * (step++ % 10);
    tool->drag(controller->convertPointFromPage({press.x + distance, press.y}, page));
    controller->comicView()->displayIfNeeded();
  }
  tool->cancelProcessing();
  state.counters["goal_ms"] = GoalMilliseconds;
  window->zkaDocument()->updateChangeCount(DocumentChangeType::Cleared);
  window->window()->close();
}
BENCHMARK(InstantAlphaDragStep12MP)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

int main(int argc, char** argv) { return vg::bench::runInterfaceBenchmarks(argc, argv); }
