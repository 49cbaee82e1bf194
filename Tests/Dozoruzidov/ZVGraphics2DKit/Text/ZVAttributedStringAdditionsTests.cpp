#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVAttributedStringAdditions.h"

#include <gtest/gtest.h>

#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVFontAssistant.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVFontSubstitution.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Text/AttributeNames.h"

using namespace vg;

namespace {

// Faces are asked for by PostScript name, which is also what fontName returns in the checks below.
Ref<Font> comic(double size, const char* face = "ComicNeue-Regular") { return Font::fontWithNameSize(face, size); }

Ref<MutableAttributedString> text(const QString& s, double size = 12) {
  return MutableAttributedString::withString(s, {{FontAttributeName, comic(size)}});
}

}  // namespace

TEST(ZVFontAspects, BoldReadsMixedOverRangesAndCaretsReadTheCharacterBefore) {
  auto t = text("ab");
  // Only the "b" becomes bold, so the whole range is mixed while either character alone has a
  // clear answer.
  t->addAttribute(FontAttributeName, comic(12, "ComicNeue-Bold"), {1, 1});
  EXPECT_TRUE(valueForFontAspect(*t, ZVFontAspectBold, {0, 2}).isNil());
  EXPECT_TRUE(valueForFontAspect(*t, ZVFontAspectBold, {1, 1}).toBool());
  // A caret at 2 reads the bold "b" before it. A caret at 0 has nothing before it and still
  // answers false, not nil.
  EXPECT_EQ(valueForFontAspect(*t, ZVFontAspectBold, {2, 0}), Value(true));
  EXPECT_EQ(valueForFontAspect(*t, ZVFontAspectBold, {0, 0}), Value(false));
  // The string has length 2, so a caret at 2 is the last valid one and positions beyond it answer
  // nil.
  EXPECT_TRUE(valueForFontAspect(*t, ZVFontAspectBold, {3, 0}).isNil());
  EXPECT_TRUE(valueForFontAspect(*t, ZVFontAspectBold, {5, 1}).isNil());
  // Both ranges are uniform on their own, but their values are compared with each other as well.
  EXPECT_TRUE(valueForFontAspectInRanges(*t, ZVFontAspectBold, {{0, 1}, {1, 1}}).isNil());
  // The regular and the bold face share one family, so this aspect is not mixed.
  EXPECT_EQ(valueForFontAspect(*t, ZVFontAspectFamily, {0, 2}).string(), QStringLiteral("Comic Neue"));
  EXPECT_TRUE(valueForFontAspect(*MutableAttributedString::withString(), ZVFontAspectBold, {0, 0}).isNil());
  EXPECT_TRUE(valueForFontAspect(*t, 14, {0, 2}).isNil());  // unknown aspect
}

TEST(ZVFontAspects, KerningFollowsTheSizeAndSizeStepsClamp) {
  auto t = text("kern", 12);
  t->addAttribute(KernAttributeName, 1.2, {0, 4});
  // The kerning aspect is the stored kern divided by the font size: 1.2 / 12 = 0.1.
  EXPECT_DOUBLE_EQ(valueForFontAspect(*t, ZVFontAspectKerning, {0, 4}).toDouble(), 0.1);
  ASSERT_TRUE(setValueForFontAspect(*t, 24.0, ZVFontAspectSize, {0, 4}));
  // Changing the size keeps the ratio and rewrites the stored kern: 0.1 * 24 = 2.4.
  EXPECT_DOUBLE_EQ(t->attributeAtIndex(KernAttributeName, 0).toDouble(), 2.4);
  setValueForFontAspect(*t, 0.25, ZVFontAspectKerning, {0, 4});
  // Setting the aspect multiplies by the current size: 0.25 * 24 = 6.
  EXPECT_DOUBLE_EQ(t->attributeAtIndex(KernAttributeName, 0).toDouble(), 6);

  auto s = text("size", 11.5);
  setValueForFontAspect(*s, 2, ZVFontAspectSizeStep, {0, 4});
  // A step is added to the present size without rounding: 11.5 + 2 = 13.5.
  EXPECT_EQ(valueForFontAspect(*s, ZVFontAspectSize, {0, 4}).toDouble(), 13.5);
  setValueForFontAspect(*s, -100, ZVFontAspectSizeStep, {0, 4});
  EXPECT_EQ(valueForFontAspect(*s, ZVFontAspectSize, {0, 4}).toDouble(), 1);  // never 0 or below
  // A font of size 0 (possible only through hand-made runs) reads kerning 0.
  Attributes zero{{KernAttributeName, 2.0}};
  // This run has a kern of 2 but no font attribute, so there is no size on it to divide by.
  auto z = MutableAttributedString::withString("z", zero);
  EXPECT_EQ(valueForFontAspect(*z, ZVFontAspectKerning, {0, 1}).toDouble(), 0);
}

