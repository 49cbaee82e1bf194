// Edits laid out again in part (pieces of long paragraphs reshaped, old lines taken
// over) must give exactly the layout a fresh text system gives the same text.
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/LayoutManager.h"
#include "Platform/Text/LayoutState.h"
#include "Platform/Text/TextStorage.h"

using namespace vg;

namespace {

// The running number replaces `%1`, so `words(2, "a%1 ")` gives "a0 a1 ". Pieces grow with the
// digits of the number, which matters when working out offsets.
QString words(int count, const QString& sample) {
  QString text;
  for (int i = 0; i < count; ++i) text += sample.arg(i);
  return text;
}

Attributes bodyAttributes() { return {{FontAttributeName, Font::fontWithNameSize(QStringLiteral("DejaVuSans"), 11)}}; }

// One storage, manager and container wired together. The container is always 260 wide, so two
// systems differ only in text, height and whether layout is incremental. The default height leaves
// overflow out of the picture unless a test asks for it.
struct TextSystem {
  Ref<TextStorage> storage;
  Ref<LayoutManager> manager = make<LayoutManager>();
  Ref<TextContainer> container;
  TextSystem(const AttributedString& text, bool incremental, double height = 1e7) {
    container = TextContainer::withSize({260, height});
    storage = TextStorage::withAttributedString(text);
    storage->addLayoutManager(manager);
    manager->addTextContainer(container);
    manager->setIncrementalLayout(incremental);
  }
};

// Every shaped glyph of the text with its character, its advance in its run and its offset.
struct ShapedGlyphAt {
  Glyph glyph;
  // Counted from the start of the whole text, not of the paragraph.
  size_t character;
  double advance;
  float dx, dy;
};

// Flattens the shaped paragraphs into one list, so that two systems can be compared glyph by glyph
// whatever pieces their paragraphs were shaped in.
std::vector<ShapedGlyphAt> shapedGlyphs(LayoutManager& manager) {
  // The count is not used. The call has the glyphs made before the loop reads `block->shaped`,
  // which it dereferences without a check.
  manager.numberOfGlyphs();
  std::vector<ShapedGlyphAt> glyphs;
  size_t start = 0;
  for (const auto& block : manager.state().blocks) {
    const ShapedParagraph& p = *block->shaped;
    for (const ShapedRun& run : p.runs)
      for (size_t g = run.glyphStart; g < run.glyphEnd; ++g) {
        const GlyphOffset offset = p.offsetOfGlyph(g);
        // A block's glyphs number their characters from the block's own start. After a first block
        // of 24 characters, character 2 of the second block becomes 26.
        glyphs.push_back({p.glyphs[g].glyph, start + p.glyphs[g].character, advanceOf(run, p.glyphs[g]), offset.dx, offset.dy});
      }
    start += block->length;
  }
  return glyphs;
}

// The edited system's layout beside a fresh one of the same text.
void expectSameLayout(TextSystem& edited, const std::string& step) {
  SCOPED_TRACE(step);
  // The fresh container needs the same height, or the two systems would overflow at different
  // glyphs.
  TextSystem fresh(*edited.storage, false, edited.container->containerSize().height);
  LayoutManager& a = *edited.manager;
  LayoutManager& b = *fresh.manager;
  ASSERT_EQ(a.numberOfGlyphs(), b.numberOfGlyphs());
  const std::vector<LineFragment>& la = a.lineFragments();
  const std::vector<LineFragment>& lb = b.lineFragments();
  // Must hold before the loop, which indexes both lists with one counter.
  ASSERT_EQ(la.size(), lb.size());
  for (size_t i = 0; i < la.size(); ++i) {
    ASSERT_EQ(la[i].characterRange, lb[i].characterRange) << "line " << i;
    ASSERT_EQ(la[i].glyphRange, lb[i].glyphRange) << "line " << i;
    ASSERT_NEAR(la[i].rect.minY(), lb[i].rect.minY(), 1e-6) << "line " << i;
    ASSERT_NEAR(la[i].usedRect.minX(), lb[i].usedRect.minX(), 1e-6) << "line " << i;
    ASSERT_NEAR(la[i].usedRect.size.width, lb[i].usedRect.size.width, 1e-6) << "line " << i;
    ASSERT_NEAR(la[i].usedRect.size.height, lb[i].usedRect.size.height, 1e-6) << "line " << i;
  }
  // A stride of 7 samples the per-glyph queries; the shaped glyphs are compared without gaps at
  // the end.
  for (size_t g = 0; g < b.numberOfGlyphs(); g += 7) {
    ASSERT_EQ(a.glyphAtIndex(g), b.glyphAtIndex(g)) << "glyph " << g;
    ASSERT_EQ(a.characterIndexForGlyphAtIndex(g), b.characterIndexForGlyphAtIndex(g)) << "glyph " << g;
    Point pa = a.locationForGlyphAtIndex(g), pb = b.locationForGlyphAtIndex(g);
    ASSERT_NEAR(pa.x, pb.x, 1e-6) << "glyph " << g;
    ASSERT_NEAR(a.lineFragmentRectForGlyphAtIndex(g).minY(), b.lineFragmentRectForGlyphAtIndex(g).minY(), 1e-6) << "glyph " << g;
    // The two systems own different containers, so the pointers can't be equal. What can be
    // compared is whether the glyph has a container at all.
    ASSERT_EQ(a.textContainerForGlyphAtIndex(g) != nullptr, b.textContainerForGlyphAtIndex(g) != nullptr) << "glyph " << g;
  }
  // The bound includes `length()`, the caret position after the last character, for when the
  // stride of 11 lands on it.
  for (size_t c = 0; c <= edited.storage->length(); c += 11) {
    LayoutManager::InsertionPoint ia = a.insertionPointForCharacterIndex(c), ib = b.insertionPointForCharacterIndex(c);
    ASSERT_EQ(ia.valid, ib.valid) << "character " << c;
    ASSERT_NEAR(ia.x, ib.x, 1e-6) << "character " << c;
    ASSERT_NEAR(ia.lineRect.minY(), ib.lineRect.minY(), 1e-6) << "character " << c;
  }
  EXPECT_EQ(a.overflowGlyphRange(), b.overflowGlyphRange());
  // The used rect: the union of the lines' used rects.
  const Rect ua = a.usedRectForTextContainer(edited.container.get());
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const LineFragment& line : lb) {
    x0 = std::min(x0, line.usedRect.minX()), y0 = std::min(y0, line.usedRect.minY());
    x1 = std::max(x1, line.usedRect.maxX()), y1 = std::max(y1, line.usedRect.maxY());
  }
  // Without lines the bounds are still infinite and there is nothing to compare.
  if (!lb.empty()) {
    EXPECT_NEAR(ua.minX(), x0, 1e-6);
    EXPECT_NEAR(ua.maxX(), x1, 1e-6);
    EXPECT_NEAR(ua.minY(), y0, 1e-6);
    EXPECT_NEAR(ua.maxY(), y1, 1e-6);
  }
  // The shaped glyphs themselves: advances, kerning and the offsets drawing uses.
  const std::vector<ShapedGlyphAt> ga = shapedGlyphs(a), gb = shapedGlyphs(b);
  ASSERT_EQ(ga.size(), gb.size());
  for (size_t g = 0; g < gb.size(); ++g) {
    ASSERT_EQ(ga[g].glyph, gb[g].glyph) << "glyph " << g;
    ASSERT_EQ(ga[g].character, gb[g].character) << "glyph " << g;
    // Compared exactly, unlike the positions above: a reshaped piece must yield the very same
    // numbers, while sums of them may differ by rounding.
    ASSERT_EQ(ga[g].advance, gb[g].advance) << "glyph " << g;
    ASSERT_EQ(ga[g].dx, gb[g].dx) << "glyph " << g;
    ASSERT_EQ(ga[g].dy, gb[g].dy) << "glyph " << g;
  }
}

}  // namespace

