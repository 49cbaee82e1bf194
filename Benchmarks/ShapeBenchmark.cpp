// Building every smart-shape type 10,000 times beside the floor of building a path of
// the same elements from points already known, and filling a vector brush's art beside
// Cairo filling the same outlines, each in the same run; brush strokes along a path beside
// Cairo filling the bent outlines they draw, alternating.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cstdlib>
#include <functional>

#include "Dozoruzidov/ZVDarevEro/Model/Drawing/BrushStrokeOutlines.h"
#include "Dozoruzidov/ZVDarevEro/Model/ZVVectorBrushElementAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Brushes/ZVVectorBrush.h"
#include "Platform/Graphics/BitmapContext.h"
#include "SideBySideTiming.h"

namespace {

constexpr vg::Rect ShapeRect{{10, 20}, {200, 100}};

// The parameters a shape element would hand the table.
class Parameters : public vg::Object {
 public:
  vg::Value valueForKey(const QString& key) const override {
    if (key == QLatin1String("shape_pointCount")) return vg::Value(12);
    if (key == QLatin1String("shape_pointOffset")) return vg::Value(40.0f);
    if (key == QLatin1String("shape_handleX")) return vg::Value(30.0f);
    if (key == QLatin1String("shape_handleY")) return vg::Value(20.0f);
    return vg::Value(10.0f);
  }
};

void buildShape(benchmark::State& state) {
  auto type = int32_t(state.range(0));
  vg::Ref<Parameters> parameters = vg::make<Parameters>();
  int64_t elements = 0;
  for (auto _ : state) {
    vg::Ref<vg::ZVBezierPath> path =
        vg::ZVBezierPath::bezierPathWithSmartShapeRectForObjectWithType(ShapeRect, parameters.get(), type);
    elements = path->elementCount();
    benchmark::DoNotOptimize(path);
  }
  state.counters["elements"] = double(elements);
}
// Every type that builds an outline (the heart only logs).
BENCHMARK(buildShape)->DenseRange(0, 24)->Iterations(10000);

// The floor: a new path of the type's elements, their points taken from one build.
void buildShape_SamePointsFloor(benchmark::State& state) {
  vg::Ref<Parameters> parameters = vg::make<Parameters>();
  vg::Ref<vg::ZVBezierPath> built =
      vg::ZVBezierPath::bezierPathWithSmartShapeRectForObjectWithType(ShapeRect, parameters.get(), int32_t(state.range(0)));
  struct Element {
    uint64_t type;
    vg::Point points[3];
  };
  std::vector<Element> elements(size_t(built->elementCount()));
  for (size_t i = 0; i < elements.size(); ++i) elements[i].type = built->elementAtIndexAssociatedPoints(int64_t(i), elements[i].points);
  for (auto _ : state) {
    vg::Ref<vg::ZVBezierPath> path = vg::ZVBezierPath::bezierPath();
    for (const Element& e : elements) {
      switch (e.type) {
        case vg::ZVMoveToBezierPathElement: path->moveToPoint(e.points[0]); break;
        case vg::ZVLineToBezierPathElement: path->lineToPoint(e.points[0]); break;
        case vg::ZVCurveToBezierPathElement:
          path->curveToPointControlPoint1ControlPoint2(e.points[2], e.points[0], e.points[1]);
          break;
        default: path->closePath();
      }
    }
    benchmark::DoNotOptimize(path);
  }
  state.counters["elements"] = double(elements.size());
}
BENCHMARK(buildShape_SamePointsFloor)->DenseRange(0, 24)->Iterations(10000);

// The brush art filled in place, 1,000 times into a 200 × 40 bitmap.
void fillBrushArt(benchmark::State& state) {
  vg::Ref<vg::ZVVectorBrush> brush = vg::brushForBrushType(int32_t(state.range(0)));
  vg::Ref<vg::BitmapContext> bitmap = vg::BitmapContext::create(200, 40);
  vg::CurrentGraphicsContextScope scope(bitmap.get());
  bitmap->translateCTM(50, 20);
  for (auto _ : state) brush->fillWithColor({0, 0, 0, 1});
}
BENCHMARK(fillBrushArt)->DenseRange(201, 206)->Iterations(1000);

// A brush filled along a wavy path of 100 curves, as an element's brush stroke is drawn.
vg::Ref<vg::ZVVectorBrush> strokeBrush(int32_t type) {
  vg::Ref<vg::ZVVectorBrush> brush = vg::brushForBrushType(type);
  brush->setWidth(8);
  brush->setStartOffset(0);
  return brush;
}

vg::Ref<vg::ZVBezierPath> wavyPath() {
  vg::Ref<vg::ZVBezierPath> path = vg::ZVBezierPath::bezierPath();
  path->moveToPoint({10, 300});
  for (int i = 0; i < 100; ++i) {
    double x = 10 + 20 * i;
    double bend = i % 2 ? -60 : 60;
    path->curveToPointControlPoint1ControlPoint2({x + 20, 300}, {x + 7, 300 + bend}, {x + 13, 300 + bend});
  }
  return path;
}

// The brush art floor: its outlines as one Cairo path, filled black into a bitmap of the
// same size.
void appendToCairo(cairo_t* cr, const vg::ZVBezierPath& path) {
  for (int64_t i = 0; i < path.elementCount(); ++i) {
    vg::Point p[3];
    switch (path.elementAtIndexAssociatedPoints(i, p)) {
      case vg::ZVMoveToBezierPathElement: cairo_move_to(cr, p[0].x, p[0].y); break;
      case vg::ZVLineToBezierPathElement: cairo_line_to(cr, p[0].x, p[0].y); break;
      case vg::ZVCurveToBezierPathElement: cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y); break;
      default: cairo_close_path(cr);
    }
  }
}