TEST(ZVFontAspects, OutlineUnderlineAndNilValues) {
  auto t = text("outline");
  setValueForFontAspect(*t, true, ZVFontAspectOutlined, {0, 7});
  // Outlined text is stored with a negative stroke width. Setting the width to 5 below must keep
  // that sign and give -5.
  EXPECT_EQ(t->attributeAtIndex(StrokeWidthAttributeName, 0).toDouble(), -3);
  setValueForFontAspect(*t, 5.0, ZVFontAspectOutlineWidth, {0, 7});
  EXPECT_EQ(t->attributeAtIndex(StrokeWidthAttributeName, 0).toDouble(), -5);
  auto plain = text("plain");
  setValueForFontAspect(*plain, 5.0, ZVFontAspectOutlineWidth, {0, 5});
  // Text that is not outlined remembers the width under a separate attribute, so choosing a width
  // does not switch the outline on.
  EXPECT_EQ(plain->attributeAtIndex(ZVStrokeWidthAttributeName, 0).toDouble(), 5);
  EXPECT_TRUE(plain->attributeAtIndex(StrokeWidthAttributeName, 0).isNil());
  setValueForFontAspect(*plain, true, ZVFontAspectUnderline, {0, 5});
  EXPECT_EQ(plain->attributeAtIndex(UnderlineStyleAttributeName, 0).toInt(), 2);
  setValueForFontAspect(*plain, false, ZVFontAspectUnderline, {0, 5});
  // Switching the underline off removes the attribute instead of storing 0.
  EXPECT_TRUE(plain->attributeAtIndex(UnderlineStyleAttributeName, 0).isNil());
  // A nil value is refused, which the false result reports.
  EXPECT_FALSE(setValueForFontAspect(*plain, Value(), ZVFontAspectColor, {0, 5}));
  setValueForFontAspect(*plain, Color::fromRGBA({1, 0, 0, 1}), ZVFontAspectColor, {0, 2});
  // Runs without a colour add no value, so the one colour present answers.
  EXPECT_FALSE(valueForFontAspect(*plain, ZVFontAspectColor, {0, 5}).isNil());
  setValueForFontAspect(*plain, Color::fromRGBA({0, 0, 1, 1}), ZVFontAspectColor, {4, 1});
  // Characters 0 and 1 are now red and character 4 is blue. Two different colours make the range
  // mixed, although the uncoloured characters between them still do not count.
  EXPECT_TRUE(valueForFontAspect(*plain, ZVFontAspectColor, {0, 5}).isNil());
}

