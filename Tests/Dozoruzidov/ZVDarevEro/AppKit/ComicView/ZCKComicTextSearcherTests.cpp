// Find and replace over a comic's text: page order both ways, the wrap after one NO,
// repeated and overlapping matches, balloon bubbles in their order, a deleted current
// element, and replacements that undo through the comic's undo manager.
#include <gtest/gtest.h>

#include "ComicTextTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Find/ZCKComicTextSearcher.h"

namespace vg {
namespace {

using test::TextComic;
using test::textOf;

constexpr unsigned Forwards = TextSearchCaseInsensitive;
constexpr unsigned Backwards = TextSearchCaseInsensitive | TextSearchBackwards;

struct FinishRecorder : Object, ZCKComicTextSearcherDelegate {
  int finished = 0;
  void comicTextSearcherDidFinishSearching(ZCKComicTextSearcher& searcher) override {
    ++finished;
    // Told before the searcher forgets the match.
    EXPECT_EQ(searcher.currentElement(), nullptr);
  }
};

// Where the searcher stands, as "element text@location" ("-" without a match).
QString where(const ZCKComicTextSearcher& searcher) {
  if (!searcher.currentElement()) return QStringLiteral("-");
  return textOf(searcher.currentElement()) + QLatin1Char('@') + QString::number(searcher.currentRange().location);
}

// The places successive searches stop at.
QStringList findAll(ZCKComicTextSearcher& searcher, const QString& text, unsigned options, int times) {
  QStringList stops;
  for (int i = 0; i < times; ++i) stops << (searcher.findText(text, options) ? where(searcher) : QStringLiteral("NO"));
  return stops;
}

TEST(ZCKComicTextSearcher, SearchesPageByPageBothWaysAndWrapsAfterOneNo) {
  TextComic t(2);
  Ref<Caption> first = t.addCaption(0, QStringLiteral("a cat on page one"));
  t.addCaption(1, QStringLiteral("no match here"));
  Ref<Caption> second = t.addCaption(1, QStringLiteral("CAT on two"));
  Ref<ZCKComicTextSearcher> searcher = ZCKComicTextSearcher::createWithComic(t.comic.get());
  auto recorder = make<FinishRecorder>();
  searcher->setDelegate(recorder.get());

  EXPECT_EQ(findAll(*searcher, QStringLiteral("cat"), Forwards, 4),
            (QStringList{"a cat on page one@2", "CAT on two@0", "NO", "a cat on page one@2"}));
  EXPECT_EQ(recorder->finished, 1);
  EXPECT_EQ(searcher->currentPage(), t.page(0));
  EXPECT_EQ(searcher->currentElement(), first.get());

  searcher->reset();
  EXPECT_EQ(searcher->currentRange(), (Range{Range::NotFound, 0}));
  EXPECT_EQ(findAll(*searcher, QStringLiteral("cat"), Backwards, 4),
            (QStringList{"CAT on two@0", "a cat on page one@2", "NO", "CAT on two@0"}));
  EXPECT_EQ(searcher->currentPage(), t.page(1));
  EXPECT_EQ(searcher->currentElement(), second.get());
  EXPECT_EQ(recorder->finished, 2);

  // Nothing anywhere, and an empty search string: NO each time, never a hang.
  searcher->reset();
  EXPECT_FALSE(searcher->findText(QStringLiteral("dog"), Forwards));
  EXPECT_FALSE(searcher->findText(QString(), Backwards));
  EXPECT_EQ(recorder->finished, 4);
}

TEST(ZCKComicTextSearcher, FindsEveryMatchOfAnElementOverlappingOnesTooBeforeMovingOn) {
  struct Case {
    const char* what;
    QStringList captions;
    const char* search;
    unsigned options;
    QStringList stops;
  };
  const Case cases[] = {
      {"overlapping forwards", {"aaa", "xaa"}, "aa", Forwards, {"aaa@0", "aaa@1", "xaa@1", "NO"}},
      {"twice, ignoring case", {"Cat and cat"}, "cat", Forwards, {"Cat and cat@0", "Cat and cat@8", "NO"}},
      {"backwards from the end: a match ending the text", {"one", "cat and cat"}, "cat", Backwards,
       {"cat and cat@8", "cat and cat@0", "NO"}},
      {"backwards, matches do not overlap the last one", {"aaa"}, "aa", Backwards, {"aaa@1", "NO"}},
      {"a one-letter text", {"a"}, "a", Backwards, {"a@0", "NO"}},
      {"longer than the text", {"ab"}, "abc", Forwards, {"NO"}},
  };
  for (const Case& c : cases) {
    TextComic t(1);
    for (const QString& text : c.captions) t.addCaption(0, text);
    Ref<ZCKComicTextSearcher> searcher = ZCKComicTextSearcher::createWithComic(t.comic.get());
    EXPECT_EQ(findAll(*searcher, QString::fromLatin1(c.search), c.options, int(c.stops.size())), c.stops) << c.what;
  }
}

TEST(ZCKComicTextSearcher, SearchesABalloonBubbleByBubbleInItsOrderAndBackwardsInReverse) {
  TextComic t(1);
  t.addCaption(0, QStringLiteral("x below"));
  Ref<Balloon> balloon = t.addBalloon(0, {QStringLiteral("x one"), QStringLiteral("x two"), QStringLiteral("x three")});
  t.addCaption(0, QStringLiteral("x above"));
  Ref<ZCKComicTextSearcher> searcher = ZCKComicTextSearcher::createWithComic(t.comic.get());
  EXPECT_EQ(findAll(*searcher, QStringLiteral("x"), Forwards, 6),
            (QStringList{"x below@0", "x one@0", "x two@0", "x three@0", "x above@0", "NO"}));
  EXPECT_EQ(findAll(*searcher, QStringLiteral("x"), Backwards, 6),
            (QStringList{"x above@0", "x three@0", "x two@0", "x one@0", "x below@0", "NO"}));
  // A bubble's match stands at its balloon's place on the page.
  EXPECT_TRUE(searcher->findText(QStringLiteral("two"), Forwards));
  EXPECT_EQ(searcher->currentElement(), balloon->bubbles()[1]);
  EXPECT_EQ(searcher->currentElement()->mainElement(), balloon.get());
}

TEST(ZCKComicTextSearcher, ADeletedCurrentElementHandsOnToTheElementAtItsIndex) {
  // Forwards: the element now at the deleted one's index is searched next.
  {
    TextComic t(2);
    t.addCaption(0, QStringLiteral("cat 1"));
    Ref<Caption> doomed = t.addCaption(0, QStringLiteral("cat 2"));
    t.addCaption(0, QStringLiteral("cat 3"));
    t.addCaption(1, QStringLiteral("cat 4"));
    Ref<ZCKComicTextSearcher> searcher = ZCKComicTextSearcher::createWithComic(t.comic.get());
    EXPECT_EQ(findAll(*searcher, QStringLiteral("cat"), Forwards, 2), (QStringList{"cat 1@0", "cat 2@0"}));
    t.group([&] { t.comic->removeElementsFromOwners({doomed.get()}); });
    ASSERT_EQ(doomed->comic(), nullptr);
    EXPECT_EQ(findAll(*searcher, QStringLiteral("cat"), Forwards, 3), (QStringList{"cat 3@0", "cat 4@0", "NO"}));
  }
  // The last element of a page deleted: forwards goes on with the next page, backwards
  // with what lies below it on the same page.
  for (unsigned options : {Forwards, Backwards}) {
    TextComic t(2);
    t.addCaption(0, QStringLiteral("cat 1"));
    t.addCaption(0, QStringLiteral("cat 2"));
    Ref<Caption> doomed = t.addCaption(0, QStringLiteral("cat 3"));
    t.addCaption(1, QStringLiteral("cat 4"));
    Ref<ZCKComicTextSearcher> searcher = ZCKComicTextSearcher::createWithComic(t.comic.get());
    searcher->findText(QStringLiteral("cat"), Forwards);
    searcher->findText(QStringLiteral("cat"), Forwards);
    EXPECT_TRUE(searcher->findText(QStringLiteral("cat"), Forwards));
    ASSERT_EQ(searcher->currentElement(), doomed.get());
    t.group([&] { t.comic->removeElementsFromOwners({doomed.get()}); });
    const QStringList expected = options == Forwards ? QStringList{"cat 4@0", "NO"} : QStringList{"cat 2@0", "cat 1@0", "NO"};
    EXPECT_EQ(findAll(*searcher, QStringLiteral("cat"), options, int(expected.size())), expected) << options;
  }
  // The page of the match deleted: the search starts again at the page now at its index.
  {
    TextComic t(3);
    t.addCaption(0, QStringLiteral("cat 1"));
    t.addCaption(1, QStringLiteral("cat 2"));
    t.addCaption(2, QStringLiteral("cat 3"));
    Ref<ZCKComicTextSearcher> searcher = ZCKComicTextSearcher::createWithComic(t.comic.get());
    searcher->findText(QStringLiteral("cat"), Forwards);
    searcher->findText(QStringLiteral("cat"), Forwards);
    Ref<Page> doomed(t.page(1));
    t.group([&] { t.comic->deletePage(doomed.get()); });
    EXPECT_EQ(findAll(*searcher, QStringLiteral("cat"), Forwards, 2), (QStringList{"cat 3@0", "NO"}));
  }
}

TEST(ZCKComicTextSearcher, ReplacingGoesThroughTheModelContinuesAfterTheTextAndUndoes) {
  TextComic t(2);
  Ref<Caption> caption = t.addCaption(0, QStringLiteral("aa"));
  Ref<Caption> other = t.addCaption(1, QStringLiteral("banana"));
  Ref<ZCKComicTextSearcher> searcher = ZCKComicTextSearcher::createWithComic(t.comic.get());

  // The Replace All loop: a by b, forwards, until nothing more is found.
  int count = 0;
  searcher->reset();
  while (searcher->findText(QStringLiteral("a"), Forwards)) {
    t.group([&] { searcher->replaceText(QStringLiteral("b")); });
    EXPECT_EQ(searcher->currentRange().length, 0u);
    ++count;
  }
  EXPECT_EQ(count, 5);
  EXPECT_EQ(textOf(caption.get()), QStringLiteral("bb"));
  EXPECT_EQ(textOf(other.get()), QStringLiteral("bbnbnb"));

  // Each replacement is one undo step of the comic.
  for (int i = 0; i < 3; ++i) t.undo->undo();
  EXPECT_EQ(textOf(other.get()), QStringLiteral("banana"));
  EXPECT_EQ(textOf(caption.get()), QStringLiteral("bb"));
  t.undo->undo();
  t.undo->undo();
  EXPECT_EQ(textOf(caption.get()), QStringLiteral("aa"));
  t.undo->redo();
  EXPECT_EQ(textOf(caption.get()), QStringLiteral("ba"));

  // A replacement holding the search text is passed over, never searched again.
  count = 0;
  searcher->reset();
  while (searcher->findText(QStringLiteral("an"), Forwards) && count < 10) {
    searcher->replaceText(QStringLiteral("xanx"));
    ++count;
  }
  EXPECT_EQ(count, 2);
  EXPECT_EQ(textOf(other.get()), QStringLiteral("bxanxxanxa"));

  // Backwards, the search goes on before the inserted text; at the start of a text it
  // moves to the element below.
  TextComic b(1);
  Ref<Caption> below = b.addCaption(0, QStringLiteral("cat"));
  Ref<Caption> above = b.addCaption(0, QStringLiteral("cat cat"));
  searcher = ZCKComicTextSearcher::createWithComic(b.comic.get());
  EXPECT_TRUE(searcher->findText(QStringLiteral("cat"), Backwards));
  searcher->replaceText(QStringLiteral("dog"));
  EXPECT_EQ(searcher->currentRange(), (Range{3, 0}));
  EXPECT_TRUE(searcher->findText(QStringLiteral("cat"), Backwards));
  EXPECT_EQ(where(*searcher), QStringLiteral("cat dog@0"));
  searcher->replaceText(QStringLiteral("cow"));
  EXPECT_TRUE(searcher->findText(QStringLiteral("cat"), Backwards));
  EXPECT_EQ(searcher->currentElement(), below.get());
  EXPECT_EQ(textOf(above.get()), QStringLiteral("cow dog"));

  // Without a match there is nothing to replace.
  searcher->reset();
  searcher->replaceText(QStringLiteral("zzz"));
  EXPECT_EQ(textOf(below.get()), QStringLiteral("cat"));
}

TEST(ZCKComicTextSearcher, ReplaceChangesATextEditedSinceTheMatchOnlyWhereTheMatchStillStands) {
  struct Case {
    const char* edited;
    unsigned options;
    const char* after;
  };
  const Case cases[] = {
      {"A dog sat", Forwards, "A dog sat"},   // other text where the match was
      {"Hello CAT!", Forwards, "Hello cow!"},  // the same text, in another case
      {"Hello CAT!", 0, "Hello CAT!"},         // ... which a search minding case does not match
      {"Hello caterpillar", 0, "Hello cowerpillar"},
  };
  for (const Case& c : cases) {
    TextComic t(1);
    Ref<Caption> caption = t.addCaption(0, QStringLiteral("Hello cat"));
    Ref<ZCKComicTextSearcher> searcher = ZCKComicTextSearcher::createWithComic(t.comic.get());
    ASSERT_TRUE(searcher->findText(QStringLiteral("cat"), c.options));
    EXPECT_EQ(searcher->currentRange(), (Range{6, 3}));
    t.group([&] { caption->setString(test::styledText(QString::fromUtf8(c.edited)).get()); });
    t.group([&] { searcher->replaceText(QStringLiteral("cow")); });
    EXPECT_EQ(textOf(caption.get()), QString::fromUtf8(c.after)) << c.edited;
  }
}

TEST(ZCKComicTextSearcher, FindsLetteringAmongTheOtherTextsInPageOrderAndReplacesItWithUndo) {
  TextComic t(2);
  t.addCaption(0, QStringLiteral("x below"));
  Ref<Lettering> pow = t.addLettering(0, QStringLiteral("POW x"));
  t.addBalloon(0, {QStringLiteral("x one"), QStringLiteral("x two")});
  Ref<Lettering> bam = t.addLettering(1, QStringLiteral("x BAM x"));
  Ref<ZCKComicTextSearcher> searcher = ZCKComicTextSearcher::createWithComic(t.comic.get());
  EXPECT_EQ(findAll(*searcher, QStringLiteral("x"), Forwards, 7),
            (QStringList{"x below@0", "POW x@4", "x one@0", "x two@0", "x BAM x@0", "x BAM x@6", "NO"}));
  EXPECT_EQ(findAll(*searcher, QStringLiteral("x"), Backwards, 7),
            (QStringList{"x BAM x@6", "x BAM x@0", "x two@0", "x one@0", "POW x@4", "x below@0", "NO"}));
  EXPECT_TRUE(searcher->findText(QStringLiteral("bam"), Forwards));
  EXPECT_EQ(searcher->currentElement(), bam.get());
  EXPECT_EQ(searcher->currentPage(), t.page(1));

  // The lettering's own string changes, as one undo step, and the search goes on after it.
  const double width = bam->size().width;
  t.group([&] { EXPECT_TRUE(searcher->replaceText(QStringLiteral("KABOOM"))); });
  EXPECT_EQ(bam->string(), QStringLiteral("x KABOOM x"));
  EXPECT_GT(bam->size().width, width);  // a longer lettering is set wider
  EXPECT_EQ(searcher->currentRange(), (Range{8, 0}));
  t.undo->undo();
  EXPECT_EQ(bam->string(), QStringLiteral("x BAM x"));
  EXPECT_EQ(bam->size().width, width);

  // A lettering keeps at least one character: replacing all of it is refused.
  searcher->reset();
  ASSERT_TRUE(searcher->findText(QStringLiteral("POW x"), Forwards));
  EXPECT_FALSE(searcher->replaceText(QString()));
  EXPECT_EQ(pow->string(), QStringLiteral("POW x"));
}

}  // namespace
}  // namespace vg
