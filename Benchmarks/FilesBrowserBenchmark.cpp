// The files browser's first screen of a folder of 10,000 pictures, beside the goal of
// 300 ms: the listing with icons shown, then until every visible item shows its
// thumbnail (from the desktop's thumbnail cache when warm, made when cold).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>

#include "InterfaceBenchmarkMain.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Windows/Window.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/GridThumbnails.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ZCKFilesViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ZCKPhotosCollectionViewItem.h"

namespace vg {
namespace {

constexpr double GoalMs = 300;
constexpr int Pictures = 10000;

// 10,000 small photos-like pictures, made once and kept between runs.
QString pictureFolder() {
  const QString folder = QDir::tempPath() + QStringLiteral("/vignora-files-benchmark-10000");
  // Files are written in ascending order, so the last one, IMG_9999.jpg, stands for the whole set.
  // If a run stopped before reaching it, the next run writes them all again.
  if (QFile::exists(folder + QStringLiteral("/IMG_%1.jpg").arg(Pictures - 1))) return folder;
  QDir().mkpath(folder);
  QImage image(640, 480, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
  // The picture is encoded once in memory and the same bytes go into every file, so the files
  // differ only in name.
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 85);
  for (int i = 0; i < Pictures; ++i) {
    QFile file(folder + QStringLiteral("/IMG_%1.jpg").arg(i));
    if (file.open(QIODevice::WriteOnly)) file.write(jpeg);
  }
  return folder;
}

// Puts the files controller's view into a real window, so that items are laid out and drawn as on
// screen.
struct Browser {
  Ref<ZCKFilesViewController> controller = ZCKFilesViewController::create();
  Ref<Window> window = Window::create(makeRect(100, 100, 300, 800), WindowStyleTitled);
  Browser() {
    View* view = controller->view();
    view->setFrame(window->contentView()->bounds());
    window->contentView()->addSubview(view);
    window->makeKeyAndOrderFront();
    // Lets the run loop turn before any timing starts, so that opening the window is not counted
    // in the first measurement.
    RunLoop::runFor(50);
  }
  ~Browser() { window->close(); }
  // Stops at the first visible item that is of another class or whose thumbnail the controller
  // does not keep yet. With no visible items the loop has nothing to reject and the answer is
  // true.
  bool visibleThumbnailsShown() {
    CollectionView* grid = controller->thumbnailCollectionView();
    for (const ItemIndexPath& path : grid->indexPathsForVisibleItems()) {
      auto* item = dynamic_cast<ZCKPhotosCollectionViewItem*>(grid->itemAtIndexPath(path));
      if (!item || !controller->thumbnails().kept(item->shownPath)) return false;
    }
    return true;
  }
};

void report(benchmark::State& state, const char* what, double ms) {
  state.counters["ms"] = ms;
  state.counters["goal_ms"] = GoalMs;
  std::printf("%s: ours %.1f ms beside the goal %.0f ms\n", what, ms, GoalMs);
}

void BM_FirstScreenListed(benchmark::State& state) {
  const QString folder = pictureFolder();
  Browser browser;
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    // Showing another folder and forgetting the kept thumbnails comes before the timer, so each
    // iteration loads the pictures afresh and this preparation stays out of the result.
    browser.controller->loadFilesInFolder(QDir::homePath());
    browser.controller->thumbnails().forget();
    QElapsedTimer timer;
    timer.start();
    browser.controller->loadFilesInFolder(folder);
    QCoreApplication::processEvents();  // the first screen is drawn
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    // Manual time is given in seconds, so a listing of 250 ms is passed on as 0.25.
    state.SetIterationTime(ms / 1000);
    total += ms;
    ++runs;
  }
  // The printed figure is the mean over the iterations, not the last or the best one.
  report(state, "first screen listed (icons)", total / runs);
}

void firstScreenWithThumbnails(benchmark::State& state, bool warm) {
  const QString folder = pictureFolder();
  // A private cache folder keeps the runs away from the user's own thumbnails. It is declared
  // before the browser, so it is removed only after the browser is gone.
  QTemporaryDir cache;
  const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
  // Set before the browser is created and before any folder is loaded, so thumbnail work starts
  // with the private folder in place.
  qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
  Browser browser;
  // One untimed pass fills the cache on disk. The loop then forgets only the thumbnails in memory,
  // so the warm runs can read back what this pass stored.
  if (warm) {  // every thumbnail of the first screen made once
    browser.controller->loadFilesInFolder(folder);
    RunLoop::runUntil([&] { return browser.visibleThumbnailsShown(); }, 20000);
  }
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    browser.controller->loadFilesInFolder(QDir::homePath());
    browser.controller->thumbnails().forget();
    // The cold case also deletes the stored thumbnails before each timing, otherwise every
    // iteration after the first would find them on disk.
    if (!warm) QDir(cache.path() + QStringLiteral("/thumbnails")).removeRecursively();
    QElapsedTimer timer;
    timer.start();
    browser.controller->loadFilesInFolder(folder);
    // The time runs until every visible item has its thumbnail, so it covers the listing as well
    // as the thumbnails.
    RunLoop::runUntil([&] { return browser.visibleThumbnailsShown(); }, 20000);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    state.SetIterationTime(ms / 1000);
    total += ms;
    ++runs;
  }
  report(state, warm ? "first screen with thumbnails, desktop cache warm" : "first screen with thumbnails, cache cold",
         total / runs);
  // Puts the earlier value back for the benchmarks that follow. A variable that was unset comes
  // back empty, which the XDG rules treat alike.
  qputenv("XDG_CACHE_HOME", savedCache);
}

void BM_FirstScreenThumbnailsWarm(benchmark::State& state) { firstScreenWithThumbnails(state, true); }
void BM_FirstScreenThumbnailsCold(benchmark::State& state) { firstScreenWithThumbnails(state, false); }

// Manual time makes the library report the values passed to SetIterationTime, which leaves out the
// resetting at the top of each iteration.
BENCHMARK(BM_FirstScreenListed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FirstScreenThumbnailsWarm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FirstScreenThumbnailsCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace vg

int main(int argc, char** argv) { return vg::bench::runInterfaceBenchmarks(argc, argv); }