TEST(ZVFontAspects, AMissingFaceChangesNothing) {
  auto t = text("one two");
  t->addAttribute(FontAttributeName, Font::fontWithNameSize("DejaVuSans", 12), {4, 3});
  // Comic Neue has a "Bold" face; the second run's family (DejaVu Sans) has none called "Light".
  EXPECT_FALSE(setValueForFontAspect(*t, QStringLiteral("Light"), ZVFontAspectFace, {0, 7}));
  // The change is all or nothing: one run without the face must leave the other runs as they were,
  // even those that come before it.
  EXPECT_EQ(t->attributeAtIndex(FontAttributeName, 0).asRef<Font>()->fontName(), QStringLiteral("ComicNeue-Regular"));
  EXPECT_TRUE(setValueForFontAspect(*t, QStringLiteral("Bold"), ZVFontAspectFace, {0, 3}));
  EXPECT_EQ(t->attributeAtIndex(FontAttributeName, 0).asRef<Font>()->fontName(), QStringLiteral("ComicNeue-Bold"));
  EXPECT_TRUE(setValueForFontAspect(*t, true, ZVFontAspectItalic, {0, 7}));
  // The first run was made bold just above, so adding italic has to keep that trait and pick the
  // face that has both.
  EXPECT_EQ(t->attributeAtIndex(FontAttributeName, 0).asRef<Font>()->fontName(), QStringLiteral("ComicNeue-BoldItalic"));
}

TEST(ZVParagraphAttributes, SetOneKeyPerParagraphAndReadTheFirst) {
  // The paragraphs start at 0, 5 and 12, and the string has 16 characters.
  auto t = text("left\ncentre\nlast");
  setTextAlignment(*t, TextAlignment::Right, {0, 1});
  setTextAlignment(*t, TextAlignment::Center, {5, 1});
  // This range covers characters 2 to 7 and so touches the first two paragraphs. Both get the
  // setting as a whole, and the third keeps 0.
  setParagraphAttribute(*t, "lineHeightMultiple", 1.5, {2, 6});
  EXPECT_EQ(valueForParagraphAttribute(*t, "alignment", {0, 0}).toInt(), int(TextAlignment::Right));
  // The line height was set after the alignment, so this shows that setting one key leaves the
  // paragraph's other keys alone.
  EXPECT_EQ(valueForParagraphAttribute(*t, "alignment", {6, 0}).toInt(), int(TextAlignment::Center));
  EXPECT_EQ(valueForParagraphAttribute(*t, "lineHeightMultiple", {6, 0}).toDouble(), 1.5);
  EXPECT_EQ(valueForParagraphAttribute(*t, "lineHeightMultiple", {12, 0}).toDouble(), 0);
  setParagraphAttribute(*t, "headIndent", 4.0, {15, 1});  // the last character alone
  // A position past the end reads the last paragraph, which received its indent through its final
  // character.
  EXPECT_EQ(valueForParagraphAttribute(*t, "headIndent", {100, 0}).toDouble(), 4);
  setParagraphAttribute(*t, "headIndent", 9.0, {3, 0});  // empty range: nothing
  EXPECT_EQ(valueForParagraphAttribute(*t, "headIndent", {0, 0}).toDouble(), 0);
  EXPECT_EQ(textAlignmentOfFirstParagraph(*t), TextAlignment::Right);
  // An empty string has no paragraph to ask, and the answer is Left.
  EXPECT_EQ(textAlignmentOfFirstParagraph(*MutableAttributedString::withString()), TextAlignment::Left);
}

