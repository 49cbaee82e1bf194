// The edge-labelling boolean operation and the merge of closed paths on small shapes,
// each beside lib2geom's PathIntersectionGraph doing the same operation on the same
// paths (when built with it), with the ratios printed after the runs.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierPath+Merge.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "SideBySideTiming.h"

#ifdef VG_HAVE_LIB2GEOM
#include "Lib2geomPaths.h"
#endif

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

struct Inputs {
  Ref<ZVBezierPath> circleA = circle(0, 0, 50), circleB = circle(60, 20, 40);
  Ref<ZVBezierPath> rectA = ZVBezierPath::bezierPathWithRect({{0, 0}, {100, 100}});
  Ref<ZVBezierPath> rectB = ZVBezierPath::bezierPathWithRect({{50, 50}, {100, 100}});
  std::vector<Ref<ZVBezierPath>> three = {circle(0, 0, 50), circle(60, 20, 40), circle(20, 60, 30)};
};

const Inputs& inputs() {
  static const Inputs shared;
  return shared;
}

// Operation 0 is the first path minus the second, 1 their intersection, 2 their union.
std::vector<bench::SideBySideCase> cases() {
  auto operation = [](int32_t code, Ref<ZVBezierPath> Inputs::*a, Ref<ZVBezierPath> Inputs::*b) {
    return [code, a, b] {
      benchmark::DoNotOptimize((inputs().*a)->bezierPathWithBooleanOperationWithBezierPath(code, (inputs().*b).get()));
    };
  };
  std::vector<bench::SideBySideCase> list = {
      {"Circles/0", operation(0, &Inputs::circleA, &Inputs::circleB), {}},
      {"Circles/1", operation(1, &Inputs::circleA, &Inputs::circleB), {}},
      {"Circles/2", operation(2, &Inputs::circleA, &Inputs::circleB), {}},
      {"Rects", operation(2, &Inputs::rectA, &Inputs::rectB), {}},
      {"CombineCircles", [] { benchmark::DoNotOptimize(combineBezierPaths(inputs().three)); }, {}},
  };
#ifdef VG_HAVE_LIB2GEOM
  struct GeomInputs {
    Geom::PathVector circleA = toGeom(*inputs().circleA), circleB = toGeom(*inputs().circleB);
    Geom::PathVector rectA = toGeom(*inputs().rectA), rectB = toGeom(*inputs().rectB);
    std::vector<Geom::PathVector> three;
    GeomInputs() {
      for (const auto& path : inputs().three) three.push_back(toGeom(*path));
    }
  };
  static const GeomInputs geom;
  list[0].theirs = [] { benchmark::DoNotOptimize(Geom::PathIntersectionGraph(geom.circleA, geom.circleB).getAminusB()); };
  list[1].theirs = [] {
    benchmark::DoNotOptimize(Geom::PathIntersectionGraph(geom.circleA, geom.circleB).getIntersection());
  };
  list[2].theirs = [] { benchmark::DoNotOptimize(Geom::PathIntersectionGraph(geom.circleA, geom.circleB).getUnion()); };
  list[3].theirs = [] { benchmark::DoNotOptimize(Geom::PathIntersectionGraph(geom.rectA, geom.rectB).getUnion()); };
  // The merged outline of three overlapping circles is their union.
  list[4].theirs = [] {
    Geom::PathVector result = geom.three.front();
    for (size_t i = 1; i < geom.three.size(); ++i) result = Geom::PathIntersectionGraph(result, geom.three[i]).getUnion();
    benchmark::DoNotOptimize(result);
  };
#endif
  return list;
}

void runCase(benchmark::State& state, const std::function<void()>& operation) {
  for (auto _ : state) operation();
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<bench::SideBySideCase> list = cases();
  for (const auto& c : list) {
    benchmark::RegisterBenchmark(("BM_BooleanOperation_" + c.name).c_str(), runCase, c.ours);
    if (c.theirs) benchmark::RegisterBenchmark(("BM_BooleanOperation_" + c.name + "_lib2geom").c_str(), runCase, c.theirs);
  }
  const std::string filter = bench::benchmarkFilter(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::printSideBySide("lib2geom ns", "BM_BooleanOperation_", list, filter);
  return 0;
}
