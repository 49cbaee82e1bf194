// The edge-labelling boolean operation and the merge of closed paths on small shapes.
#include <benchmark/benchmark.h>

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierPath+Merge.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

using namespace vg;

namespace {

Ref<ZVBezierPath> circle(double cx, double cy, double r) {
  const double k = 0.5522847498307936 * r;
  Ref<ZVBezierPath> p = ZVBezierPath::bezierPath();
  p->moveToPoint({cx, cy + r});
  p->curveToPointControlPoint1ControlPoint2({cx + r, cy}, {cx + k, cy + r}, {cx + r, cy + k});
  p->curveToPointControlPoint1ControlPoint2({cx, cy - r}, {cx + r, cy - k}, {cx + k, cy - r});
  p->curveToPointControlPoint1ControlPoint2({cx - r, cy}, {cx - k, cy - r}, {cx - r, cy - k});
  p->curveToPointControlPoint1ControlPoint2({cx, cy + r}, {cx - r, cy + k}, {cx - k, cy + r});
  p->closePath();
  return p;
}

void BM_BooleanOperationCircles(benchmark::State& state) {
  Ref<ZVBezierPath> a = circle(0, 0, 50), b = circle(60, 20, 40);
  const int32_t operation = int32_t(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(a->bezierPathWithBooleanOperationWithBezierPath(operation, b.get()));
}
BENCHMARK(BM_BooleanOperationCircles)->Arg(0)->Arg(1)->Arg(2);

void BM_BooleanOperationRects(benchmark::State& state) {
  Ref<ZVBezierPath> a = ZVBezierPath::bezierPathWithRect({{0, 0}, {100, 100}});
  Ref<ZVBezierPath> b = ZVBezierPath::bezierPathWithRect({{50, 50}, {100, 100}});
  for (auto _ : state) benchmark::DoNotOptimize(a->bezierPathWithBooleanOperationWithBezierPath(2, b.get()));
}
BENCHMARK(BM_BooleanOperationRects);

void BM_CombineCircles(benchmark::State& state) {
  std::vector<Ref<ZVBezierPath>> paths = {circle(0, 0, 50), circle(60, 20, 40), circle(20, 60, 30)};
  for (auto _ : state) benchmark::DoNotOptimize(combineBezierPaths(paths));
}
BENCHMARK(BM_CombineCircles);

}  // namespace

BENCHMARK_MAIN();
