// The pages strip of a 200-page comic scrolling: each frame moves the strip by a step
// (as a wheel does) and paints the window. Thumbnails are made once beforehand, as the
// document's page cleaning leaves them. Goal: 16.7 ms a frame (60 frames a second).
// Beside it, the floor: the same window painted without the scroll.
#include <benchmark/benchmark.h>

#include <QWidget>

#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Application/Window/ZKADocumentViewController.h"
#include "Application/Window/ZKAWindowController.h"
#include "Application/ZKADocument.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Pages/ZCKPagesCollectionViewAppKitController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Views/ClipView.h"
#include "Platform/UI/Windows/Window.h"
#include "InterfaceBenchmarkMain.h"

using namespace vg;

namespace {

// A page thumbnail: white with a grey panel, the size the document renders them.
Ref<ZVImage> thumbnail(int number) {
  Ref<ZVImage> image = ZVImage::createWithCGSize(makeSize(120, 155));
  image->lockFocus();
  if (GraphicsContext* g = GraphicsContext::current()) {
    g->setFillColor({1, 1, 1, 1});
    g->fillRect(makeRect(0, 0, 120, 155));
    g->setFillColor({0.2, 0.2, 0.2 + 0.003 * number, 1});
    g->fillRect(makeRect(10, 10, 100, 60));
  }
  image->unlockFocus();
  return image;
}

void scrollStrip(benchmark::State& state, bool scroll) {
  Ref<ZKAAppDelegate> delegate = ZKAAppDelegate::createWithDocumentController(startApplication({QStringLiteral("vignora")}));
  ZKAWindowController* c = delegate->newDocument();
  Comic& comic = *c->zkaDocument()->comic();
  c->zkaDocument()->undoManager()->disableUndoRegistration();
  while (comic.pages().size() < 200) comic.addPage(comic.newPage().get());
  for (size_t i = 0; i < comic.pages().size(); ++i) comic.pages()[i]->setThumbnail(thumbnail(int(i)));
  c->zkaDocument()->undoManager()->enableUndoRegistration();
  RunLoop::runFor(200);
  c->pagesController()->setShown(true);  // a new document's window opens without it
  RunLoop::runFor(50);
  CollectionView* strip = c->pagesController()->collectionView();
  ClipView* clip = strip->enclosingClipView();
  QWidget* window = c->window()->widget();
  window->repaint();
  const double end = strip->frame().size.height - clip->bounds().size.height;
  double y = 0, step = 40;
  for (auto _ : state) {
    if (scroll) {
      y += step;
      if (y > end || y < 0) {
        step = -step;
        y += 2 * step;
      }
      clip->scrollToPoint(makePoint(0, y));
    }
    window->repaint();
  }
  state.counters["goal_ms"] = 16.7;
  state.counters["thumbnail_conversions"] = c->pagesController()->thumbnailConversions();
  c->zkaDocument()->updateChangeCount(DocumentChangeType::Cleared);
  c->window()->close();
}

void PagesStripScrollsA200PageComic(benchmark::State& state) { scrollStrip(state, true); }
BENCHMARK(PagesStripScrollsA200PageComic)->Unit(benchmark::kMillisecond)->Iterations(300);

void FloorWindowPaintWithoutScrolling(benchmark::State& state) { scrollStrip(state, false); }
BENCHMARK(FloorWindowPaintWithoutScrolling)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

int main(int argc, char** argv) {
  qputenv("VG_NO_ALERTS", "1");
  return vg::bench::runInterfaceBenchmarks(argc, argv);
}
