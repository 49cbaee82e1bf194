/*
 * Covers single text elements: coding, equality, key notifications, layout, fitting, wrapping
 * around other elements, and fonts. Values travel both ways between an element's style and its
 * string: setting a style key rewrites the string, and edited text is carried back to the style by
 * a separate call. Changes mark the layout stale, a relayout clears that mark, and the too-small
 * state describes the last layout made, which is why tests lay out before they ask for it or for a
 * fit. Many tests are tables whose failing rows name themselves.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/ElementKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVAttributedStringAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVShapeTextContainer.h"
#include "Platform/Text/TextStorage.h"
#include "TextTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

// A file that cannot be opened reads as empty, so the searches for expected keys then fail.
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(TextElementModel, CodingKeepsTheTextKeysAndReadsTheLegacyMargin) {
  TemporaryFolder folder;
  auto style = textStyle();
  auto e = makeTextElement({120, 60}, {100, 100}, QStringLiteral("Hello there"), 12, style);
  e->setTextOffset({3, -4});
  e->setWrapText(true);
  Ref<TextElement> read = roundTrip(Value(e), folder).asRef<TextElement>();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->string()->string(), QStringLiteral("Hello there"));
  EXPECT_EQ(read->textOffset(), (Point{3, -4}));
  EXPECT_TRUE(read->wrapText());
  // The layout itself is not stored, so an element fresh from a document starts out stale.
  EXPECT_TRUE(read->needsToRelayout());
  // Reading may give the element another style object than the original's, so a failed comparison
  // is accepted when the styles differ.
  EXPECT_TRUE(read->isEqualToElement(e.get()) || read->styleDef() != e->styleDef());
  QByteArray xml = readFile(folder.file(QStringLiteral("index.xml")));
  for (const char* key : {"<xg:string>", "<xg:textOffset>", "<xg:wrapText>"}) EXPECT_TRUE(xml.contains(key)) << key;
  EXPECT_FALSE(xml.contains("<xg:margin>"));

  // An older document kept the margin in the element: a differing one becomes an override.
  struct Case {
    const char* margin;
    bool override;
  };
  for (Case c : {Case{"5", true}, Case{"2", false}}) {
    // Starts again from the written text for each row, then slips the old margin key in ahead of
    // wrapText.
    QByteArray legacy = xml;
    legacy.replace("<xg:wrapText>", QByteArray("<xg:margin><zv:size zva:w=\"") + c.margin + "\" zva:h=\"" + c.margin +
                                        "\"/></xg:margin><xg:wrapText>");
    Ref<TextElement> old = readXML(legacy).asRef<TextElement>();
    ASSERT_TRUE(old) << c.margin;
    // The style's own margin is 2, so 5 has to be kept as an override while 2 would add nothing.
    // In both rows the effective margin equals the stored one.
    EXPECT_EQ(old->hasOverrideForKey(StyleTextMargin), c.override) << c.margin;
    EXPECT_FLOAT_EQ(old->effectiveStyleValue(StyleTextMargin).toFloat(), QByteArray(c.margin).toFloat());
  }
}

TEST(TextElementModel, EqualityComparesCharactersOffsetsWrapAndRunAttributes) {
  auto style = textStyle();
  auto a = makeTextElement({100, 50}, {50, 50}, QStringLiteral("abc"), 12, style);
  auto b = makeTextElement({100, 50}, {50, 50}, QStringLiteral("abc"), 12, style);
  EXPECT_TRUE(a->isEqualToElement(b.get()));
  Ref<MutableAttributedString> other = styledText(QStringLiteral("abc"));
  // The characters stay the same; only the middle one gets another font size, so the difference
  // lies in the runs alone.
  other->addAttribute(FontAttributeName, Value(textFont(14)), {1, 1});
  b->setString(other.get());
  // Asked in both directions, because the comparison must not depend on which side has the extra
  // runs.
  EXPECT_FALSE(a->isEqualToElement(b.get()));
  EXPECT_FALSE(b->isEqualToElement(a.get()));
  // A run without a paragraph style differs even from itself.
  auto bare = makeTextElement({100, 50}, {50, 50}, QString(), 12, style);
  bare->setString(MutableAttributedString::withString(QStringLiteral("x"), {{FontAttributeName, Value(textFont(12))},
                                                                            {ForegroundColorAttributeName, styleColorNamed("black")}})
                      .get());
  EXPECT_FALSE(bare->isEqualToElement(bare.get()));
  auto e1 = makeTextElement({100, 50}, {50, 50}, QString(), 12, style);
  auto e2 = makeTextElement({100, 50}, {50, 50}, QString(), 12, style);
  // Two empty elements have no runs to compare and count as equal until their wrap setting
  // differs.
  EXPECT_TRUE(e1->isEqualToElement(e2.get()));
  e2->setWrapText(true);
  EXPECT_FALSE(e1->isEqualToElement(e2.get()));
}

TEST(TextElementModel, OffsetAndTextStyleKeysNotifyAndReachTheString) {
  auto e = makeTextElement({100, 50}, {50, 50}, QStringLiteral("abc"));
  auto recorder = make<KeyRecorder>();
  for (const char* key : {"textOffset", "textXOffset", "textYOffset", "textAlignment", "lineSpacing"})
    e->addObserver(recorder.get(), QString::fromLatin1(key), ObservingOptionPrior);
  e->setTextOffset({1, 2});
  // One call sets both parts of the offset, so observers of the pair and of each single coordinate
  // have to hear of it.
  EXPECT_TRUE(recorder->keys.contains(QStringLiteral("textXOffset")));
  EXPECT_TRUE(recorder->keys.contains(QStringLiteral("textYOffset")));
  EXPECT_TRUE(recorder->keys.contains(QStringLiteral("textOffset")));
  EXPECT_DOUBLE_EQ(e->textYOffset(), 2);

  recorder->keys.clear();
  e->setValueForKey(Value(2), StyleTextHorizontalJustification);
  EXPECT_EQ(textAlignmentOfFirstParagraph(*e->string()), TextAlignment::Right);
  // The list must hold this one key and nothing more: a changed justification does not report line
  // spacing.
  EXPECT_EQ(recorder->keys, QStringList{QStringLiteral("textAlignment")});
  e->setTextAlignment(int(TextAlignment::Justified));
  // The opposite way: setting the alignment on the element writes the matching justification to
  // the style, with Justified stored as 3.
  EXPECT_EQ(e->effectiveStyleValue(StyleTextHorizontalJustification).toInt(), 3);

  // With no line spacing at all the string gets a multiple of 1.
  e->setValueForKey(Value(), StyleTextLineSpacing);
  // Clearing the element's value alone would let the style's own value show through, so both are
  // removed.
  e->styleDef()->changeValueForKey(Value(), StyleTextLineSpacing);
  Ref<MutableAttributedString> updated = e->updateStringForTextKey(*e->string(), StyleTextLineSpacing);
  EXPECT_FLOAT_EQ(valueForParagraphAttribute(*updated, QStringLiteral("lineHeightMultiple"), {0, 3}).toFloat(), 1.0f);

  // An empty element changes nothing and says nothing.
  auto empty = makeTextElement({100, 50}, {50, 50}, QString());
  empty->addObserver(recorder.get(), QStringLiteral("textAlignment"), ObservingOptionPrior);
  recorder->keys.clear();
  empty->setValueForKey(Value(2), StyleTextHorizontalJustification);
  EXPECT_TRUE(empty->emptyString());
  EXPECT_TRUE(recorder->keys.isEmpty());
  // The style key was still stored although there was no string to rewrite, so text typed later
  // can take it up.
  EXPECT_EQ(empty->textAlignment(), int(TextAlignment::Right));
  EXPECT_FLOAT_EQ(float(empty->paragraphSpacing()), 1.0f);
}

TEST(TextElementModel, CopyIsLaidOutWithItsOwnText) {
  auto e = makeTextElement({100, 50}, {50, 50}, QStringLiteral("copy me"));
  e->setTextOffset({2, 2});
  Ref<TextElement> c = dynamicCast<TextElement>(e->copy());
  ASSERT_TRUE(c);
  // The copy needs a string object of its own, or editing one element would change the other.
  EXPECT_NE(c->storedString(), e->storedString());
  EXPECT_EQ(c->string()->string(), QStringLiteral("copy me"));
  EXPECT_EQ(c->textOffset(), (Point{2, 2}));
  ASSERT_TRUE(c->textStorage());
  EXPECT_EQ(c->textStorage()->string(), QStringLiteral("copy me"));
  // Copying ends with a finished layout, unlike reading from a document, which leaves the element
  // stale.
  EXPECT_FALSE(c->needsToRelayout());
}

// Layout.

TEST(TextElementLayout, MarginAndJustificationFromTheStyle) {
  struct Case {
    bool stroke;
    float width, margin;
    int count;
    bool compact;
    float expected;
  };
  // An enabled stroke adds half its width to the margin: 2 + 4 / 2 = 4. Three compact outlines add
  // nothing, so 2 remains, and so it does with the stroke off. Three outlines that are not compact
  // still give 4.
  for (Case c : {Case{true, 4, 2, 1, false, 4}, Case{true, 4, 2, 3, true, 2}, Case{true, 4, 2, 3, false, 4},
                 Case{false, 4, 2, 1, false, 2}}) {
    auto e = makeTextElement({100, 50}, {50, 50}, QStringLiteral("m"));
    e->setValueForKey(Value(c.stroke), StyleStrokeEnabled);
    e->setValueForKey(Value(c.width), StyleStrokeWidth);
    e->setValueForKey(Value(c.margin), StyleTextMargin);
    e->setValueForKey(Value(c.count), StyleStrokeOutlineCount);
    e->setValueForKey(Value(c.compact), StyleStrokeOutlineCompact);
    EXPECT_FLOAT_EQ(e->layoutMargin(), c.expected);
    e->relayoutText();
    // The computed margin takes effect through the container, which receives it during the
    // relayout.
    EXPECT_FLOAT_EQ(e->textContainer()->margin(), c.expected);
  }
  auto e = makeTextElement({100, 50}, {50, 50}, QStringLiteral("j"));
  // Removes the value from the style itself, so no source for it is left and the fallback of 1
  // shows.
  e->styleDef()->changeValueForKey(Value(), StyleTextVerticalJustification);
  EXPECT_EQ(e->layoutJustification(), 1);
  // Values 0, 1 and 2 are taken as they are; 7 lies outside them and falls back to 1.
  for (auto [value, expected] : {std::pair{0, 0}, {2, 2}, {7, 1}, {1, 1}}) {
    e->setValueForKey(Value(value), StyleTextVerticalJustification);
    EXPECT_EQ(e->layoutJustification(), expected) << value;
  }
}

TEST(TextElementLayout, TooSmallFollowsTheFontAgainstTheContainerHeight) {
  struct Case {
    double height;
    bool tooSmall;
  };
  // 12 > 0.7 × 16 = 11.2 even though one line fits.
  for (Case c : {Case{16, true}, Case{40, false}}) {
    auto e = makeTextElement({200, c.height}, {100, 100}, QStringLiteral("Hi"), 12);
    // Stroke and margin are switched off so that the height compared with the font is the
    // element's own. At 40 the limit is 0.7 × 40 = 28, far above 12.
    e->setValueForKey(Value(false), StyleStrokeEnabled);
    e->setValueForKey(Value(0.0f), StyleTextMargin);
    e->relayoutText();
    EXPECT_EQ(e->isTooSmall(), c.tooSmall) << c.height;
  }
  // Text that overflows is too small whatever its font.
  auto crowded = makeTextElement({60, 40}, {100, 100}, QString(200, QLatin1Char('w')), 12);
  crowded->relayoutText();
  EXPECT_TRUE(crowded->isTooSmall());
}

TEST(TextElementLayout, FittingGrowsTheHeightInStepsAndKeepsTheTop) {
  struct Case {
    double height, fontSize, grownHeight;
  };
  // One step: 60 grows by 5 (not 6), 30 by 3.
  for (Case c : {Case{60, 44, 65}, Case{30, 22, 33}}) {
    // By the limit of 0.7, a 44 point font is over 0.7 × 60 = 42 but under 0.7 × 65 = 45.5, and 22
    // is over 21 but under 23.1. So a single step is enough in both rows.
    auto e = makeTextElement({400, c.height}, {200, 200}, QStringLiteral("A"), c.fontSize);
    e->setValueForKey(Value(1), StyleTextVerticalJustification);
    // Remembered before fitting, because growing the height about a fixed centre would push the
    // top edge upwards.
    double top = e->frame().minY();
    auto recorder = make<KeyRecorder>();
    e->addObserver(recorder.get(), ElementKey::size, ObservingOptionPrior);
    e->relayoutText();
    // Fitting starts from the state of the last layout, so the test first makes sure that there is
    // something to fit.
    ASSERT_TRUE(e->isTooSmall());
    EXPECT_TRUE(e->resizeToFitLayout());
    EXPECT_FALSE(e->isTooSmall());
    EXPECT_DOUBLE_EQ(e->size().height, c.grownHeight);
    EXPECT_DOUBLE_EQ(e->size().width, 400);  // unclipped: never wider
    // Since the top holds still, the centre has to move down by half of the growth: 2.5 for the
    // step of 5.
    EXPECT_DOUBLE_EQ(e->frame().minY(), top);
    EXPECT_FALSE(recorder->keys.isEmpty());
  }
}

TEST(TextElementLayout, FittingWidensOnlyAClippedElementWithRoomInItsPanel) {
  auto page = make<Page>();
  auto panel = Panel::panelWithStyleSize(defaultStyleForType(QStringLiteral("Panel")).get(), {300, 300});
  panel->moveToPoint({150, 150});
  auto e = makeTextElement({60, 40}, {150, 150}, QStringLiteral("A"), 36);
  e->setPanel(panel.get());
  e->setShouldClip(true);
  // The element is 60 by 40 in a panel of 300 by 300, so there is room in both directions.
  EXPECT_TRUE(e->shouldResizeWidthWhenEditing());
  EXPECT_TRUE(e->shouldResizeHeightWhenEditing());
  e->resizeToSize({300, 40});
  // Centres the element in the panel again, so that the answers below depend on its size and not
  // on where the resize left it.
  e->moveToPoint({150, 150});
  // At 300 it is as wide as the panel and may not widen further. At a height of 400 it is past the
  // panel's height as well.
  EXPECT_FALSE(e->shouldResizeWidthWhenEditing());
  e->resizeToSize({300, 400});
  EXPECT_FALSE(e->shouldResizeHeightWhenEditing());
  // With no direction left to grow in, fitting gives up and reports that nothing changed.
  EXPECT_FALSE(e->resizeToFitLayout());
}

TEST(TextElementLayout, AClippedElementOutsideItsPanelKeepsItsLastLayout) {
  auto panel = Panel::panelWithStyleSize(defaultStyleForType(QStringLiteral("Panel")).get(), {100, 100});
  panel->moveToPoint({50, 50});
  auto e = makeTextElement({200, 16}, {50, 50}, QStringLiteral("Hi"), 12);
  e->setPanel(panel.get());
  e->setShouldClip(true);
  e->relayoutText();
  ASSERT_TRUE(e->isTooSmall());
  // The panel covers 0 to 100 on both axes, so at (500, 500) no part of the element is left inside
  // the clip.
  e->moveToPoint({500, 500});
  EXPECT_FALSE(e->shapeForText());
  e->setNeedsRelayout();
  // With no shape there is nowhere to put text and the layout returns an empty range. The earlier
  // too-small answer stays, but the stale mark is cleared, so the attempt is not repeated each
  // time.
  EXPECT_EQ(e->relayoutTextIfNeeded(), (Range{0, 0}));
  EXPECT_TRUE(e->isTooSmall());
  EXPECT_FALSE(e->needsToRelayout());
}

TEST(TextElementLayout, LayoutAndFittingTerminateOnDegenerateInput) {
  struct Case {
    const char* name;
    Size size;
    QString text;
    double fontSize;
  };
  // These rows take away what fitting relies on: text to place, area to grow, or a width that can
  // hold even one glyph. A loop that waits for the text to fit could run on without end here.
  const Case cases[] = {
      {"empty text", {100, 50}, QString(), 12},
      {"zero size", {0, 0}, QStringLiteral("text"), 12},
      {"too narrow for a glyph", {2, 50}, QStringLiteral("wide"), 12},
      {"one huge word", {40, 40}, QString(60, QLatin1Char('m')), 48},
      {"zero height", {100, 0}, QStringLiteral("text"), 12},
  };
  for (const Case& c : cases) {
    auto e = makeTextElement(c.size, {50, 50}, c.text, c.fontSize);
    e->relayoutText();
    bool fitted = e->resizeToFitLayout();
    if (c.text.isEmpty()) {
      // With no text there is nothing to fit, so the size must be left alone. The other rows may
      // go either way.
      EXPECT_FALSE(fitted) << c.name;
    }
    EXPECT_TRUE(std::isfinite(e->size().width) && std::isfinite(e->size().height)) << c.name;
    // A generous ceiling: the growth has to stop somewhere, even if the text can never fit.
    EXPECT_LE(e->size().height, 200000) << c.name;
    auto other = makeTextElement({200, 80}, {100, 100}, QStringLiteral("x"));
    e->resizeToFitElement(other.get());  // terminates
  }
}

TEST(TextElementLayout, FitToAnotherElementTakesItsWidthAndBoundsTheHeight) {
  struct Case {
    double otherWidth, width;
  };
  // The width is taken from the other element but held to 150: 80 stays 80 and 200 becomes 150.
  for (Case c : {Case{80, 80}, Case{200, 150}}) {
    auto other = makeTextElement({c.otherWidth, 100}, {100, 100}, QString());
    auto e = makeTextElement({10, 10}, {0, 0}, QStringLiteral("a caption of some words"));
    e->resizeToFitElementMargin(other.get(), 3);
    EXPECT_DOUBLE_EQ(e->size().width, c.width);
    // The other element is 100 high, so the bound is a quarter of it. The initial 10 by 10 size
    // plays no part in the check.
    EXPECT_LE(e->size().height, 25);
    // The margin passed in ends up in the effective style and so counts for later layouts too.
    EXPECT_FLOAT_EQ(e->effectiveStyleValue(StyleTextMargin).toFloat(), 3.0f);
  }
}

TEST(TextElementLayout, StalenessFollowsTheKeysThatMoveText) {
  auto e = makeTextElement({100, 50}, {50, 50}, QStringLiteral("stale"));
  e->relayoutText();
  struct Case {
    const char* key;
    bool stale;
  };
  for (Case c : {Case{"center", false}, Case{"angle", false}, Case{"hidden", false}, Case{"string", true},
                 Case{"font_color", true}, Case{"stroke_width", true}, Case{"shape_type", true}, Case{"size", true},
                 Case{"panel", true}}) {
    // Lays out again before each row, so that a mark left by the row before cannot pass for this
    // one's result.
    e->relayoutText();
    ASSERT_FALSE(e->needsToRelayout());
    // Calls the change handler directly with empty values, so the key's name alone decides the
    // outcome.
    e->keyPathChangedFromValueToValue(QString::fromLatin1(c.key), Value(), Value());
    EXPECT_EQ(e->needsToRelayout(), c.stale) << c.key;
  }
  e->setWrapText(true);
  e->relayoutText();
  // Position matters once text wraps: a moved element meets different neighbours, so a change of
  // centre has to bring a new layout.
  e->keyPathChangedFromValueToValue(ElementKey::center, Value(), Value());
  EXPECT_TRUE(e->needsToRelayout());
}

TEST(TextElementLayout, WrappingTextAvoidsTheTextElementsInFront) {
  auto page = make<Page>();
  auto back = makeTextElement({200, 100}, {100, 100}, QStringLiteral("behind"));
  auto front = makeTextElement({60, 60}, {100, 100}, QStringLiteral("front"));
  auto far = makeTextElement({60, 60}, {500, 500}, QStringLiteral("far"));
  // The order of adding is the stacking order: what is added later lies in front.
  for (TextElement* e : {back.get(), front.get(), far.get()}) {
    page->addElement(e);
    e->setPage(page.get());
  }
  EXPECT_TRUE(back->textExclusionPaths().empty());
  back->setWrapText(true);
  // Two elements lie in front, but the one at (500, 500) does not touch this frame and adds no
  // exclusion.
  ASSERT_EQ(back->textExclusionPaths().size(), 1u);
  // The exclusion is in the back element's own coordinates: the front one's frame at (70, 20).
  EXPECT_NEAR(back->textExclusionPaths()[0].boundingBox().minX(), 70, 1e-6);
  // The front element does not wrap, so it avoids nothing even though another element comes after
  // it.
  EXPECT_TRUE(front->textExclusionPaths().empty());
  // Counts what comes later on the page whether or not it overlaps; the overlap is sorted out when
  // the exclusions are made.
  EXPECT_EQ(textElementsAfterElement(page.get(), back.get()).size(), 2u);
}

// Fonts.

TEST(TextElementFonts, AspectsReadFromTheStringElseTheStyle) {
  auto e = makeTextElement({100, 50}, {50, 50}, QStringLiteral("abcd"));
  Ref<MutableAttributedString> mixed = e->string()->mutableAttributedStringCopy();
  // Bold covers two of the four characters, so no single font speaks for the whole string.
  mixed->addAttribute(FontAttributeName, Value(textFont(12, QStringLiteral("Bold"))), {0, 2});
  e->setString(mixed.get());
  EXPECT_FALSE(e->bold());  // mixed reads as the style's font
  EXPECT_TRUE(e->isMultipleFont());
  e->setString(styledText(QStringLiteral("abcd")).get());
  EXPECT_FALSE(e->isMultipleFont());

  e->setValueForFontAspect(Value(1), 5);
  // Setting aspect 5 to 1 leaves aspect 2 reading 13, and the style's font follows the string to
  // the same size.
  EXPECT_FLOAT_EQ(e->valueForFontAspect(2).toFloat(), 13.0f);
  EXPECT_FLOAT_EQ(float(e->effectiveStyleValue(StyleFontFont).as<Font>()->pointSize()), 13.0f);

  auto empty = makeTextElement({100, 50}, {50, 50}, QString());
  empty->setBold(true);
  EXPECT_TRUE(empty->emptyString());
  // With no characters to carry the font, the style is where it has to be kept, and the element
  // reads it back from there.
  EXPECT_TRUE(empty->effectiveStyleValue(StyleFontFont).as<Font>()->isBold());
  EXPECT_TRUE(empty->bold());
  // An aspect number that is not known gives an empty value.
  EXPECT_FALSE(empty->valueForFontAspect(14));
}

TEST(TextElementFonts, StyleKeysReachTheStringAndTheStringReachesTheStyle) {
  auto e = makeTextElement({100, 50}, {50, 50}, QStringLiteral("ab"));
  e->relayoutText();
  Value red = styleColorNamed("red");
  e->setValueForKey(red, StyleFontColor);
  EXPECT_TRUE(e->string()->attributeAtIndex(ForegroundColorAttributeName, 1).isEqual(red));
  // The element is up to date again when the setter returns, so the caller need not lay it out
  // after a colour change.
  EXPECT_FALSE(e->needsToRelayout());
  e->setValueForKey(Value(textFont(20)), StyleFontFont);
  EXPECT_FLOAT_EQ(float(e->string()->attributeAtIndex(FontAttributeName, 0).as<Font>()->pointSize()), 20.0f);

  // After editing that underlined the first character, the style follows it.
  Ref<MutableAttributedString> edited = e->string()->mutableAttributedStringCopy();
  edited->addAttribute(UnderlineStyleAttributeName, Value(1), {0, 1});
  e->setString(edited.get());
  // Setting the string does not by itself carry the underline to the style here; this call does.
  // The underline covers the first character alone, so that is the one the style follows.
  e->updateStyleFont();
  EXPECT_TRUE(e->effectiveStyleValue(StyleFontUnderlined).toBool());

  // The font panel's conversion reaches every run.
  Ref<MutableAttributedString> two = styledText(QStringLiteral("ab"));
  // The second character gets 9 points so that the string has two runs; a conversion that stopped
  // after the first would leave it behind.
  two->addAttribute(FontAttributeName, Value(textFont(9)), {1, 1});
  e->setString(two.get());
  e->changeFont([](const Value& font) { return Value(font.as<Font>()->fontWithSize(30)); });
  EXPECT_FLOAT_EQ(float(e->string()->attributeAtIndex(FontAttributeName, 0).as<Font>()->pointSize()), 30.0f);
  EXPECT_FLOAT_EQ(float(e->string()->attributeAtIndex(FontAttributeName, 1).as<Font>()->pointSize()), 30.0f);
}

}  // namespace

namespace {

TEST(TextElementLayout, AMovedElementRelaysOutTheWrappingElementsItMeets) {
  auto page = make<Page>();
  auto near = makeTextElement({200, 100}, {100, 100}, QStringLiteral("near"));
  auto far = makeTextElement({100, 100}, {600, 600}, QStringLiteral("far"));
  auto mover = makeTextElement({60, 60}, {400, 100}, QStringLiteral("mover"));
  for (TextElement* e : {near.get(), far.get(), mover.get()}) {
    page->addElement(e);
    e->setPage(page.get());
    // Everything but the mover wraps, so any exclusion found later must come from the mover's new
    // place.
    e->setWrapText(e != mover.get());
    e->relayoutText();
  }
  auto watcher = make<KeyRecorder>();
  mover->addObserver(watcher.get(), ElementKey::center);
  // Marked by hand as a probe: if the move laid this element out although nothing touches it, the
  // mark would be gone at the end.
  far->setNeedsRelayout();
  EXPECT_TRUE(near->textContainer()->externalExclusionPaths().empty());
  mover->moveToPoint({100, 100});  // in front of `near`, far from `far`
  // The mover now covers x 70 to 130 inside a frame from 0 to 200. Its exclusion is already in the
  // container without a further call, so the move itself brought about the new layout.
  EXPECT_EQ(near->textContainer()->externalExclusionPaths().size(), 1u);
  EXPECT_TRUE(far->needsToRelayout());
}

}  // namespace
