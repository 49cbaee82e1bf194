// Balloon geometry on the canvas's hot paths: one tail drag step (the simple outline
// and a hit test), and the united outline of a two-bubble, two-tail balloon after a
// change. Each prints its goal beside it and runs beside lib2geom ("_Lib2geom", when
// built with it: the union of the same pieces, or building the same curves), and the
// page of balloons beside Cairo and Pango drawing the same outlines and texts
// ("_CairoFloor").
#include <benchmark/benchmark.h>

#include <pango/pangocairo.h>

#include <optional>


#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ExportDrawingContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"

#ifdef VG_HAVE_LIB2GEOM
#include "Lib2geomPaths.h"
#endif

namespace {

using namespace vg;

const Size A4{595, 842};
const double PageScale = 150.0 / 72.0;

Ref<Balloon> twoBubbleBalloon(int type) {
  registerModelClasses();
  static Ref<StyleDef> style = defaultStyleForType(QStringLiteral("Balloon"));
  auto balloon = Balloon::create(type, style.get());
  for (Point centre : {Point{200, 200}, Point{380, 150}}) {
    auto bubble = Bubble::create({140, 70}, type, balloon.get());
    bubble->setCenter(centre);
    balloon->addElement(bubble.get());
    bubble->resetControlPoints();
  }
  for (Point tip : {Point{120, 330}, Point{260, 340}}) {
    auto tail = make<Tail>();
    tail->initWithEndPointBalloon(tip, balloon.get());
    balloon->addElement(tail.get());
    tail->setStartPoint(balloon->primaryBubble()->center());
    tail->resetControlPoints();
  }
  balloon->updateGeometryFromSubcomponents();
  return balloon;
}

// One step of dragging a tail's tip: the tip moves, the bend follows, the balloon takes
// its geometry from the simple outline, and the canvas hit-tests the tail.
void dragTailStep(benchmark::State& state) {
  auto balloon = twoBubbleBalloon(int(state.range(0)));
  Tail* tail = balloon->tails().front();
  double step = 0;
  for (auto _ : state) {
    step += 1;
    Point tip{120 + std::fmod(step, 40.0), 330};
    tail->moveEndPoint(tip);
    benchmark::DoNotOptimize(tail->containsPoint({tip.x + 1, tip.y}));
  }
  state.counters["goal_us"] = 50;
}
BENCHMARK(dragTailStep)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Moves a tail tip a step and resets the tail, once per iteration, then runs `outline`.
template <typename Outline>
void afterEachTailChange(benchmark::State& state, Outline outline) {
  auto balloon = twoBubbleBalloon(int(state.range(0)));
  Tail* tail = balloon->tails().front();
  double step = 0;
  for (auto _ : state) {
    step += 1;
    tail->setEndPoint({120 + std::fmod(step, 40.0), 330});
    tail->resetControlPoints();
    outline(*balloon);
  }
}

// The united outline after each change of a tail tip (the cache is invalid every time).
void unitedOutlineAfterChange(benchmark::State& state) {
  afterEachTailChange(state, [](Balloon& balloon) { benchmark::DoNotOptimize(balloon.unitedOutline()); });
  state.counters["goal_us"] = 1000;
}
BENCHMARK(unitedOutlineAfterChange)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

#ifdef VG_HAVE_LIB2GEOM
// The same change, with the pieces (bubbles and tails as the simple outline holds them)
// united by lib2geom's PathIntersectionGraph; the pockets between spikes stay unfilled.
void unitedOutlineAfterChange_Lib2geom(benchmark::State& state) {
  afterEachTailChange(state, [](Balloon& balloon) {
    Geom::PathVector pieces = toGeom(*balloon.outlinePathSimple(true));
    Geom::PathVector united;
    for (const Geom::Path& piece : pieces) {
      if (united.empty()) {
        united.push_back(piece);
        continue;
      }
      Geom::PathIntersectionGraph graph(united, Geom::PathVector(piece));
      united = graph.getUnion();
    }
    benchmark::DoNotOptimize(united.size());
  });
}
BENCHMARK(unitedOutlineAfterChange_Lib2geom)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
#endif

// One tail's outline by tail type (curved, straight, jagged).
Ref<Balloon> balloonWithTailType(int tailType) {
  auto balloon = twoBubbleBalloon(0);
  balloon->setIntValueForKey(tailType, QStringLiteral("balloon_tailType"));
  balloon->tails().front()->resetControlPoints();
  return balloon;
}

void tailOutline(benchmark::State& state) {
  auto balloon = balloonWithTailType(int(state.range(0)));
  Tail* tail = balloon->tails().front();
  for (auto _ : state) benchmark::DoNotOptimize(tail->outlinePath());
}
BENCHMARK(tailOutline)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The simple outline of the whole balloon.
void simpleOutline(benchmark::State& state) {
  auto balloon = twoBubbleBalloon(0);
  for (auto _ : state) benchmark::DoNotOptimize(balloon->outlinePathSimple(true));
}
BENCHMARK(simpleOutline)->Unit(benchmark::kMicrosecond);

// The united outline when nothing changed: the cached path.
void unitedOutlineCached(benchmark::State& state) {
  auto balloon = twoBubbleBalloon(0);
  for (auto _ : state) benchmark::DoNotOptimize(balloon->unitedOutline());
}
BENCHMARK(unitedOutlineCached)->Unit(benchmark::kMicrosecond);

#ifdef VG_HAVE_LIB2GEOM
// Floors of the outlines above: lib2geom building the same curves (made once by us)
// as its own path, with a hit test for the drag step and a copy for the cached outline.
void buildSamePath(benchmark::State& state, const ZVBezierPath& path, std::optional<Point> hit = {}) {
  for (auto _ : state) {
    Geom::PathVector built = toGeom(path);
    if (hit) benchmark::DoNotOptimize(built.winding(Geom::Point(hit->x, hit->y)));
    benchmark::DoNotOptimize(built.size());
  }
}
void dragTailStep_Lib2geom(benchmark::State& state) {
  auto balloon = twoBubbleBalloon(int(state.range(0)));
  Tail* tail = balloon->tails().front();
  buildSamePath(state, *tail->outlinePathSimple(true), Point{121, 330});
}
BENCHMARK(dragTailStep_Lib2geom)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
void tailOutline_Lib2geom(benchmark::State& state) {
  auto balloon = balloonWithTailType(int(state.range(0)));
  buildSamePath(state, *balloon->tails().front()->outlinePath());
}
BENCHMARK(tailOutline_Lib2geom)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
void simpleOutline_Lib2geom(benchmark::State& state) {
  buildSamePath(state, *twoBubbleBalloon(0)->outlinePathSimple(true));
}
BENCHMARK(simpleOutline_Lib2geom)->Unit(benchmark::kMicrosecond);
void unitedOutlineCached_Lib2geom(benchmark::State& state) {
  Geom::PathVector cached = toGeom(*twoBubbleBalloon(0)->unitedOutline());
  for (auto _ : state) {
    Geom::PathVector copy = cached;
    benchmark::DoNotOptimize(copy.size());
  }
}
BENCHMARK(unitedOutlineCached_Lib2geom)->Unit(benchmark::kMicrosecond);
#endif

// A page of 30 balloons of every type (texts, tails, two with a second bubble) on A4.
Ref<Page> pageOfBalloons() {
  registerModelClasses();
  static Ref<StyleDef> style = defaultStyleForType(QStringLiteral("Balloon"));
  auto page = Page::create<Page>(A4, defaultStyleForType(QStringLiteral("Page")).get());
  for (int i = 0; i < 30; ++i) {
    auto balloon = Balloon::balloonWithTypeStyleAndText(i % 12, style.get(), QStringLiteral("Some words, %1").arg(i));
    if (i % 15 == 0) balloon->addElement(balloon->newBubble().get());
    balloon->moveToPoint({70.0 + (i % 5) * 110, 60.0 + (i / 5) * 130});
    page->addElement(balloon.get());
    balloon->changePage(page.get());
  }
  return page;
}

// The page drawn into an A4 bitmap at 150 dpi. The texts are laid out before timing starts.
void drawPageOfBalloons(benchmark::State& state) {
  auto page = pageOfBalloons();
  auto bitmap = BitmapContext::create(int(A4.width * PageScale), int(A4.height * PageScale));
  bitmap->translateCTM(0, A4.height * PageScale);
  bitmap->scaleCTM(PageScale, -PageScale);
  ExportDrawingContext context;
  context.settings.scale = float(PageScale);
  page->drawWithContext(*bitmap, context);
  for (auto _ : state) page->drawWithContext(*bitmap, context);
  state.counters["goal_ms"] = 30;
}
BENCHMARK(drawPageOfBalloons)->Unit(benchmark::kMillisecond);

void addCairoPath(cairo_t* cr, const ZVBezierPath& path) {
  for (int64_t i = 0; i < path.elementCount(); ++i) {
    Point p[3];
    switch (path.elementAtIndexAssociatedPoints(i, p)) {
      case ZVMoveToBezierPathElement: cairo_move_to(cr, p[0].x, p[0].y); break;
      case ZVLineToBezierPathElement: cairo_line_to(cr, p[0].x, p[0].y); break;
      case ZVCurveToBezierPathElement: cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y); break;
      default: cairo_close_path(cr); break;
    }
  }
}

