/*
 * Exercises captions on their own and captions that share one text through a thread: sizing,
 * outlines, decorative capitals, joining, leaving, undo and the XML round trip. Threaded cases
 * come mostly from a helper that stacks captions in a column under one recording comic, listing
 * each in the thread before it joins. The thread keeps a list of captions while its layout manager
 * keeps a list of text containers, and many checks compare the two, since the text flows through
 * the containers in their order. Layout is asked for explicitly before results that depend on it
 * are read.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ExportDrawingContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ElementKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/CaptionThread.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVShapeTextContainer.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVVerticalLayoutManager.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Text/TextStorage.h"
#include "TextTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

// Replaces the default font with the 12 point test font, so that layout results rest on a known
// face.
Ref<StyleDef> captionStyle() {
  auto style = defaultStyleForType(QStringLiteral("Caption"));
  style->changeValueForKey(Value(textFont(12)), StyleFontFont);
  return style;
}

// The default argument is evaluated anew for each call, so a test whose captions must share one
// style has to pass it in. No layout is done here; callers that read the storage or the too-small
// state lay out first.
Ref<Caption> makeCaption(Size size, Point center, const QString& text, Ref<StyleDef> style = captionStyle()) {
  auto c = Element::create<Caption>(size, style.get());
  c->moveToPoint(center);
  c->setString(styledText(text).get());
  return c;
}

TEST(CaptionModel, FirstSizeWrapsLongTextsIntoLines) {
  struct Case {
    Size natural, first;
  };
  for (Case c : {Case{{1000, 12}, {125, 60}}, Case{{40, 12}, {40, 24}}, Case{{0, 0}, {30, 10}}})
    EXPECT_EQ(Caption::initialSizeForNaturalSize(c.natural), c.first) << c.natural.width;
}

TEST(CaptionModel, CreatedFromTextIsFittedAndWiderThanTall) {
  auto style = captionStyle();
  Ref<Caption> c = Caption::captionWithStyleAndText(style.get(), QStringLiteral("Meanwhile, far away in the hills..."));
  ASSERT_TRUE(c);
  EXPECT_FALSE(c->isTooSmall());
  // Fitting may enlarge the first guess, so the test holds it to a relation and not to exact
  // numbers.
  EXPECT_GE(c->size().width, c->size().height);
  EXPECT_EQ(c->string()->string(), QStringLiteral("Meanwhile, far away in the hills..."));
  // The style's font went onto the text, which had none.
  EXPECT_TRUE(c->string()->attributeAtIndex(FontAttributeName, 0).as<Font>());
  Ref<Caption> empty = Caption::captionWithStyleAndText(style.get(), QString());
  EXPECT_GE(empty->size().width, 30);  // from 30 × 10, grown until the style's line fits
  EXPECT_FALSE(empty->isTooSmall());
}

TEST(CaptionModel, DefaultStyleAndCoding) {
  auto style = defaultStyleForType(QStringLiteral("Caption"));
  EXPECT_EQ(style->valueForKey(StyleShapeType).toInt(), 0);
  EXPECT_FLOAT_EQ(style->valueForKey(StyleShapeFactor).toFloat(), 5.0f);
  EXPECT_EQ(style->valueForKey(StyleTextVerticalJustification).toInt(), 0);
  auto* font = style->valueForKey(StyleFontFont).as<Font>();
  ASSERT_TRUE(font);  // the free stand-in face
  EXPECT_DOUBLE_EQ(font->pointSize(), 10);
  EXPECT_TRUE(font->isItalic());

  TemporaryFolder folder;
  auto c = makeCaption({100, 40}, {60, 60}, QStringLiteral("Coded"));
  // Goes through a written document in the folder, so the caption that comes back is a new object
  // built from its stored keys.
  Ref<Caption> read = roundTrip(Value(c), folder).asRef<Caption>();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->string()->string(), QStringLiteral("Coded"));
  EXPECT_FALSE(read->thread());
}

TEST(CaptionFrame, StylesOutlinesAndTextAreas) {
  auto c = makeCaption({200, 80}, {100, 40}, QStringLiteral("Scroll"));
  c->setValueForKey(Value(8), StyleShapeType);
  c->setValueForKey(Value(10.0f), StyleShapeFactor);
  // The factor of 10 is taken off both ends of the scroll: text runs from 0 + 10 to 200 - 10, with
  // the full height of 80 left.
  Rect area = c->textOutline()->bounds();
  EXPECT_DOUBLE_EQ(area.minX(), 10);
  EXPECT_DOUBLE_EQ(area.maxX(), 190);
  EXPECT_DOUBLE_EQ(area.size.height, 80);

  // Every style gives a closed outline inside the frame; unknown ones a rectangle and a warning.
  for (int style = -1; style <= 9; ++style) {
    // Styles 0 to 8 are known; -1 and 9 probe just outside the range and must fall back to the
    // plain rectangle.
    c->setValueForKey(Value(style), StyleShapeType);
    Ref<ZVBezierPath> outline = c->captionOutlinePath();
    ASSERT_TRUE(outline) << style;
    Rect b = outline->bounds();
    // The small tolerance lets curve bounds miss the frame edge by rounding. The height is left
    // unchecked here except for the fallback.
    EXPECT_GE(b.minX(), -1e-6) << style;
    EXPECT_LE(b.maxX(), 200 + 1e-6) << style;
    if (style < 0 || style > 8) {
      EXPECT_EQ(b, (Rect{{0, 0}, {200, 80}})) << style;
    }
  }

  // A user contour wins whatever the style; resetting brings the style back.
  c->setValueForKey(Value(1), StyleShapeType);
  // The style is 1 while the contour is a plain rectangle, so an equal element count shows that
  // the contour was used.
  c->replacePath(ZVBezierPath::bezierPathWithRect({{0, 0}, {200, 80}}).get());
  EXPECT_EQ(c->textOutline()->elementCount(), ZVBezierPath::bezierPathWithRect({{0, 0}, {200, 80}})->elementCount());
  c->resetContour();
  EXPECT_FALSE(c->hasUserContour());

  // Turned by 15 degrees: the outline stays, the text area turns.
  c->setAngle(15);
  EXPECT_EQ(c->captionOutlinePath()->bounds(), (Rect{{0, 0}, {200, 80}}));
  EXPECT_GT(c->textOutline()->bounds().size.height, 80);
}

TEST(CaptionCaps, RectSizesExclusionAndExtents) {
  // The centre at (100, 40) puts the frame's corner at (0, 0), so the caption's own coordinates
  // and the page's agree in the checks below.
  auto c = makeCaption({200, 80}, {100, 40}, QStringLiteral("Once upon a time"));
  // Capitals 30 × 40 scaled 1.5: a background of 60 × 60, and so the rect.
  EXPECT_EQ(Caption::decorativeCapsBackgroundSizeForCapsSize({30, 40}, 1.5f), (Size{60, 60}));
  c->setValueForKey(Value(true), StyleDecorativeCapsBackgroundEnabled);
  Rect r = c->decorativeCapsRectForSizes({30, 40}, {60, 60});
  EXPECT_EQ(r.size, (Size{60, 60}));
  // The rectangle is centred near the caption's top left corner and not placed inside it: 60 by 60
  // around (5, 2) runs from -25 to 35 across and from -28 to 32 down.
  EXPECT_EQ(ZVCenterOfRect(r), (Point{5, 2}));

  // The background alone is enabled at this point. Without the capitals themselves there is a null
  // rectangle and nothing for the text to avoid.
  EXPECT_TRUE(RectIsNull(c->decorativeCapsRect()));
  EXPECT_FALSE(c->decorativeCapsExclusionPath());
  // Taken before the capitals are switched on, as the baseline that the extent is compared with
  // later.
  Rect plain = c->strokedExtent();
  c->setValueForKey(Value(true), StyleDecorativeCapsEnabled);
  // With the background off, the rectangle follows the letters themselves.
  c->setValueForKey(Value(false), StyleDecorativeCapsBackgroundEnabled);
  Rect caps = c->decorativeCapsRect();
  ASSERT_FALSE(RectIsEmpty(caps));
  // Margin 0 keeps the text 3 inside the capitals; margin 5 keeps it 2 outside.
  struct Case {
    int margin;
    double inset;
  };
  for (Case m : {Case{0, 3}, Case{5, -2}}) {
    c->setValueForKey(Value(m.margin), StyleDecorativeCapsMargin);
    // The inset is 3 less the margin and counts on both sides: margin 0 makes the excluded area 6
    // narrower than the capitals, margin 5 makes it 4 wider.
    EXPECT_NEAR(c->decorativeCapsExclusionPath()->bounds().size.width, caps.size.width - 2 * m.inset, 1e-6);
  }
  EXPECT_EQ(c->textExclusionPaths().size(), 1u);
  Rect withCaps = c->strokedExtent();
  // The capitals stick out to the left of the frame, so the extent has to grow that way to cover
  // them.
  EXPECT_LT(withCaps.minX(), plain.minX());
  EXPECT_TRUE(RectContainsPoint(c->extent(), ZVCenterOfRect(caps)));
  EXPECT_TRUE(RectContainsPoint(c->styledExtent(), ZVCenterOfRect(caps)));
  ExportDrawingContext quick, full;
  quick.settings.fastDrawPath = true;
  c->setValueForKey(Value(102), StyleDecorativeCapsBackgroundStrokeType);
  // Fast drawing replaces stroke type 102 by the plain type 1, while a normal context keeps it.
  // Type 0 also reads as 1, even in full quality.
  EXPECT_EQ(c->backgroundStrokeTypeInContext(quick), 1);
  EXPECT_EQ(c->backgroundStrokeTypeInContext(full), 102);
  c->setValueForKey(Value(0), StyleDecorativeCapsBackgroundStrokeType);
  EXPECT_EQ(c->backgroundStrokeTypeInContext(full), 1);
}

TEST(CaptionCaps, TheLaidOutTextStartsAfterTheCapitals) {
  auto c = makeCaption({200, 80}, {100, 40}, QStringLiteral("Once upon a time"));
  c->setValueForKey(Value(true), StyleDecorativeCapsEnabled);
  c->relayoutText();
  // The O is drawn as a decorative capital, so leaving it in the storage would show it twice.
  EXPECT_EQ(c->textStorage()->string(), QStringLiteral("nce upon a time"));
  // During editing the storage must hold the whole string, capital included. The switch alone is
  // not relied on here: the storage is synced explicitly afterwards.
  c->setTextIsBeingEdited(true);
  c->syncTextStorage();
  EXPECT_EQ(c->textStorage()->string(), QStringLiteral("Once upon a time"));
  c->setTextIsBeingEdited(false);
  // More capitals than characters: all of them, and nothing left to lay out.
  c->setString(styledText(QStringLiteral("Hi")).get());
  c->setValueForKey(Value(3), StyleDecorativeCapsLength);
  // The requested length of 3 is cut to the 2 characters there are.
  EXPECT_EQ(c->lengthAvailableForDecorativeCaps(), 2u);
  c->relayoutText();
  EXPECT_TRUE(c->textStorage()->string().isEmpty());
}

// Threads.

struct Flow {
  Ref<RecordingComic> comic = make<RecordingComic>();
  Ref<CaptionThread> thread = CaptionThread::create();
  std::vector<Ref<Caption>> captions;
  Flow(std::initializer_list<QString> texts) {
    thread->setComic(comic.get());
    for (const QString& text : texts) {
      // Centres go down by 50 for boxes 40 high: y spans 40 to 80, then 90 to 130, and so on. No
      // two frames coincide, which matters because resequencing finds captions by frame.
      auto c = makeCaption({120, 40}, {100, 60.0 + 50 * double(captions.size())}, text);
      c->setComic(comic.get());
      c->relayoutText();
      // The same order as in the other tests: the caption is listed first and then joins. Joining
      // hands over its text and its container.
      thread->addCaptionAtIndex(c.get(), thread->captions().size());
      c->joinThread(thread.get());
      captions.push_back(c);
    }
  }
  // Gives the position of the caption's container in the thread's flow, or the list's size when it
  // is absent, so a missing container fails an index comparison without reading past the end.
  size_t containerIndex(const Caption* c) const {
    const auto& list = thread->layoutManager()->textContainers();
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].get() == c->textContainer()) return i;
    return list.size();
  }
};

TEST(CaptionThread, ColoursAndStartingWords) {
  auto first = CaptionThread::create();
  auto second = CaptionThread::create();
  // Indices are handed out from a counter that outlives a single thread, so the test compares
  // neighbours and does not expect a fixed start.
  EXPECT_EQ(second->colorIndex(), (first->colorIndex() + 1) % 9);
  // Two threads exist already; seven more use up the nine colours, and the next one is back at the
  // first index.
  for (int i = 0; i < 7; ++i) CaptionThread::create();
  EXPECT_EQ(CaptionThread::create()->colorIndex(), first->colorIndex());
  EXPECT_TRUE(CaptionThread::threadColorForIndex(0).isEqual(CaptionThread::threadColorForIndex(9)));
  EXPECT_FALSE(CaptionThread::threadColorForIndex(0).isEqual(CaptionThread::threadColorForIndex(1)));
  EXPECT_FLOAT_EQ(float(CaptionThread::threadColorForIndex(0).as<Color>()->rgba().red), 1.0f);

  struct Case {
    int length;
    int kept;
  };
  // At most 48 characters are kept: 60 are cut to 48, while 20 and 48 stay whole. The dots are
  // appended even when nothing was cut, so an empty text reads as the dots alone.
  for (Case c : {Case{20, 20}, Case{60, 48}, Case{0, 0}, Case{48, 48}}) {
    first->setText(MutableAttributedString::withString(QString(c.length, QLatin1Char('a'))).get());
    EXPECT_EQ(first->startingWords(), QString(c.kept, QLatin1Char('a')) + QStringLiteral("...")) << c.length;
  }
}

TEST(CaptionThread, JoiningFlowsOneTextThroughTheCaptions) {
  Flow flow{QStringLiteral("Once"), QStringLiteral("More"), QString()};
  EXPECT_EQ(flow.thread->text()->string(), QStringLiteral("Once\nMore"));  // the empty caption adds nothing
  for (const Ref<Caption>& c : flow.captions) {
    EXPECT_EQ(c->valueForKey(QStringLiteral("thread")).object(), flow.thread.get());
    // The caption's own string was emptied on joining and string() now answers with the thread's
    // text. Keeping both would give the words two owners.
    EXPECT_TRUE(c->storedString()->string().isEmpty());
    EXPECT_EQ(c->string()->string(), QStringLiteral("Once\nMore"));
    EXPECT_EQ(c->layoutManager(), flow.thread->layoutManager());
    // The container has moved to the thread's layout manager, so the caption's own one must be
    // left without any.
    EXPECT_TRUE(c->ownLayoutManager()->textContainers().empty());
  }
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(flow.containerIndex(flow.captions[i].get()), i);

  // Setting a caption's text replaces the thread's; a threaded caption keeps its own storage alone.
  flow.captions[1]->setString(styledText(QStringLiteral("All new")).get());
  EXPECT_EQ(flow.thread->text()->string(), QStringLiteral("All new"));
  QString before = flow.captions[1]->textStorage()->string();
  flow.captions[1]->syncTextStorage();
  EXPECT_EQ(flow.captions[1]->textStorage()->string(), before);
}

TEST(CaptionThread, MovingAndUndoKeepCaptionAndContainerOrdersTogether) {
  Flow flow{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
  // Building the flow has registered undo steps of its own. They are dropped so that the undo
  // below takes back the move and nothing earlier.
  flow.comic->undo->removeAllActions();
  Caption* second = flow.captions[1].get();
  flow.comic->undo->beginUndoGrouping();
  flow.thread->moveCaptionToIndex(second, 0);
  flow.comic->undo->endUndoGrouping();
  // The list and the containers are checked as a pair, both after the move and after its undo,
  // because text would run through the wrong boxes if one changed without the other.
  EXPECT_EQ(flow.thread->captions()[0].get(), second);
  EXPECT_EQ(flow.containerIndex(second), 0u);
  flow.comic->undo->undo();
  EXPECT_EQ(flow.thread->captions()[1].get(), second);
  EXPECT_EQ(flow.containerIndex(second), 1u);
  EXPECT_EQ(flow.containerIndex(flow.captions[0].get()), 0u);
}

TEST(CaptionThread, LeavingKeepsTheTextAndTheLastTakesItAll) {
  Flow flow{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
  QString whole = flow.thread->text()->string();
  for (size_t i = 0; i < 3; ++i) {
    Caption* c = flow.captions[i].get();
    // The index is 0 each time because the captions behind move up after a removal. The caption is
    // unlisted first and leaves afterwards.
    flow.thread->removeCaptionAtIndex(c, 0);
    c->leaveThread(flow.thread.get());
    EXPECT_FALSE(c->thread());
    EXPECT_EQ(flow.thread->text()->string(), whole);
    EXPECT_EQ(c->ownLayoutManager()->textContainers().size(), 1u);
    // The first two leave with an empty string, since the text stays with those still in the
    // thread. The last one takes the whole text, so no words are lost.
    EXPECT_EQ(c->string()->string(), i < 2 ? QString() : whole) << i;
  }
  EXPECT_TRUE(flow.thread->layoutManager()->textContainers().empty());
}

TEST(CaptionThread, UndoingAJoinRestoresTheOwnContainerUnlessRedoIsOff) {
  for (bool redo : {true, false}) {
    // Both kinds of comic are held as the common base type, so the same steps run with and without
    // redo support.
    Ref<RecordingComic> comic = redo ? make<RecordingComic>() : Ref<RecordingComic>(make<NoRedoComic>().get());
    auto thread = CaptionThread::create();
    thread->setComic(comic.get());
    auto c = makeCaption({120, 40}, {60, 60}, QStringLiteral("joined"));
    c->setComic(comic.get());
    c->relayoutText();
    // Listing and joining form one group, so a single undo reverses both; half of it would leave
    // the container and the caption list disagreeing.
    comic->undo->beginUndoGrouping();
    thread->addCaptionAtIndex(c.get(), 0);
    c->joinThread(thread.get());
    comic->undo->endUndoGrouping();
    EXPECT_TRUE(c->ownLayoutManager()->textContainers().empty());
    comic->undo->undo();
    EXPECT_EQ(c->ownLayoutManager()->textContainers().size(), 1u);
    EXPECT_TRUE(thread->captions().empty());
    // Undoing registered the redo steps only where redo is supported.
    EXPECT_EQ(comic->undo->canRedo(), redo);
  }
}

TEST(CaptionThread, OverflowMakesTheLastCaptionTooSmall) {
  // A run of 400 letters without a break cannot fit into one box of 120 by 40, so text is left
  // over after the last container.
  Flow flow{QString(80, QLatin1Char('x')) + QStringLiteral(" ") + QString(400, QLatin1Char('y'))};
  Flow fits{QStringLiteral("short")};
  for (Flow* f : {&flow, &fits})
    for (const Ref<Caption>& c : f->captions) c->relayoutText();
  EXPECT_TRUE(flow.captions.back()->isTooSmall());
  EXPECT_FALSE(fits.captions.back()->isTooSmall());
}

TEST(CaptionThread, InvalidationWhileDrawingPostsNothing) {
  Flow flow{QStringLiteral("one"), QStringLiteral("two")};
  for (const Ref<Caption>& c : flow.captions) c->relayoutText();
  NotificationLog log{ElementDidChangeNotification};
  flow.captions[0]->startDrawingString();
  // The notice is sent by hand while the first caption is drawing. It must stay silent for both
  // captions, since a change posted from within drawing would ask for yet another drawing.
  flow.thread->layoutManagerDidInvalidateLayout(*flow.thread->layoutManager());
  EXPECT_TRUE(log.entries.empty());
  flow.captions[0]->stopDrawingString();
  flow.thread->layoutManagerDidInvalidateLayout(*flow.thread->layoutManager());
  // Once drawing has stopped, the same call posts one change for each of the two captions.
  EXPECT_EQ(log.entries.size(), 2u);
}

TEST(CaptionThread, ResequencingNeverDuplicatesTextOrCaptions) {
  Flow flow{QStringLiteral("first"), QStringLiteral("second")};
  QString whole = flow.thread->text()->string();
  // A twin of the second caption with its frame, already pointing to the thread.
  auto twin = makeCaption(flow.captions[1]->size(), flow.captions[1]->center(), QString());
  twin->setThread(flow.thread.get());
  // The twin matches the second caption's frame and takes its slot, so the list stays at two. Its
  // container takes over position 1 in the flow as well.
  flow.thread->resequenceCaption(twin.get());
  EXPECT_EQ(flow.thread->text()->string(), whole);  // not appended to itself
  ASSERT_EQ(flow.thread->captions().size(), 2u);
  EXPECT_EQ(flow.thread->captions()[1].get(), twin.get());
  EXPECT_EQ(flow.thread->layoutManager()->textContainers().size(), 2u);
  EXPECT_EQ(flow.containerIndex(twin.get()), 1u);

  // Two captions of one thread sharing a frame: each still stands in the flow once.
  Flow shared{QStringLiteral("a"), QStringLiteral("b")};
  // Moving the second box onto the first makes the frame ambiguous as a key, the case where one
  // caption could be entered twice.
  shared.captions[1]->moveToPoint(shared.captions[0]->center());
  shared.thread->resequenceCaption(shared.captions[0].get());
  std::vector<Caption*> listed;
  for (const Ref<Caption>& c : shared.thread->captions()) listed.push_back(c.get());
  // Sorting by address brings equal pointers together, so finding no adjacent pair means that no
  // caption is listed twice.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end());
  EXPECT_EQ(shared.thread->layoutManager()->textContainers().size(), shared.thread->captions().size());

  // No caption with that frame: the caption's link is cleared.
  auto stranger = makeCaption({10, 10}, {900, 900}, QString());
  stranger->setThread(flow.thread.get());
  // Nothing in the thread lies at (900, 900), so there is no slot to take over and a kept link
  // would point to a flow the caption is not part of.
  flow.thread->resequenceCaption(stranger.get());
  EXPECT_FALSE(stranger->thread());
}

TEST(CaptionThread, CodingKeepsTheFlow) {
  TemporaryFolder folder;
  Flow flow{QStringLiteral("Once"), QStringLiteral("More")};
  auto page = make<Page>();
  for (const Ref<Caption>& c : flow.captions) {
    page->addElement(c.get());
    c->setPage(page.get());
  }
  // The page comes first, so the thread is reached through its first caption before its own place
  // in the array. Objects met again are stored as references.
  auto root = makeArray({Value(page), Value(flow.thread)});
  ArrayPtr read = roundTrip(Value(root), folder).array();
  ASSERT_TRUE(read && read->size() == 2);
  auto* thread = (*read)[1].as<CaptionThread>();
  ASSERT_TRUE(thread);
  EXPECT_EQ(thread->text()->string(), QStringLiteral("Once\nMore"));
  EXPECT_EQ(thread->colorIndex(), flow.thread->colorIndex());
  ASSERT_EQ(thread->captions().size(), 2u);
  auto* readPage = (*read)[0].as<Page>();
  // Compares addresses: the page and the thread must end up with the same caption object, not with
  // two equal copies.
  EXPECT_EQ(readPage->elements()[0].get(), thread->captions()[0].get());
  EXPECT_TRUE(thread->captions()[0]->storedString()->string().isEmpty());
  EXPECT_EQ(thread->layoutManager()->textContainers().size(), 2u);
  QFile f(folder.file(QStringLiteral("index.xml")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray xml = f.readAll();
  for (const char* key : {"<xg:text>", "<xg:captions>", "<xg:colorIndex>", "<xg:thread>"})
    EXPECT_TRUE(xml.contains(key)) << key;

  // A file that lists one caption twice still flows through each caption once.
  QRegularExpression firstRef(QStringLiteral("(<xg:captions>\\s*<zv:array>\\s*)(<zv:object-ref zva:oid=\"\\d+\"/>)"));
  // Repeats the first reference right after itself, so the list names one caption twice and the
  // other once.
  QString doubled = QString::fromUtf8(xml).replace(firstRef, QStringLiteral("\\1\\2\\2"));
  // Guards the test itself: if the pattern matched nothing, the file would be unchanged and the
  // checks below would prove nothing.
  ASSERT_NE(doubled, QString::fromUtf8(xml));
  ArrayPtr again = readXML(doubled.toUtf8()).array();
  ASSERT_TRUE(again && again->size() == 2);
  auto* twice = (*again)[1].as<CaptionThread>();
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice->captions().size(), 2u);
  EXPECT_EQ(twice->layoutManager()->textContainers().size(), 2u);
}

}  // namespace

TEST(CaptionThread, CodingKeepsTheStyleOfEveryCaption) {
  // Captions sharing one style: the thread written inside the first caption holds the
  // second, and with it the style that the first caption's own keys refer back to.
  TemporaryFolder folder;
  // Created once and passed to both captions; the default argument would ask for a style
  // separately for each.
  auto style = captionStyle();
  style->changeValueForKey(Value(Color::deviceRGB(0.2, 0.4, 0.6, 1)), StyleStrokeColor);
  auto comic = make<RecordingComic>();
  auto thread = CaptionThread::create();
  thread->setComic(comic.get());
  auto page = make<Page>();
  for (const QString& text : {QStringLiteral("Once"), QStringLiteral("More")}) {
    auto c = makeCaption({120, 40}, {100, 60.0 + 50 * double(thread->captions().size())}, text, style);
    c->setComic(comic.get());
    c->relayoutText();
    thread->addCaptionAtIndex(c.get(), thread->captions().size());
    c->joinThread(thread.get());
    page->addElement(c.get());
    c->setPage(page.get());
  }
  ArrayPtr warnings = makeArray();
  ArrayPtr read = roundTrip(Value(makeArray({Value(page), Value(thread)})), folder, warnings).array();
  // A reference that cannot be resolved while reading would show up as a warning, so the list must
  // stay empty.
  EXPECT_EQ(warnings->size(), 0u);
  ASSERT_TRUE(read && read->size() == 2);
  auto* readPage = (*read)[0].as<Page>();
  ASSERT_TRUE(readPage);
  ASSERT_EQ(readPage->elements().size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    auto* c = dynamic_cast<Caption*>(readPage->elements()[i].get());
    ASSERT_TRUE(c) << i;
    ASSERT_TRUE(c->styleDef()) << i;
    // Read through the caption, so the check passes only if the link to the style survived along
    // with its colour.
    const Color* stroke = c->effectiveStyleValue(StyleStrokeColor).as<Color>();
    ASSERT_TRUE(stroke) << i;
    EXPECT_NEAR(stroke->rgba().blue, 0.6, 1e-3) << i;
    ASSERT_TRUE(c->thread()) << i;
    EXPECT_EQ(c->thread()->captions().size(), 2u) << i;
    // Reading has to rebuild the joined state too: the caption must use the thread's layout
    // manager and not its own.
    EXPECT_EQ(c->layoutManager(), c->thread()->layoutManager()) << i;
    EXPECT_TRUE(c->storedString()->string().isEmpty()) << i;
  }
  auto* first = dynamic_cast<Caption*>(readPage->elements()[0].get());
  EXPECT_EQ(first->thread()->text()->string(), QStringLiteral("Once\nMore"));
  EXPECT_EQ(first->thread()->layoutManager()->textContainers().size(), 2u);
}
