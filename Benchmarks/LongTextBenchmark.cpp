// Long texts in the text view's text system (one container 300 points wide and 1e7
// tall, laid out as far as asked): megabytes of lines, or one paragraph of megabytes.
//
// Google Benchmark cases: a paste into an empty view until its first screen shows (the
// top) and until the screen of the caret after the paste shows (the end), and a
// keystroke in the middle of 10 MB laid out through its end, with what a view asks after
// it (the caret's screen, the caret and the view's height). Goals: a first screen under
// 1 s; a keystroke within 8 ms in lines, 16 ms in one paragraph.
//
// After them, side by side in one run (CPU time, ours and the floor alternating, three
// rounds each, the load average printed): the whole text laid out, beside Pango laying
// out the same text with one PangoLayout per paragraph at the same width.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <regex>

#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/LayoutManager.h"
#include "Platform/Text/TextStorage.h"

using namespace vg;

namespace {

constexpr double Width = 300;
constexpr double ScreenHeight = 800;

QString megabytesOf(bool lines, int64_t megabytes) {
  const QString line = lines ? QStringLiteral("The quick brown fox jumps over the lazy dog again and again and again.\n")
                             : QStringLiteral("The quick brown fox jumps over the lazy dog again and again and again. ");
  QString text;
  text.reserve(megabytes * 1024 * 1024 + line.size());
  while (text.size() < megabytes * 1024 * 1024) text.append(line);
  return text;
}

Attributes bodyAttributes() { return {{FontAttributeName, Font::fontWithFamilyFaceSize(QStringLiteral("DejaVu Sans"), QStringLiteral("Book"), 12)}}; }

// The text view's text system.
struct TextSystem {
  Ref<TextStorage> storage = make<TextStorage>();
  Ref<LayoutManager> manager = make<LayoutManager>();
  Ref<TextContainer> container = TextContainer::withSize({Width, 1e7});
  TextSystem() {
    storage->addLayoutManager(manager);
    manager->addTextContainer(container);
    manager->setIncrementalLayout(true);
    manager->setAllowsNonContiguousLayout(true);
  }
  // What a view asks to show the screen at `y`: its glyphs and its height.
  void showScreenAt(double y) {
    benchmark::DoNotOptimize(manager->glyphRangeForBoundingRect({{0, y}, {Width, ScreenHeight}}, container.get()));
    benchmark::DoNotOptimize(manager->usedRectForTextContainer(container.get()));
  }
  // The screen of the caret before `index`, as a view scrolled to it shows it.
  void showCaretAt(size_t index) {
    const LayoutManager::InsertionPoint caret = manager->insertionPointForCharacterIndex(index, bodyAttributes());
    showScreenAt(std::max(0.0, caret.lineRect.minY() - ScreenHeight / 2));
  }
};

QString labelOf(bool lines, int64_t megabytes) {
  return QStringLiteral("%1, %2 MB").arg(lines ? "lines" : "one paragraph").arg(megabytes);
}

// The text replaces an empty storage (a paste into an empty view), and the view shows
// its top (range 2 = 0) or the caret after the paste (range 2 = 1).
void BM_PasteFirstScreen(benchmark::State& state) {
  const bool lines = state.range(0) == 1, atCaret = state.range(2) == 1;
  const QString text = megabytesOf(lines, state.range(1));
  const Attributes attributes = bodyAttributes();
  for (auto _ : state) {
    state.PauseTiming();
    auto system = std::make_unique<TextSystem>();
    Ref<AttributedString> pasted = AttributedString::withString(text, attributes);
    state.ResumeTiming();
    system->storage->replaceCharactersInRange({0, 0}, *pasted);
    if (atCaret) system->showCaretAt(system->storage->length());
    else system->showScreenAt(0);
    state.PauseTiming();
    system.reset();
    state.ResumeTiming();
  }
  state.counters["goal_ms"] = 1000;
  state.SetLabel((labelOf(lines, state.range(1)) + (atCaret ? ", the caret's screen" : ", the top")).toStdString());
}
BENCHMARK(BM_PasteFirstScreen)
    ->Args({1, 1, 0})
    ->Args({0, 1, 0})
    ->Args({1, 10, 0})
    ->Args({0, 10, 0})
    ->Args({1, 10, 1})
    ->Args({0, 10, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A character typed in the middle of 10 MB laid out through its end, and what the view
// asks after it.
void BM_KeystrokeInTenMegabytes(benchmark::State& state) {
  const bool lines = state.range(0) == 1;
  TextSystem system;
  system.storage->replaceCharactersInRange({0, 0}, *AttributedString::withString(megabytesOf(lines, state.range(1)), bodyAttributes()));
  system.manager->ensureLayout();
  size_t caret = system.storage->length() / 2;
  system.showCaretAt(caret);
  Ref<AttributedString> typed = AttributedString::withString(QStringLiteral("x"), bodyAttributes());
  for (auto _ : state) {
    system.storage->replaceCharactersInRange({caret, 0}, *typed);
    ++caret;
    system.showCaretAt(caret);
  }
  state.counters["goal_ms"] = lines ? 8 : 16;
  state.SetLabel(labelOf(lines, state.range(1)).toStdString());
}
BENCHMARK(BM_KeystrokeInTenMegabytes)->Args({1, 10})->Args({0, 10})->Unit(benchmark::kMillisecond);

// ---- The whole text laid out, beside Pango with one layout per paragraph -------------

double threadCPUSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double oursFullLayout(const QString& text) {
  TextSystem system;
  Ref<AttributedString> pasted = AttributedString::withString(text, bodyAttributes());
  const double start = threadCPUSeconds();
  system.storage->replaceCharactersInRange({0, 0}, *pasted);
  system.manager->ensureLayout();
  benchmark::DoNotOptimize(system.manager->usedRectForTextContainer(system.container.get()));
  return threadCPUSeconds() - start;
}

double pangoPerParagraph(const QString& text) {
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* context = pango_font_map_create_context(map);
  pango_cairo_context_set_resolution(context, 72);
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 12");
  const QByteArray utf8 = text.toUtf8();
  const double start = threadCPUSeconds();
  double height = 0;
  for (qsizetype from = 0; from < utf8.size();) {
    qsizetype end = utf8.indexOf('\n', from);
    if (end < 0) end = utf8.size();
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_width(layout, int(Width) * PANGO_SCALE);
    pango_layout_set_text(layout, utf8.constData() + from, int(end - from));
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    height += logical.height;
    g_object_unref(layout);
    from = end + 1;
  }
  benchmark::DoNotOptimize(height);
  const double seconds = threadCPUSeconds() - start;
  pango_font_description_free(font);
  g_object_unref(context);
  g_object_unref(map);
  return seconds;
}

void printFullLayoutBesidePango(const std::string& filter) {
  std::regex selected(filter.empty() || filter == "all" ? std::string(".") : filter);
  double loadBefore[1] = {0};
  getloadavg(loadBefore, 1);
  std::printf("\n%-38s %12s %12s %7s   (CPU, medians of 3 alternating rounds)\n", "whole text laid out", "ours ms",
              "Pango ms", "ratio");
  for (const bool lines : {true, false})
    for (const int megabytes : {1, 10}) {
      const std::string name = "FullLayout/" + labelOf(lines, megabytes).toStdString();
      if (!std::regex_search(name, selected)) continue;
      const QString text = megabytesOf(lines, megabytes);
      std::vector<double> ours, theirs;
      for (int round = 0; round < 3; ++round) {
        ours.push_back(oursFullLayout(text));
        theirs.push_back(pangoPerParagraph(text));
      }
      std::sort(ours.begin(), ours.end());
      std::sort(theirs.begin(), theirs.end());
      std::printf("%-38s %12.0f %12.0f %7.2f\n", name.c_str(), ours[1] * 1e3, theirs[1] * 1e3, ours[1] / theirs[1]);
    }
  double loadAfter[1] = {0};
  getloadavg(loadAfter, 1);
  std::printf("(floor: Pango, one PangoLayout per paragraph; load average %.1f -> %.1f)\n", loadBefore[0], loadAfter[0]);
}

}  // namespace

int main(int argc, char** argv) {
  std::string filter;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--benchmark_filter=", 0) == 0) filter = std::string(argv[i]).substr(19);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  printFullLayoutBesidePango(filter);
  benchmark::Shutdown();
  return 0;
}
