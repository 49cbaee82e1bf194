/*
 * Checks how a text element swaps token characters for current values, and how it searches and
 * highlights its text. The token tests mark one placeholder character with a token dictionary, set
 * that text on an element, refresh it with updateAllTokensForPage and read the string back. Page
 * numbers come from the page passed in, while page counts and opening dates come from the comic,
 * which is therefore set before the refresh. Some checks ask tokenValueForKindProperties directly,
 * which gives one token's value without going through the element's text.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Dozoruzidov/ZVFoundation/ZVDateAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVAttributedStringAdditions.h"
#include "Platform/Foundation/Class.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Text/LayoutManager.h"
#include "TextTestSupport.h"


using namespace vg;
using namespace vg::test;

namespace {

// "Page " then a token of the kind (showing "?"), then the rest.
Ref<MutableAttributedString> textWithToken(const QString& kind, const QString& rest = QString(),
                                           DictionaryPtr token = nullptr) {
  Ref<MutableAttributedString> text = styledText(QStringLiteral("Page ?") + rest);
  if (!token) token = makeDictionary();
  // The kind is written into the caller's own dictionary when one is given.
  token->set(ZVTokenKindKey, Value(kind));
  // "Page " fills indexes 0 to 4, so the token covers just the "?" at index 5.
  text->addAttribute(ZVTokenAttributeName, Value(token), {5, 1});
  return text;
}

TEST(TextTokens, PageNumberAndCountRefreshOnTheMainThreadOnly) {
  auto page = make<NumberedPage>();
  page->number = 3;
  auto e = makeTextElement({200, 40}, {100, 100}, QString());
  e->setString(textWithToken(ZCKTokenPageNumberKindKey, QStringLiteral(" of ")).get());
  EXPECT_TRUE(e->hasPageNumberToken());
  EXPECT_FALSE(e->hasNumberOfPagesToken());
  // Joining at once keeps the two threads from touching the element together; the refresh there
  // must leave the "?" in place.
  std::thread([&] { e->updateAllTokensForPage(page.get()); }).join();
  EXPECT_EQ(e->string()->string(), QStringLiteral("Page ? of "));
  EXPECT_FALSE(e->_currentPage());
  e->updateAllTokensForPage(page.get());
  EXPECT_EQ(e->string()->string(), QStringLiteral("Page 3 of "));
  EXPECT_TRUE(e->hasPageNumberToken());  // the token stays on its new text
  // The page is held only during a refresh, so none is left afterwards.
  EXPECT_FALSE(e->_currentPage());

  auto comic = make<OpeningComic>();
  comic->pageCount = 12;
  auto count = makeTextElement({200, 40}, {100, 100}, QString());
  count->setComic(comic.get());
  count->setString(textWithToken(ZCKTokenPageCountKindKey).get());
  // The page passed here has number 3, yet the text must show the comic's 12.
  count->updateAllTokensForPage(page.get());
  EXPECT_EQ(count->string()->string(), QStringLiteral("Page 12"));
  // Outside a refresh there is no page: the number reads 0.
  EXPECT_EQ(count->tokenValueForKindProperties(ZCKTokenPageNumberKindKey, makeDictionary(), {})->string(), u"0");
}

TEST(TextTokens, ReplacementsTakeTheFirstCharactersAttributesAndUnknownKindsVanish) {
  auto e = makeTextElement({200, 40}, {100, 100}, QString());
  Ref<MutableAttributedString> text = textWithToken(QStringLiteral("mystery"), QStringLiteral(" bold"));
  // Bold runs from the "?" to the end, leaving "Page " plain.
  text->addAttribute(FontAttributeName, Value(textFont(12, QStringLiteral("Bold"))), {5, text->length() - 5});
  e->setString(text.get());
  e->updateAllTokensForPage(nullptr);
  // Two spaces remain: the one before the token and the one that starts " bold".
  EXPECT_EQ(e->string()->string(), QStringLiteral("Page  bold"));

  e->setString(textWithToken(ZCKTokenPageNumberKindKey, QStringLiteral(" bold")).get());
  Ref<MutableAttributedString> bold = e->string()->mutableAttributedStringCopy();
  bold->addAttribute(FontAttributeName, Value(textFont(12, QStringLiteral("Bold"))), {5, bold->length() - 5});
  e->setString(bold.get());
  auto page = make<NumberedPage>();
  page->number = 7;
  e->updateAllTokensForPage(page.get());
  EXPECT_EQ(e->string()->string(), QStringLiteral("Page 7 bold"));
  // The "?" at index 5 was bold, but the 7 in its place is plain like the start of the text.
  EXPECT_FALSE(e->string()->attributeAtIndex(FontAttributeName, 5).as<Font>()->isBold());
}

TEST(TextTokens, DatesKeepTheOpeningDateOrTheirOwn) {
  auto comic = make<OpeningComic>();
  comic->opening = true;
  auto e = makeTextElement({300, 40}, {100, 100}, QString());
  e->setComic(comic.get());
  QString opened = descriptionWithDateStyleTimeStyle(comic->openedAt, DateFormatterLongStyle, DateFormatterNoStyle);

  // Without "updateOnOpen": the opening date, stored for later refreshes.
  DictionaryPtr token = makeDictionary();
  e->setString(textWithToken(ZCKTokenDateKindKey, QString(), token).get());
  e->updateAllTokensForPage(nullptr);
  EXPECT_EQ(e->string()->string(), QStringLiteral("Page ") + opened);
  // With opening now off, the same date can only come from what the first refresh stored.
  comic->opening = false;
  e->updateAllTokensForPage(nullptr);
  EXPECT_EQ(e->string()->string(), QStringLiteral("Page ") + opened);

  // "updateOnOpen" NO keeps the stored date while opening.
  Date stored = Date::fromUnix(1.0e9);
  DictionaryPtr kept = makeDictionary({{ZCKTokenDateUpdateOnOpenPropertyKey, Value(false)},
                                       {ZCKTokenDateDateValuePropertyKey, Value(stored.unixSeconds())},
                                       {ZCKTokenDateDateStylePropertyKey, Value(1)}});
  // Opening is on, so only the false flag keeps the comic's own date from replacing the stored
  // one.
  comic->opening = true;
  Ref<AttributedString> value = e->tokenValueForKindProperties(ZCKTokenDateKindKey, kept, {});
  // The style value 1 in the token must give the short date form.
  EXPECT_EQ(value->string(), descriptionWithDateStyleTimeStyle(stored, DateFormatterShortStyle, DateFormatterNoStyle));

  // No stored date, not opening: today, nothing stored.
  comic->opening = false;
  // The dictionary is kept in a variable so that a date written into it would show.
  DictionaryPtr fresh = makeDictionary();
  e->tokenValueForKindProperties(ZCKTokenDateKindKey, fresh, {});
  EXPECT_FALSE(fresh->contains(ZCKTokenDateDateValuePropertyKey));
}

TEST(TextSearch, FindsForwardsBackwardsAndIgnoresCase) {
  auto e = makeTextElement({200, 40}, {100, 100}, QStringLiteral("Abc abc ABC"));
  const Range notFound{Range::NotFound, 0};
  struct Case {
    const char* target;
    int64_t location;
    unsigned options;
    Range expected;
  };
  // The text is 11 characters long, with its words at 0, 4 and 8. A case-sensitive search for
  // "abc" from 0 passes over "Abc" and finds 4. Backwards from 10, only indexes 0 to 9 count, so
  // "ABC" at 8 to 10 does not fit and the match is again at 4.
  const Case cases[] = {
      {"abc", 0, 0, {4, 3}},
      {"abc", 0, TextSearchCaseInsensitive, {0, 3}},
      {"ABC", 1, TextSearchCaseInsensitive, {4, 3}},
      {"abc", 11, TextSearchBackwards | TextSearchCaseInsensitive, notFound},  // at the end: not searched
      {"abc", 10, TextSearchBackwards | TextSearchCaseInsensitive, {4, 3}},    // the last C is left out
      {"abc", -1, 0, notFound},
      {"zzz", 0, TextSearchCaseInsensitive, notFound},
  };
  for (const Case& c : cases)
    EXPECT_EQ(e->findTextFromLocationOptions(QString::fromLatin1(c.target), c.location, c.options), c.expected)
        << c.target << " " << c.location;
  // containsText ignores case: "aBc" is nowhere in the text in that exact form.
  EXPECT_TRUE(e->containsText(QStringLiteral("aBc")));
  EXPECT_FALSE(e->containsText(QStringLiteral("abcd")));

  e->relayoutText();
  // An empty range must leave no background, even on the character where it starts.
  e->highlightRange({4, 0});
  EXPECT_FALSE(e->layoutManager()->temporaryAttributeAtCharacterIndex(BackgroundColorAttributeName, 4));
  e->highlightRange({4, 3});
  // Index 5 lies inside the range 4 to 6, so this shows that more than the first character is
  // marked.
  EXPECT_TRUE(e->layoutManager()->temporaryAttributeAtCharacterIndex(BackgroundColorAttributeName, 5));
  e->unhighlightRange({4, 3});
  EXPECT_FALSE(e->layoutManager()->temporaryAttributeAtCharacterIndex(BackgroundColorAttributeName, 5));
}

}  // namespace