// The edits build on each other in one system, so the order of the table matters. Ranges that use
// `longStart`, `longEnd` or `middle` are worked out from the starting text, but apply to the text
// as the earlier edits have left it.
TEST(LayoutEdits, EditsInLongAndShortParagraphsLayOutAsAFreshTextDoes) {
  // Short paragraphs around a long one (shaped in pieces) and one right-to-left.
  QString text = words(6, QStringLiteral("Short paragraph %1 here.\n"));
  // Six paragraphs of 24 characters each put this at 144.
  const size_t longStart = size_t(text.size());
  text += words(700, QStringLiteral("word%1 fox jumps, ")) + QStringLiteral("end.\n");
  const size_t longEnd = size_t(text.size());
  text += words(500, QStringLiteral("\u05e9\u05dc\u05d5\u05dd %1 \u05e2\u05d5\u05dc\u05dd ")) + QStringLiteral("\n");
  text += words(6, QStringLiteral("Tail %1 of the text.\n"));
  TextSystem edited(*AttributedString::withString(text, bodyAttributes()), true);
  expectSameLayout(edited, "start");
  const size_t middle = (longStart + longEnd) / 2;
  // The edits before the one that uses this shorten the text by 2691 characters in all. The offset
  // then falls 5691 characters into the right-to-left paragraph, which has 6891, so it is still
  // inside.
  const size_t rtlMiddle = longEnd + 3000;

  struct Edit {
    const char* name;
    Range range;
    QString replacement;
  };
  const Edit edits[] = {
      {"a letter typed in the middle of the long paragraph", {middle, 0}, QStringLiteral("x")},
      {"two words typed in its first piece", {longStart + 10, 0}, QStringLiteral("Hello there ")},
      {"a word deleted in the middle", {middle + 40, 9}, QString()},
      {"a stretch spanning several pieces replaced", {longStart + 1500, 3100}, QStringLiteral("short")},
      {"a long unbreakable word typed", {middle - 200, 0}, QString(400, u'm')},
      {"a paragraph break typed in the long paragraph", {middle, 0}, QStringLiteral("\n")},
      {"that paragraph break deleted", {middle, 1}, QString()},
      {"a letter typed in the right-to-left paragraph", {rtlMiddle, 0}, QStringLiteral("\u05d0")},
      {"a letter typed in a short paragraph", {5, 0}, QStringLiteral("Q")},
      {"a run spanning paragraphs replaced", {20, 90}, QStringLiteral("joined")},
      {"text appended at the end", {size_t(-1), 0}, QStringLiteral("last words")},
      {"the long paragraph's end deleted with its break", {longEnd - 400, 420}, QString()},
  };
  for (const Edit& edit : edits) {
    Range range = edit.range;
    // The value -1 stands for the end of the text. It is resolved only now because the length
    // depends on the edits before.
    if (range.location == size_t(-1)) range.location = edited.storage->length();
    // The replacement brings its own font, so it does not depend on what the replaced characters
    // had.
    edited.storage->replaceCharactersInRange(range, *AttributedString::withString(edit.replacement, bodyAttributes()));
    expectSameLayout(edited, edit.name);
  }
  // A burst of typing with layout after each key, as a view does.
  for (int i = 0; i < 30; ++i) {
    // Each letter goes right after the previous one, as the insertion point moves on with `i`.
    edited.storage->replaceCharactersInRange({middle + size_t(i), 0}, *AttributedString::withString(QStringLiteral("k"), bodyAttributes()));
    // The returned range is not needed. The call asks for layout between two keys, so that the
    // burst is not taken in as one edit at the end.
    edited.manager->glyphRangeForBoundingRect({{0, 0}, {260, 400}}, edited.container.get());
  }
  expectSameLayout(edited, "a burst of typing");
  // An attribute change (a bigger font) in the middle of the long paragraph.
  edited.storage->addAttribute(FontAttributeName, Font::fontWithNameSize(QStringLiteral("DejaVuSans"), 20), {middle + 100, 30});
  // The taller line pushes down the lines after it, so lines taken over from the old layout must
  // move too.
  expectSameLayout(edited, "a bigger font over a few words");
}

