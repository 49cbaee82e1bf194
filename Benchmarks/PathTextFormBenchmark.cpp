// Writing and reading the text form of a path of 100,000 elements.
#include <benchmark/benchmark.h>

#include <random>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathTextForm.h"

namespace {

constexpr int ElementCount = 100000;

// Subpaths of a move, 48 lines and curves and a close: 50 elements each.
vg::Ref<vg::ZVBezierPath> makePath() {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-2000, 2000);
  auto next = [&] { return vg::Point{coordinate(random), coordinate(random)}; };
  auto path = vg::ZVBezierPath::bezierPath();
  while (path->elementCount() < ElementCount) {
    path->moveToPoint(next());
    for (int i = 0; i < 48; ++i) {
      if (i % 2) path->lineToPoint(next());
      else path->curveToPointControlPoint1ControlPoint2(next(), next(), next());
    }
    path->closePath();
  }
  return path;
}

void writeTextForm(benchmark::State& state) {
  auto path = makePath();
  qsizetype length = 0;
  for (auto _ : state) {
    QString text = vg::NSStringFromZVBezierPath(path.get());
    length = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations() * path->elementCount());
  state.SetBytesProcessed(state.iterations() * length * 2);
}
BENCHMARK(writeTextForm)->Unit(benchmark::kMillisecond);

void readTextForm(benchmark::State& state) {
  auto path = makePath();
  QString text = vg::NSStringFromZVBezierPath(path.get());
  int64_t count = 0;
  for (auto _ : state) {
    auto read = vg::ZVBezierPathFromString(text);
    count = read->elementCount();
    benchmark::DoNotOptimize(read);
  }
  if (count != path->elementCount()) state.SkipWithError("the text did not read back whole");
  state.SetItemsProcessed(state.iterations() * count);
  state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(readTextForm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
