/*
 * Checks what a layout manager makes of a text: its glyphs, the lines they are set in and the
 * containers those lines fill. A test builds a `Flow`, which joins a storage to a manager, then
 * adds containers in the order the text is to fill them. Edits go through the storage and results
 * are read from the manager, so the queries after an edit show whether the two stay in step.
 * Expected positions follow from the container's width less a padding of 5 on each side, unless a
 * test sets the padding to 0.
 */
#include "Platform/Text/LayoutManager.h"

#include <gtest/gtest.h>

#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/ParagraphStyle.h"
#include "Platform/Text/TextStorage.h"
#include "Platform/Text/TextTab.h"

using namespace vg;

namespace {

// Keeps the calls in order, so a test can look at the last one. The container is null when the
// text does not fit in the containers there are.
struct Recorder : LayoutManagerDelegate {
  std::vector<std::pair<TextContainer*, bool>> calls;
  void layoutManagerDidCompleteLayoutForTextContainer(LayoutManager&, TextContainer* c, bool atEnd) override {
    calls.emplace_back(c, atEnd);
  }
};

// Starts without a container, since how many there are and when they come is part of what the
// tests vary.
struct Flow {
  Ref<TextStorage> storage;
  Ref<LayoutManager> manager = make<LayoutManager>();
  Flow(const QString& text, double size = 12, const QString& face = "ComicNeue-Regular") {
    storage = TextStorage::withString(text, {{FontAttributeName, Font::fontWithNameSize(face, size)}});
    storage->addLayoutManager(manager);
  }
  Ref<TextContainer> add(Size size) {
    auto container = TextContainer::withSize(size);
    manager->addTextContainer(container);
    return container;
  }
};

}  // namespace

TEST(LayoutManager, LigatureGlyphFoldsTheSecondCharacter) {
  Flow on(QStringLiteral("fi"), 24, "DejaVuSerif");
  on.add({500, 100});
  // A ligature does not lower the count: the manager keeps a glyph slot for the folded character,
  // so glyph and character indexes still match.
  ASSERT_EQ(on.manager->numberOfGlyphs(), 2u);
  Ref<Font> font = Font::fontWithNameSize("DejaVuSerif", 24);
  ASSERT_TRUE(font);
  // Glyph 0 is the ligature, not a plain "f", and the slot of the "i" holds the null glyph.
  EXPECT_NE(on.manager->glyphAtIndex(0), font->glyphForCharacter(U'f'));
  EXPECT_EQ(on.manager->glyphAtIndex(1), NullGlyph);
  EXPECT_EQ(on.manager->characterIndexForGlyphAtIndex(1), 1u);

  Flow off(QStringLiteral("fi"), 24, "DejaVuSerif");
  // The value 0 turns ligatures off, and both letters get their ordinary glyphs.
  off.storage->addAttribute(LigatureAttributeName, 0, {0, 2});
  off.add({500, 100});
  EXPECT_EQ(off.manager->glyphAtIndex(0), font->glyphForCharacter(U'f'));
  EXPECT_EQ(off.manager->glyphAtIndex(1), font->glyphForCharacter(U'i'));
}

