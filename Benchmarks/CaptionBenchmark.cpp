// Caption layout speed: one keystroke into a 300-character caption that refits, and
// a 20-caption thread of 5,000 characters relaid after one caption moves. Each prints
// its goal beside it ("goal_ms").
#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK_MAIN();
