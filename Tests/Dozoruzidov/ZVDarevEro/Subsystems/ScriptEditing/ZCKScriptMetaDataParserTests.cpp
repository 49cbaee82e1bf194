/*
 * Tests how script text is split into typed stanzas with their ranges, pages, panels and balloon
 * groups, and how an edited text is parsed again. Fixed examples cover a full parse and the
 * lookups by location, page and group. The later tests set the new text, mark it dirty from the
 * edit and parse from there, then compare stanzas and page ranges with those of a new parser that
 * sees just the final text.
 */
#include <gtest/gtest.h>

#include <random>

#include "Dozoruzidov/ZVDarevEro/Subsystems/ScriptEditing/ZCKScriptMetaDataParser.h"

using namespace vg;

namespace {

// The stanzas are shared pointers, so they stay valid after the local parser is gone.
std::vector<ZCKScriptStanzaRef> parsed(const QString& text) {
  ZCKScriptMetaDataParser parser;
  parser.setText(text);
  return parser.parse();
}

// One script and the single stanza expected from it. A null character, number or text means that
// the field must be unset, while a null tag means that the tag is not compared.
struct LineCase {
  const char* script;
  const char* type;  // nullptr: nothing kept
  int subtype;
  const char* character;
  const char* number;
  const char* text;
  const char* tag;
};

}  // namespace

TEST(ZCKScriptMetaDataParser, TypesSingleStanzas) {
  // The place of the parentheses matters: before the colon, WHISPER selects subtype 4 and stays
  // out of the name; after it, "whispering" joins the name and the subtype stays 0. A cue alone on
  // its line needs text on the next line, so "JOHN" at the end or before an empty line gives
  // nothing. "JOHN:" above its text keeps the colon in the character but not in the tag.
  const LineCase cases[] = {
      {"PAGE 1", "page", 999, nullptr, "1", nullptr, nullptr},
      {"Page 2: Splash page", "page", 999, nullptr, "2", "Splash page", "Page"},
      {"PANEL 1: Wide shot of the city.", "panel", 999, nullptr, "1", "Wide shot of the city.", "PANEL"},
      {"3: A close-up", "panel", 999, nullptr, "3", "A close-up", "3"},
      {"JOHN: Hello there.", "balloon", 0, "JOHN", nullptr, "Hello there.", "JOHN"},
      {"JOHN (WHISPER): Careful.", "balloon", 4, "JOHN", nullptr, "Careful.", "JOHN"},
      {"JOHN: (whispering) Hi", "balloon", 0, "JOHN whispering", nullptr, "Hi", "JOHN"},
      {"CAP: Meanwhile...", "caption", 999, nullptr, nullptr, "Meanwhile...", "CAP"},
      {"SFX: BLAM", "lettering", 999, nullptr, nullptr, "BLAM", "SFX"},
      {"CONT: and then", "balloon", 13, nullptr, nullptr, "and then", "CONT"},
      {"Mr. Smith: hello", nullptr, 0, nullptr, nullptr, nullptr, nullptr},
      {"JOHN\nHello.\n\n", "balloon", 0, "JOHN", nullptr, "Hello.", nullptr},
      {"JOHN", nullptr, 0, nullptr, nullptr, nullptr, nullptr},
      {"JOHN\n\nlater", nullptr, 0, nullptr, nullptr, nullptr, nullptr},
      {"JOHN:\nHi.", "balloon", 0, "JOHN:", nullptr, "Hi.", "JOHN"},
      {"Panel two shows the street", "panel", 999, nullptr, nullptr, nullptr, nullptr},
      {"JOHN\xEF\xBC\x9A Hi", "balloon", 0, "JOHN", nullptr, "Hi", "JOHN"},  // full-width colon
      {"\xC3\x89MILE: Salut", "balloon", 0, "\xC3\x89MILE", nullptr, "Salut", "\xC3\x89MILE"},
      {"(aside) nothing here", nullptr, 0, nullptr, nullptr, nullptr, nullptr},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.script);
    const auto stanzas = parsed(QString::fromUtf8(c.script));
    if (!c.type) {
      EXPECT_TRUE(stanzas.empty());
      continue;
    }
    ASSERT_EQ(stanzas.size(), 1u);
    const ZCKScriptStanza& s = *stanzas[0];
    EXPECT_EQ(s.type.value_or("-"), QString::fromUtf8(c.type));
    EXPECT_EQ(s.subtype, c.subtype);
    EXPECT_EQ(s.character, c.character ? std::optional(QString::fromUtf8(c.character)) : std::nullopt);
    EXPECT_EQ(s.number, c.number ? std::optional(QString(c.number)) : std::nullopt);
    EXPECT_EQ(s.text, c.text ? std::optional(QString(c.text)) : std::nullopt);
    if (c.tag) {
      EXPECT_EQ(s.tag, std::optional(QString::fromUtf8(c.tag)));
    }
  }
}