TEST(LayoutManager, WrapsInsideTheContainerAndFlowsIntoTheNext) {
  QString text;
  for (int i = 0; i < 10; ++i) text += QStringLiteral("Line %1 words\n").arg(i);
  // Without its last break the text ends in words, not in an empty line.
  text.chop(1);
  Flow s(text);
  Recorder recorder;
  s.manager->setDelegate(&recorder);
  auto first = s.add({100, 40});
  auto second = s.add({100, 40});
  Range a = s.manager->glyphRangeForTextContainer(first.get());
  Range b = s.manager->glyphRangeForTextContainer(second.get());
  EXPECT_EQ(a.location, 0u);
  EXPECT_GT(a.length, 0u);
  EXPECT_EQ(b.location, a.end());  // contiguous
  EXPECT_GT(b.length, 0u);
  // Two containers of height 40 are too small for ten lines, so some glyphs are left over; the
  // first of them is where the overflow starts.
  EXPECT_LT(b.end(), s.manager->numberOfGlyphs());
  EXPECT_EQ(s.manager->overflowGlyphRange().location, b.end());
  EXPECT_EQ(s.manager->textContainerForGlyphAtIndex(b.end()), nullptr);
  EXPECT_EQ(s.manager->textContainerForGlyphAtIndex(a.end() - 1), first.get());
  ASSERT_FALSE(recorder.calls.empty());
  // A null container with the flag set reports that layout is over but the containers ran out.
  EXPECT_EQ(recorder.calls.back(), std::make_pair(static_cast<TextContainer*>(nullptr), true));
  for (const LineFragment& line : s.manager->lineFragments()) {
    // The same limit holds for both containers, because a line's rect is measured from the top of
    // its own container.
    EXPECT_LE(line.rect.maxY(), 40 + 1e-9);
    EXPECT_LE(line.usedRect.maxX(), 100 - 5 + 1e-9);  // inside the padding
  }
  // A third container takes the rest; the delegate hears of the last container at the end.
  auto third = s.add({100, 400});
  Range c = s.manager->glyphRangeForTextContainer(third.get());
  EXPECT_EQ(c.end(), s.manager->numberOfGlyphs());
  EXPECT_EQ(recorder.calls.back(), std::make_pair(third.get(), true));
}

TEST(LayoutManager, LongWordsBreakAndLinesStayInWidth) {
  Flow s(QStringLiteral("Supercalifragilisticexpialidocious is long, and so on and so forth."));
  auto container = s.add({60, 1000});
  const auto& lines = s.manager->lineFragments();
  ASSERT_GT(lines.size(), 3u);
  // The end of the glyphs seen so far. Each line must start exactly there, which rules out gaps
  // and overlaps, even where a word too long for the line is broken.
  size_t covered = 0;
  for (const LineFragment& line : lines) {
    EXPECT_EQ(line.glyphRange.location, covered);
    covered = line.glyphRange.end();
    // The width of 60 less the padding of 5 on the right.
    EXPECT_LE(line.usedRect.maxX(), 55 + 1e-6);
  }
  EXPECT_EQ(covered, s.manager->numberOfGlyphs());
  EXPECT_EQ(s.manager->overflowGlyphRange().length, 0u);
}

TEST(LayoutManager, AlignmentIndentsAndLineHeights) {
  Flow s(QStringLiteral("one two three four five six seven eight nine ten"));
  auto style = ParagraphStyle::defaultParagraphStyle()->mutableParagraphStyleCopy();
  style->setAlignment(TextAlignment::Center);
  style->setLineHeightMultiple(2);
  s.storage->addAttribute(ParagraphStyleAttributeName, style, {0, s.storage->length()});
  auto container = s.add({120, 1000});
  const auto& lines = s.manager->lineFragments();
  ASSERT_GE(lines.size(), 2u);
  Ref<Font> font = Font::fontWithNameSize("ComicNeue-Regular", 12);
  EXPECT_NEAR(lines[0].rect.size.height, 2 * font->defaultLineHeight(), 1e-6);
  // The middle of each line must be the middle of the container, 120 / 2 = 60.
  for (const LineFragment& line : lines) EXPECT_NEAR(line.usedRect.minX() + line.usedRect.size.width / 2, 60, 0.01);

  style->setAlignment(TextAlignment::Justified);
  style->setLineHeightMultiple(0);
  style->setMaximumLineHeight(10);
  style->setFirstLineHeadIndent(20);
  // The setters above change the style object alone; setting it on the storage again is what tells
  // the text about the new values.
  s.storage->addAttribute(ParagraphStyleAttributeName, style->copy(), {0, s.storage->length()});
  const auto& justified = s.manager->lineFragments();
  ASSERT_GE(justified.size(), 2u);
  // Padding of 5 plus the first line's indent of 20.
  EXPECT_NEAR(justified[0].usedRect.minX(), 25, 0.01);
  EXPECT_NEAR(justified[0].usedRect.maxX(), 115, 0.01);  // all but the last line are justified
  EXPECT_LT(justified.back().usedRect.maxX(), 114);
  // The maximum of 10 caps the line height now that the multiple is back to 0.
  EXPECT_NEAR(justified[0].rect.size.height, 10, 1e-6);
}

