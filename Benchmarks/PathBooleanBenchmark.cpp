// Every boolean operation of both engines on every shape kind, each beside lib2geom's
// PathIntersectionGraph doing the same operation on the same pair (when built with it):
// the contour graph (union, intersection, subtraction, exclusive or), the edge-labelling
// operation (subtraction 0, intersection 1, union 2) and the merge of closed paths. The
// ratios of the times and of the result areas are printed after the runs. Every case
// is also a Google Benchmark of its own; --benchmark_filter selects cases for both.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BalloonShapes.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierPath+Merge.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "SideBySideTiming.h"

#ifdef VG_HAVE_LIB2GEOM
#include "Lib2geomPaths.h"
#endif

using namespace vg;
using namespace vg::balloons;

namespace {

Ref<ZVBezierPath> reversed(const Ref<ZVBezierPath>& path) { return path->bezierPathByReversingPath(); }

Ref<ZVBezierPath> polygon(const std::vector<Point>& points) {
  Ref<ZVBezierPath> p = ZVBezierPath::bezierPath();
  p->moveToPoint(points.front());
  for (size_t i = 1; i < points.size(); ++i) p->lineToPoint(points[i]);
  p->closePath();
  return p;
}

// The pairs, one of each kind: A first, B second.
struct Pair {
  const char* name;
  Ref<ZVBezierPath> a, b;
};

const std::vector<Pair>& pairs() {
  static const std::vector<Pair> shared = {
      {"Circles", ellipse(0, 0, 50, 50), ellipse(60, 20, 40, 40)},
      {"Rects", ZVBezierPath::bezierPathWithRect({{0, 0}, {100, 100}}),
       ZVBezierPath::bezierPathWithRect({{50, 50}, {100, 100}})},
      // Blobs of opposite turn, 4 and 7 lobes, radii 90 and 80, centres 65 apart.
      {"Blobs", blob(0, 0, 90, 4, 0.2), reversed(blob(65, 0, 80, 7, 0.2))},
      {"BalloonTail", ellipse(0, 0, 100, 70), tail()},
      {"BurstTail", burst(), tail()},
      // One shape wholly inside the other.
      {"Nested", blob(0, 0, 90, 5, 0.15), ellipse(10, 5, 40, 30)},
      {"Apart", ellipse(0, 0, 40, 40), ellipse(200, 0, 40, 40)},
      // Polygons sharing a stretch of an edge, turning the same way and the other way.
      {"SharedEdge", polygon({{0, 0}, {100, 0}, {90, 80}, {10, 90}}), polygon({{80, 0}, {20, 0}, {0, -70}, {110, -60}})},
      {"SharedEdgeOpposite", polygon({{0, 0}, {100, 0}, {90, 80}, {10, 90}}),
       reversed(polygon({{80, 0}, {20, 0}, {0, -70}, {110, -60}}))},
  };
  return shared;
}

// Even-odd area, from 2,000 scan lines over the path flattened to 32 chords a curve.
double evenOddArea(const ZVBezierPath& path) {
  std::vector<std::vector<Point>> rings;
  Point current{};
  for (int64_t i = 0; i < path.elementCount(); ++i) {
    Point p[3];
    switch (path.elementAtIndexAssociatedPoints(i, p)) {
      case ZVMoveToBezierPathElement: rings.push_back({p[0]}); current = p[0]; break;
      case ZVLineToBezierPathElement: if (!rings.empty()) rings.back().push_back(p[0]); current = p[0]; break;
      case ZVCurveToBezierPathElement:
        for (int s = 1; s <= 32 && !rings.empty(); ++s) {
          double t = s / 32.0, u = 1 - t;
          rings.back().push_back({u * u * u * current.x + 3 * u * u * t * p[0].x + 3 * u * t * t * p[1].x + t * t * t * p[2].x,
                                  u * u * u * current.y + 3 * u * u * t * p[0].y + 3 * u * t * t * p[1].y + t * t * t * p[2].y});
        }
        current = p[2];
        break;
      default: break;
    }
  }
  double low = INFINITY, high = -INFINITY;
  for (const auto& ring : rings)
    for (Point p : ring) low = std::min(low, p.y), high = std::max(high, p.y);
  if (!(high > low)) return 0;
  const int lines = 2000;
  const double dy = (high - low) / lines;
  double area = 0;
  std::vector<double> xs;
  for (int i = 0; i < lines; ++i) {
    const double y = low + (i + 0.5) * dy;
    xs.clear();
    for (const auto& ring : rings)
      for (size_t k = 0; k < ring.size(); ++k) {
        Point a = ring[k], b = ring[(k + 1) % ring.size()];
        if ((a.y <= y) != (b.y <= y)) xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
      }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) area += (xs[k + 1] - xs[k]) * dy;
  }
  return area;
}

struct Case {
  bench::SideBySideCase timing;
  std::function<Ref<ZVBezierPath>()> oursResult;
  std::function<Ref<ZVBezierPath>()> theirsResult;  // empty without lib2geom
};

// Operation names of the two engines and lib2geom's counterpart of each.
enum class Operation { Union, Intersection, Subtraction, ExclusiveOr };
const char* nameOf(Operation operation) {
  switch (operation) {
    case Operation::Union: return "Union";
    case Operation::Intersection: return "Intersect";
    case Operation::Subtraction: return "Subtract";
    default: return "Xor";
  }
}

