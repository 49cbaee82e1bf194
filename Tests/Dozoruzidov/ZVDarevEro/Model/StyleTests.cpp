/*
 * Checks the style model from single keys up to whole stylesheets. A style is a named set of
 * values whose keys are grouped into fragments by prefix, and a stylesheet keeps a list of such
 * styles for each element type. The tests follow that path: key tables, default styles per type,
 * comparison and notification on one style, reading and writing archives, and finally the sheet's
 * naming, undo and removal. Hand-written XML stands beside round trips through a temporary folder,
 * so that reading is tested against a fixed layout and not only against the program's own writer.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleValues.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVColorStop.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Platform/Foundation/UnifiedLog.h"
#include "Platform/Graphics/Font.h"
#include "ModelTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

// The list is taken by value, so sorting leaves the caller's list alone. Comparing sorted lists
// ignores key order but still catches a missing or repeated key.
QStringList sorted(QStringList list) {
  list.sort();
  return list;
}

// Pins the size of each key table, so adding or removing a key means changing the count here too.
// Each key must also lead back to its own fragment, because the model decides from the key alone
// which fragments a style includes.
TEST(StyleKeys, FragmentsHaveTheirKeyCounts) {
  const std::vector<std::pair<QString, int>> expected{
      {"composite", 2}, {"fill", 11}, {"texture", 3}, {"font", 6},    {"text", 4},      {"caps", 20}, {"shadow", 6},
      {"stroke", 12},   {"balloon", 9}, {"image", 6}, {"lettering", 5}, {"shape", 2}, {"3D", 10}};
  ASSERT_EQ(allStyleFragments().size(), 13);
  for (const auto& [fragment, count] : expected) {
    // This has to be an ASSERT, since the next lines dereference the pointer and an unknown
    // fragment gives null.
    ASSERT_NE(keysInFragment(fragment), nullptr) << fragment.toStdString();
    EXPECT_EQ(keysInFragment(fragment)->size(), count) << fragment.toStdString();
    for (const QString& key : *keysInFragment(fragment)) EXPECT_EQ(fragmentOfKey(key), fragment);
  }
  EXPECT_EQ(keysInFragment(QStringLiteral("nonsense")), nullptr);
  // The fragment is the part before the underscore, and a key without one is its own fragment.
  EXPECT_EQ(fragmentOfKey(QStringLiteral("3D_xOffset")), QStringLiteral("3D"));
  EXPECT_EQ(fragmentOfKey(QStringLiteral("plain")), QStringLiteral("plain"));
}

TEST(DefaultStyles, PanelHoldsItsFragmentsWithPanelValues) {
  Ref<StyleDef> style = defaultStyleForType(QStringLiteral("Panel"));
  QStringList expected;
  for (const char* f : {"composite", "fill", "texture", "shape", "stroke", "shadow"}) expected += *keysInFragment(f);
  // The two image handles have no default value, so a fresh style must not hold them even though
  // it includes their fragments.
  expected.removeAll(StyleFillImageHandle);
  expected.removeAll(StyleTextureImageHandle);
  EXPECT_EQ(sorted(style->keys()), sorted(expected));
  EXPECT_EQ(style->name(), StyleNameDefault);
  EXPECT_FLOAT_EQ(style->floatValueForKey(StyleStrokeWidth), 1.0f);
  EXPECT_FLOAT_EQ(style->floatValueForKey(StyleShapeFactor), 10.0f);
  EXPECT_TRUE(style->valueForKey(StyleFillGradient).isEqual(styleGradientWithSingleColor(styleColorCalibratedRGB(1, 1, 1))));
  EXPECT_FALSE(style->storedValue(StyleFillImageHandle));
}

TEST(DefaultStyles, ShapeArtPanelAndPageAdjustments) {
  Ref<StyleDef> shape = defaultStyleForType(QStringLiteral("Shape"));
  EXPECT_TRUE(shape->valueForKey(StyleFillGradient).isEqual(styleGradientWithSingleColor(styleColorCalibratedRGB(0, 1, 0))));
  EXPECT_TRUE(shape->valueForKey(StyleStrokeColor).isEqual(styleColorCalibratedWhite(0, 1)));
  EXPECT_FLOAT_EQ(shape->floatValueForKey(StyleStrokeWidth), 1.0f);
  // Shapes carry their own type, so their style leaves out the shape fragment that a panel style
  // has.
  EXPECT_FALSE(shape->includesFragmentNamed(StyleFragmentShape));

  Ref<StyleDef> page = defaultStyleForType(QStringLiteral("Page"));
  EXPECT_EQ(sorted(QStringList(page->styleFragments().begin(), page->styleFragments().end())),
            sorted({QStringLiteral("fill"), QStringLiteral("texture")}));
  // Art panels share the panel styles and have no fill.
  EXPECT_EQ(ArtPanel::staticClass().callClassMethod(QStringLiteral("styleType")).string(), QStringLiteral("Panel"));
  Ref<StyleDef> art = StyleDef::createWithName(StyleNameDefault);
  // The same two steps by hand: generic defaults for each required fragment first, then the
  // class's adjustments. The adjustments must come last, or the generic values would overwrite
  // them.
  for (const QString& f : ArtPanel::requiredStyleFragments()) setDefaultValuesInStyleForFragment(*art, f);
  ArtPanel::adjustDefaultValuesInStyle(*art);
  EXPECT_FALSE(art->includesFragmentNamed(StyleFragmentFill));
  EXPECT_FLOAT_EQ(art->floatValueForKey(StyleStrokeWidth), 1.0f);
}

TEST(DefaultStyles, EveryFontIsAShippedComicFaceFoundWithoutAWarning) {
  QStringList warnings;
  // Messages are told apart by the start of their text. The sink is set before the loop because
  // the styles are built inside it.
  UnifiedLog::setCaptureSink([&](const LogEntry& e) {
    if (e.text.startsWith(QStringLiteral("WARN")) || e.text.startsWith(QStringLiteral("ERROR"))) warnings << e.text;
  });
  for (const QString& type : styleTypes()) {
    SCOPED_TRACE(type.toStdString());
    Ref<StyleDef> style = defaultStyleForType(type);
    for (const QString& key : {StyleFontFont, StyleDecorativeCapsFont}) {
      // Types without a font or caps fragment are skipped, as they have no such key to look up.
      if (!style->includesFragmentNamed(fragmentOfKey(key))) continue;
      SCOPED_TRACE(key.toStdString());
      const Value* value = style->storedValue(key);
      ASSERT_TRUE(value);
      auto* font = value->as<Font>();
      ASSERT_TRUE(font);
      // The family name is read from the resolved font, so a substitute chosen in place of a
      // missing face would show up here.
      EXPECT_TRUE(QStringList({"Comic Neue", "Humor Sans"}).contains(font->familyName())) << font->familyName().toStdString();
    }
  }
  UnifiedLog::setCaptureSink(nullptr);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

TEST(StyleDef, FragmentsValidityAndEquality) {
  auto a = StyleDef::createWithName(QStringLiteral("A"));
  a->changeBoolValueForKey(true, StyleFillEnabled);
  a->changeFloatValueForKey(2.0f, StyleStrokeWidth);
  // The "_valid" keys are not stored settings: they answer whether the style includes that
  // fragment. Two keys from two fragments were set, so the style has two fragments.
  EXPECT_TRUE(a->valueForKey(QStringLiteral("fill_valid")).toBool());
  EXPECT_FALSE(a->valueForKey(QStringLiteral("shadow_valid")).toBool());
  EXPECT_EQ(a->styleFragments().size(), 2);

  auto b = StyleDef::createWithName(QStringLiteral("A"));
  b->changeFloatValueForKey(2.0f, StyleStrokeWidth);
  b->changeBoolValueForKey(true, StyleFillEnabled);
  b->changeIntValueForKey(3, StyleShadowXOffset);
  // isEqual does not look at the values and still holds after the stroke width differs below. Use
  // isEqualToStyleDef to compare settings, and mind that it checks only the receiver's keys, so
  // swapping the two sides can change the answer.
  EXPECT_TRUE(a->isEqual(b.get()));
  EXPECT_TRUE(a->isEqualToStyleDef(b.get()));   // keys only b has are not compared
  EXPECT_FALSE(b->isEqualToStyleDef(a.get()));
  b->changeFloatValueForKey(3.0f, StyleStrokeWidth);
  EXPECT_TRUE(a->isEqual(b.get()));
  EXPECT_FALSE(a->isEqualToStyleDef(b.get()));

  std::vector<Ref<StyleDef>> list{StyleDef::createWithName("Zeta"), StyleDef::createWithName("default"),
                                  StyleDef::createWithName("Alpha")};
  // The default style sorts ahead of the rest, where a plain comparison would put "Alpha" first.
  // The expected order is default, Alpha, Zeta.
  std::sort(list.begin(), list.end(), [](const auto& x, const auto& y) { return x->smartCompare(y.get()) < 0; });
  EXPECT_EQ(list[0]->name(), QStringLiteral("default"));
  EXPECT_EQ(list[2]->name(), QStringLiteral("Zeta"));
  // The default style cannot be marked unused: the call is ignored and it still reports being in
  // use.
  list[0]->setInUse(false);
  EXPECT_TRUE(list[0]->inUse());
}

TEST(StyleDef, NotifyingWritesPostInOrderAndSilentWritesPostNothing) {
  auto style = StyleDef::createWithName(QStringLiteral("S"));
  NotificationLog log{StyleValueWillChangeNotification, StyleValueChangedNotification};
  // The change... calls write silently, while the set... calls post one notification before the
  // write and one after it. Observers miss any change made through the silent form.
  style->changeValueForKey(Value(1), StyleStrokeWidth);
  EXPECT_TRUE(log.entries.empty());
  style->setValueForKey(Value(2), StyleStrokeWidth);
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_EQ(log.entries[0], StyleValueWillChangeNotification);
  EXPECT_EQ(log.entries[1], StyleValueChangedNotification);
  // Setting an empty value removes the entry, so nothing is stored under the key afterwards.
  style->setValueForKey(Value(), StyleStrokeWidth);
  EXPECT_FALSE(style->storedValue(StyleStrokeWidth));
}

TEST(StyleDef, ArchiveRoundTripDerivesFragments) {
  TemporaryFolder folder;
  auto style = StyleDef::createWithName(QStringLiteral("Mine"));
  style->changeBoolValueForKey(true, StyleFillEnabled);
  style->changeFloatValueForKey(2.5f, StyleStrokeWidth);
  style->changeValueForKey(Value("None"), StyleImageFilterID);
  Ref<StyleDef> read = roundTrip(Value(style), folder).asRef<StyleDef>();
  ASSERT_TRUE(read);
  // This comparison covers only the keys that were read back, so a key lost on the way would pass
  // it. The fragment count below closes that gap, as each of the three keys belongs to a different
  // fragment.
  EXPECT_TRUE(read->isEqualToStyleDef(style.get()));
  EXPECT_EQ(read->styleFragments().size(), 3);
}

// A stylesheet archive as another writer of the format lays it out.
QByteArray stylesheetXML(const QString& panelStyles, const QString& extraTypes = QString()) {
  // The two-argument form of arg fills both markers in one pass, so a percent sign inside the
  // first text is not taken for a marker.
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<xg:Stylesheet xmlns:xg=\"http://vignora/xg\" xmlns:zv=\"http://zevrant/zv\" "
             "xmlns:zva=\"http://zevrant/zva\" zva:oid=\"1\"><xg:Styles><zv:property-map zva:version=\"3\">"
             "<zv:property-key zva:value=\"Panel\"><zv:array>%1</zv:array></zv:property-key>%2"
             "</zv:property-map></xg:Styles></xg:Stylesheet>")
      .arg(panelStyles, extraTypes)
      .toUtf8();
}

// Builds one style element for use inside stylesheetXML or alone. It declares no namespace
// prefixes itself. Each oid must be unique within a document, and 1 is already taken by the
// stylesheet's root. Filling in the oid first leaves %2 and %3 for the name and the settings.
QString styleXML(int oid, const QString& name, const QString& settings) {
  return QStringLiteral(
             "<xg:StyleDef zva:oid=\"%1\"><xg:_name><zv:string zva:string=\"%2\"/></xg:_name>"
             "<xg:_settings><zv:property-map zva:version=\"3\">%3</zv:property-map></xg:_settings></xg:StyleDef>")
      .arg(oid)
      .arg(name, settings);
}

TEST(Stylesheet, ReadingRepairsDuplicatesMissingTypesFragmentsAndKeys) {
  QString width2 = QStringLiteral("<zv:property-key zva:value=\"stroke_width\"><zv:number zva:number=\"2\" zva:type=\"f\"/></zv:property-key>");
  QString width3 = QStringLiteral("<zv:property-key zva:value=\"stroke_width\"><zv:number zva:number=\"3\" zva:type=\"f\"/></zv:property-key>");
  QString balloon = QStringLiteral("<zv:property-key zva:value=\"Balloon\"><zv:array>%1</zv:array></zv:property-key>")
                        .arg(styleXML(12, "Talk", "<zv:property-key zva:value=\"balloon_tailType\"><zv:number zva:number=\"1\" "
                                                  "zva:type=\"i\"/></zv:property-key>"));
  // The repairs are expected to be silent: any collected warning is turned into a failure with its
  // text.
  ArrayPtr warnings = makeArray();
  Ref<Stylesheet> sheet =
      readXML(stylesheetXML(styleXML(10, "Mine", width2) + styleXML(11, "Mine", width3), balloon), warnings)
          .asRef<Stylesheet>();
  ASSERT_TRUE(sheet);
  for (const Value& w : *warnings) ADD_FAILURE() << w.description().toStdString();
  ArrayPtr panels = sheet->stylesForType(QStringLiteral("Panel"));
  ASSERT_TRUE(panels);
  ASSERT_EQ(panels->size(), 2u);  // the first "Mine" and the added default
  StyleDef* mine = sheet->styleWithNameType(QStringLiteral("Mine"), QStringLiteral("Panel"));
  // Of two styles with the same name the first one read wins, so the width is 2 and not 3.
  EXPECT_FLOAT_EQ(mine->floatValueForKey(StyleStrokeWidth), 2.0f);
  // The whole shadow fragment was missing: all six keys with their base defaults.
  EXPECT_TRUE(mine->includesFragmentNamed(StyleFragmentShadow));
  EXPECT_FLOAT_EQ(mine->floatValueForKey(StyleShadowBlurRadius), 10.0f);
  EXPECT_FLOAT_EQ(mine->floatValueForKey(StyleShadowYOffset), -4.0f);
  // Every type is present with its default style.
  for (const QString& type : styleTypes()) {
    ASSERT_TRUE(sheet->stylesForType(type)) << type.toStdString();
    EXPECT_TRUE(sheet->styleWithNameType(StyleNameDefault, type)) << type.toStdString();
  }
  // Lettering does not occur in the archive, so its list holds just the default style that reading
  // added.
  EXPECT_EQ(sheet->stylesForType(QStringLiteral("Lettering"))->size(), 1u);
}

TEST(StyleDef, ColoursAndGradientsOfAnotherWriterReadAsKitValues) {
  // Each arg call fills the lowest marker left, so the chained calls below give oid, offset and
  // white in that order. Stop 4 is white at offset 0 and stop 5 is black at offset 1.
  QString stop = QStringLiteral(
      "<ZVColorStop zva:oid=\"%1\"><xg:offset><zv:number zva:number=\"%2\" zva:type=\"f\"/></xg:offset>"
      "<xg:color><zv:calibrated-white-color-type zva:w=\"%3\" zva:a=\"1\"/></xg:color></ZVColorStop>");
  QString settings =
      QStringLiteral(
          "<zv:property-key zva:value=\"stroke_color\"><zv:calibrated-rgb-color-type zva:r=\"1\" zva:g=\"0\" "
          "zva:b=\"0\" zva:a=\"1\"/></zv:property-key>"
          "<zv:property-key zva:value=\"fill_gradient\"><ZVGradient zva:oid=\"3\"><xg:angle><zv:number "
          "zva:number=\"90\" zva:type=\"f\"/></xg:angle><xg:colorStops><zv:array>%1%2</zv:array></xg:colorStops>"
          "</ZVGradient></zv:property-key>")
          .arg(stop.arg(4).arg(0).arg(1), stop.arg(5).arg(1).arg(0));
  ArrayPtr warnings = makeArray();
  Ref<StyleDef> style = readXML(styleXML(2, "Red", settings).toUtf8(), warnings).asRef<StyleDef>();
  ASSERT_TRUE(style);
  for (const Value& w : *warnings) ADD_FAILURE() << w.description().toStdString();
  // Reading must turn the archive's colour and gradient elements into the same kinds of value that
  // the style functions create, or isEqual against those would fail.
  EXPECT_TRUE(styleValueIsColor(style->valueForKey(StyleStrokeColor)));
  EXPECT_TRUE(style->valueForKey(StyleStrokeColor).isEqual(styleColorCalibratedRGB(1, 0, 0)));
  ASSERT_TRUE(styleValueIsGradient(style->valueForKey(StyleFillGradient)));
  auto* gradient = style->valueForKey(StyleFillGradient).as<ZVGradient>();
  EXPECT_FLOAT_EQ(gradient->angle(), 90.0f);
  ASSERT_EQ(gradient->colorStops().size(), 2u);
  EXPECT_TRUE(Value(gradient->colorStops()[0]->color()).isEqual(styleColorCalibratedWhite(1)));
  EXPECT_FLOAT_EQ(gradient->colorStops()[1]->offset(), 1.0f);

  // Our own default colours and gradients survive a save and reload as equal values.
  TemporaryFolder folder;
  Ref<StyleDef> shape = defaultStyleForType(QStringLiteral("Shape"));
  Ref<StyleDef> read = roundTrip(Value(shape), folder).asRef<StyleDef>();
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->valueForKey(StyleFillGradient).isEqual(styleGradientWithSingleColor(styleColorCalibratedRGB(0, 1, 0))));
  // The default was compared as calibrated white 0 earlier, and after reloading it must also equal
  // the named black, so equality does not depend on how the colour was made.
  EXPECT_TRUE(read->valueForKey(StyleStrokeColor).isEqual(styleColorNamed("black")));
}

TEST(Stylesheet, UserStyleNamesFillTheFirstGap) {
  auto sheet = Stylesheet::defaultStylesheetForTypes({QStringLiteral("Panel"), QStringLiteral("Shape")});
  sheet->addStyleType(StyleDef::createWithName("UserStyle0000").get(), QStringLiteral("Panel"));
  sheet->addStyleType(StyleDef::createWithName("UserStyle0002").get(), QStringLiteral("Shape"));
  Ref<StyleDef> next = sheet->newUserDefinedStyleForType(QStringLiteral("Panel"));
  ASSERT_TRUE(next);
  // 0000 is in use and 0001 is free, so the gap is filled. The 0002 held by another type does not
  // push the number on to 0003.
  EXPECT_EQ(next->name(), QStringLiteral("UserStyle0001"));
  EXPECT_FLOAT_EQ(next->floatValueForKey(StyleStrokeWidth), 1.0f);
}

TEST(Stylesheet, ValueChangesRegisterOneUndoStepAndFilterNotification) {
  auto comic = make<RecordingComic>();
  auto sheet = Stylesheet::defaultStylesheetForTypes({QStringLiteral("Panel")});
  sheet->setComic(comic.get());
  auto image = StyleDef::createWithName(QStringLiteral("Photo"));
  image->changeValueForKey(Value("None"), StyleImageFilterID);
  sheet->addStyleType(image.get(), QStringLiteral("Panel"));
  // The sheet got its comic after its default style was made, so only the style added here is
  // counted.
  EXPECT_EQ(comic->stylesAdded, 1);

  NotificationLog log{FilterStyleChangedNotification, StyleValueChangedNotification};
  // Setting the value the style already has registers nothing and posts no filter change.
  comic->undo->beginUndoGrouping();
  image->setValueForKey(Value("None"), StyleImageFilterID);
  comic->undo->endUndoGrouping();
  // Writing an equal value still posts the general change notification. Observers must therefore
  // not take that notification as proof that something is different.
  EXPECT_EQ(log.entries, std::vector<QString>{StyleValueChangedNotification});
  EXPECT_FALSE(comic->undo->canUndo());
  log.entries.clear();
  comic->undo->beginUndoGrouping();
  // Two writes to the same key in one group. Undo has to go back to "None", so the value from
  // before the first write is the one kept, not "Sketch".
  image->setValueForKey(Value("Sketch"), StyleImageFilterID);
  image->setValueForKey(Value("Ink"), StyleImageFilterID);
  comic->undo->endUndoGrouping();
  EXPECT_EQ(log.entries.back(), FilterStyleChangedNotification);
  ASSERT_TRUE(comic->undo->canUndo());
  comic->undo->undo();  // one coalesced step restores the value from before the group
  EXPECT_EQ(image->valueForKey(StyleImageFilterID).string(), QStringLiteral("None"));
}

TEST(Stylesheet, RemovingByNameNotifiesBeforeTheStyleLeaves) {
  auto comic = make<RecordingComic>();
  auto sheet = Stylesheet::defaultStylesheetForTypes({QStringLiteral("Panel")});
  sheet->setComic(comic.get());
  auto held = StyleDef::createWithName(QStringLiteral("Held"));
  sheet->addStyleType(held.get(), QStringLiteral("Panel"));
  bool heldDuringNotice = false;
  // The observer asks the sheet at the moment of the notification, which shows that listeners can
  // still look up the style before it goes.
  Ref<Object> token = NotificationCenter::defaultCenter().addObserverForName(
      StylesheetRemovedStyleNotification, nullptr, nullptr,
      [&](const Notification&) { heldDuringNotice = sheet->hasStyle(held.get()); });
  Ref<Object> copy = held->copy();
  // A copy is passed in, so the style cannot be found by its address. The name is what matches,
  // and the original leaves the sheet.
  sheet->removeStyleType(static_cast<StyleDef*>(copy.get()), QStringLiteral("Panel"));
  // The observer refers to local variables of this test, so it is removed before they go out of
  // scope.
  NotificationCenter::defaultCenter().removeObserver(token.get());
  EXPECT_TRUE(heldDuringNotice);
  EXPECT_FALSE(sheet->hasStyle(held.get()));
  EXPECT_EQ(comic->stylesRemoved, 1);
  // The sheet must stop observing a style it no longer holds, or later edits to that style would
  // still reach it.
  EXPECT_FALSE(held->isObservedForKey(StyleStrokeWidth));
}

TEST(Stylesheet, ArchiveRoundTripKeepsStylesPerType) {
  TemporaryFolder folder;
  auto sheet = Stylesheet::defaultStylesheetForTypes(styleTypes());
  auto mine = StyleDef::createWithName(QStringLiteral("Mine"));
  mine->changeFloatValueForKey(7.0f, StyleStrokeWidth);
  sheet->addStyleType(mine.get(), QStringLiteral("Shape"));
  ArrayPtr warnings = makeArray();
  Ref<Stylesheet> read = roundTrip(Value(sheet), folder, warnings).asRef<Stylesheet>();
  ASSERT_TRUE(read);
  // The style is looked up under Shape, the type it was added to. With the default that makes two
  // styles in that list, so reading neither loses nor doubles either.
  StyleDef* back = read->styleWithNameType(QStringLiteral("Mine"), QStringLiteral("Shape"));
  ASSERT_TRUE(back);
  EXPECT_FLOAT_EQ(back->floatValueForKey(StyleStrokeWidth), 7.0f);
  EXPECT_EQ(read->stylesForType(QStringLiteral("Shape"))->size(), 2u);
}

}  // namespace
