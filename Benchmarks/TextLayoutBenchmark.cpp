// Text layout: a balloon text in an oval (relayout after the balloon is resized,
// shaping reused; a fresh layout with shaping; a keystroke in a balloon of 2,000
// characters, goal 2 ms) and a caption thread over twenty containers, beside the floor:
// one PangoLayout of the same text at one fixed width.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVShapeTextContainer.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVVerticalLayoutManager.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/ParagraphStyle.h"
#include "Platform/Text/TextStorage.h"

using namespace vg;

namespace {

// Repeats the 186-character passage until there is enough, then cuts it to exactly the length
// asked for, so a text may end inside a word: 200 characters are one whole passage and "Hold on!
// The b". Zero gives an empty text. The passage is plain ASCII, so its UTF-8 form has as many
// bytes as characters.
QString sampleText(int characters) {
  static const QString words = QStringLiteral(
      "Hold on! The balloon is drifting over the harbour and the wind keeps rising. We need more sandbags, "
      "a rope, and somebody brave enough to climb the mast before the storm arrives tonight. ");
  QString text;
  while (text.size() < characters) text += words;
  return text.left(characters);
}

Attributes balloonAttributes() {
  // The alignment is set on a mutable copy, so the default style that other text may use stays as
  // it was.
  auto centred = ParagraphStyle::defaultParagraphStyle()->mutableParagraphStyleCopy();
  centred->setAlignment(TextAlignment::Center);
  return {{FontAttributeName, Font::fontWithNameSize("ComicNeue-Regular", 12)}, {ParagraphStyleAttributeName, centred}};
}

// The members' initialisers run before the constructor's body, which can therefore join them at
// once: storage to manager, manager to container. The container gets no shape here; each benchmark
// that uses this struct sets one before it asks for a layout.
struct BalloonLayout {
  explicit BalloonLayout(int characters = 200) : storage(TextStorage::withString(sampleText(characters), balloonAttributes())) {
    storage->addLayoutManager(manager);
    manager->addTextContainer(container);
    container->setMargin(8);
    manager->setJustification(1);
  }
  Ref<TextStorage> storage;
  Ref<ZVVerticalLayoutManager> manager = make<ZVVerticalLayoutManager>();
  Ref<ZVShapeTextContainer> container = ZVShapeTextContainer::withContainerSize({100, 100});
};

void BM_BalloonRelayoutAfterResize(benchmark::State& state) {
  BalloonLayout b;
  // Both ovals are built before the loop, so that making paths is not timed.
  Ref<ZVBezierPath> shapes[] = {ZVBezierPath::bezierPathWithOvalInRect({{0, 0}, {220, 150}}),
                                ZVBezierPath::bezierPathWithOvalInRect({{0, 0}, {230, 155}})};
  int i = 0;
  for (auto _ : state) {
    // The low bit of the counter picks shape 0, 1, 0, 1, ..., so each pass hands over another oval
    // than the one before and the old lines cannot simply be kept.
    b.container->setShape(shapes[i++ & 1]);
    b.manager->ensureLayoutForTextContainer(b.container.get());
    benchmark::DoNotOptimize(b.manager->glyphRangeForTextContainer(b.container.get()));
  }
}
BENCHMARK(BM_BalloonRelayoutAfterResize)->Unit(benchmark::kMillisecond);

void BM_BalloonFreshLayoutWithShaping(benchmark::State& state) {
  Ref<ZVBezierPath> oval = ZVBezierPath::bezierPathWithOvalInRect({{0, 0}, {220, 150}});
  Attributes attributes = balloonAttributes();
  QString text = sampleText(200);
  for (auto _ : state) {
    // Storage, manager and container are new in every pass, so nothing shaped for an earlier pass
    // hangs on them. Their making and release are timed too; the oval, the attributes and the
    // string are not.
    Ref<TextStorage> storage = TextStorage::withString(text, attributes);
    Ref<ZVVerticalLayoutManager> manager = make<ZVVerticalLayoutManager>();
    Ref<ZVShapeTextContainer> container = ZVShapeTextContainer::withContainerSize({100, 100});
    storage->addLayoutManager(manager);
    manager->addTextContainer(container);
    container->setShape(oval);
    container->setMargin(8);
    manager->setJustification(1);
    benchmark::DoNotOptimize(manager->glyphRangeForTextContainer(container.get()));
  }
}
BENCHMARK(BM_BalloonFreshLayoutWithShaping)->Unit(benchmark::kMillisecond);

// A letter typed in the middle of a balloon of 2,000 characters, and the layout after it.
void BM_KeystrokeIn2000CharacterBalloon(benchmark::State& state) {
  BalloonLayout b(2000);
  b.container->setShape(ZVBezierPath::bezierPathWithOvalInRect({{0, 0}, {640, 440}}));
  // The first full layout happens here, outside the timing, so that even the first pass measures
  // an edit to a text already laid out.
  b.manager->ensureLayoutForTextContainer(b.container.get());
  Ref<AttributedString> letter = AttributedString::withString(QStringLiteral("x"), balloonAttributes());
  size_t caret = 1000;
  for (auto _ : state) {
    // A range of length 0 inserts without replacing. The caret moves on past each letter, from
    // 1000 to 1001 and so on, as in real typing, and after n passes the text has 2000 + n
    // characters. The first x falls inside the word "rising", which grows with each pass.
    b.storage->replaceCharactersInRange({caret++, 0}, *letter);
    b.manager->ensureLayoutForTextContainer(b.container.get());
    benchmark::DoNotOptimize(b.manager->glyphRangeForTextContainer(b.container.get()));
  }
  // A constant shown beside the measured time; nothing here compares the two.
  state.counters["goal_ms"] = 2;
}
BENCHMARK(BM_KeystrokeIn2000CharacterBalloon)->Unit(benchmark::kMillisecond);

// The floor: Pango's own layout and wrap of the same text at one width.
void BM_PangoLayoutFloor(benchmark::State& state) {
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* context = pango_font_map_create_context(map);
  // At 72 dots per inch a point is one unit, so the 12-point font measures 12 units, on the scale
  // of the width set below.
  pango_cairo_context_set_resolution(context, 72);
  QByteArray text = sampleText(state.range(0)).toUtf8();
  PangoFontDescription* font = pango_font_description_from_string("Comic Neue 12");
  for (auto _ : state) {
    // A PangoLayout keeps its computed lines, so one reused with the same text would only answer
    // from its cache. A new one each pass makes Pango do the work again.
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, font);
    // Pango counts in 1/1024 of a unit, hence the factor.
    pango_layout_set_width(layout, 180 * PANGO_SCALE);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_text(layout, text.constData(), int(text.size()));
    PangoRectangle ink, logical;
    // The setters compute no lines; asking for the extents is what makes Pango shape and wrap the
    // text.
    pango_layout_get_extents(layout, &ink, &logical);
    benchmark::DoNotOptimize(logical);
    g_object_unref(layout);
  }
  pango_font_description_free(font);
  g_object_unref(context);
  g_object_unref(map);
}
// The lengths match the texts above and below: 200 for the resized balloon, 2,000 for the
// keystroke, 5,000 for the caption thread.
BENCHMARK(BM_PangoLayoutFloor)->Arg(200)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

