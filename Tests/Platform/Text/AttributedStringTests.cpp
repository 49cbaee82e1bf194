/*
 * Checks how a string's attribute runs split, merge and follow edits, how paragraph ranges are
 * found, and how a paragraph style copies and compares. Most string tests start from `twoRuns()`,
 * edit it and then read back the text, the run count and the range an attribute covers. Ranges are
 * a location and a length, so `{3, 3}` means characters 3, 4 and 5. Steps within a test build on
 * each other, since the edits change the one string that later lines read.
 */
#include "Platform/Text/AttributedString.h"

#include <gtest/gtest.h>

#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/ParagraphStyle.h"

using namespace vg;

namespace {

// Returns a new string on each call, so a test can edit its own without touching another case's.
Ref<MutableAttributedString> twoRuns() {
  // "aaabbb": "aaa" with k=1, "bbb" with k=2.
  auto text = MutableAttributedString::withString(QStringLiteral("aaabbb"), {{"k", 1}});
  // Overwriting the second half splits the single run in two, with starts at 0 and 3.
  text->addAttribute(QStringLiteral("k"), 2, {3, 3});
  return text;
}

}  // namespace

TEST(AttributedString, RunsSplitMergeAndAnswerTheirRanges) {
  auto text = twoRuns();
  ASSERT_EQ(text->runCount(), 2u);
  Range range;
  EXPECT_EQ(text->attributeAtIndex("k", 4, &range).toInt(), 2);
  // The range covers the whole run, not the stretch from the asked index 4 onwards.
  EXPECT_EQ(range, makeRange(3, 3));
  // Setting the same value again merges the runs into one.
  text->addAttribute("k", 1, {3, 3});
  EXPECT_EQ(text->runCount(), 1u);
  EXPECT_EQ(text->attributeAtIndex("k", 5, &range).toInt(), 1);
  EXPECT_EQ(range, makeRange(0, 6));
  // A range past the end is clipped; an index past the end answers nothing.
  text->removeAttribute("k", {4, 100});
  // Only characters 4 and 5 lose `k`. They still count as a run of their own, one without the
  // attribute, hence two runs below.
  EXPECT_TRUE(text->attributeAtIndex("k", 5).isNil());
  EXPECT_TRUE(text->attributeAtIndex("k", 6).isNil());
  EXPECT_EQ(text->runCount(), 2u);
}

TEST(AttributedString, ReplacingTakesTheAttributesOfTheReplacedOrPrecedingCharacter) {
  struct Case {
    Range range;
    const char* insert;
    const char* expected;
    // The value -1 marks a case that inserts nothing, so there is no inserted character to look
    // at.
    int attributeOfInserted;
  } cases[] = {
      {{3, 1}, "XY", "aaaXYbb", 2},  // first replaced character
      {{3, 0}, "XY", "aaaXYbbb", 1},  // insertion takes the character before
      {{0, 0}, "XY", "XYaaabbb", 1},  // at the start: the first character
      {{2, 2}, "", "aabb", -1},
  };
  for (const Case& c : cases) {
    auto text = twoRuns();
    text->replaceCharactersInRange(c.range, QString::fromUtf8(c.insert));
    EXPECT_EQ(text->string(), QString::fromUtf8(c.expected)) << c.insert;
    if (c.attributeOfInserted > 0) {
      // The replaced range's location is where the first inserted character now stands: with `{3,
      // 1}` and "XY" that is index 3, the X.
      EXPECT_EQ(text->attributeAtIndex("k", c.range.location).toInt(), c.attributeOfInserted) << c.expected;
    }
    // Run starts stay strictly increasing and inside the text.
    for (size_t i = 1; i < text->runCount(); ++i) EXPECT_LT(text->runs()[i - 1].start, text->runs()[i].start);
    // `back()` needs at least one run, which holds because each case leaves some text.
    EXPECT_LT(text->runs().back().start, text->length());
  }
  auto text = twoRuns();
  text->deleteCharactersInRange({0, 6});
  EXPECT_EQ(text->runCount(), 0u);
  // An empty text has no neighbouring character to take attributes from, yet the new text must
  // still get a run.
  text->replaceCharactersInRange({0, 0}, QStringLiteral("new"));
  EXPECT_EQ(text->runCount(), 1u);
}

