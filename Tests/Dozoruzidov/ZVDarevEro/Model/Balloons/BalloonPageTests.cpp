/*
 * Balloons are made here by the factory from a type number, a style and a text, then checked for
 * fitted size, tail, common text settings and style changes. The model classes are registered
 * before the first balloon of a test is made. The last test goes the whole way: samplePage builds
 * a page of placed balloons, the page is drawn, written to an archive, read back, joined to the
 * comic's images again and drawn a second time. Comparing the two bitmaps pixel by pixel then
 * shows whether the archive lost something visible.
 */
#include <gtest/gtest.h>

#include "../DrawingTestSupport.h"
#include "../PictureTestSupport.h"
#include "../ModelTestSupport.h"
#include "BalloonFixtures.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/ParagraphStyle.h"

using namespace vg;
using namespace vg::test;

namespace {

// Inspectors and actions ask an element what it is made of rather than its class.
TEST(BalloonFactory, BalloonsBubblesAndTailsSayWhatTheyHave) {
  registerModelClasses();
  auto balloon = Balloon::balloonWithTypeStyleAndText(0, balloonStyle().get(), QStringLiteral("Hi"));
  auto plain = make<Element>();
  // The three answers don't follow from one another: the balloon has a bubble and a tail but no
  // variety, while its bubble says yes to all three, the tail included.
  struct Case {
    const char* name;
    Element* element;
    bool bubble, variety, tail;
  } cases[] = {{"balloon", balloon.get(), true, false, true},
               {"bubble", balloon->primaryBubble(), true, true, true},
               {"tail", balloon->tails().front(), false, false, true},
               {"plain element", plain.get(), false, false, false}};
  for (const Case& c : cases) {
    // The three expectations below are shared by the four cases, so the trace is what tells a
    // failure which element it was.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.element->hasBubble(), c.bubble);
    EXPECT_EQ(c.element->hasBubbleVariety(), c.variety);
    EXPECT_EQ(c.element->hasTail(), c.tail);
  }
}

TEST(BalloonFactory, BalloonsFitTheirTextWithATailToTheLowerLeft) {
  registerModelClasses();
  auto balloon = Balloon::balloonWithTypeStyleAndText(0, balloonStyle().get(), QStringLiteral("Hi"));
  // The counts are asserted, not just expected, because front() on an empty list of tails would be
  // undefined.
  ASSERT_EQ(balloon->bubbles().size(), 1u);
  ASSERT_EQ(balloon->tails().size(), 1u);
  Bubble* bubble = balloon->primaryBubble();
  Tail* tail = balloon->tails().front();
  EXPECT_GT(bubble->size().width, bubble->size().height);
  Rect f = bubble->frame();
  // The tip hangs under the bubble's left edge, 10 below its bottom. A bubble at (20, 30) that is
  // 40 high would put it at (20, 80).
  EXPECT_NEAR(tail->endPoint().x, f.origin.x, 1e-9);
  EXPECT_NEAR(tail->endPoint().y, f.origin.y + f.size.height + 10, 1e-9);
  EXPECT_EQ(tail->startPoint(), bubble->center());
  // The balloon's frame is the bounds of its parts' outline.
  Rect parts = balloon->outlinePathSimple(true)->bounds();
  EXPECT_NEAR(balloon->size().width, parts.size.width, 1e-6);
  EXPECT_NEAR(balloon->size().height, parts.size.height, 1e-6);

  auto thought = Balloon::balloonWithTypeStyleAndText(1, balloonStyle().get(), QStringLiteral("Hmm"));
  EXPECT_EQ(thought->tailKind(), kTailKindBubbles);
  EXPECT_TRUE(thought->tails().front()->isThoughtTail());
  // Types 2 and 3 share one kind of tail, so both are checked against the same number.
  for (int type : {2, 3})
    EXPECT_EQ(Balloon::balloonWithTypeStyleAndText(type, balloonStyle().get(), QStringLiteral("Bang"))->tailType(), 2);
  auto whisper = Balloon::balloonWithTypeStyleAndText(4, balloonStyle().get(), QStringLiteral("psst"));
  EXPECT_EQ(whisper->tailType(), 0);
  EXPECT_EQ(whisper->tailKind(), 0);
  // 12 is not a valid bubble type, yet the factory still has to return a usable balloon, with
  // variety 0.
  auto outside = Balloon::balloonWithTypeStyleAndText(12, balloonStyle().get(), QStringLiteral("?"));
  EXPECT_FLOAT_EQ(outside->variety(), 0);
}

TEST(BalloonFactory, AColumnOfShortLinesTurnsTheBubbleWide) {
  registerModelClasses();
  auto balloon =
      Balloon::balloonWithTypeStyleAndText(0, balloonStyle().get(), QStringLiteral("a\nb\nc\nd\ne\nf\ng\nh\ni\nj"));
  // Fitted alone the column is far taller than wide; swapped and fitted again it is wide.
  EXPECT_GT(balloon->primaryBubble()->size().width, 100);
}

TEST(BalloonFactory, TextSettingsAreCommonToTheBubbles) {
  registerModelClasses();
  auto balloon = Balloon::balloonWithTypeStyleAndText(0, balloonStyle().get(), QStringLiteral("One"));
  // The Ref from newBubble() ends with this statement, so from here on the balloon's own hold is
  // what keeps the bubble alive.
  balloon->addElement(balloon->newBubble().get());
  balloon->addElement(balloon->newBubble().get());
  ASSERT_EQ(balloon->bubbles().size(), 3u);
  // A bubble added later starts with the placeholder text, not with the text the balloon was made
  // with.
  EXPECT_TRUE(balloon->bubbles()[2]->containsText(QStringLiteral("More words here...")));
  balloon->setKerning(1.5);
  // The balloon answers with a value its bubbles agree on. Once one of the three has 2.0 and the
  // others 1.5, it answers 0.0 and none of theirs.
  EXPECT_DOUBLE_EQ(balloon->kerning(), 1.5);
  balloon->bubbles()[1]->setKerning(2.0);
  EXPECT_DOUBLE_EQ(balloon->kerning(), 0.0);
  // create() gives a balloon without bubbles, so there is nothing to ask and the getters return
  // their fallbacks: -1, 1 and 0.
  auto empty = Balloon::create(0, balloonStyle().get());
  EXPECT_DOUBLE_EQ(empty->paragraphSpacing(), -1.0);
  EXPECT_DOUBLE_EQ(empty->lineSpacing(), 1.0);
  EXPECT_EQ(empty->textAlignment(), 0);
}

// The colour of the first character of every bubble's text.
std::vector<RGBAColor> bubbleTextColours(const Balloon& balloon) {
  std::vector<RGBAColor> colours;
  for (Bubble* b : balloon.bubbles()) {
    // A text without a colour still adds an entry, the default RGBAColor, so the list keeps one
    // entry per bubble and its length can be compared too.
    const Color* c = b->string()->attributesAtIndex(0).get(ForegroundColorAttributeName).as<Color>();
    colours.push_back(c ? c->rgba() : RGBAColor{});
  }
  return colours;
}

TEST(BalloonStyle, FontAndTextChangesReachEveryBubblesText) {
  registerModelClasses();
  // Both balloons below share this one style object, which is what lets the test tell a balloon's
  // own override from a change of the style.
  Ref<StyleDef> style = defaultStyleForType(QStringLiteral("Balloon"));
  auto balloon = Balloon::balloonWithTypeStyleAndText(0, style.get(), QStringLiteral("Hi"));
  balloon->addElement(balloon->newBubble().get());
  const RGBAColor red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  balloon->setValueForKey(rgb(1, 0, 0), StyleFontColor);
  EXPECT_EQ(bubbleTextColours(*balloon), std::vector<RGBAColor>(2, red));
  balloon->setValueForKey(Value(2), StyleTextHorizontalJustification);
  for (Bubble* b : balloon->bubbles()) EXPECT_EQ(b->textAlignment(), int(TextAlignment::Right));

  // The style itself changes; the comic's view relays the change to the balloons using it.
  auto plain = Balloon::balloonWithTypeStyleAndText(0, style.get(), QStringLiteral("Hi"));
  plain->addElement(plain->newBubble().get());
  // The two calls have to enclose the change: the first comes while the style still has its old
  // colour, the second once the new one is set. The test makes them itself because no comic view
  // takes part.
  plain->fontStyleWillChangeForKey(StyleFontColor);
  style->setValueForKey(rgb(0, 0, 1), StyleFontColor);
  plain->fontStyleChangedForKey(StyleFontColor);
  EXPECT_EQ(bubbleTextColours(*plain), std::vector<RGBAColor>(2, blue));
  EXPECT_EQ(bubbleTextColours(*balloon), std::vector<RGBAColor>(2, red)) << "the override stands";
}

// Builds the page that is drawn and saved. The balloon with the picture has to stay the last one
// placed, since the test finds it with elements().back().
Ref<Page> samplePage(ImageHandle* picture) {
  registerModelClasses();
  auto page = Page::create<Page>({600, 500}, defaultStyleForType(QStringLiteral("Page")).get());
  // Moves the balloon first, then adds it to the page and tells it which page it is on.
  auto place = [&](Ref<Balloon> balloon, Point at) {
    balloon->moveToPoint(at);
    page->addElement(balloon.get());
    balloon->changePage(page.get());
    return balloon;
  };
  Ref<StyleDef> style = balloonStyle();
  place(Balloon::balloonWithTypeStyleAndText(0, style.get(), QStringLiteral("Speech!")), {120, 80});
  place(Balloon::balloonWithTypeStyleAndText(1, style.get(), QStringLiteral("A thought")), {400, 90});
  place(Balloon::balloonWithTypeStyleAndText(2, style.get(), QStringLiteral("BANG!")), {130, 250});
  place(Balloon::balloonWithTypeStyleAndText(4, style.get(), QStringLiteral("a whisper")), {420, 260});
  auto pair = Balloon::balloonWithTypeStyleAndText(0, style.get(), QStringLiteral("First part"));
  place(pair, {150, 400});
  Ref<Bubble> second = pair->newBubble();
  pair->addElement(second.get());
  second->moveToPoint({330, 430});
  // The second bubble was added and moved after the balloon had been placed, so the balloon's
  // frame must be worked out again to take it in.
  pair->updateGeometryFromSubcomponents();
  auto photo = Balloon::balloonWithTypeStyleAndText(1, style.get(), QStringLiteral("unseen"));
  photo->primaryBubble()->resizeToSize({110, 80});
  photo->primaryBubble()->setImageHandle(picture);
  // Resizing the bubble directly changes the balloon's extent, so the frame is brought up to date
  // before place() moves the balloon as a whole.
  photo->updateGeometryFromSubcomponents();
  place(photo, {520, 390});
  return page;
}

// Every pixel of two drawings of the same size.
bool samePixels(PageCanvas& a, PageCanvas& b) {
  // The limits come from the first bitmap alone, so the second must be at least as large.
  for (int y = 0; y < a.bitmap->height(); ++y)
    for (int x = 0; x < a.bitmap->width(); ++x)
      if (!(a.bitmap->pixelAt(x, y) == b.bitmap->pixelAt(x, y))) return false;
  return true;
}

TEST(BalloonPage, APageOfBalloonsDrawsTheSameAfterSavingAndReading) {
  PictureComic fixture;
  TemporaryFolder& folder = fixture.folder;
  Ref<Page> page = samplePage(fixture.picture(QStringLiteral("photo.png"), 160, 100).get());
  PageCanvas before({600, 500}, 1);
  page->drawWithContext(*before.bitmap, before.context);
  before.save(QStringLiteral("/tmp/balloons-page.png"));
  Ref<Page> read = roundTrip(Value(page), folder).asRef<Page>();
  ASSERT_TRUE(read);
  // The handles read from the archive must be connected to the comic's images before drawing, or
  // the picture bubble would have nothing to show.
  read->reconnectImagesFromComic(fixture.comic.get());
  ASSERT_EQ(read->elements().size(), page->elements().size());
  PageCanvas after({600, 500}, 1);
  read->drawWithContext(*after.bitmap, after.context);
  after.save(QStringLiteral("/tmp/balloons-page-read.png"));
  EXPECT_TRUE(samePixels(before, after));
  // Balloons are drawn: the thought balloon's middle is white, its outline dark.
  EXPECT_EQ(before.at(400, 90), pixel(255, 255, 255));
  // The picture bubble shows the photo's red left and blue right halves.
  auto* photo = dynamic_cast<Balloon*>(page->elements().back().get());
  ASSERT_TRUE(photo);
  // The 160 × 100 photo covers the 110 × 80 bubble at scale 0.8, so it is 128 wide and its red and
  // blue halves meet at the bubble's centre. Points 20 to either side lie well within one half
  // each.
  Point middle = photo->primaryBubble()->center();
  EXPECT_TRUE(near(before.at(middle.x - 20, middle.y), pixel(255, 0, 0)));
  EXPECT_TRUE(near(before.at(middle.x + 20, middle.y), pixel(0, 0, 255)));
}

}  // namespace