// The least the same page needs: each balloon's united outline (made before timing)
// filled white and stroked black by Cairo, and its text laid out and drawn by Pango in
// the style's font, on the same A4 bitmap at 150 dpi.
void drawPageOfBalloons_CairoFloor(benchmark::State& state) {
  struct Drawn {
    Ref<ZVBezierPath> outline;
    QByteArray text;
  };
  std::vector<Drawn> balloons;
  auto page = pageOfBalloons();
  for (const auto& element : page->elements())
    if (auto* balloon = dynamic_cast<Balloon*>(element.get()))
      balloons.push_back({balloon->unitedOutline(), QStringLiteral("Some words, %1").arg(balloons.size()).toUtf8()});
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(A4.width * PageScale), int(A4.height * PageScale));
  PangoFontDescription* font = pango_font_description_from_string("Lint McCree Intl BB 10");
  for (auto _ : state) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, PageScale, PageScale);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    for (const Drawn& balloon : balloons) {
      cairo_new_path(cr);
      cairo_save(cr);  // the page's y axis points up, Cairo's down
      cairo_translate(cr, 0, A4.height);
      cairo_scale(cr, 1, -1);
      addCairoPath(cr, *balloon.outline);
      cairo_restore(cr);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      Rect box = balloon.outline->bounds();
      pango_layout_set_width(layout, int(box.size.width * 0.7 * PANGO_SCALE));
      pango_layout_set_text(layout, balloon.text.constData(), int(balloon.text.size()));
      int width = 0, height = 0;
      pango_layout_get_size(layout, &width, &height);
      double top = A4.height - box.origin.y - box.size.height;
      cairo_move_to(cr, box.origin.x + box.size.width * 0.15, top + (box.size.height - height / double(PANGO_SCALE)) / 2);
      pango_cairo_show_layout(cr, layout);
    }
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  pango_font_description_free(font);
  cairo_surface_destroy(surface);
}
BENCHMARK(drawPageOfBalloons_CairoFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
