// The inspectors follow the selection: in a document window with the Format tab showing,
// the selection changes from one balloon to another (of different stroke widths, so the
// bound controls show new values), and every inspector is updated and the window
// repainted. Goal: 16 ms (one frame). Beside it, the floor: the same selection change
// with no inspector bound.
#include <benchmark/benchmark.h>

#include <QWidget>

#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Application/Window/ZKADocumentViewController.h"
#include "Application/Window/ZKAWindowController.h"
#include "Application/ZKADocument.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Platform/Foundation/RunLoop.h"
#include "InterfaceBenchmarkMain.h"

using namespace vg;

namespace {

// The bubble joins the balloon before the tail is made, because the tail is initialised with that
// balloon. The caller keeps the returned reference so that it can select the balloon later.
Ref<Balloon> balloonAt(Comic& comic, Point centre, float stroke) {
  StyleDef* style = comic.stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Balloon"));
  Ref<Balloon> balloon = Balloon::create(1, style);
  auto bubble = make<Bubble>();
  bubble->initWithSizeStyle({160, 80}, style);
  bubble->setCenter(centre);
  balloon->addElement(bubble.get());
  auto tail = make<Tail>();
  // The tip lies 90 from the centre and the bubble reaches only 40 (half of 80), so the tail
  // sticks out by 50.
  tail->initWithEndPointBalloon({centre.x, centre.y - 90}, balloon.get());
  balloon->addElement(tail.get());
  tail->setStartPoint(centre);
  tail->resetControlPoints();
  balloon->updateGeometryFromSubcomponents();
  comic.addElementToAssembly(balloon.get(), comic.pages().front().get());
  // Set on the balloon and not on the style, which both balloons look up under the same name, so
  // their widths can differ.
  balloon->setValueForKey(Value(stroke), StyleStrokeWidth);
  return balloon;
}

// Both benchmarks share this body and differ only in the inspector branch, so the gap between
// their times is the cost of the inspectors.
void switchSelection(benchmark::State& state, bool withInspectors) {
  Ref<ZKAAppDelegate> delegate = ZKAAppDelegate::createWithDocumentController(startApplication({QStringLiteral("vignora")}));
  ZKAWindowController* c = delegate->newDocument();
  ZKADocumentViewController* dvc = c->documentViewController();
  Comic& comic = *c->zkaDocument()->comic();
  Ref<Balloon> a = balloonAt(comic, {200, 400}, 2);
  Ref<Balloon> b = balloonAt(comic, {400, 400}, 5);
  if (withInspectors) {
    dvc->toggleInspector(true);
    dvc->showInspectorTab(InspectorTab::Format);
  } else {
    dvc->toggleInspector(false);
  }
  // Paint once and give the run loop a turn before timing, so that the window's first paint stays
  // out of the first iteration.
  c->window()->widget()->repaint();
  RunLoop::runFor(0);
  bool first = true;
  for (auto _ : state) {
    // Alternates a, b, a and so on, so each iteration changes the selection. Selecting the same
    // balloon twice would leave the inspectors nothing new to show.
    dvc->selectElement(first ? a.get() : b.get(), false);
    // QWidget::repaint paints before it returns, unlike update, so the painting falls inside the
    // timed iteration.
    c->window()->widget()->repaint();
    first = !first;
  }
  state.counters["goal_ms"] = 16;
  // Clear the count before closing, so that the added balloons don't leave the document marked as
  // edited.
  c->zkaDocument()->updateChangeCount(DocumentChangeType::Cleared);
  c->window()->close();
}

void SelectionChangeUpdatesEveryInspector(benchmark::State& state) { switchSelection(state, true); }
BENCHMARK(SelectionChangeUpdatesEveryInspector)->Unit(benchmark::kMillisecond)->Iterations(200);

void FloorSelectionChangeWithoutInspector(benchmark::State& state) { switchSelection(state, false); }
BENCHMARK(FloorSelectionChangeWithoutInspector)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  // Must be set before the call below, which starts the application.
  qputenv("VG_NO_ALERTS", "1");
  return vg::bench::runInterfaceBenchmarks(argc, argv);
}