struct CaptionThread {
  Ref<TextStorage> storage = TextStorage::withString(sampleText(5000), balloonAttributes());
  Ref<LayoutManager> manager = make<LayoutManager>();
  CaptionThread() {
    storage->addLayoutManager(manager);
    for (int i = 0; i < 20; ++i) {
      auto container = ZVShapeTextContainer::withContainerSize({180, 90});
      container->setShape(ZVBezierPath::bezierPathWithRect({{0, 0}, {180, 90}}));
      container->setMargin(6);
      // Shape and margin are set before this call and before the container joins the manager, so
      // the manager receives it complete.
      container->layoutWillStart();
      manager->addTextContainer(container);
    }
  }
};

void BM_CaptionThreadFullLayout(benchmark::State& state) {
  for (auto _ : state) {
    // Built inside the loop: the time covers making the text and the twenty containers as well as
    // the layout.
    CaptionThread thread;
    thread.manager->ensureLayout();
    benchmark::DoNotOptimize(thread.manager->overflowGlyphRange());
  }
}
BENCHMARK(BM_CaptionThreadFullLayout)->Unit(benchmark::kMillisecond);

void BM_CaptionThreadRelayout(benchmark::State& state) {
  CaptionThread thread;
  for (auto _ : state) {
    // Without this the layout of the pass before would still stand and ensureLayout would have
    // nothing to redo. Text and containers are kept, unlike in the full layout.
    thread.manager->invalidateLayout();
    thread.manager->ensureLayout();
    benchmark::DoNotOptimize(thread.manager->overflowGlyphRange());
  }
}
BENCHMARK(BM_CaptionThreadRelayout)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