TEST(LayoutEdits, MarksAndKerningInALongParagraphSurviveEditsAsAFreshTextShapesThem) {
  // Marks with no precomposed form are drawn off the pen; kerning widens every cluster.
  Attributes attributes = bodyAttributes();
  // Kerning adds to the advances, so an edited piece that lost it would give different widths and
  // line breaks.
  attributes.set(KernAttributeName, Value(0.75));
  const QString text = words(600, QStringLiteral("x\u0323y\u0301 word%1 fox jumps q\u0308, ")) + QStringLiteral("end.\n") +
                       words(20, QStringLiteral("Short x\u0323 %1\n"));
  TextSystem edited(*AttributedString::withString(text, attributes), true);
  edited.manager->ensureLayout();
  size_t offsets = 0;
  // Offsets exist for glyphs drawn away from the pen. Counting them first makes sure the text has
  // plenty, as the comparisons would otherwise pass without testing any.
  for (const auto& block : edited.manager->state().blocks) offsets += block->shaped->offsets.size();
  ASSERT_GT(offsets, 600u);
  expectSameLayout(edited, "start");
  // This is a third of the way in, still inside the long paragraph: about 5400 of its 16095
  // characters.
  const size_t middle = size_t(text.size()) / 3;
  struct Edit {
    const char* name;
    Range range;
    QString replacement;
  };
  const Edit edits[] = {
      {"a mark typed in the middle", {middle, 0}, QStringLiteral("\u0323")},
      {"a word typed before it", {middle - 30, 0}, QStringLiteral("more ")},
      {"a stretch of marked words deleted", {middle - 2000, 2500}, QString()},
      {"marked words typed in a short paragraph", {size_t(text.size()) - 20, 0}, QStringLiteral("q\u0308q\u0308")},
  };
  for (const Edit& edit : edits) {
    edited.storage->replaceCharactersInRange(edit.range, *AttributedString::withString(edit.replacement, attributes));
    edited.manager->ensureLayout();
    expectSameLayout(edited, edit.name);
  }
}

