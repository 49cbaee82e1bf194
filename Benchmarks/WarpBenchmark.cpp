// Warping an art path of 200 curves along a spine of 50 curves, beside lib2geom (when
// installed) bending the same art along the same spine in the same run: the spine
// parametrised by arc length, each art point moved along it by its x and along its
// normal by its y, and the result turned back into curves.
#include <benchmark/benchmark.h>

#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

#ifdef VG_HAVE_LIB2GEOM
#include <2geom/d2.h>
#include <2geom/piecewise.h>
#include <2geom/sbasis-geometric.h>
#include <2geom/sbasis-to-bezier.h>

#include "Lib2geomPaths.h"
#endif

namespace {

constexpr int ArtCurves = 200;
constexpr int SpineCurves = 50;
constexpr double ArtLength = 1000;

// A closed band of art: a wavy upper edge of 100 curves from x = 0 to the art
// length, a wavy lower edge of 100 curves back.
vg::Ref<vg::ZVBezierPath> makeArt() {
  auto art = vg::ZVBezierPath::bezierPath();
  const int half = ArtCurves / 2;
  const double step = ArtLength / half;
  art->moveToPoint({0, 6});
  for (int i = 0; i < half; ++i) {
    double x = i * step;
    art->curveToPointControlPoint1ControlPoint2({x + step, 6}, {x + step / 3, 10}, {x + 2 * step / 3, 2});
  }
  for (int i = half; i > 0; --i) {
    double x = i * step;
    art->curveToPointControlPoint1ControlPoint2({x - step, -6}, {x - step / 3, -10}, {x - 2 * step / 3, -2});
  }
  art->closePath();
  return art;
}

// An open spine winding gently: 50 curves along a sine wave about 2500 long.
vg::Ref<vg::ZVBezierPath> makeSpine() {
  auto spine = vg::ZVBezierPath::bezierPath();
  const double step = 40;
  auto at = [](double x) { return vg::Point{x, 150 * std::sin(x / 200)}; };
  auto slope = [](double x) { return 150 * std::cos(x / 200) / 200; };
  spine->moveToPoint(at(0));
  for (int i = 0; i < SpineCurves; ++i) {
    double x0 = i * step, x1 = x0 + step;
    vg::Point p0 = at(x0), p1 = at(x1);
    spine->curveToPointControlPoint1ControlPoint2(p1, {p0.x + step / 3, p0.y + slope(x0) * step / 3},
                                                  {p1.x - step / 3, p1.y - slope(x1) * step / 3});
  }
  return spine;
}

void warpArtAlongSpine(benchmark::State& state) {
  auto art = makeArt();
  auto spine = makeSpine();
  int64_t elements = 0;
  for (auto _ : state) {
    vg::Ref<vg::ZVBezierPath> warped = art->bezierPathWarpedOnPath(spine.get());
    elements = warped->elementCount();
    benchmark::DoNotOptimize(warped);
  }
  state.counters["output elements"] = double(elements);
  state.SetItemsProcessed(state.iterations() * ArtCurves);
}

#ifdef VG_HAVE_LIB2GEOM
void warpArtAlongSpine_Lib2geomPeer(benchmark::State& state) {
  const Geom::PathVector art = vg::toGeom(*makeArt());
  const Geom::PathVector spine = vg::toGeom(*makeSpine());
  size_t curves = 0;
  for (auto _ : state) {
    using namespace Geom;
    Piecewise<D2<SBasis>> along = arc_length_parametrization(paths_to_pw(spine), 2, 0.1);
    Piecewise<D2<SBasis>> normal = rot90(unitVector(derivative(along)));
    D2<Piecewise<SBasis>> xy = make_cuts_independent(paths_to_pw(art));
    Piecewise<D2<SBasis>> bent = compose(along, xy[X]) + xy[Y] * compose(normal, xy[X]);
    PathVector warped = path_from_piecewise(bent, 0.1);
    curves = warped.curveCount();
    benchmark::DoNotOptimize(warped);
  }
  state.counters["output curves"] = double(curves);
  state.SetItemsProcessed(state.iterations() * ArtCurves);
}
#endif

}  // namespace

BENCHMARK(warpArtAlongSpine)->Unit(benchmark::kMillisecond);
#ifdef VG_HAVE_LIB2GEOM
BENCHMARK(warpArtAlongSpine_Lib2geomPeer)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK_MAIN();
