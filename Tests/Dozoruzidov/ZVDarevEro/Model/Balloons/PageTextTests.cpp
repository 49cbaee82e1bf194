/*
 * Checks how a page finds and adds text. The first two tests use a fixed page: one walks its text
 * elements up or down the z order from a given element, stepping into balloons for their bubbles,
 * and the other looks up the bubble under a point. The last test works on a tracked comic, where
 * each group call forms one undo step, and follows captions placed on a panel's corners through
 * undo and redo. The order in which elements are added matters throughout, since it is the z order
 * the expected results rely on.
 */
#include <gtest/gtest.h>

#include "../ComicTestSupport.h"
#include "../Text/TextTestSupport.h"
#include "BalloonFixtures.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Platform/Foundation/UnifiedLog.h"
#include "Platform/Graphics/RectFunctions.h"

using namespace vg;
using namespace vg::test;

namespace {

// A page holding, bottom to top: caption "C", balloon A (bubbles a1, a2), a shape,
// text element "T", balloon B (bubbles b1, b2).
struct TextPage {
  Ref<Page> page;
  Ref<TextElement> caption, text;
  Ref<Balloon> a, b;
  Ref<Shape> shape = makeShape({300, 300}, {20, 20});

  TextPage() {
    registerModelClasses();
    page = Page::create<Page>({600, 800}, defaultStyleForType(QStringLiteral("Page")).get());
    caption = Caption::captionWithStyleAndText(textStyle().get(), QStringLiteral("C"));
    text = makeTextElement({80, 40}, {400, 600}, QStringLiteral("T"));
    a = simpleBalloon(0, {100, 100}, {80, 50}, {60, 200});
    addBubble(a.get(), {250, 100}, {80, 50});
    b = simpleBalloon(0, {100, 400}, {80, 50}, {60, 500});
    addBubble(b.get(), {250, 400}, {80, 50});
    // The order of this list is the z order, bottom first, and the expected strings below depend
    // on it. The casts give the braced list a single element type, which the loop needs.
    for (Element* e : {static_cast<Element*>(caption.get()), static_cast<Element*>(a.get()),
                       static_cast<Element*>(shape.get()), static_cast<Element*>(text.get()),
                       static_cast<Element*>(b.get())}) {
      page->addElement(e);
      e->changePage(page.get());
    }
  }
  // Short names of the listed elements.
  QString names(const std::vector<TextElement*>& list) const {
    QStringList out;
    for (TextElement* e : list) {
      if (e == caption.get()) out << "C";
      else if (e == text.get()) out << "T";
      else if (e == a->bubbles()[0]) out << "a1";
      else if (e == a->bubbles()[1]) out << "a2";
      else if (e == b->bubbles()[0]) out << "b1";
      else if (e == b->bubbles()[1]) out << "b2";
      else out << "?";
    }
    // An empty list gives an empty string, which is how the cases below express that nothing was
    // found.
    return out.join(' ');
  }
};

TEST(PageText, TextElementsFollowTheZOrderWithBalloonsGivingTheirBubbles) {
  TextPage t;
  Element* a1 = t.a->bubbles()[0];
  Element* a2 = t.a->bubbles()[1];
  Element* b2 = t.b->bubbles()[1];
  Element* tail = t.a->tails()[0];
  // Never added to a page. Unlike null, which stands for the whole page, such an element yields an
  // empty list in both directions.
  auto outside = makeShape({10, 10}, {5, 5});
  struct Case {
    const char* what;
    bool after;
    Element* element;
    QString expected;
  };
  // The start element itself is left out, and the walk may begin in the middle of a balloon: after
  // a1 comes a2 of the same balloon, and before b2 comes b1. Walking backwards also reverses the
  // bubbles within each balloon.
  const Case cases[] = {
      {"all", true, nullptr, "C a1 a2 T b1 b2"},
      {"after the first bubble", true, a1, "a2 T b1 b2"},
      {"after the last bubble", true, a2, "T b1 b2"},
      {"after a tail: the balloon's bubbles are not its own", true, tail, "T b1 b2"},
      {"after the shape", true, t.shape.get(), "T b1 b2"},
      {"after the top balloon", true, t.b.get(), ""},
      {"before nothing: from the top", false, nullptr, "b2 b1 T a2 a1 C"},
      {"before the last bubble", false, b2, "b1 T a2 a1 C"},
      {"before the text", false, t.text.get(), "a2 a1 C"},
      {"before the first bubble", false, a1, "C"},
      {"before the caption", false, t.caption.get(), ""},
      {"after an element of no page", true, outside.get(), ""},
      {"before an element of no page", false, outside.get(), ""},
  };
  for (const Case& c : cases) {
    auto list = c.after ? t.page->textElementsAfterElement(c.element) : t.page->textElementsBeforeElement(c.element);
    EXPECT_EQ(t.names(list), c.expected) << c.what;
  }
  EXPECT_EQ(t.names(t.page->textElements()), QStringLiteral("C a1 a2 T b1 b2"));
}

TEST(PageText, TheBubbleAtAPointComesFromTheTopmostBalloon) {
  TextPage t;
  // A third balloon over balloon A's second bubble.
  auto top = simpleBalloon(0, {260, 110}, {80, 50}, {300, 200});
  // Added last, so it lies on top. Its bubble covers x 220 to 300 and y 85 to 135, and a2 covers x
  // 210 to 290 and y 75 to 125, so the point 260, 110 is in both.
  t.page->addElement(top.get());
  top->changePage(t.page.get());
  EXPECT_EQ(t.page->bubbleAtPoint({260, 110}), top->primaryBubble());
  EXPECT_EQ(t.page->bubbleAtPoint({100, 100}), t.a->bubbles()[0]);
  EXPECT_EQ(t.page->bubbleAtPoint({250, 400}), t.b->bubbles()[1]);
  // An element that is not a balloon gives null, just as an empty spot of the page does.
  EXPECT_EQ(t.page->bubbleAtPoint({300, 300}), nullptr);  // the shape
  EXPECT_EQ(t.page->bubbleAtPoint({580, 780}), nullptr);
}

TEST(PageText, AddedCaptionsSitOnTheElementsCornerAndUndo) {
  TrackedComic t;
  Stylesheet* sheet = t.comic->stylesheet();
  auto panel = Panel::panelWithStyleSize(sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Panel")), {300, 200});
  panel->moveToPoint({250, 300});  // frame 100, 200, 300, 200
  // The panel gets a group of its own, so undoing the captions later leaves it on the page.
  t.group([&] { t.comic->addElementToAssembly(panel.get(), t.page.get()); });

  Ref<Caption> first;
  t.group([&] { first = t.page->addCaptionToElement(QStringLiteral("Meanwhile"), panel.get(), sheet, 0, true); });
  ASSERT_TRUE(first);
  EXPECT_EQ(first->page(), t.page.get());
  EXPECT_TRUE(t.comic->containsElement(first.get()));
  EXPECT_EQ(t.page->elements().back().get(), first.get());
  EXPECT_EQ(first->panel(), panel.get());
  EXPECT_TRUE(first->shouldClip());
  EXPECT_FALSE(first->virgin());
  EXPECT_EQ(first->string()->string(), QStringLiteral("Meanwhile"));
  StyleDef* style = sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Caption"));
  EXPECT_EQ(first->styleDef(), style);
  Value font = first->string()->attributeAtIndex(FontAttributeName, 0);
  // The text itself must carry the font of the style, not just the caption's link to that style.
  EXPECT_TRUE(font.isEqual(style->valueForKey(StyleFontFont)));
  Size size = first->size();
  EXPECT_GT(size.width, 0);
  // The caption may take at most three quarters of the panel's width, here 225.
  EXPECT_LE(size.width, 0.75 * 300 + 1e-6);
  // Corner 0 puts the caption's origin on the panel's origin, 100, 200.
  EXPECT_NEAR(first->frame().origin.x, 100, 1e-6);
  EXPECT_NEAR(first->frame().origin.y, 200, 1e-6);

  // Corner 1 is the opposite corner; unknown corners warn and use the origin.
  Ref<Caption> second, third;
  QStringList lines;
  // The sink refers to the local list, so it has to be taken out again before the list goes out of
  // scope.
  UnifiedLog::setCaptureSink([&](const LogEntry& e) { lines << e.text; });
  // Both captions are added in one group and therefore go with a single undo.
  t.group([&] {
    second = t.page->addCaptionToElement(QStringLiteral("Later"), panel.get(), sheet, 1, false);
    third = t.page->addCaptionToElement(QStringLiteral("?"), panel.get(), sheet, 7, false);
  });
  UnifiedLog::setCaptureSink(nullptr);
  // At the opposite corner the far edges meet instead: 100 + 300 and 200 + 200 both give 400.
  EXPECT_NEAR(RectGetMaxX(second->frame()), 400, 1e-6);
  EXPECT_NEAR(RectGetMaxY(second->frame()), 400, 1e-6);
  EXPECT_FALSE(second->shouldClip());
  EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("unknown element corner type used")));
  EXPECT_NEAR(third->frame().origin.x, 100, 1e-6);
  EXPECT_NEAR(third->frame().origin.y, 200, 1e-6);

  // The first undo removes the second and third captions, the next one the first caption.
  t.undo->undo();
  t.undo->undo();
  ASSERT_EQ(t.page->elements().size(), 2u);  // the shape and the panel
  EXPECT_FALSE(t.comic->containsElement(first.get()));
  // Redo must bring back the very same caption object, on top and registered again. The reference
  // held here keeps it alive in between.
  t.undo->redo();
  EXPECT_EQ(t.page->elements().back().get(), first.get());
  EXPECT_TRUE(t.comic->containsElement(first.get()));
}

}  // namespace