TEST(ZCKScriptMetaDataParser, RangesOfAHeadedStanza) {
  const QString script = "CAP: Meanwhile...\nin the city\n\nSFX: BLAM";
  const auto stanzas = parsed(script);
  ASSERT_EQ(stanzas.size(), 2u);
  // "CAP:" takes 0 to 3 and the text starts at 5, after the space. Its length is 12 + 1 + 11 = 24,
  // so the stanza ends at 29. Two newlines follow, which puts SFX at 31.
  const ZCKScriptStanza& cap = *stanzas[0];
  EXPECT_EQ(cap.text, QString("Meanwhile...\nin the city"));
  EXPECT_EQ(cap.metaDataRange(), makeRange(0, 4));
  EXPECT_EQ(cap.textRange(), makeRange(5, 24));
  EXPECT_EQ(script.mid(5, 24), "Meanwhile...\nin the city");
  EXPECT_EQ(cap.stanzaRange(), makeRange(0, 29));
  EXPECT_EQ(stanzas[1]->stanzaStartIndex, 31u);
}

TEST(ZCKScriptMetaDataParser, AbsorbsLinesUntilEmptyOrTyped) {
  // PANEL and CAP start new stanzas without an empty line before them, because they are headings
  // with a colon.
  const auto stanzas = parsed("JOHN: Hello\nMARY\nPANEL 2: wide\nCAP: x");
  ASSERT_EQ(stanzas.size(), 3u);
  EXPECT_EQ(stanzas[0]->text, QString("Hello\nMARY"));  // a cue after text is absorbed
  EXPECT_TRUE(stanzas[1]->isPanel());
  EXPECT_TRUE(stanzas[2]->isCaption());
}

TEST(ZCKScriptMetaDataParser, CarriageReturnLineFeedEndsTheStanza) {
  // The pair acts like a line end followed by an empty line, so the stanza closes and the plain
  // text after it belongs to no stanza.
  const auto stanzas = parsed("JOHN: Hi\r\nmore text");
  ASSERT_EQ(stanzas.size(), 1u);
  EXPECT_EQ(stanzas[0]->text, QString("Hi"));
}

