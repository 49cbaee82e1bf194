// Path hit testing and filling many small paths into a bitmap.
#include <benchmark/benchmark.h>

#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/BitmapContext.h"

using namespace vg;

namespace {

// 1,000 elements: a move, then alternating lines and curves along a wave.
Ref<ZVBezierPath> wavePath() {
  Ref<ZVBezierPath> p = ZVBezierPath::bezierPath();
  p->moveToPoint({0, 0});
  for (int i = 1; i < 1000; ++i) {
    double x = i * 2.0, y = 50 * std::sin(i * 0.05);
    if (i % 2) p->lineToPoint({x, y});
    else p->curveToPointControlPoint1ControlPoint2({x, y}, {x - 1.5, y + 3}, {x - 0.5, y - 3});
  }
  return p;
}

void StrokeHitTestMiss(benchmark::State& state) {
  Ref<ZVBezierPath> p = wavePath();
  for (auto _ : state) benchmark::DoNotOptimize(p->isStrokeHitByPoint({1000, 500}));  // walks every segment
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StrokeHitTestMiss);

void StrokeHitTestNearTheEnd(benchmark::State& state) {
  Ref<ZVBezierPath> p = wavePath();
  Point near{1995, 50 * std::sin(997 * 0.05) + 1};
  for (auto _ : state) benchmark::DoNotOptimize(p->segmentHitByPoint(near));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StrokeHitTestNearTheEnd);

void ContainsPoint(benchmark::State& state) {
  Ref<ZVBezierPath> p = wavePath();
  p->closePath();
  p->quartzPath();
  for (auto _ : state) benchmark::DoNotOptimize(p->containsPoint({1000, -10}));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ContainsPoint);

void BuildAndFillRoundedRects(benchmark::State& state) {
  Ref<BitmapContext> context = BitmapContext::create(1024, 1024);
  CurrentGraphicsContextScope scope(context.get());
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      double x = (i % 100) * 10.0, y = (i / 100) * 10.0;
      Ref<ZVBezierPath> r = ZVBezierPath::bezierPathWithRoundedRectXRadiusYRadius(makeRect(x, y, 8, 8), 2, 2);
      r->fill();
    }
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BuildAndFillRoundedRects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
