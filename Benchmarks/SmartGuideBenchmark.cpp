// One step of a drag with smart guides on, as the move loop asks it: the comic view
// controller gathers the page's other elements, the liner orders them by distance and
// tries the page, its margins, the manual guides, each element and the equal gaps on
// both axes, then the grid snaps the result. On pages of 50 and 2,000 elements; beside
// it, the floor: reading each candidate's extent once, which any snap must do.
#include <benchmark/benchmark.h>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKNSBaseComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Guides/ZCKSmartGridSnapper.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Guides/ZCKSmartGuideLiner.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "InterfaceBenchmarkMain.h"

using namespace vg;

namespace {

struct GuidedPage {
  Ref<Comic> comic;
  Ref<Page> page;
  Ref<ZCKNSBaseComicViewController> controller;

  explicit GuidedPage(int count) {
    registerModelClasses();
    comic = Comic::createWithPageFormat(PageFormat::pageFormatWithName(QStringLiteral("A4")).get());
    page = comic->newPage();
    comic->addPage(page.get());
    StyleDef* style = comic->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Shape"));
    // A grid of shapes over the page, some turned.
    const int across = count <= 50 ? 7 : 45;
    for (int i = 0; i < count; ++i) {
      Ref<Element> e = Shape::createWithSizeStyleType({10, 12}, style, i % 9);
      e->moveToPoint({30 + (i % across) * 12.3, 30 + (i / across) * 15.7});
      if (i % 5 == 0) e->setAngle(15);
      comic->addElementToAssembly(e.get(), page.get());
    }
    comic->viewSettings()->addHorizontalGuide(400);
    comic->viewSettings()->addVerticalGuide(300);
    comic->viewSettings()->setSnapToGrid(true);
    controller = ZCKNSBaseComicViewController::createWithComic(comic.get());
    controller->setEditingPage(page.get());
  }
};

void DragStepWithSmartGuides(benchmark::State& state) {
  GuidedPage p(int(state.range(0)));
  ZCKSmartGuideLiner* liner = p.controller->smartGuideLiner();
  ZCKSmartGridSnapper* snapper = p.controller->smartGridSnapper();
  Rect box{{200, 300}, {60, 40}};
  int step = 0;
  for (auto _ : state) {
    Point delta{double(step % 7) - 3, double(step % 5) - 2};
    delta = liner->guideDragOfRect(box, delta);
    delta = snapper->guideDragOfRect(box, delta);
    box.origin.x += delta.x;
    box.origin.y += delta.y;
    if (++step % 40 == 0) box.origin = {200, 300};
    benchmark::DoNotOptimize(delta);
  }
  liner->clearGuideLines();
  state.counters["goal_ms"] = 8;
}
BENCHMARK(DragStepWithSmartGuides)->Arg(50)->Arg(2000)->Unit(benchmark::kMicrosecond);

void FloorReadingEachCandidatesExtent(benchmark::State& state) {
  GuidedPage p(int(state.range(0)));
  for (auto _ : state) {
    Rect all{};
    for (Element* e : p.controller->unselectedElementsForSmartGuideLiner(nullptr)) {
      const Rect r = e->extent();
      all.size.width += r.size.width;
    }
    benchmark::DoNotOptimize(all);
  }
}
BENCHMARK(FloorReadingEachCandidatesExtent)->Arg(50)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return vg::bench::runInterfaceBenchmarks(argc, argv);
}