TEST(ZCKScriptMetaDataParser, PagesAndPanels) {
  ZCKScriptMetaDataParser parser;
  // The first page is 7 + 11 + 11 + 1 = 30 characters long, including the empty line, so the
  // second starts at 30 and runs to the end of the text.
  const QString script = "PAGE 1\nPANEL 1: A\nPANEL 2: B\n\nPAGE 2\nPANEL 1: C\n";
  parser.setText(script);
  // No parse() comes before this call: asking for pages is enough to have the new text parsed.
  EXPECT_EQ(parser.countOfPages(), 2u);
  EXPECT_EQ(parser.rangeOfPageAtIndex(0), makeRange(0, 30));
  EXPECT_EQ(parser.rangeOfPageAtIndex(1), makeRange(30, script.size() - 30));
  EXPECT_EQ(parser.rangeOfPageAtIndex(2).location, Range::NotFound);
  // The panel index comes first, then the page index, both from zero. Panel numbers start over on
  // the second page, yet its panel 0 is "C".
  EXPECT_EQ(parser.stanzaForPanelAtIndexOnPageAtIndex(1, 0)->text, QString("B"));
  EXPECT_EQ(parser.stanzaForPanelAtIndexOnPageAtIndex(0, 1)->text, QString("C"));
  // A panel or page that does not exist gives a null stanza or a NotFound range.
  EXPECT_EQ(parser.stanzaForPanelAtIndexOnPageAtIndex(1, 1), nullptr);
  EXPECT_EQ(parser.rangeOfPanelAtIndexOnPageAtIndex(0, 7).location, Range::NotFound);

  ZCKScriptMetaDataParser empty;
  EXPECT_TRUE(empty.parse().empty());
  // A text without a page heading, even an empty one, counts as one page.
  EXPECT_EQ(empty.countOfPages(), 1u);
  EXPECT_EQ(empty.rangeOfPageAtIndex(0), makeRange(0, 0));
}

TEST(ZCKScriptMetaDataParser, StanzaAtLocation) {
  ZCKScriptMetaDataParser parser;
  // The caption covers 0 to 7, the two newlines are at 8 and 9, and JOHN starts at 10.
  parser.setText("CAP: one\n\nJOHN: two\n");
  const auto& stanzas = parser.parse();
  ASSERT_EQ(stanzas.size(), 2u);
  EXPECT_EQ(parser.stanzaAtLocation(0), stanzas[0]);
  EXPECT_EQ(parser.stanzaAtLocation(7), stanzas[0]);
  EXPECT_EQ(parser.stanzaAtLocation(8), nullptr);  // the newline after it
  EXPECT_EQ(parser.stanzaAtLocation(12), stanzas[1]);
  EXPECT_EQ(parser.stanzaAtLocation(100), nullptr);
}

TEST(ZCKScriptMetaDataParser, BalloonGroups) {
  ZCKScriptMetaDataParser parser;
  // A continuation belongs to the balloon before it, and asking from a member gives the whole
  // group from its first stanza. The caption breaks the chain, so "orphan" starts a group of its
  // own with "next".
  parser.setText("JOHN: Hi\nCONT: more\nCONT: again\nCAP: x\nCONT: orphan\nCONT: next");
  const auto& stanzas = parser.parse();
  ASSERT_EQ(stanzas.size(), 6u);
  EXPECT_EQ(parser.stanzaArrayForStanza(stanzas[0]).size(), 3u);
  const auto fromContinuation = parser.stanzaArrayForStanza(stanzas[2]);
  ASSERT_EQ(fromContinuation.size(), 3u);
  EXPECT_EQ(fromContinuation[0], stanzas[0]);
  EXPECT_EQ(parser.stanzaArrayForStanza(stanzas[3]).size(), 1u);
  const auto orphan = parser.stanzaArrayForStanza(stanzas[4]);
  ASSERT_EQ(orphan.size(), 2u);
  EXPECT_EQ(orphan[0], stanzas[4]);
  // An equal copy is not found, since the lookup goes by the stanza object.
  EXPECT_TRUE(parser.stanzaArrayForStanza(std::make_shared<ZCKScriptStanza>(*stanzas[4])).empty());
  EXPECT_TRUE(parser.stanzaArrayForStanza(nullptr).empty());
}