TEST(LayoutEdits, AnEditThatOverflowsTheContainerLeavesTheSameGlyphsOutside) {
  TextSystem edited(*AttributedString::withString(words(8, QStringLiteral("Line %1 of a short text.\n")), bodyAttributes()),
                    true, 300);
  edited.manager->ensureLayout();
  // Nothing may be outside at the start, so that the overflow checked below comes from the edit.
  ASSERT_EQ(edited.manager->overflowGlyphRange().length, 0u);
  // Offset 30 is inside the second paragraph, as each one has 24 characters. The insertion adds
  // 710 characters there and pushes the later paragraphs down.
  edited.storage->replaceCharactersInRange({30, 0}, *AttributedString::withString(words(90, QStringLiteral("more %1 ")), bodyAttributes()));
  ASSERT_GT(edited.manager->overflowGlyphRange().length, 0u);
  expectSameLayout(edited, "overflowing");
  const size_t outside = edited.manager->overflowGlyphRange().location;
  // The overflow starts at the first glyph without a container, so the glyph just before it must
  // still have one.
  EXPECT_EQ(edited.manager->textContainerForGlyphAtIndex(outside), nullptr);
  EXPECT_EQ(edited.manager->textContainerForGlyphAtIndex(outside - 1), edited.container.get());
  // Takes out 500 of the 710 inserted characters. Glyphs that had no container must be placed
  // again as a fresh layout would place them.
  edited.storage->replaceCharactersInRange({30, 500}, *AttributedString::withString(QString(), bodyAttributes()));
  expectSameLayout(edited, "fitting again");
}

namespace {

// Counts the blocks that have lines. It only reads the state, so that counting does not bring
// about the layout it measures.
size_t blocksLaidOut(LayoutManager& manager) {
  size_t laid = 0;
  for (const auto& block : manager.state().blocks) laid += block->lines.empty() ? 0 : 1;
  return laid;
}

}  // namespace

