// Building every smart-shape type 10,000 times beside the floor of building a path of
// the same elements from points already known (in the same run), and drawing with a
// vector brush.
#include <benchmark/benchmark.h>

#include "Dozoruzidov/ZVDarevEro/Model/ZVVectorBrushElementAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Brushes/ZVVectorBrush.h"
#include "Platform/Graphics/BitmapContext.h"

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
void strokeWithBrush(benchmark::State& state) {
  vg::Ref<vg::ZVVectorBrush> brush = vg::brushForBrushType(int32_t(state.range(0)));
  brush->setWidth(8);
  brush->setStartOffset(0);
  vg::Ref<vg::ZVBezierPath> path = vg::ZVBezierPath::bezierPath();
  path->moveToPoint({10, 300});
  for (int i = 0; i < 100; ++i) {
    double x = 10 + 20 * i;
    double bend = i % 2 ? -60 : 60;
    path->curveToPointControlPoint1ControlPoint2({x + 20, 300}, {x + 7, 300 + bend}, {x + 13, 300 + bend});
  }
  vg::Ref<vg::BitmapContext> bitmap = vg::BitmapContext::create(2040, 600);
  vg::CurrentGraphicsContextScope scope(bitmap.get());
  for (auto _ : state) brush->fillPathWithColor(path.get(), {0, 0, 0, 1});
}
BENCHMARK(strokeWithBrush)->DenseRange(201, 206)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