// Re-parsing after an edit gives what a fresh parse gives, and no range reaches
// past the end of a shortened text.
TEST(ZCKScriptMetaDataParser, IncrementalReparseMatchesFreshParse) {
  // The texts share their first 22 characters, and the new one ends there, so the edit is at 22,
  // inside "three". The second page is gone altogether.
  const QString before = "PAGE 1\nCAP: one\ntwo\nthree\nfour\n\nPAGE 2\nJOHN: Hi";
  const QString after = "PAGE 1\nCAP: one\ntwo\nth";
  ZCKScriptMetaDataParser parser;
  parser.setText(before);
  // This refers to the parser's own list, so it shows the new stanzas after the partial parse.
  auto& held = parser.parse();
  EXPECT_EQ(parser.countOfPages(), 2u);
  parser.setText(after);
  parser.dirtyFromLocation(22);
  parser.parseFromLocation(22);
  const auto fresh = parsed(after);
  ASSERT_EQ(held.size(), fresh.size());
  for (size_t i = 0; i < held.size(); ++i) {
    EXPECT_TRUE(held[i]->isEqualToStanza(*fresh[i])) << held[i]->description().toStdString();
    EXPECT_LE(held[i]->stanzaRange().end(), uint64_t(after.size()));
  }
  EXPECT_EQ(parser.countOfPages(), 1u);
}

namespace {

// Parses `before`, edits it into `after` at `location` and re-parses from there; the
// stanzas and pages must be those of a fresh parse of `after`.
::testing::AssertionResult reparseMatchesFresh(ZCKScriptMetaDataParser& parser, const QString& after, uint64_t location) {
  // The text has to be replaced before the dirty mark and the parse, since the location counts in
  // the new text.
  parser.setText(after);
  parser.dirtyFromLocation(location);
  const auto& held = parser.parseFromLocation(location);
  ZCKScriptMetaDataParser freshParser;
  freshParser.setText(after);
  const auto& fresh = freshParser.parse();
  auto shown = [](const QString& s) { return s.toHtmlEscaped().replace(u'\n', QStringLiteral("\\n")).toStdString(); };
  // The sizes are compared first so that the loop below can index both lists.
  if (held.size() != fresh.size())
    return ::testing::AssertionFailure() << held.size() << " stanzas instead of " << fresh.size() << " in \"" << shown(after) << "\"";
  for (size_t i = 0; i < held.size(); ++i)
    if (!held[i]->isEqualToStanza(*fresh[i]))
      return ::testing::AssertionFailure() << "stanza " << i << " of \"" << shown(after) << "\" (edit at " << location
                                           << ")\n" << held[i]->description().toStdString() << "\ninstead of\n"
                                           << fresh[i]->description().toStdString();
  // Equal page counts are needed before the ranges are compared page by page.
  if (parser.countOfPages() != freshParser.countOfPages()) return ::testing::AssertionFailure() << "page count differs";
  for (uint64_t page = 0; page < parser.countOfPages(); ++page)
    if (parser.rangeOfPageAtIndex(page) != freshParser.rangeOfPageAtIndex(page))
      return ::testing::AssertionFailure() << "range of page " << page << " differs";
  return ::testing::AssertionSuccess();
}

}  // namespace

// A line that loses its heading joins the stanza before it, as in a fresh parse.
TEST(ZCKScriptMetaDataParser, EditedLineJoinsTheStanzaBeforeIt) {
  ZCKScriptMetaDataParser parser;
  parser.setText("JOHN: Hello\nMARY: Hi");
  parser.parse();
  // "JOHN: Hello" and its newline take 12 characters, so the edit starts after the first stanza.
  // That stanza must grow all the same, so parsing cannot simply begin at the edit.
  ASSERT_TRUE(reparseMatchesFresh(parser, "JOHN: Hello\nHi", 12));
  EXPECT_EQ(parser.stanzas().front()->text, QStringLiteral("Hello\nHi"));
}