TEST(ZVTextUtilities, ReplaceTrimStripAndJoin) {
  // Starts at a value that no call should return, so a call that fails to write the count is
  // noticed.
  size_t count = 99;
  auto replaced = attributedStringByReplacingOccurrences(*text("Cat catalog"), "cat", "CAT", &count);
  // The search ignores case, so "Cat" is replaced as well as the start of "catalog".
  EXPECT_EQ(replaced->string(), QStringLiteral("CAT CATalog"));
  EXPECT_EQ(count, 2u);
  // The replacement contains the search text. The search has to go on after the inserted text, or
  // it would match its own output.
  replaced = attributedStringByReplacingOccurrences(*text("aaa"), "a", "aa", &count);
  EXPECT_EQ(replaced->string(), QStringLiteral("aaaaaa"));
  EXPECT_EQ(count, 3u);
  replaced = attributedStringByReplacingOccurrences(*text("abc"), "", "x", &count);  // no endless loop
  EXPECT_EQ(replaced->string(), QStringLiteral("abc"));
  EXPECT_EQ(count, 0u);

  auto isSpace = [](QChar c) { return c.isSpace(); };
  // When nothing is left after trimming, the result is null and not an empty string.
  EXPECT_FALSE(attributedStringByTrimmingCharacters(*text("   "), isSpace));
  EXPECT_EQ(attributedStringByTrimmingCharacters(*text("  two words  "), isSpace)->string(), QStringLiteral("two words"));
  auto t = text("end \n\t ");
  stripTrailingWhitespace(*t);
  EXPECT_EQ(t->string(), QStringLiteral("end"));
  // The pair \r\n is one paragraph break, and both of its characters go.
  EXPECT_EQ(attributedStringByRemovingParagraphBreaks(*text("a\nb\r\nc"))->string(), QStringLiteral("abc"));
  EXPECT_EQ(attributedStringByRemovingParagraphBreaksAndIndents(*text("a\n\nb"))->string(), QStringLiteral("ab"));
}

TEST(ZVTokens, RefreshReplacesEachTokenRunAndKeepsUnknownKinds) {
  auto t = text("Page # of #, note");
  auto page = std::make_shared<Dictionary>(Dictionary{{ZVTokenKindKey, "page"}, {ZVTokenUUIDKey, "u1"}});
  auto count = std::make_shared<Dictionary>(Dictionary{{ZVTokenKindKey, "count"}, {ZVTokenUUIDKey, "u2"}});
  auto future = std::make_shared<Dictionary>(Dictionary{{ZVTokenKindKey, "future"}, {ZVTokenUUIDKey, "u3"}});
  t->addAttribute(ZVTokenAttributeName, Value(page), {5, 1});
  t->addAttribute(ZVTokenAttributeName, Value(count), {10, 1});
  t->addAttribute(ZVTokenAttributeName, Value(future), {13, 4});
  // Returning null for a kind it does not know tells the refresh to leave that token's text as it
  // is. For the others, the defaults carry the attributes for the new text.
  auto provider = [](const QString& kind, const DictionaryPtr&, const Attributes& defaults) -> Ref<AttributedString> {
    if (kind == u"page") return AttributedString::withString("12", defaults);
    if (kind == u"count") return AttributedString::withString("345", defaults);
    return nullptr;
  };
  updateAllTokenValues(*t, provider, {});
  EXPECT_EQ(t->string(), QStringLiteral("Page 12 of 345, note"));
  Range run;
  // "12" is one character longer than "#", so the second token moves from 10 to 11.
  DictionaryPtr token = t->attributeAtIndex(ZVTokenAttributeName, 11, &run).dictionary();
  ASSERT_TRUE(token);
  EXPECT_EQ(token->get(ZVTokenUUIDKey).string(), QStringLiteral("u2"));
  // The token attribute covers all three characters of "345", so a later refresh can find and
  // replace the whole value again.
  EXPECT_EQ(run, makeRange(11, 3));

  // Two adjacent tokens stay two; runs of one record are one token.
  auto twice = text("##");
  auto otherPage = std::make_shared<Dictionary>(*page);
  // The two records differ only in their UUID, and that must be enough to keep them apart. Treated
  // as one token, the text would become "12".
  otherPage->set(ZVTokenUUIDKey, "u4");
  twice->addAttribute(ZVTokenAttributeName, Value(std::make_shared<Dictionary>(*page)), {0, 1});
  twice->addAttribute(ZVTokenAttributeName, Value(otherPage), {1, 1});
  updateAllTokenValues(*twice, provider, {});
  EXPECT_EQ(twice->string(), QStringLiteral("1212"));
}

