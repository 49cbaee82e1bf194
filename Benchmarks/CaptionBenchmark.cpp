// Caption layout speed: one keystroke into a 300-character caption that refits, and
// a 20-caption thread of 5,000 characters relaid after one caption moves. Each prints
// its goal beside it ("goal_ms") and runs beside its peer in the same run: Pango
// laying out and measuring the same text afresh in the same font at the captions'
// width (the whole thread's text at once), where ours reuses what an edit left valid.
#include <benchmark/benchmark.h>

#include <pango/pangocairo.h>

#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/CaptionThread.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/TextStorage.h"

using namespace vg;

namespace {

Ref<StyleDef> benchmarkStyle() {
  registerModelClasses();
  auto style = defaultStyleForType(QStringLiteral("Caption"));
  style->changeValueForKey(Value(Font::fontWithFamilyFaceSize(QStringLiteral("DejaVu Sans"), QString(), 11)),
                           StyleFontFont);
  return style;
}

QString words(int length) {
  static const QString sample = QStringLiteral("Meanwhile the rain kept falling on the old town and nobody slept. ");
  QString text;
  while (text.size() < length) text += sample;
  text.truncate(length);
  return text;
}

void BM_CaptionKeystrokeRefit(benchmark::State& state) {
  auto style = benchmarkStyle();
  Ref<Caption> caption = Caption::captionWithStyleAndText(style.get(), words(300));
  TextStorage* storage = caption->textStorage();
  bool insert = true;
  for (auto _ : state) {
    // As the in-place editor does: edit the storage, then fit.
    if (insert) storage->replaceCharactersInRange({storage->length(), 0}, QStringLiteral("a"));
    else storage->replaceCharactersInRange({storage->length() - 1, 1}, QString());
    insert = !insert;
    benchmark::DoNotOptimize(caption->resizeToFitLayout());
  }
  state.counters["goal_ms"] = 1.0;
}
BENCHMARK(BM_CaptionKeystrokeRefit)->Unit(benchmark::kMillisecond);

// Pango's layout and measure of `text` in DejaVu Sans 11 at `width` points.
struct PangoPeer {
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* context = pango_font_map_create_context(map);
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 11");
  PangoPeer() { pango_cairo_context_set_resolution(context, 72); }
  ~PangoPeer() {
    pango_font_description_free(font);
    g_object_unref(context);
    g_object_unref(map);
  }
  PangoRectangle measure(const QByteArray& text, double width) {
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_width(layout, int(width * PANGO_SCALE));
    pango_layout_set_text(layout, text.constData(), int(text.size()));
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    g_object_unref(layout);
    return logical;
  }
};

void BM_CaptionKeystrokeRefit_PangoPeer(benchmark::State& state) {
  auto style = benchmarkStyle();
  const double width = Caption::captionWithStyleAndText(style.get(), words(300))->size().width;
  const QByteArray texts[2] = {words(300).toUtf8(), (words(300) + QStringLiteral("a")).toUtf8()};
  PangoPeer pango;
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(pango.measure(texts[i ^= 1], width));
}
BENCHMARK(BM_CaptionKeystrokeRefit_PangoPeer)->Unit(benchmark::kMillisecond);

void BM_ThreadRelayoutAfterMove(benchmark::State& state) {
  auto style = benchmarkStyle();
  auto thread = CaptionThread::create();
  std::vector<Ref<Caption>> captions;
  for (int i = 0; i < 20; ++i) {
    auto c = Element::create<Caption>({160, 120}, style.get());
    c->moveToPoint({100.0 + 170 * (i % 4), 80.0 + 130 * (i / 4)});
    c->relayoutText();
    thread->addCaptionAtIndex(c.get(), thread->captions().size());
    c->joinThread(thread.get());
    captions.push_back(c);
  }
  thread->setText(MutableAttributedString::withString(words(5000), {{FontAttributeName, style->valueForKey(StyleFontFont)}}).get());
  for (const Ref<Caption>& c : captions) c->relayoutText();
  double dx = 1;
  for (auto _ : state) {
    Caption* moved = captions[7].get();
    moved->moveToPoint({moved->center().x + dx, moved->center().y});
    dx = -dx;
    moved->relayoutText();
    for (const Ref<Caption>& c : captions) benchmark::DoNotOptimize(c->relayoutTextIfNeeded());
  }
  state.counters["goal_ms"] = 20.0;
}
BENCHMARK(BM_ThreadRelayoutAfterMove)->Unit(benchmark::kMillisecond);

void BM_ThreadRelayoutAfterMove_PangoPeer(benchmark::State& state) {
  const QByteArray text = words(5000).toUtf8();
  PangoPeer pango;
  for (auto _ : state) benchmark::DoNotOptimize(pango.measure(text, 160));
}
BENCHMARK(BM_ThreadRelayoutAfterMove_PangoPeer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
