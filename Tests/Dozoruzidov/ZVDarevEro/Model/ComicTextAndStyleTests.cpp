/*
 * Checks how a comic treats its texts and how styles travel between comics. Translatable strings
 * are collected into a table and translations applied from one, while styles arrive with a page,
 * with pasted elements or by import. Each comic has its own stylesheet, and an element that joins
 * must end up with a style from that stylesheet without the source comic being altered. Equality
 * is judged by pointer where the identity of a style matters and by list size where nothing extra
 * may be added.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleValues.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "PictureTestSupport.h"
#include "Platform/Text/AttributedString.h"

using namespace vg;
using namespace vg::test;

namespace {

// Returns a plain pointer without ownership, so the comic or another reference has to keep the
// style alive while it is used.
StyleDef* styleOf(Comic& comic, const QString& type, const QString& name = StyleNameDefault) {
  return comic.stylesheet()->styleWithNameType(name, type);
}

// Adds through the comic and not directly to the owner, so the caption is registered as well. The
// owner may be a page or a group.
Ref<Caption> captionOn(Comic& comic, Assembly* owner, const QString& text) {
  auto caption = Caption::captionWithStyleAndText(styleOf(comic, QStringLiteral("Caption")), text);
  comic.addElementToAssembly(caption.get(), owner);
  return caption;
}

TEST(Localization, CollectsEachTextOnceAndReplacesEachElementOnce) {
  auto comic = newLetterComic();
  Page* page = addedPage(*comic);
  auto a = captionOn(*comic, page, QStringLiteral("Hello"));
  auto b = captionOn(*comic, page, QStringLiteral("Hello"));
  auto lettering = Lettering::create({100, 40}, styleOf(*comic, QStringLiteral("Lettering")), QStringLiteral("BOOM"));
  comic->addElementToAssembly(lettering.get(), page);
  auto group = make<GroupElement>();
  comic->addElementToAssembly(group.get(), page);
  auto grouped = captionOn(*comic, group.get(), QStringLiteral("one"));
  Page* templ = comic->templatePages().front().get();
  auto onTemplate = captionOn(*comic, templ, QStringLiteral("template"));

  DictionaryPtr table = comic->localizableStrings();
  // Hello from two captions counts once, BOOM comes from the lettering, and one is found inside
  // the group.
  EXPECT_EQ(table->count(), 3u);
  EXPECT_TRUE(table->contains(QStringLiteral("Hello")));
  EXPECT_TRUE(table->contains(QStringLiteral("BOOM")));
  EXPECT_FALSE(table->contains(QStringLiteral("template"))) << "template pages are not collected";

  // A chain of translations changes each element once.
  Dictionary translated;
  translated.set(QStringLiteral("Hello"), Value(QStringLiteral("Bonjour")));
  translated.set(QStringLiteral("BOOM"), Value(QStringLiteral("BOUM")));
  translated.set(QStringLiteral("one"), Value(QStringLiteral("un")));
  // Bait for a second pass: the grouped caption goes from one to un, and would end as une if the
  // result were looked up again.
  translated.set(QStringLiteral("un"), Value(QStringLiteral("une")));
  translated.set(QStringLiteral("template"), Value(QStringLiteral("modèle")));
  comic->applyLocalizations(translated);
  EXPECT_EQ(a->string()->string(), QStringLiteral("Bonjour"));
  EXPECT_EQ(b->string()->string(), QStringLiteral("Bonjour"));
  EXPECT_EQ(lettering->string(), QStringLiteral("BOUM"));
  EXPECT_EQ(grouped->string()->string(), QStringLiteral("un"));
  // Template texts are left out of the collected table, yet a translation supplied for them is
  // still applied.
  EXPECT_EQ(onTemplate->string()->string(), QStringLiteral("modèle"));
}

// A comic with one added page still counts as empty, and a second page ends that, although the
// test itself puts no element on either.
TEST(Localization, EmptyComics) {
  auto comic = newLetterComic();
  addedPage(*comic);
  EXPECT_TRUE(comic->isEmpty());
  addedPage(*comic);
  EXPECT_FALSE(comic->isEmpty());
}


// Builds a panel with the given style that belongs to no page or comic, as a pasted element would
// before it joins.
Ref<Panel> foreignPanel(StyleDef* style) {
  return Panel::panelWithStyleSize(style, {100, 100});
}

TEST(ComicStyles, APageFromAnotherComicBringsTheStylesOfItsElements) {
  auto comic = newLetterComic();
  auto other = newLetterComic();
  StyleDef* theirDefault = styleOf(*other, QStringLiteral("Panel"));
  // Both comics start with the same default panel style. The changed stroke width makes the two
  // differ in value while they still share a name.
  theirDefault->setValueForKey(Value(7.0f), StyleStrokeWidth);
  Ref<Page> page = other->newPage();
  auto panel = foreignPanel(theirDefault);
  page->addElement(panel.get());
  const size_t before = comic->stylesheet()->stylesForType(QStringLiteral("Panel"))->size();
  // The comic has no pages yet, so index 1 lies beyond the end of its list. The test looks only at
  // the styles and not at where the page lands.
  comic->addPageAtIndex(page.get(), 1);
  // The panel keeps its look under a style of this comic's stylesheet.
  StyleDef* joined = panel->styleDef();
  ASSERT_TRUE(joined);
  EXPECT_EQ(comic->stylesheet()->styleWithNameType(joined->name(), QStringLiteral("Panel")), joined);
  // Exactly one style was added for the panel, since the default of the same name has other values
  // and cannot stand in for it.
  EXPECT_EQ(comic->stylesheet()->stylesForType(QStringLiteral("Panel"))->size(), before + 1);
  EXPECT_EQ(panel->effectiveStyleValue(StyleStrokeWidth).toDouble(), 7.0);
}

TEST(ComicStyles, PastedElementsJoinThisStylesheet) {
  auto comic = newLetterComic();
  Stylesheet* sheet = comic->stylesheet();
  size_t panelStyles = sheet->stylesForType(QStringLiteral("Panel"))->size();

  // Another document's default panel style with other values.
  auto other = newLetterComic();
  StyleDef* theirDefault = styleOf(*other, QStringLiteral("Panel"));
  theirDefault->setValueForKey(Value(7.0f), StyleStrokeWidth);
  auto first = foreignPanel(theirDefault);
  comic->updateStylesForElements({first.get()});
  // The default name is already taken in this stylesheet by a style with other values, so the
  // added copy gets a new name.
  EXPECT_EQ(first->styleDef()->name(), QStringLiteral("New Style"));
  // A copy was added: the other document's style keeps its name and stays its own.
  EXPECT_EQ(theirDefault->name(), StyleNameDefault);
  EXPECT_NE(first->styleDef(), theirDefault);
  EXPECT_EQ(styleOf(*other, QStringLiteral("Panel")), theirDefault);
  EXPECT_EQ(sheet->stylesForType(QStringLiteral("Panel"))->size(), panelStyles + 1);

  // The temporary comic lives until the end of this statement, which is long enough for its style
  // to be copied.
  Ref<StyleDef> sameValues = dynamicCast<StyleDef>(styleOf(*newLetterComic(), QStringLiteral("Panel"))->copy());
  sameValues->setValueForKey(Value(7.0f), StyleStrokeWidth);
  auto second = foreignPanel(sameValues.get());
  comic->updateStylesForElements({second.get()});
  // The style is matched by its values: it still bears the default name, whereas the one added
  // before is called New Style.
  EXPECT_EQ(second->styleDef(), first->styleDef()) << "switched to the style added before";
  EXPECT_EQ(sheet->stylesForType(QStringLiteral("Panel"))->size(), panelStyles + 1);

  // Same name and values as this comic's style: switched to it, overrides kept.
  Ref<StyleDef> mine = dynamicCast<StyleDef>(styleOf(*comic, QStringLiteral("Panel"))->copy());
  auto third = foreignPanel(mine.get());
  // An override belongs to the element and not to its style, so the 3 must neither prevent the
  // match nor get lost in the switch.
  third->setValueForKey(Value(3.0f), StyleStrokeWidth);
  comic->updateStylesForElements({third.get()});
  EXPECT_EQ(third->styleDef(), styleOf(*comic, QStringLiteral("Panel")));
  EXPECT_TRUE(third->hasOverrideForKey(StyleStrokeWidth));
}

TEST(ComicStyles, ImportingCopiesAndLeavesTheOtherDocumentAlone) {
  auto comic = newLetterComic();
  auto other = newLetterComic();
  size_t before = comic->stylesheet()->stylesForType(QStringLiteral("Caption"))->size();
  ASSERT_TRUE(comic->importStylesFromComic(other.get(), nullptr));
  // Both comics come from the same letter setup, so every caption style already has an equal here
  // and the list must not grow.
  EXPECT_EQ(comic->stylesheet()->stylesForType(QStringLiteral("Caption"))->size(), before) << "same styles: nothing";

  StyleDef* theirs = styleOf(*other, QStringLiteral("Caption"));
  // One changed value is enough for the style to count as new, so the next import adds a single
  // copy.
  theirs->setValueForKey(Value(9.0f), StyleStrokeWidth);
  ASSERT_TRUE(comic->importStylesOfTypeFromComic(QStringLiteral("Caption"), other.get(), nullptr));
  ArrayPtr captions = comic->stylesheet()->stylesForType(QStringLiteral("Caption"));
  ASSERT_EQ(captions->size(), before + 1);
  auto* imported = captions->back().as<StyleDef>();
  EXPECT_TRUE(imported->name().startsWith(QStringLiteral("UserStyle")));
  EXPECT_NE(imported, theirs);
  EXPECT_EQ(theirs->name(), StyleNameDefault) << "the other document's style keeps its name";
  EXPECT_FALSE(comic->stylesheet()->hasStyle(theirs));
}

TEST(ComicStyles, DeletingAStyleMovesItsUsersToTheDefault) {
  auto comic = newLetterComic();
  Page* page = addedPage(*comic);
  Stylesheet* sheet = comic->stylesheet();
  // Creating the style does not enter it in the stylesheet, which is why it is added separately on
  // the next line.
  Ref<StyleDef> extra = sheet->newUserDefinedStyleForType(QStringLiteral("Shape"));
  sheet->addStyleType(extra.get(), QStringLiteral("Shape"));
  std::vector<Ref<Shape>> shapes;
  for (int i = 0; i < 2; ++i) {
    shapes.push_back(Shape::createWithSizeStyleType({10, 10}, extra.get(), Shape::Oval));
    // Gives each shape an override on top of the style, to show that deleting the style clears
    // overrides as well as replacing the style.
    shapes.back()->setValueForKey(Value(2.0f), StyleStrokeWidth);
    comic->addElementToAssembly(shapes.back().get(), page);
  }
  comic->deleteStyleOfType(extra.get(), QStringLiteral("Shape"));
  for (auto& s : shapes) {
    EXPECT_EQ(s->styleDef(), styleOf(*comic, QStringLiteral("Shape")));
    EXPECT_FALSE(s->hasStyleOverrides());
  }
  EXPECT_FALSE(sheet->hasStyle(extra.get()));
  size_t count = sheet->stylesForType(QStringLiteral("Shape"))->size();
  // The same call on a default style must change nothing, because the users of other deleted
  // styles fall back on it.
  comic->deleteStyleOfType(styleOf(*comic, QStringLiteral("Shape")), QStringLiteral("Shape"));
  EXPECT_EQ(sheet->stylesForType(QStringLiteral("Shape"))->size(), count) << "a default style stays";
  // The comic's answer reflects its elements: it is false once both shapes have lost their
  // overrides, and a single new override turns it true.
  EXPECT_FALSE(comic->hasStyleOverrides());
  shapes[0]->setValueForKey(Value(5.0f), StyleStrokeWidth);
  EXPECT_TRUE(comic->hasStyleOverrides());
}

}  // namespace
