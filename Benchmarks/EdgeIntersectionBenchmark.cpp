// The edge intersection search on typical pairs: two crossings, a tangent touch, an
// overlap of a curve with itself, and curves whose boxes overlap without meeting.
// Each pair runs beside lib2geom's curve-curve intersection on the same curves
// ("_Lib2geom") when it is available.
#include <benchmark/benchmark.h>

#ifdef VG_HAVE_LIB2GEOM
#include <2geom/bezier-curve.h>
#endif

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdge.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierIntersectRange.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierIntersection.h"

namespace {

using vg::Point;
using vg::Ref;
using vg::ZVBezierEdge;

// The caller builds both edges before the loop, so only the search is timed. The count and the
// overlap range are declared inside it, so every iteration starts from zero and an empty
// reference.
void search(benchmark::State& state, const Ref<ZVBezierEdge>& a, const Ref<ZVBezierEdge>& b) {
  for (auto _ : state) {
    int count = 0;
    Ref<vg::ZVBezierIntersectRange> range;
    a->intersectionsWithBezierEdgeOverlapRangeWithBlock(b.get(), &range, [&](vg::ZVBezierIntersection*, bool*) {
      ++count;
      return false;
    });
    // Nothing else reads the results, so they are handed over here to keep the compiler from
    // dropping them.
    benchmark::DoNotOptimize(count);
    benchmark::DoNotOptimize(range);
  }
}

#ifdef VG_HAVE_LIB2GEOM
Geom::CubicBezier geomCubic(const ZVBezierEdge& edge) {
  auto point = [](Point p) { return Geom::Point(p.x, p.y); };
  return Geom::CubicBezier(point(edge.endPoint1()), point(edge.controlPoint1()), point(edge.controlPoint2()),
                           point(edge.endPoint2()));
}

void searchLib2geom(benchmark::State& state, const Ref<ZVBezierEdge>& a, const Ref<ZVBezierEdge>& b) {
  // Conversion happens once, ahead of the loop, and adds nothing to lib2geom's time.
  Geom::CubicBezier first = geomCubic(*a), second = geomCubic(*b);
  for (auto _ : state) {
    std::vector<Geom::CurveIntersection> found = first.intersect(second);
    benchmark::DoNotOptimize(found.data());
  }
}
#endif

// Its height is 3t(1 - t), which peaks at t = 0.5 in the point (0.5, 0.75).
Ref<ZVBezierEdge> hump() { return vg::make<ZVBezierEdge>(Point{0, 0}, Point{0, 1}, Point{1, 1}, Point{1, 0}); }

// The hump mirrored about y = 0.5. Both curves have that height at t of about 0.211 and 0.789, so
// they cross near x = 0.115 and x = 0.885.
Ref<ZVBezierEdge> crossingPartner() {
  return vg::make<ZVBezierEdge>(Point{0, 1}, Point{0, 0}, Point{1, 0}, Point{1, 1});
}
// Lies exactly at the hump's peak height of 0.75, so it touches at (0.5, 0.75) without crossing.
Ref<ZVBezierEdge> tangentLine() { return ZVBezierEdge::bezierEdgeWithLineStartPointEndPoint({-1, 0.75}, {2, 0.75}); }
// Rises only to 0.2 + 0.1 * 0.75 = 0.275, while the hump stays above 0.74 between x = 0.45 and
// 0.55: inside its box, yet never meeting it.
Ref<ZVBezierEdge> disjointInside() {
  return vg::make<ZVBezierEdge>(Point{0.45, 0.2}, Point{0.45, 0.3}, Point{0.55, 0.3}, Point{0.55, 0.2});
}

void crossingTwice(benchmark::State& state) { search(state, hump(), crossingPartner()); }
void tangentTouch(benchmark::State& state) { search(state, hump(), tangentLine()); }
// The reversed edge covers the same points with t running the other way, so t on one matches 1 - t
// on the other.
void overlapWithItself(benchmark::State& state) { search(state, hump(), hump()->reversedEdge()); }
void boxesOverlapOnly(benchmark::State& state) { search(state, hump(), disjointInside()); }

}  // namespace

BENCHMARK(crossingTwice);
BENCHMARK(tangentTouch);
BENCHMARK(overlapWithItself);
BENCHMARK(boxesOverlapOnly);

#ifdef VG_HAVE_LIB2GEOM
namespace {
void crossingTwice_Lib2geom(benchmark::State& state) { searchLib2geom(state, hump(), crossingPartner()); }
void tangentTouch_Lib2geom(benchmark::State& state) { searchLib2geom(state, hump(), tangentLine()); }
void overlapWithItself_Lib2geom(benchmark::State& state) { searchLib2geom(state, hump(), hump()->reversedEdge()); }
void boxesOverlapOnly_Lib2geom(benchmark::State& state) { searchLib2geom(state, hump(), disjointInside()); }
}  // namespace
BENCHMARK(crossingTwice_Lib2geom);
BENCHMARK(tangentTouch_Lib2geom);
BENCHMARK(overlapWithItself_Lib2geom);
BENCHMARK(boxesOverlapOnly_Lib2geom);
#endif

BENCHMARK_MAIN();
