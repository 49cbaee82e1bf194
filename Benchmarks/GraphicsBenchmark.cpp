// Path hit testing and filling many small paths into a bitmap, each beside its peer in
// the same run: Cairo testing the same path (a stroke as wide as the hit padding, the
// fill) and building and filling the same rounded rects into a bitmap of the same size.
#include <benchmark/benchmark.h>

#include <cairo.h>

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

// The peers. The same wave as a Cairo path on a context of a small bitmap.
struct CairoWave {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
  cairo_t* cr = cairo_create(surface);
  explicit CairoWave(bool closed) {
    cairo_move_to(cr, 0, 0);
    for (int i = 1; i < 1000; ++i) {
      double x = i * 2.0, y = 50 * std::sin(i * 0.05);
      if (i % 2) cairo_line_to(cr, x, y);
      else cairo_curve_to(cr, x - 1.5, y + 3, x - 0.5, y - 3, x, y);
    }
    if (closed) cairo_close_path(cr);
    cairo_set_line_width(cr, 2 * HitPadding);
  }
  ~CairoWave() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  static constexpr double HitPadding = 5;  // the paths' default hit padding
};

void StrokeHitTestMiss_CairoPeer(benchmark::State& state) {
  CairoWave wave(false);
  for (auto _ : state) benchmark::DoNotOptimize(cairo_in_stroke(wave.cr, 1000, 500));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StrokeHitTestMiss_CairoPeer);

void StrokeHitTestNearTheEnd_CairoPeer(benchmark::State& state) {
  CairoWave wave(false);
  for (auto _ : state) benchmark::DoNotOptimize(cairo_in_stroke(wave.cr, 1995, 50 * std::sin(997 * 0.05) + 1));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StrokeHitTestNearTheEnd_CairoPeer);

void ContainsPoint_CairoPeer(benchmark::State& state) {
  CairoWave wave(true);
  for (auto _ : state) benchmark::DoNotOptimize(cairo_in_fill(wave.cr, 1000, -10));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ContainsPoint_CairoPeer);

void BuildAndFillRoundedRects_CairoPeer(benchmark::State& state) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 1024);
  cairo_t* cr = cairo_create(surface);
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      double x = (i % 100) * 10.0, y = (i / 100) * 10.0, r = 2;
      cairo_new_sub_path(cr);
      cairo_arc(cr, x + 8 - r, y + r, r, -M_PI / 2, 0);
      cairo_arc(cr, x + 8 - r, y + 8 - r, r, 0, M_PI / 2);
      cairo_arc(cr, x + r, y + 8 - r, r, M_PI / 2, M_PI);
      cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
      cairo_close_path(cr);
      cairo_fill(cr);
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BuildAndFillRoundedRects_CairoPeer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
