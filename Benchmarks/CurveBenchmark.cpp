// Arc length of many random cubics and all intersections of two long random paths,
// side by side with lib2geom on the same curves when it is available.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierCurve.h"
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierSubpath.h"

#ifdef VG_HAVE_LIB2GEOM
#include <2geom/bezier-curve.h>
#include <2geom/path.h>
#endif

using namespace vg;

namespace {

// The four control points of one cubic: p[0] and p[3] are its ends, p[1] and p[2] its handles.
struct Quad {
  Point p[4];
};

Point randomPoint(std::mt19937& random, double lo, double hi) {
  std::uniform_real_distribution<double> d(lo, hi);
  // x is drawn before y, so one seed yields the same points on every run of a build.
  double x = d(random);
  return {x, d(random)};
}

// Independent cubics inside a 1000 × 1000 box.
const std::vector<Quad>& randomCubics() {
  // Built on the first call and then shared, so both arc length benchmarks measure the same
  // 100,000 curves. The fixed seed keeps runs comparable.
  static const std::vector<Quad> cubics = [] {
    std::mt19937 random(20260101);
    std::vector<Quad> result(100000);
    for (Quad& q : result) {
      for (Point& p : q.p) p = randomPoint(random, 0, 1000);
    }
    return result;
  }();
  return cubics;
}

// A chain of curves: each starts where the one before ends, steps of up to 80 units.
std::vector<Quad> randomChain(unsigned seed, int count) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> step(-80, 80);
  std::vector<Quad> chain(static_cast<size_t>(count));
  Point current = randomPoint(random, 200, 800);
  for (Quad& q : chain) {
    q.p[0] = current;
    for (int i = 1; i < 4; ++i) {
      // Each control point is offset from the one before it, not from the start of the curve.
      // Since the clamped point is stored, the next offset starts inside the box: 970 + 60 becomes
      // 1000, and the walk goes on from there.
      Point next{q.p[i - 1].x + step(random), q.p[i - 1].y + step(random)};
      // Keep the chain inside the box so that the two paths cross often.
      next.x = std::clamp(next.x, 0.0, 1000.0);
      next.y = std::clamp(next.y, 0.0, 1000.0);
      q.p[i] = next;
    }
    current = q.p[3];
  }
  return chain;
}

ZVBezierCurveArray curvesOf(const std::vector<Quad>& quads) {
  ZVBezierCurveArray curves;
  curves.reserve(quads.size());
  for (const Quad& q : quads) curves.push_back(ZVBezierCurve::bezierCurveWithPoints(q.p));
  return curves;
}

void BM_ArcLength(benchmark::State& state) {
  ZVBezierCurveArray curves = curvesOf(randomCubics());
  double total = 0;
  for (auto _ : state) {
    total = 0;
    for (const Ref<ZVBezierCurve>& c : curves) {
      // Without the reset, passes after the first could return a stored length and the benchmark
      // would time a lookup.
      c->resetCache();
      total += c->arcLength();
    }
    benchmark::DoNotOptimize(total);
  }
  // The sum of the last pass, as total is cleared at the start of each. It can be held against the
  // lib2geom counter of the same name to see that both measure alike.
  state.counters["totalLength"] = total;
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(curves.size()));
}
BENCHMARK(BM_ArcLength)->Unit(benchmark::kMillisecond);