// A colour on part of a token splits its text into several attribute runs, although it is still
// one token. Replacing once for each run would turn "Page 12 end" into "Page 7777 end". The cases
// colour the start or the end of the token.
TEST(ZVTokens, RefreshReplacesATokenWithSeveralFormatsOnce) {
  struct Case {
    const char* text;
    Range token;
    Range styled;
    const char* value;
    const char* expected;
  };
  const Case cases[] = {
      {"Date: December 16, 2025.", {6, 17}, {6, 8}, "December 17, 2025", "Date: December 17, 2025."},
      {"Page 12 end", {5, 2}, {5, 1}, "77", "Page 77 end"},
      {"Page 12 end", {5, 2}, {6, 1}, "77", "Page 77 end"},
  };
  for (const Case& c : cases) {
    auto t = text(c.text);
    auto token = std::make_shared<Dictionary>(Dictionary{{ZVTokenKindKey, "date"}, {ZVTokenUUIDKey, "u1"}});
    t->addAttribute(ZVTokenAttributeName, Value(token), c.token);
    t->addAttribute(ForegroundColorAttributeName, Color::calibratedRGB(1, 0, 0), c.styled);
    QString value = QString::fromUtf8(c.value);
    updateAllTokenValues(
        *t, [&](const QString&, const DictionaryPtr&, const Attributes& defaults) { return AttributedString::withString(value, defaults); },
        {});
    EXPECT_EQ(t->string(), QString::fromUtf8(c.expected)) << c.text;
    Range run;
    ASSERT_TRUE(t->attributeAtIndex(ZVTokenAttributeName, c.token.location, &run).dictionary());
    // The token has to span the complete new value, including the part that had a different colour
    // before.
    EXPECT_EQ(run, makeRange(c.token.location, size_t(value.size()))) << c.text;
  }
}

TEST(ZVBidiReorder, ReordersByLevelsAndTreatsLowLevelsAsTheBase) {
  uint16_t values[] = {1, 2, 3, 4, 5};
  uint8_t levels[] = {0, 1, 1, 1, 0};
  EXPECT_EQ(ZVBidiReorder(0, values, levels, 5), 5u);
  // The three values at level 1 are reversed in place, so 2, 3, 4 becomes 4, 3, 2, while the
  // values at level 0 stay where they are.
  EXPECT_EQ(std::vector<uint16_t>(values, values + 5), (std::vector<uint16_t>{1, 4, 3, 2, 5}));
  uint16_t low[] = {1, 2, 3};
  uint8_t lowLevels[] = {1, 0, 1};  // 0 is below base 1
  EXPECT_EQ(ZVBidiReorder(1, low, lowLevels, 3), 3u);
  // The level below the base is raised to it, so all three form one run that is reversed. Taken
  // literally, the 0 would split the run and leave the order 1, 2, 3.
  EXPECT_EQ(std::vector<uint16_t>(low, low + 3), (std::vector<uint16_t>{3, 2, 1}));
}

TEST(ZVValueEquality, FontsBySizeAndParagraphStylesBySettings) {
  // Sizes are compared without a tolerance, so a difference of 0.0001 already makes the fonts
  // unequal.
  EXPECT_FALSE(isEqualToValueOfFont(*comic(12), comic(12.0001).get()));
  EXPECT_TRUE(isEqualToValueOfFont(*comic(12), comic(12).get()));
  auto style = ParagraphStyle::defaultParagraphStyle()->mutableParagraphStyleCopy();
  // The copy is a separate object with the same settings, so equality cannot rest on identity.
  EXPECT_TRUE(isEqualToValueOfParagraphStyle(*style, ParagraphStyle::defaultParagraphStyle().get()));
  style->setLineSpacing(2);
  EXPECT_FALSE(isEqualToValueOfParagraphStyle(*style, ParagraphStyle::defaultParagraphStyle().get()));
}