std::vector<Case> cases() {
  std::vector<Case> list;
  for (size_t index = 0; index < pairs().size(); ++index) {
    const Pair* pair = &pairs()[index];
    for (Operation operation :
         {Operation::Union, Operation::Intersection, Operation::Subtraction, Operation::ExclusiveOr}) {
      auto graph = [pair, operation]() -> Ref<ZVBezierPath> {
        switch (operation) {
          case Operation::Union: return pair->a->unionWith(pair->b.get());
          case Operation::Intersection: return pair->a->intersectWith(pair->b.get());
          case Operation::Subtraction: return pair->a->subtractWith(pair->b.get());
          default: return pair->a->differenceWith(pair->b.get());
        }
      };
      Case graphCase{{std::string("Graph/") + nameOf(operation) + "/" + pair->name, [graph] { benchmark::DoNotOptimize(graph()); }, {}},
                     graph, {}};
      list.push_back(graphCase);
      if (operation == Operation::ExclusiveOr) continue;
      // The edge-labelling operation: 0 subtracts, 1 intersects, 2 unites.
      const int32_t code = operation == Operation::Subtraction ? 0 : operation == Operation::Intersection ? 1 : 2;
      auto labelled = [pair, code] { return pair->a->bezierPathWithBooleanOperationWithBezierPath(code, pair->b.get()); };
      list.push_back({{std::string("Labelled/") + nameOf(operation) + "/" + pair->name,
                       [labelled] { benchmark::DoNotOptimize(labelled()); }, {}},
                      labelled, {}});
    }
    auto merged = [pair] { return combineBezierPaths({pair->a, pair->b}); };
    list.push_back({{std::string("Merge/") + pair->name, [merged] { benchmark::DoNotOptimize(merged()); }, {}}, merged, {}});
  }
#ifdef VG_HAVE_LIB2GEOM
  static std::vector<std::pair<Geom::PathVector, Geom::PathVector>> geom;
  if (geom.empty())
    for (const Pair& pair : pairs()) geom.emplace_back(toGeom(*pair.a), toGeom(*pair.b));
  for (Case& c : list) {
    const std::string& name = c.timing.name;
    size_t index = 0;
    while (index < pairs().size() && name.substr(name.rfind('/') + 1) != pairs()[index].name) ++index;
    const auto* operands = &geom[index];
    std::function<Geom::PathVector()> theirs;
    if (name.find("/Union/") != std::string::npos || name.rfind("Merge/", 0) == 0)
      theirs = [operands] { return Geom::PathIntersectionGraph(operands->first, operands->second).getUnion(); };
    else if (name.find("/Intersect/") != std::string::npos)
      theirs = [operands] { return Geom::PathIntersectionGraph(operands->first, operands->second).getIntersection(); };
    else if (name.find("/Subtract/") != std::string::npos)
      theirs = [operands] { return Geom::PathIntersectionGraph(operands->first, operands->second).getAminusB(); };
    else
      theirs = [operands] { return Geom::PathIntersectionGraph(operands->first, operands->second).getXOR(); };
    c.timing.theirs = [theirs] { benchmark::DoNotOptimize(theirs()); };
    c.theirsResult = [theirs] { return fromGeom(theirs()); };
  }
#endif
  return list;
}

void runCase(benchmark::State& state, const std::function<void()>& operation) {
  for (auto _ : state) operation();
}

// Our result's area over lib2geom's, for the cases the filter selects.
void printAreas(const std::vector<Case>& list, const std::string& filter) {
  std::regex selected(filter.empty() || filter == "all" ? std::string(".") : filter);
  std::printf("\n%-34s %12s %12s %10s\n", "case", "ours area", "lib2geom", "difference");
  for (const Case& c : list) {
    if (!c.theirsResult || !std::regex_search("BM_Boolean_" + c.timing.name, selected)) continue;
    const double ours = evenOddArea(*c.oursResult()), theirs = evenOddArea(*c.theirsResult());
    const double difference = theirs > 0 ? (ours - theirs) / theirs : ours;
    // lib2geom drops stretches two outlines share exactly; the tests check these pairs
    // against the region itself.
    const bool shared = c.timing.name.find("SharedEdge") != std::string::npos;
    std::printf("%-34s %12.1f %12.1f %9.4f%%%s\n", c.timing.name.c_str(), ours, theirs, 100 * difference,
                std::fabs(difference) <= 1e-4 ? "" : shared ? "  (lib2geom loses the shared edge)" : "  differs");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<Case> list = cases();
  std::vector<bench::SideBySideCase> timings;
  for (const Case& c : list) {
    timings.push_back(c.timing);
    benchmark::RegisterBenchmark(("BM_Boolean_" + c.timing.name).c_str(), runCase, c.timing.ours);
    if (c.timing.theirs)
      benchmark::RegisterBenchmark(("BM_Boolean_" + c.timing.name + "_lib2geom").c_str(), runCase, c.timing.theirs);
  }
  const std::string filter = bench::benchmarkFilter(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::printSideBySide("lib2geom ns", "BM_Boolean_", timings, filter);
  printAreas(list, filter);
  return 0;
}
