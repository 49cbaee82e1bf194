// Balloon geometry on the canvas's hot paths: one tail drag step (the simple outline
// and a hit test), and the united outline of a two-bubble, two-tail balloon after a
// change. Each prints its goal beside it.
#include <benchmark/benchmark.h>

#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ExportDrawingContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"

namespace {

using namespace vg;

Ref<Balloon> twoBubbleBalloon(int type) {
  registerModelClasses();
  static Ref<StyleDef> style = defaultStyleForType(QStringLiteral("Balloon"));
  auto balloon = Balloon::create(type, style.get());
  for (Point centre : {Point{200, 200}, Point{380, 150}}) {
    auto bubble = Bubble::create({140, 70}, type, balloon.get());
    bubble->setCenter(centre);
    balloon->addElement(bubble.get());
    bubble->resetControlPoints();
  }
  for (Point tip : {Point{120, 330}, Point{260, 340}}) {
    auto tail = make<Tail>();
    tail->initWithEndPointBalloon(tip, balloon.get());
    balloon->addElement(tail.get());
    tail->setStartPoint(balloon->primaryBubble()->center());
    tail->resetControlPoints();
  }
  balloon->updateGeometryFromSubcomponents();
  return balloon;
}

// One step of dragging a tail's tip: the tip moves, the bend follows, the balloon takes
// its geometry from the simple outline, and the canvas hit-tests the tail.
void dragTailStep(benchmark::State& state) {
  auto balloon = twoBubbleBalloon(int(state.range(0)));
  Tail* tail = balloon->tails().front();
  double step = 0;
  for (auto _ : state) {
    step += 1;
    Point tip{120 + std::fmod(step, 40.0), 330};
    tail->moveEndPoint(tip);
    benchmark::DoNotOptimize(tail->containsPoint({tip.x + 1, tip.y}));
  }
  state.counters["goal_us"] = 50;
}
BENCHMARK(dragTailStep)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The united outline after each change of a tail tip (the cache is invalid every time).
void unitedOutlineAfterChange(benchmark::State& state) {
  auto balloon = twoBubbleBalloon(int(state.range(0)));
  Tail* tail = balloon->tails().front();
  double step = 0;
  for (auto _ : state) {
    step += 1;
    tail->setEndPoint({120 + std::fmod(step, 40.0), 330});
    tail->resetControlPoints();
    benchmark::DoNotOptimize(balloon->unitedOutline());
  }
  state.counters["goal_us"] = 1000;
}
BENCHMARK(unitedOutlineAfterChange)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// One tail's outline by tail type (curved, straight, jagged).
void tailOutline(benchmark::State& state) {
  auto balloon = twoBubbleBalloon(0);
  balloon->setIntValueForKey(int(state.range(0)), QStringLiteral("balloon_tailType"));
  Tail* tail = balloon->tails().front();
  tail->resetControlPoints();
  for (auto _ : state) benchmark::DoNotOptimize(tail->outlinePath());
}
BENCHMARK(tailOutline)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The simple outline of the whole balloon.
void simpleOutline(benchmark::State& state) {
  auto balloon = twoBubbleBalloon(0);
  for (auto _ : state) benchmark::DoNotOptimize(balloon->outlinePathSimple(true));
}
BENCHMARK(simpleOutline)->Unit(benchmark::kMicrosecond);

// The united outline when nothing changed: the cached path.
void unitedOutlineCached(benchmark::State& state) {
  auto balloon = twoBubbleBalloon(0);
  for (auto _ : state) benchmark::DoNotOptimize(balloon->unitedOutline());
}
BENCHMARK(unitedOutlineCached)->Unit(benchmark::kMicrosecond);

// A page of 30 balloons of every type (texts, tails, two with a second bubble) drawn
// into an A4 bitmap at 150 dpi. The texts are laid out before timing starts.
void drawPageOfBalloons(benchmark::State& state) {
  registerModelClasses();
  static Ref<StyleDef> style = defaultStyleForType(QStringLiteral("Balloon"));
  const Size a4{595, 842};
  const double scale = 150.0 / 72.0;
  auto page = Page::create<Page>(a4, defaultStyleForType(QStringLiteral("Page")).get());
  for (int i = 0; i < 30; ++i) {
    auto balloon = Balloon::balloonWithTypeStyleAndText(i % 12, style.get(), QStringLiteral("Some words, %1").arg(i));
    if (i % 15 == 0) balloon->addElement(balloon->newBubble().get());
    balloon->moveToPoint({70.0 + (i % 5) * 110, 60.0 + (i / 5) * 130});
    page->addElement(balloon.get());
    balloon->changePage(page.get());
  }
  auto bitmap = BitmapContext::create(int(a4.width * scale), int(a4.height * scale));
  bitmap->translateCTM(0, a4.height * scale);
  bitmap->scaleCTM(scale, -scale);
  ExportDrawingContext context;
  context.settings.scale = float(scale);
  page->drawWithContext(*bitmap, context);
  for (auto _ : state) page->drawWithContext(*bitmap, context);
  state.counters["goal_ms"] = 30;
}
BENCHMARK(drawPageOfBalloons)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
