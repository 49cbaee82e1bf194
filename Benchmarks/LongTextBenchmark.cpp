// Long texts in one text system (the text view's: one container 300 points wide):
// megabytes of lines, or one paragraph of megabytes, put in and laid out (1 and 10 MB),
// then a keystroke in the middle of 10 MB followed by the layout a repaint of the top
// needs. Beside them, the floor: Pango laying out the same text in one PangoLayout of
// that width, at 1 MB only (at 10 MB it does not finish in useful time): scale it by ten
// to set it beside ours at 10 MB.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/LayoutManager.h"
#include "Platform/Text/TextStorage.h"

using namespace vg;

namespace {

constexpr double Width = 300;

QString megabytesOf(bool lines, int64_t megabytes) {
  const QString line = lines ? QStringLiteral("The quick brown fox jumps over the lazy dog again and again and again.\n")
                             : QStringLiteral("The quick brown fox jumps over the lazy dog again and again and again. ");
  QString text;
  text.reserve(megabytes * 1024 * 1024 + line.size());
  while (text.size() < megabytes * 1024 * 1024) text.append(line);
  return text;
}

Attributes bodyAttributes() { return {{FontAttributeName, Font::fontWithFamilyFaceSize(QStringLiteral("DejaVu Sans"), QStringLiteral("Book"), 12)}}; }

struct TextSystem {
  Ref<TextStorage> storage = make<TextStorage>();
  Ref<LayoutManager> manager = make<LayoutManager>();
  Ref<TextContainer> container = TextContainer::withSize({Width, 1e7});
  TextSystem() {
    storage->addLayoutManager(manager);
    manager->addTextContainer(container);
    manager->setIncrementalLayout(true);
  }
  // What a view showing the top asks after each change: the glyphs of its first screen.
  void layOutTop() { benchmark::DoNotOptimize(manager->glyphRangeForBoundingRect({{0, 0}, {Width, 800}}, container.get())); }
};

QString labelOf(const benchmark::State& state) {
  return QStringLiteral("%1, %2 MB").arg(state.range(0) == 1 ? "lines" : "one paragraph").arg(state.range(1));
}

// The text replaces an empty storage (a paste into an empty view), laid out for the top.
void BM_LongTextPut(benchmark::State& state) {
  const QString text = megabytesOf(state.range(0) == 1, state.range(1));
  const Attributes attributes = bodyAttributes();
  for (auto _ : state) {
    state.PauseTiming();
    auto system = std::make_unique<TextSystem>();
    Ref<AttributedString> pasted = AttributedString::withString(text, attributes);
    state.ResumeTiming();
    system->storage->replaceCharactersInRange({0, 0}, *pasted);
    system->layOutTop();
    state.PauseTiming();
    system.reset();
    state.ResumeTiming();
  }
  state.SetLabel(labelOf(state).toStdString());
}
BENCHMARK(BM_LongTextPut)
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 10})
    ->Args({0, 10})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A character typed in the middle of the laid-out text, and the layout for a repaint
// of the top and of the end (the view's size).
void BM_KeystrokeInTenMegabytes(benchmark::State& state) {
  TextSystem system;
  system.storage->replaceCharactersInRange({0, 0}, *AttributedString::withString(megabytesOf(state.range(0) == 1, state.range(1)), bodyAttributes()));
  system.manager->ensureLayout();
  size_t middle = system.storage->length() / 2;
  Ref<AttributedString> typed = AttributedString::withString(QStringLiteral("x"), bodyAttributes());
  for (auto _ : state) {
    system.storage->replaceCharactersInRange({middle, 0}, *typed);
    system.layOutTop();
    benchmark::DoNotOptimize(system.manager->usedRectForTextContainer(system.container.get()));
  }
  state.SetLabel(labelOf(state).toStdString());
}
BENCHMARK(BM_KeystrokeInTenMegabytes)->Args({1, 10})->Args({0, 10})->Unit(benchmark::kMillisecond);

// The floor: one PangoLayout of the same text, wrapped at the same width (1 MB: times ten
// for the floor at 10 MB).
void BM_PangoLayoutFloor(benchmark::State& state) {
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* context = pango_font_map_create_context(map);
  pango_cairo_context_set_resolution(context, 72);
  QByteArray text = megabytesOf(state.range(0) == 1, state.range(1)).toUtf8();
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 12");
  for (auto _ : state) {
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_width(layout, int(Width) * PANGO_SCALE);
    pango_layout_set_text(layout, text.constData(), int(text.size()));
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    benchmark::DoNotOptimize(logical);
    g_object_unref(layout);
  }
  pango_font_description_free(font);
  g_object_unref(context);
  g_object_unref(map);
  state.SetLabel((labelOf(state) + QStringLiteral(", x10 for 10 MB")).toStdString());
}
BENCHMARK(BM_PangoLayoutFloor)->Args({1, 1})->Args({0, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
