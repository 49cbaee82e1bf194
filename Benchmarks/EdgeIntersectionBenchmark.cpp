// The edge intersection search on typical pairs: two crossings, a tangent touch, an
// overlap of a curve with itself, and curves whose boxes overlap without meeting.
#include <benchmark/benchmark.h>

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdge.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierIntersectRange.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierIntersection.h"

namespace {

using vg::Point;
using vg::Ref;
using vg::ZVBezierEdge;

void search(benchmark::State& state, const Ref<ZVBezierEdge>& a, const Ref<ZVBezierEdge>& b) {
  for (auto _ : state) {
    int count = 0;
    Ref<vg::ZVBezierIntersectRange> range;
    a->intersectionsWithBezierEdgeOverlapRangeWithBlock(b.get(), &range, [&](vg::ZVBezierIntersection*, bool*) {
      ++count;
      return false;
    });
    benchmark::DoNotOptimize(count);
    benchmark::DoNotOptimize(range);
  }
}

Ref<ZVBezierEdge> hump() { return vg::make<ZVBezierEdge>(Point{0, 0}, Point{0, 1}, Point{1, 1}, Point{1, 0}); }

void crossingTwice(benchmark::State& state) {
  search(state, hump(), vg::make<ZVBezierEdge>(Point{0, 1}, Point{0, 0}, Point{1, 0}, Point{1, 1}));
}
void tangentTouch(benchmark::State& state) {
  search(state, hump(), ZVBezierEdge::bezierEdgeWithLineStartPointEndPoint({-1, 0.75}, {2, 0.75}));
}
void overlapWithItself(benchmark::State& state) {
  Ref<ZVBezierEdge> edge = hump();
  search(state, edge, edge->reversedEdge());
}
void boxesOverlapOnly(benchmark::State& state) {
  search(state, hump(), vg::make<ZVBezierEdge>(Point{0.45, 0.2}, Point{0.45, 0.3}, Point{0.55, 0.3}, Point{0.55, 0.2}));
}

}  // namespace

BENCHMARK(crossingTwice);
BENCHMARK(tangentTouch);
BENCHMARK(overlapWithItself);
BENCHMARK(boxesOverlapOnly);
BENCHMARK_MAIN();
