// Boolean path operations: union of two circles, of an ellipse balloon with a tail, of
// a 12-spike burst balloon with a tail, of the 12 puffs of a cloud, and the union of 50
// overlapping ellipses, each beside lib2geom's
// PathIntersectionGraph (when built with it) and paper.js (when node and the package
// are found), with the time ratios printed after the runs: medians of three alternating
// rounds on the CPU clock, for the cases --benchmark_filter selects.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "BalloonShapes.h"
#include "SideBySideTiming.h"

#ifdef VG_HAVE_LIB2GEOM
#include "Lib2geomPaths.h"
#endif

using namespace vg;

namespace {

using namespace vg::balloons;

// Each pair is placed so that the outlines really cross. The circles have radius 50 and centres 60
// apart, so they meet near (30, 40) and (30, -40), since 50² - 30² = 40². The tail's base corners
// at (-15, 60) and (15, 60) lie inside both the burst and the oval, while its tip at (40, 160)
// lies outside.
struct Inputs {
  Ref<ZVBezierPath> circleA = ellipse(0, 0, 50, 50), circleB = ellipse(60, 0, 50, 50);
  Ref<ZVBezierPath> balloon = burst(), spike = tail(), oval = ellipse(0, 0, 100, 70);
  std::vector<Ref<ZVBezierPath>> list = ellipses(), cloud = puffs();
};

// The paths are built on the first call and shared from then on, so repeated operations reuse
// them.
const Inputs& inputs() {
  static const Inputs shared;
  return shared;
}

// The operations timed, one per case.
std::map<std::string, std::function<void()>> oursCases() {
  // The names are keys: geomCases() and the paper.js output are matched to these by exact
  // spelling, and a new case needs the same name there to get a ratio. The map iterates in name
  // order, not in the order written here.
  return {
      {"TwoCircles", [] { benchmark::DoNotOptimize(inputs().circleA->unionWith(inputs().circleB.get())); }},
      {"BurstWithTail", [] { benchmark::DoNotOptimize(inputs().balloon->unionWith(inputs().spike.get())); }},
      {"FiftyEllipses", [] { benchmark::DoNotOptimize(ZVBezierPath::unionOfPaths(inputs().list)); }},
      {"EllipseWithTail", [] { benchmark::DoNotOptimize(inputs().oval->unionWith(inputs().spike.get())); }},
      {"Cloud",
       [] {
         // Folds the puffs in one at a time, 11 unions for 12 puffs, each against the growing
         // result. FiftyEllipses instead hands its whole list to one call.
         Ref<ZVBezierPath> result = inputs().cloud.front();
         for (size_t i = 1; i < inputs().cloud.size(); ++i) result = result->unionWith(inputs().cloud[i].get());
         benchmark::DoNotOptimize(result);
       }},
  };
}

#ifdef VG_HAVE_LIB2GEOM
// Converts the shared shapes once, so the lib2geom operations work on the same geometry without
// paying for toGeom() in each run.
struct GeomInputs {
  Geom::PathVector circleA = toGeom(*inputs().circleA), circleB = toGeom(*inputs().circleB);
  Geom::PathVector balloon = toGeom(*inputs().balloon), spike = toGeom(*inputs().spike);
  Geom::PathVector oval = toGeom(*inputs().oval);
  std::vector<Geom::PathVector> list, cloud;
  GeomInputs() {
    for (const auto& path : inputs().list) list.push_back(toGeom(*path));
    for (const auto& path : inputs().cloud) cloud.push_back(toGeom(*path));
  }
};

const GeomInputs& geomInputs() {
  static const GeomInputs shared;
  return shared;
}

Geom::PathVector geomUnion(const Geom::PathVector& a, const Geom::PathVector& b) {
  Geom::PathIntersectionGraph graph(a, b);
  return graph.getUnion();
}

std::map<std::string, std::function<void()>> geomCases() {
  return {
      {"TwoCircles", [] { benchmark::DoNotOptimize(geomUnion(geomInputs().circleA, geomInputs().circleB)); }},
      {"BurstWithTail", [] { benchmark::DoNotOptimize(geomUnion(geomInputs().balloon, geomInputs().spike)); }},
      {"FiftyEllipses",
       [] {
         // The graph takes two operands, so 50 ellipses need 49 successive unions. The ratio for
         // this case therefore compares the whole task, not a single call on each side.
         Geom::PathVector result = geomInputs().list.front();
         for (size_t i = 1; i < geomInputs().list.size(); ++i) result = geomUnion(result, geomInputs().list[i]);
         benchmark::DoNotOptimize(result);
       }},
      {"EllipseWithTail", [] { benchmark::DoNotOptimize(geomUnion(geomInputs().oval, geomInputs().spike)); }},
      {"Cloud",
       [] {
         Geom::PathVector result = geomInputs().cloud.front();
         for (size_t i = 1; i < geomInputs().cloud.size(); ++i) result = geomUnion(result, geomInputs().cloud[i]);
         benchmark::DoNotOptimize(result);
       }},
  };
}
#endif

void runCase(benchmark::State& state, const std::function<void()>& operation) {
  for (auto _ : state) operation();
}

// paper.js's timings by case, or nothing when node or the package is missing.
std::map<std::string, double> paperTimings() {
  std::map<std::string, double> timings;
#if defined(VG_NODE_EXECUTABLE) && defined(VG_PAPERJS_SCRIPT) && defined(VG_PAPERJS_DIR)
  if (!QFile::exists(QStringLiteral(VG_NODE_EXECUTABLE)) ||
      !QFile::exists(QStringLiteral(VG_PAPERJS_DIR "/node_modules/paper/package.json"))) {
    std::printf("paper.js: skipped (run the BooleanBenchmarkPaperJS target to install it under the build folder)\n");
    return timings;
  }
  QProcess node;
  node.start(QStringLiteral(VG_NODE_EXECUTABLE),
             QStringList{QStringLiteral(VG_PAPERJS_SCRIPT), QStringLiteral(VG_PAPERJS_DIR)});
  // The wait is also false when node could not start or ran past 120 seconds; a process still
  // running is then killed as `node` is destroyed.
  if (!node.waitForFinished(120000) || node.exitCode() != 0) {
    std::printf("paper.js: skipped (the script failed)\n");
    return timings;
  }
  const QStringList lines = QString::fromUtf8(node.readAllStandardOutput()).split(QLatin1Char('\n'));
  for (const QString& line : lines) {
    QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A line such as "Cloud 5200" stores 5200 under "Cloud". Lines without exactly two fields,
    // such as the empty one after the last newline, are ignored.
    if (fields.size() == 2) timings[fields[0].toStdString()] = fields[1].toDouble();
  }
#else
  std::printf("paper.js: skipped (node not found when configuring)\n");
#endif
  return timings;
}

void printRatios(const std::string& filter) {
  std::vector<bench::SideBySideCase> cases;
#ifdef VG_HAVE_LIB2GEOM
  auto geom = geomCases();
#endif
  for (const auto& [name, operation] : oursCases()) {
#ifdef VG_HAVE_LIB2GEOM
    // For a name geomCases() lacks, the lookup gives an empty function, the same value a build
    // without lib2geom passes.
    cases.push_back({name, operation, geom[name]});
#else
    cases.push_back({name, operation, {}});
#endif
  }
  std::map<std::string, double> ours = bench::printSideBySide("lib2geom ns", "BM_Union_", cases, filter);
  std::map<std::string, double> paper = paperTimings();
  if (paper.empty()) return;
  std::printf("\n%-22s %14s %14s %8s\n", "case", "ours ns", "paper.js ns", "ratio");
  // The count check keeps paper[name] from inserting a zero to divide by. The ratio is our time
  // over theirs, so 500 ns against 2000 ns prints 0.25, and below 1 means ours is faster.
  for (const auto& [name, ns] : ours)
    if (paper.count(name)) std::printf("%-22s %14.0f %14.0f %8.2f\n", name.c_str(), ns, paper[name], ns / paper[name]);
}

}  // namespace

int main(int argc, char** argv) {
  // The map is a temporary that ends with the loop, so each registration keeps its own copy of the
  // operation.
  for (const auto& [name, operation] : oursCases())
    benchmark::RegisterBenchmark(("BM_Union_" + name).c_str(), runCase, operation);
#ifdef VG_HAVE_LIB2GEOM
  // The suffix leaves the case name intact, so a filter of "Cloud" selects both versions.
  for (const auto& [name, operation] : geomCases())
    benchmark::RegisterBenchmark(("BM_Union_" + name + "_lib2geom").c_str(), runCase, operation);
#endif
  // Read before Initialize(), which removes the flags it recognises from argv.
  const std::string filter = bench::benchmarkFilter(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printRatios(filter);
  return 0;
}
