// The program's document window (run it in an X server:
// `xvfb-run -a -s "-screen 0 1920x1200x24" DocumentWindowBenchmark`): from start-up to a
// painted window with a new comic, the first one in the process (cold) and later ones
// (warm), and opening a saved 24-page comic with photos to its first paint. Beside them,
// the floor: reading the same comic without a window.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QWidget>

#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/UI/Application/Application.h"
#include "InterfaceBenchmarkMain.h"

using namespace vg;

namespace {

const QString Photos[] = {QStringLiteral("/work/shared/photos/chelsea.png"), QStringLiteral("/work/shared/photos/astronaut.png")};

// Start-up, one window for a new comic, and its first paint.
void paintNewWindow(ZKAAppDelegate& delegate) {
  ZKAWindowController* c = delegate.newDocument();
  c->comicViewController()->comicView()->display();
  c->window()->widget()->repaint();
  c->zkaDocument()->updateChangeCount(DocumentChangeType::Cleared);
  c->window()->close();
}

void LaunchToPaintedWindowCold(benchmark::State& state) {
  for (auto _ : state) {
    Ref<ZKAAppDelegate> delegate = ZKAAppDelegate::createWithDocumentController(startApplication({QStringLiteral("vignora")}));
    paintNewWindow(*delegate);
  }
  state.counters["goal_ms"] = 1000;
}
BENCHMARK(LaunchToPaintedWindowCold)->Unit(benchmark::kMillisecond)->Iterations(1);

void LaunchToPaintedWindowWarm(benchmark::State& state) {
  for (auto _ : state) {
    Ref<ZKAAppDelegate> delegate = ZKAAppDelegate::createWithDocumentController(startApplication({QStringLiteral("vignora")}));
    paintNewWindow(*delegate);
  }
  state.counters["goal_ms"] = 1000;
}
BENCHMARK(LaunchToPaintedWindowWarm)->Unit(benchmark::kMillisecond)->Iterations(10);

// A saved comic of 24 pages, each with a photo.
struct SavedComic {
  QTemporaryDir folder;
  QString path;
  SavedComic() {
    auto doc = make<ZKADocument>();
    doc->initUntitled();
    Comic* comic = doc->comic();
    for (int i = 1; i < 24; ++i) comic->addPage(comic->newPage().get());
    for (int i = 0; i < 24; ++i) {
      Ref<ImageHandle> handle = comic->imageManager()->trackImageAtLocation(Photos[i % 2]);
      comic->addImageHandleToPageAtPointResizeImageToFit(handle.get(), comic->pages()[size_t(i)].get(), {300, 400}, true);
    }
    path = folder.filePath(QStringLiteral("Comic.vignora"));
    doc->saveToPath(path, ZCKArchiveUTIType, SaveOperationType::SaveAs);
    doc->close();
  }
};

SavedComic& savedComic() {
  static SavedComic comic;
  return comic;
}

void Open24PhotoPagesToFirstPaint(benchmark::State& state) {
  const QString path = savedComic().path;
  Ref<ZKAAppDelegate> delegate = ZKAAppDelegate::createWithDocumentController(startApplication({QStringLiteral("vignora")}));
  for (auto _ : state) {
    ZKAWindowController* c = delegate->openFile(path);
    c->comicViewController()->comicView()->display();
    c->window()->widget()->repaint();
    state.PauseTiming();
    c->comicViewController()->imageProcessingQueue()->waitUntilAllOperationsAreFinished();
    c->window()->close();
    state.ResumeTiming();
  }
  state.counters["goal_ms"] = 500;
}
BENCHMARK(Open24PhotoPagesToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

void FloorRead24PhotoPagesWithoutWindow(benchmark::State& state) {
  const QString path = savedComic().path;
  for (auto _ : state) {
    auto doc = make<ZKADocument>();
    benchmark::DoNotOptimize(doc->readFromPath(path, ZCKArchiveUTIType));
    state.PauseTiming();
    doc->close();
    state.ResumeTiming();
  }
}
BENCHMARK(FloorRead24PhotoPagesWithoutWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  qputenv("VG_NO_ALERTS", "1");
  return vg::bench::runInterfaceBenchmarks(argc, argv);
}