void fillBrushArt_CairoFloor(benchmark::State& state) {
  vg::Ref<vg::ZVVectorBrush> brush = vg::brushForBrushType(int32_t(state.range(0)));
  const std::vector<vg::Ref<vg::ZVBezierPath>>& outlines = brush->paths();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 40);
  cairo_t* cr = cairo_create(surface);
  cairo_translate(cr, 50, 20);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (auto _ : state) {
    for (const auto& outline : outlines) appendToCairo(cr, *outline);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(fillBrushArt_CairoFloor)->DenseRange(201, 206)->Iterations(1000);

// Brush strokes along the wavy path beside their floor, Cairo filling the outlines the
// stroke fills (each art path bent along the path beforehand) one art path at a time into
// a bitmap of the same size. Ours is timed twice: drawn the first time (bending the art
// as well) and drawn again through the outlines an element keeps. The three alternate in
// rounds timed on the thread's CPU clock; the counters give CPU milliseconds per stroke,
// the ratios to Cairo and the load average.
void strokeWithBrush(benchmark::State& state) {
  const auto type = int32_t(state.range(0));
  vg::Ref<vg::ZVVectorBrush> brush = strokeBrush(type);
  vg::Ref<vg::ZVBezierPath> path = wavyPath();
  vg::Ref<vg::BitmapContext> bitmap = vg::BitmapContext::create(2040, 600);
  vg::CurrentGraphicsContextScope scope(bitmap.get());
  vg::BrushStrokeOutlines kept;
  const std::function<void()> firstDraw = [&] { brush->fillPathWithColor(path.get(), {0, 0, 0, 1}); };
  const std::function<void()> redraw = [&] { kept.fillPathWithColor(type, brush->width(), 0, *path, {0, 0, 0, 1}); };

  const vg::Rect art = brush->bounds();
  const auto length = float(art.maxX() - art.minX()), across = float(art.maxY() - art.minY());
  std::vector<vg::Ref<vg::ZVBezierPath>> outlines;
  for (const auto& part : brush->paths())
    outlines.push_back(part->bezierPathWarpedOnPathReferenceLengthReferenceWidthWidthOffset(
        path.get(), length, across, brush->width(), brush->startOffset()));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2040, 600);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0, 0, 0);
  const std::function<void()> cairoFill = [&] {
    for (const auto& outline : outlines) {
      appendToCairo(cr, *outline);
      cairo_set_fill_rule(cr, outline->fillRule() == vg::FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
      cairo_fill(cr);
    }
  };
  std::vector<double> first, again, floor;
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      first.push_back(vg::bench::cpuNanosecondsPerCall(firstDraw));
      again.push_back(vg::bench::cpuNanosecondsPerCall(redraw));
      floor.push_back(vg::bench::cpuNanosecondsPerCall(cairoFill));
    }
    state.SetIterationTime(vg::bench::median3(again) * 1e-9);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  double load[1] = {0};
  getloadavg(load, 1);
  const double f = vg::bench::median3(first), r = vg::bench::median3(again), c = vg::bench::median3(floor);
  state.counters["first_ms"] = f * 1e-6;
  state.counters["redraw_ms"] = r * 1e-6;
  state.counters["cairo_ms"] = c * 1e-6;
  state.counters["first_vs_cairo"] = f / c;
  state.counters["redraw_vs_cairo"] = r / c;
  state.counters["bends"] = double(kept.bendCount());
  state.counters["load"] = load[0];
}
BENCHMARK(strokeWithBrush)->DenseRange(201, 206)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