// Every character the parser reads as a line end also ends a paragraph.
TEST(ZCKScriptMetaDataParser, ParagraphsEndAtEveryLineEnd) {
  // Vertical tab, form feed, next line, line separator and paragraph separator.
  for (const char16_t end : {u'\x0B', u'\x0C', u'\x85', u'\x2028', u'\x2029'}) {
    const QString before = QStringLiteral("JOHN: Hello") + QChar(end) + QStringLiteral("CAP: Hi") + QChar(end) + QStringLiteral("x");
    const QString after = QStringLiteral("JOHN: Hello") + QChar(end) + QStringLiteral("Hi") + QChar(end) + QStringLiteral("x");
    ZCKScriptMetaDataParser parser;
    parser.setText(before);
    parser.parse();
    // In the new text, 14 is the line end after "Hi", and the lost heading was at 12. The parser
    // must reach back past that line to the stanza that starts at 0. The code of the line end is
    // printed on failure.
    EXPECT_TRUE(reparseMatchesFresh(parser, after, 14)) << int(end);
  }
}

// Random edits of scripts made of typical lines: the incremental parse always equals a
// fresh one, also when an edit is dirtied and another follows before the parse.
TEST(ZCKScriptMetaDataParser, RandomEditsReparseLikeAFreshParse) {
  // Besides whole headings there are bare colons, parentheses and words, which make or break a
  // heading when an edit joins them to a line. "\r" and "\x0B" add line ends inside a piece.
  const QStringList pieces = {"PAGE 1", "Page 2: Splash", "PANEL 3: Wide shot.", "CAP: Meanwhile", "JOHN: Hello",
                              "MARY (whisper): Hi", "JOHN", "SFX: Boom", "plain words", "more words", "", ":", "(",
                              ")", "Panel. Text", "1.", "BOB (cont): again", "whisper: hush", "\r", "\x0B"};
  // The newline is listed three times, so it is picked in about 3 of 7 cases.
  const QStringList ends = {"\n", "\n", "\n", "\r\n", QString(QChar(0x2028)), QString(QChar(0x2029)), "\x0C"};
  // The fixed seed repeats the same texts and edits, so a failure can be reproduced.
  std::mt19937 random(20261217);
  auto pick = [&](const QStringList& list) { return list[qsizetype(random() % uint32_t(list.size()))]; };
  auto makeText = [&](int lines) {
    QString text;
    // The last line gets a line end about half the time, so texts that stop without one are
    // covered too.
    for (int i = 0; i < lines; ++i) text += pick(pieces) + (i + 1 < lines || random() % 2 ? pick(ends) : QString());
    return text;
  };
  for (int round = 0; round < 400; ++round) {
    // One parser lives through the six edits of a round, so an error left by one partial parse can
    // show in a later one.
    ZCKScriptMetaDataParser parser;
    QString text = makeText(int(random() % 12) + 1);
    parser.setText(text);
    parser.parse();
    for (int edit = 0; edit < 6; ++edit) {
      // The added 1 allows an edit at the very end and keeps the divisor above zero when the text
      // is empty.
      const qsizetype at = qsizetype(random() % uint32_t(text.size() + 1));
      // Removes up to 7 characters, but not more than are left after the position.
      const qsizetype removed = std::min<qsizetype>(qsizetype(random() % 8), text.size() - at);
      const QString inserted = random() % 3 ? makeText(int(random() % 3)) : QString();
      QString next = text;
      // The inserted text is cut to at most 9 characters, which often splits a heading.
      next.replace(at, removed, inserted.left(qsizetype(random() % 10)));
      if (random() % 4 == 0) {  // dirtied at once, parsed after a second edit
        parser.setText(next);
        // This edit is marked but not parsed. The second one may lie after it, and the parse that
        // follows is told just the second location, so the parser has to remember the earlier
        // mark.
        parser.dirtyFromLocation(uint64_t(at));
        const qsizetype at2 = qsizetype(random() % uint32_t(next.size() + 1));
        QString third = next;
        third.insert(at2, pick(pieces) + pick(ends));
        ASSERT_TRUE(reparseMatchesFresh(parser, third, uint64_t(at2)));
        text = third;
      } else {
        ASSERT_TRUE(reparseMatchesFresh(parser, next, uint64_t(at)));
        text = next;
      }
    }
  }
}