TEST(LayoutManager, TabStopsAlignTheTextAfterThem) {
  struct Case {
    TextTabType type;
    // Used as a weight between the two ends of the word. With 1 the check below comes down to
    // `end`, with 0 to `start`, and with 0.5 to the midpoint, each expected at 150.
    double expectedEdge;  // where the text after the tab starts (0), ends (1) or has its middle (0.5)
    double anchor;
  };
  const Case cases[] = {{TextTabType::LeftTab, 0, 150}, {TextTabType::RightTab, 1, 150}, {TextTabType::CenterTab, 0.5, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    Flow s(QStringLiteral("ab\tWORD"));
    auto style = ParagraphStyle::defaultParagraphStyle()->mutableParagraphStyleCopy();
    style->setTabStops({TextTab::tabWithTypeLocation(c.type, c.anchor)});
    s.storage->addAttribute(ParagraphStyleAttributeName, style, {0, s.storage->length()});
    auto container = s.add({400, 100});
    // Without padding, positions count from the container's edge, as the tab location does.
    container->setLineFragmentPadding(0);
    // Glyph 3 is the "W", after "a", "b" and the tab.
    const double start = s.manager->locationForGlyphAtIndex(3).x;
    const double end = s.manager->usedRectForTextContainer(container.get()).maxX();
    EXPECT_NEAR(start + c.expectedEdge * (end - start), c.anchor, 0.5);
  }
}

TEST(LayoutManager, EditsReshapeAndKeepGlyphsInStep) {
  Flow s(QStringLiteral("first\nsecond\nthird"));
  s.add({300, 300});
  EXPECT_EQ(s.manager->lineFragments().size(), 3u);
  // Characters 6 to 11 are "second"; the break after it stays. The new text brings one break of
  // its own, so three lines become four.
  s.storage->replaceCharactersInRange({6, 6}, QStringLiteral("2nd line\nand more"));
  EXPECT_EQ(s.storage->string(), QStringLiteral("first\n2nd line\nand more\nthird"));
  EXPECT_EQ(s.manager->numberOfGlyphs(), s.storage->length());
  EXPECT_EQ(s.manager->lineFragments().size(), 4u);
  // Goes from character to glyph and back. Character 20 is the "o" of "more", in text that the
  // edit brought in.
  EXPECT_EQ(s.manager->characterIndexForGlyphAtIndex(s.manager->glyphIndexForCharacterAtIndex(20)), 20u);
  s.storage->beginEditing();
  s.storage->deleteCharactersInRange({0, 6});
  // The offsets refer to the text after the first deletion, so this takes out "2nd line" and its
  // break. Both deletions reach the manager as one group and leave "and more" and "third".
  s.storage->deleteCharactersInRange({0, 9});
  s.storage->endEditing();
  EXPECT_EQ(s.manager->lineFragments().size(), 2u);
  s.storage->deleteCharactersInRange({0, s.storage->length()});
  EXPECT_EQ(s.manager->numberOfGlyphs(), 0u);
  // An emptied text has no lines at all, not a single empty one.
  EXPECT_TRUE(s.manager->lineFragments().empty());
}

TEST(LayoutManager, TextWithoutAFontOrInAFontWithoutAFaceLaysOut) {
  // No font at all, and a font without a face: both lay out lines of glyphs in a face
  // that can be had.
  for (const Value& font : {Value(), Value(make<Font>())}) {
    auto storage = TextStorage::withString(QStringLiteral("Meanwhile\nelsewhere"), {{FontAttributeName, font}});
    auto manager = make<LayoutManager>();
    storage->addLayoutManager(manager);
    auto container = TextContainer::withSize({300, 300});
    manager->addTextContainer(container);
    EXPECT_EQ(manager->lineFragments().size(), 2u);
    EXPECT_EQ(manager->numberOfGlyphs(), storage->length());
    // Asking for a glyph's font must give one even though the text names none that can be used.
    EXPECT_TRUE(manager->fontForGlyphAtIndex(0));
    // Without a font the text takes the user font's size; a font without a face has none.
    if (font.isNil()) {
      EXPECT_GT(manager->usedRectForTextContainer(container.get()).size.width, 0);
    }
  }
}

TEST(LayoutManager, RightToLeftTextIsReorderedAndAlignedRight) {
  // The paragraph's direction comes from its first letter, which is Hebrew. Glyph indexes follow
  // the characters, not the places on the line: 0 is the first Hebrew letter and 5 is the "a".
  Flow s(QString::fromUtf8("שלום abc"), 14, "DejaVuSans");
  s.add({300, 100});
  const auto& lines = s.manager->lineFragments();
  ASSERT_EQ(lines.size(), 1u);
  // The right edge is 300 less the padding of 5.
  EXPECT_NEAR(lines[0].usedRect.maxX(), 295, 0.5);  // natural alignment of a right-to-left paragraph
  // The first character (Hebrew) is drawn right of the Latin run.
  EXPECT_GT(s.manager->locationForGlyphAtIndex(0).x, s.manager->locationForGlyphAtIndex(5).x);
}

TEST(LayoutManager, RangeQueriesFindTheLinesEveryLineWouldGive) {
  // Rows of different heights (a bigger font, paragraph spacing) flowing through two
  // containers: the lines a rect, a glyph range or a character range meets are those a
  // walk over every line finds.
  QString text;
  for (int i = 0; i < 40; ++i) text += QStringLiteral("Paragraph %1 with a few words to wrap around.\n").arg(i);
  Flow on(text);
  auto style = ParagraphStyle::defaultParagraphStyle()->mutableParagraphStyleCopy();
  style->setParagraphSpacing(7);
  on.storage->addAttribute(ParagraphStyleAttributeName, Value(style), {0, on.storage->length()});
  on.storage->addAttribute(FontAttributeName, Font::fontWithNameSize("ComicNeue-Regular", 30), {200, 40});
  auto first = on.add({150, 600});
  auto second = on.add({150, 2000});
  // A copy, so the baseline stays as it is whatever the queries below do to the manager.
  const std::vector<LineFragment> lines = on.manager->lineFragments();
  ASSERT_GT(lines.size(), 40u);
  // The text must reach the second container, or half of the checks would run on nothing.
  ASSERT_EQ(lines.back().container, 1u);
  for (TextContainer* container : {first.get(), second.get()}) {
    const size_t ci = container == first.get() ? 0 : 1;
    // Starts above the container and goes on past the first one's height of 600, so rects that
    // meet no line are tried too.
    for (double top = -20; top < 1200; top += 37) {
      const Rect rect{{0, top}, {150, 45}};
      // `SIZE_MAX` marks that no line was met, and the expected range is then `{0, 0}`. Lines that
      // merely touch the rect's edge count as met.
      size_t start = SIZE_MAX, end = 0;
      for (const LineFragment& line : lines)
        if (line.container == ci && line.rect.maxY() >= rect.minY() && line.rect.minY() <= rect.maxY()) {
          start = std::min(start, line.glyphRange.location);
          end = std::max(end, line.glyphRange.end());
        }
      const Range expected = start == SIZE_MAX ? Range{0, 0} : Range{start, end - start};
      EXPECT_EQ(on.manager->glyphRangeForBoundingRect(rect, container), expected) << "container " << ci << " at " << top;
    }
  }
  for (size_t from = 0; from < on.storage->length(); from += 97) {
    // The step of 97 is shorter than the range of 130, so ranges overlap, and the last ones run
    // past the end of the text.
    const Range range{from, 130};
    size_t expected = 0;
    for (const LineFragment& line : lines)
      if (line.container == 1 && line.characterRange.end() > range.location && line.characterRange.location < range.end())
        ++expected;
    // One rect is expected for each line of the second container that the range meets; lines in
    // the first must not add to it.
    EXPECT_EQ(on.manager->selectionRectsForCharacterRange(range, second.get()).size(), expected) << "from " << from;
  }
}