TEST(AttributedString, InsertsAttributedTextAndComparesRunByRun) {
  auto text = twoRuns();
  auto piece = AttributedString::withString(QStringLiteral("--"), {{"k", 3}});
  // Index 3 is the seam between the two runs, so neither is cut: the dashes take 3 and 4, and the
  // first "b" moves to 5.
  text->insertAttributedString(*piece, 3);
  EXPECT_EQ(text->string(), QStringLiteral("aaa--bbb"));
  EXPECT_EQ(text->attributeAtIndex("k", 4).toInt(), 3);
  EXPECT_EQ(text->attributeAtIndex("k", 5).toInt(), 2);
  // Characters 2 to 5 cut into the outer runs and keep the middle one whole, which gives runs with
  // `k` 1, 3 and 2.
  auto sub = text->attributedSubstringFromRange({2, 4});
  EXPECT_EQ(sub->string(), QStringLiteral("a--b"));
  EXPECT_EQ(sub->runCount(), 3u);
  // Equal text and attributes compare equal however the runs were built.
  auto same = MutableAttributedString::withString(QStringLiteral("a--b"), {{"k", 1}});
  same->addAttribute("k", 3, {1, 2});
  same->addAttribute("k", 2, {3, 1});
  EXPECT_TRUE(sub->isEqual(same.get()));
  // The text stays the same and only the first character's `k` changes, so attributes alone must
  // make the strings differ.
  same->addAttribute("k", 2, {0, 1});
  EXPECT_FALSE(sub->isEqual(same.get()));
  // Appending a string to itself works on a copy.
  text->appendAttributedString(*text);
  EXPECT_EQ(text->string(), QStringLiteral("aaa--bbbaaa--bbb"));
}

TEST(AttributedString, ParagraphRangesIncludeTheirSeparators) {
  auto text = MutableAttributedString::withString(QStringLiteral("one\r\ntwo\nthree"));
  // The pair "\r\n" is one separator: three letters and two separator characters make a length of
  // 5.
  EXPECT_EQ(text->paragraphRangeForRange({1, 0}), makeRange(0, 5));
  EXPECT_EQ(text->paragraphRangeForRange({5, 1}), makeRange(5, 4));
  // Characters 4 to 9 run from the "\n" of the first separator to the "t" of "three", so they
  // touch all three paragraphs.
  EXPECT_EQ(text->paragraphRangeForRange({4, 6}), makeRange(0, 14));
  // Location 14 is the end of the text. With no separator there, it belongs to the last paragraph
  // rather than to an empty one.
  EXPECT_EQ(text->paragraphRangeForRange({14, 0}), makeRange(9, 5));
}

TEST(AttributedString, FixingGivesEachParagraphTheStyleOfItsFirstCharacter) {
  auto centred = ParagraphStyle::defaultParagraphStyle()->mutableParagraphStyleCopy();
  centred->setAlignment(TextAlignment::Center);
  auto text = MutableAttributedString::withString(QStringLiteral("ab\ncd"));
  // The style covers "b", the break and "c". Fixing takes it off the first paragraph, whose "a"
  // has none, and spreads it from "c" to "d".
  text->addAttribute(ParagraphStyleAttributeName, centred, {1, 3});
  text->fixAttributesInRange({0, 5});
  Range range;
  EXPECT_TRUE(text->attributeAtIndex(ParagraphStyleAttributeName, 0, &range).isNil());
  EXPECT_EQ(range, makeRange(0, 3));
  EXPECT_TRUE(text->attributeAtIndex(ParagraphStyleAttributeName, 3, &range).isEqual(Value(centred)));
  EXPECT_EQ(range, makeRange(3, 2));
}

TEST(ParagraphStyle, KeyValueCodingAndEquality) {
  auto style = ParagraphStyle::defaultParagraphStyle()->mutableParagraphStyleCopy();
  EXPECT_TRUE(style->isEqual(ParagraphStyle::defaultParagraphStyle().get()));
  EXPECT_EQ(style->tabStops().size(), 12u);
  // Values set by key must reach the same fields the typed getters read, with the number 2
  // becoming a `TextAlignment`.
  style->setValueForKey(1.5, "lineHeightMultiple");
  style->setValueForKey(2, "alignment");
  EXPECT_EQ(style->lineHeightMultiple(), 1.5);
  EXPECT_EQ(style->alignment(), TextAlignment::Center);
  EXPECT_EQ(style->valueForKey("lineHeightMultiple").toDouble(), 1.5);
  EXPECT_FALSE(style->isEqual(ParagraphStyle::defaultParagraphStyle().get()));
  // The copy is a snapshot: equal now, and left behind when the tab stops change below.
  Ref<Object> frozen = style->copy();
  EXPECT_TRUE(frozen->isEqual(style.get()));
  // The stops are given out of order, 50 before 10, and must come back sorted by location.
  style->setTabStops({TextTab::tabWithTypeLocation(TextTabType::RightTab, 50),
                      TextTab::tabWithTypeLocation(TextTabType::LeftTab, 10)});
  EXPECT_EQ(style->tabStops()[0]->location(), 10);
  EXPECT_FALSE(frozen->isEqual(style.get()));
}