TEST(LayoutEdits, ALongTextShowsAScreenAnywhereWithoutBeingLaidOutThroughIt) {
  const QString text = words(3000, QStringLiteral("Line %1 has words enough to wrap once in the narrow container.\n"));
  TextSystem edited(*AttributedString::withString(text, bodyAttributes()), true);
  // Lets the manager lay out a distant stretch without first laying out everything above it.
  edited.manager->setAllowsNonContiguousLayout(true);
  // The yardstick: the same text with neither incremental nor non-contiguous layout.
  TextSystem fresh(*edited.storage, false);

  // The first screen: the same glyphs and lines as a full layout, the rest untouched.
  const Rect screen{{0, 0}, {260, 400}};
  const Range shown = edited.manager->glyphRangeForBoundingRect(screen, edited.container.get());
  EXPECT_EQ(shown, fresh.manager->glyphRangeForBoundingRect(screen, fresh.container.get()));
  for (size_t g = shown.location; g < shown.end(); g += 13)
    ASSERT_EQ(edited.manager->lineFragmentRectForGlyphAtIndex(g), fresh.manager->lineFragmentRectForGlyphAtIndex(g)) << g;
  const size_t blocks = edited.manager->state().blocks.size();
  // One block for each paragraph; the break that ends the text adds no empty block.
  EXPECT_EQ(blocks, 3000u);
  EXPECT_GT(blocksLaidOut(*edited.manager), 0u);
  // The bound is what shows that layout stopped near the screen, as a full layout would give 3000.
  EXPECT_LT(blocksLaidOut(*edited.manager), 100u);
  // A view's height before the rest is laid out: an estimate near the real one.
  const double estimated = edited.manager->usedRectForTextContainer(edited.container.get()).size.height;
  const double real = fresh.manager->usedRectForTextContainer(fresh.container.get()).size.height;
  EXPECT_NEAR(estimated, real, real * 0.1);
  // Asking for the height must not itself have laid out the rest.
  EXPECT_LT(blocksLaidOut(*edited.manager), 100u);

  // The caret at the end and a letter typed in the middle lay out only around them.
  const size_t last = edited.storage->length() - 1;
  // `last` is the final line break, so this caret is on the last line of text.
  const LayoutManager::InsertionPoint end = edited.manager->insertionPointForCharacterIndex(last);
  ASSERT_TRUE(end.valid);
  const Range atEnd = edited.manager->glyphRangeForBoundingRect(end.lineRect, edited.container.get());
  // The lines found at that rect must reach the very end of the text, even if the space above them
  // is partly estimated.
  EXPECT_EQ(edited.manager->characterRangeForGlyphRange(atEnd).end(), last + 1);
  const size_t middle = edited.storage->length() / 2;
  edited.storage->replaceCharactersInRange({middle, 0}, *AttributedString::withString(QStringLiteral("x"), bodyAttributes()));
  const LayoutManager::InsertionPoint caret = edited.manager->insertionPointForCharacterIndex(middle + 1);
  ASSERT_TRUE(caret.valid);
  const Range aroundCaret = edited.manager->glyphRangeForBoundingRect(caret.lineRect, edited.container.get());
  // With the next check this says that the range holds the character at `middle`, which is the "x"
  // just typed.
  EXPECT_LE(edited.manager->characterRangeForGlyphRange(aroundCaret).location, middle);
  EXPECT_GT(edited.manager->characterRangeForGlyphRange(aroundCaret).end(), middle);
  EXPECT_LT(blocksLaidOut(*edited.manager), 200u);
  // A typed letter adds no paragraph break, so the number of blocks stays the same.
  EXPECT_EQ(blocks, edited.manager->state().blocks.size());

  // Laid out to the end, everything stands where a full layout puts it.
  edited.manager->ensureLayout();
  // Each block must now have lines, including those between the places visited so far.
  EXPECT_EQ(blocksLaidOut(*edited.manager), blocks);
  expectSameLayout(edited, "laid out to the end after a keystroke");
}