void BM_PathIntersections(benchmark::State& state) {
  // The lib2geom path benchmark uses the same seeds and lengths. Two chains of 500 curves make
  // 250,000 pairs in each pass.
  ZVBezierCurveArray a = curvesOf(randomChain(7, 500)), b = curvesOf(randomChain(11, 500));
  size_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (const Ref<ZVBezierCurve>& ca : a) {
      for (const Ref<ZVBezierCurve>& cb : b) {
        Rect ra = ca->bounds(), rb = cb->bounds();
        // Pairs whose boxes lie apart are dropped before the costly curve test. The comparisons
        // are strict, so boxes that only touch are still tested: x ranges 0 to 100 and 100 to 180
        // go through.
        if (ra.minX() > rb.maxX() || rb.minX() > ra.maxX() || ra.minY() > rb.maxY() || rb.minY() > ra.maxY()) continue;
        // Two cubics with no shared piece meet in at most nine points, which is the room given
        // here. The parameters are thrown away and only the returned count is added up.
        float ta[9], tb[9];
        found += size_t(ca->intersectWithBezierCurveParamsBezParams(cb.get(), ta, tb));
      }
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["intersections"] = double(found);
}
BENCHMARK(BM_PathIntersections)->Unit(benchmark::kMillisecond);

void BM_SubpathIntersections(benchmark::State& state) {
  ZVBezierCurveArray a = curvesOf(randomChain(7, 500)), b = curvesOf(randomChain(11, 500));
  size_t recorded = 0;
  for (auto _ : state) {
    // The subpaths are made anew in each pass because the intersections are recorded in them;
    // reused ones would already hold the results of the last pass. Building them is therefore part
    // of the measured time.
    Ref<ZVBezierSubpath> sa = ZVBezierSubpath::bezierSubpathWithBezierCurveArray(a);
    Ref<ZVBezierSubpath> sb = ZVBezierSubpath::bezierSubpathWithBezierCurveArray(b);
    ZVBezierSubpath::intersectSubpathWithSubpath(sa.get(), sb.get());
    // Only the first subpath's record is read, so this number need not equal the pair-by-pair
    // count of BM_PathIntersections.
    recorded = sa->intersections().size();
  }
  state.counters["recorded"] = double(recorded);
}
BENCHMARK(BM_SubpathIntersections)->Unit(benchmark::kMillisecond);

#ifdef VG_HAVE_LIB2GEOM

Geom::CubicBezier geomCubic(const Quad& q) {
  return Geom::CubicBezier(Geom::Point(q.p[0].x, q.p[0].y), Geom::Point(q.p[1].x, q.p[1].y),
                           Geom::Point(q.p[2].x, q.p[2].y), Geom::Point(q.p[3].x, q.p[3].y));
}

void BM_Lib2geomArcLength(benchmark::State& state) {
  std::vector<Geom::CubicBezier> curves;
  curves.reserve(randomCubics().size());
  // The conversion happens before the timed loop, so only the length computation is measured.
  for (const Quad& q : randomCubics()) curves.push_back(geomCubic(q));
  double total = 0;
  for (auto _ : state) {
    total = 0;
    // The argument is the tolerance of the length, so the total may differ slightly from that of
    // BM_ArcLength.
    for (const Geom::CubicBezier& c : curves) total += c.length(0.01);
    benchmark::DoNotOptimize(total);
  }
  state.counters["totalLength"] = total;
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(curves.size()));
}
BENCHMARK(BM_Lib2geomArcLength)->Unit(benchmark::kMillisecond);

Geom::Path geomPath(const std::vector<Quad>& quads) {
  // The path starts at the first curve's p[0], so the list must not be empty. Later curves pass
  // only their other three points and begin where the path ends, which is right only for a chain
  // whose curves join.
  Geom::Path path(Geom::Point(quads[0].p[0].x, quads[0].p[0].y));
  for (const Quad& q : quads) {
    path.appendNew<Geom::CubicBezier>(Geom::Point(q.p[1].x, q.p[1].y), Geom::Point(q.p[2].x, q.p[2].y),
                                      Geom::Point(q.p[3].x, q.p[3].y));
  }
  return path;
}

void BM_Lib2geomPathIntersections(benchmark::State& state) {
  Geom::Path a = geomPath(randomChain(7, 500)), b = geomPath(randomChain(11, 500));
  size_t found = 0;
  for (auto _ : state) {
    // One call intersects the whole paths, and the result vector is built and freed inside the
    // timed loop.
    std::vector<Geom::PathIntersection> result = a.intersect(b);
    found = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["intersections"] = double(found);
}
BENCHMARK(BM_Lib2geomPathIntersections)->Unit(benchmark::kMillisecond);

#endif

}  // namespace

BENCHMARK_MAIN();