TEST(ZVFontAssistant, GroupsSortWithHeadingsAndSeparators) {
  // The entries are out of order on purpose and include a family listed under two groups, a System
  // group and an entry without a family name.
  QByteArray plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array>
<dict><key>GroupName</key><string>FX</string><key>FamilyName</key><string>Boom</string></dict>
<dict><key>GroupName</key><string>Zeta</string><key>FamilyName</key><string>Alpha</string></dict>
<dict><key>GroupName</key><string>Dialogue</string><key>FamilyName</key><string>Talk</string></dict>
<dict><key>GroupName</key><string>Extra</string><key>FamilyName</key><string>Beta</string></dict>
<dict><key>GroupName</key><string>Title</string><key>FamilyName</key><string>Talk</string></dict>
<dict><key>GroupName</key><string>System</string><key>FamilyName</key><string>Hidden</string></dict>
<dict><key>GroupName</key><string>Title</string><key>FamilyName</key><string>Head</string></dict>
<dict><key>GroupName</key><string>Extra</string></dict>
<dict><key>GroupName</key><string>Other</string><key>FamilyName</key><string>Head</string></dict>
</array></plist>)";
  auto assistant = ZVFontAssistant::withFontListData(plist);
  QString t = BundledFontPlistSectionTitlePrefix, s = BundledFontPlistSeparator;
  // Dialogue, Title, FX and Extra come first in that order, and the unknown group Zeta follows.
  // Talk stays under Dialogue and Head under Title, their first groups in this order. Other has no
  // family left and gets no heading, and the System group is left out.
  EXPECT_EQ(assistant->availableFontFamilies(),
            (QStringList{t + "Dialogue", "Talk", s, t + "Title", "Head", s, t + "FX", "Boom", s, t + "Extra", "Beta", s,
                         t + "Zeta", "Alpha"}));
  EXPECT_TRUE(ZVFontAssistant::withFontListData("not a plist")->availableFontFamilies().isEmpty());
  // The shipped list names families that are installed.
  const QStringList& shipped = ZVFontAssistant::sharedFontAssistant().availableFontFamilies();
  ASSERT_TRUE(shipped.contains("Comic Neue"));
  for (const QStringList& list : {shipped, assistant->availableFontFamilies()}) {
    // Every heading has a family under it and no family is listed twice.
    for (qsizetype i = 0; i < list.size(); ++i) {
      if (!list[i].startsWith(t)) continue;
      // Stops the test before the next line reads past the end of the list.
      ASSERT_LT(i + 1, list.size()) << list[i].toStdString();
      EXPECT_FALSE(list[i + 1].startsWith(t) || list[i + 1] == s) << list[i].toStdString();
    }
    QStringList families;
    for (const QString& entry : list)
      if (!entry.startsWith(t) && entry != s) families << entry;
    // removeDuplicates returns how many entries it removed, so 0 means that the names were already
    // unique.
    EXPECT_EQ(families.removeDuplicates(), 0);
  }
  EXPECT_EQ(ZVFontAssistant::sharedFontAssistant().faceOfFontWithFamilyAndStyle("Comic Neue", "Bold"),
            QStringLiteral("ComicNeue-Bold"));
  Ref<Font> regular = comic(12);
  EXPECT_EQ(ZVFontAssistant::sharedFontAssistant().styleNameOfFont(*regular), QStringLiteral("Regular"));
}

TEST(ZVFontSubstitution, DefaultLetteringFacesHaveFreeStandIns) {
  // This lookup uses a PostScript name, while the substitute function below takes a family name.
  // Both have to lead to the same family.
  Ref<Font> balloon = ZVFontWithNameSize("LintMcCreeIntlBB", 10);
  ASSERT_TRUE(balloon);
  EXPECT_EQ(balloon->familyName(), QStringLiteral("Comic Neue"));
  EXPECT_EQ(ZVSubstituteFamilyForFamily("BadaBoom BB"), QStringLiteral("Comic Neue"));
  Ref<Font> display = ZVFontWithNameSize("BadaBoomBB", 24);
  ASSERT_TRUE(display);
  EXPECT_TRUE(display->isBold());
  EXPECT_FALSE(ZVFontWithNameSize("NoSuchFace", 10));
}
