/*
 * Checks how fonts, paragraph styles and attributed text pass through the XML vocabulary. Some
 * tests write objects to a temporary file, read them back and also search the written XML; others
 * feed hand-written XML straight to the unarchiver to reach forms the archiver might not produce.
 * Both ways collect warnings in one array held by the fixture, and the same prefix is used for
 * writing and reading. The cases centre on what must survive unchanged and on what a reader
 * substitutes when a value is absent, unknown or out of range.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"
#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLGraphicsKitAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVAttributedStringAdditions.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Shadow.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/AttributedString.h"
#include "Platform/Text/TextStorage.h"
#include "Platform/Text/ParagraphStyle.h"
#include "TestSupport.h"

using namespace vg;

namespace {

// The warnings array is created once per test and handed to each read, so warnings add up if a
// test reads more than once. The file stays in the temporary folder after a round trip, which lets
// written() fetch the XML that was just produced.
class XMLTextForms : public ::testing::Test {
 protected:
  void SetUp() override { ZVInstallGraphicsKitArchiving(); }
  ArrayPtr roundTrip(const ValueArray& items) {
    // EXPECT is needed here: the ASSERT macros return without a value, which does not compile in a
    // function that returns an array.
    EXPECT_TRUE(ZVXMLArchiver::archiveRootObjectToFileCustomNamespacePrefixUrl(Value(makeArray(items)), path(), "xg",
                                                                             "http://example.com/xg"));
    return ZVXMLUnarchiver::unarchiveObjectWithFileCustomNamespacePrefixUrlWarnings(path(), "xg", {}, warnings).array();
  }
  ArrayPtr read(const QByteArray& xml) {
    return ZVXMLUnarchiver::unarchiveObjectWithDataCustomNamespacePrefixUrlWarnings(xml, "xg", {}, warnings).array();
  }
  QString written() {
    QFile f(path());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  QString path() const { return folder.file("text.xml"); }
  test::TemporaryFolder folder;
  ArrayPtr warnings = makeArray();
};

// A root array holding the items, as another writer of the vocabulary would write it.
QByteArray document(const char* items) {
  // The items are inserted as they stand, so they must be well-formed XML. The root declares the
  // three prefixes they may use: xg, zv and zva.
  return QByteArray(R"(<?xml version="1.0"?><zv:array xmlns:xg="http://example.com/xg" )"
                    R"(xmlns:zv="http://www.zevrant.com/namespaces/zv" xmlns:zva="http://www.zevrant.com/namespaces/zva" )"
                    R"(zv:version="1.0">)") +
         items + "</zv:array>";
}

}  // namespace

TEST_F(XMLTextForms, DefaultParagraphStyleIsBareAndEveryAttributeRoundTrips) {
  // Works on a mutable copy, so the shared default style stays unchanged and can be archived
  // beside it as the bare case.
  auto full = ParagraphStyle::defaultParagraphStyle()->mutableParagraphStyleCopy();
  full->setAlignment(TextAlignment::Justified);
  full->setHeadIndent(1.5);
  full->setTailIndent(-2.25);
  full->setLineSpacing(3);
  full->setParagraphSpacing(4);
  full->setFirstLineHeadIndent(5);
  full->setLineHeightMultiple(1.2);
  full->setParagraphSpacingBefore(6);
  full->setHyphenationFactor(0.5f);
  full->setAllowsDefaultTighteningForTruncation(true);
  full->setDefaultTabInterval(36);
  full->setTabStops({TextTab::tabWithTypeLocation(TextTabType::DecimalTab, 10),
                     TextTab::tabWithTypeLocation(TextTabType::CenterTab, 40)});
  ArrayPtr back = roundTrip({ParagraphStyle::defaultParagraphStyle(), full, Font::fontWithNameSize("ComicNeue-BoldItalic", 17.5)});
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 3u);
  QString compact = written();
  // Removes whitespace between tags, so the next check depends on the elements and not on how the
  // archiver indents them.
  compact.replace(QRegularExpression(">\\s+<"), "><");
  // A style equal to the default writes no attributes, just an empty tab-stops element.
  EXPECT_TRUE(compact.contains("><zv:paragraph-style><zv:tab-stops/></zv:paragraph-style><")) << compact.toStdString();
  EXPECT_TRUE((*back)[0].as<ParagraphStyle>()->isEqual(ParagraphStyle::defaultParagraphStyle().get()));
  EXPECT_TRUE((*back)[1].as<ParagraphStyle>()->isEqual(full.get()));
  auto* font = (*back)[2].as<Font>();
  ASSERT_TRUE(font);
  EXPECT_EQ(font->fontName(), QStringLiteral("ComicNeue-BoldItalic"));
  EXPECT_EQ(font->pointSize(), 17.5);
  // A space in the family name is stored percent-encoded as %20, while the PostScript-style name
  // needs no encoding.
  EXPECT_TRUE(written().contains(R"(zva:family="Comic%20Neue")"));
  EXPECT_TRUE(written().contains(R"(zva:style="italic")"));
}

TEST_F(XMLTextForms, FontsFallBackByFamilyTraitsStandInsAndWarn) {
  ArrayPtr back = read(document(R"(
    <zv:font zva:name="NoSuchFace-BoldItalic" zva:family="Comic%20Neue" zva:size="14" zva:style="italic" zva:weight="bold"/>
    <zv:font zva:name="LintMcCreeIntlBB" zva:family="Lint%20McCree%20Intl%20BB" zva:size="0"/>
    <zv:font zva:name="Nothing" zva:family="Nothing%20At%20All" zva:size="-3"/>
    <zv:paragraph-style zva:align="jolly" zva:paragraph-tightening-for-truncation="TRUE"><zv:tab-stops/></zv:paragraph-style>
  )"));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 4u);
  EXPECT_EQ((*back)[0].as<Font>()->fontName(), QStringLiteral("ComicNeue-BoldItalic"));
  EXPECT_EQ((*back)[1].as<Font>()->familyName(), QStringLiteral("Comic Neue"));  // the free stand-in
  EXPECT_EQ((*back)[1].as<Font>()->pointSize(), 12);  // a size of 0 reads as 12
  EXPECT_EQ((*back)[2].as<Font>()->pointSize(), 12);
  ASSERT_EQ(warnings->size(), 1u);
  EXPECT_EQ((*warnings)[0].dictionary()->get("type").string(), QStringLiteral("Missing Font"));
  EXPECT_EQ((*warnings)[0].dictionary()->get("description").string(), QStringLiteral("Font 'Nothing At All' is missing"));
  auto* style = (*back)[3].as<ParagraphStyle>();
  // The unknown word "jolly" reads as justified, and the upper-case TRUE is accepted as true.
  EXPECT_EQ(style->alignment(), TextAlignment::Justified);
  EXPECT_TRUE(style->allowsDefaultTighteningForTruncation());
  EXPECT_EQ(style->tabStops().size(), 12u);  // no tab stops read: the defaults stay
}

TEST_F(XMLTextForms, TextRunsKeepEveryAttributeAndAnyCharacters) {
  auto style = ParagraphStyle::defaultParagraphStyle()->mutableParagraphStyleCopy();
  style->setAlignment(TextAlignment::Center);
  Ref<Shadow> shadow = Shadow::shadow();
  shadow->setShadowOffset({2, -3});
  shadow->setShadowColor(Color::calibratedRGB(0, 0, 1, 0.5));
  // One run carries the whole set, with numbers, strings, colours, a font, a style and a
  // dictionary, so that a key or value type lost in either direction shows up in the loop below.
  Attributes all;
  all.set(FontAttributeName, Font::fontWithNameSize("ComicNeue-Bold", 14));
  all.set(ParagraphStyleAttributeName, style);
  all.set(ForegroundColorAttributeName, Color::calibratedRGB(1, 0, 0));
  all.set(UnderlineStyleAttributeName, 1);
  all.set(SuperscriptAttributeName, -1);
  all.set(BackgroundColorAttributeName, Color::calibratedWhite(0.9));
  all.set(AttachmentAttributeName, "attachment");
  all.set(LigatureAttributeName, 0);
  all.set(BaselineOffsetAttributeName, 2.5);
  all.set(KernAttributeName, 1.25);
  // The ampersand has to be escaped in XML and must come back as a single character.
  all.set(LinkAttributeName, "https://example.com/?a=1&b=2");
  all.set(StrokeWidthAttributeName, -3.0);
  all.set(StrokeColorAttributeName, Color::calibratedRGB(0, 1, 0));
  all.set(ZVStrokeWidthAttributeName, 2.0);
  all.set(UnderlineColorAttributeName, Color::calibratedRGB(0.2, 0.3, 0.4));
  all.set(StrikethroughStyleAttributeName, 2);
  all.set(StrikethroughColorAttributeName, Color::calibratedRGB(0.5, 0.5, 0.5));
  all.set(ShadowAttributeName, shadow);
  all.set(ObliquenessAttributeName, 0.2);
  all.set(ExpansionAttributeName, 0.1);
  all.set(CursorAttributeName, "pointer");
  all.set(ToolTipAttributeName, "tip");
  all.set(ZVTokenAttributeName, makeDictionary({{ZVTokenKindKey, "page"}, {ZVTokenUUIDKey, "u-1"}}));
  // CDATA's end marker, CR, CRLF, a forbidden control character and a non-character.
  const QString tricky = QString::fromUtf8("a]]>b\rc\r\nd\x01") + QChar(0xFFFF) + QStringLiteral("]]]]>>\te");
  Ref<TextStorage> storage = TextStorage::withString(tricky, all);
  // The added run has no attributes, so it cannot merge with the first and the text keeps two
  // runs.
  storage->appendAttributedString(*AttributedString::withString("plain run", {}));
  ArrayPtr back = roundTrip({storage, AttributedString::withString({}), AttributedString::withString("solo")});
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 3u);
  auto* text = (*back)[0].as<MutableAttributedString>();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->string(), storage->string());
  EXPECT_EQ(text->runCount(), 2u);
  Range run;
  const Attributes& read = text->attributesAtIndex(0, &run);
  // The first run must end exactly after the tricky characters; a dropped, doubled or normalised
  // character would change this length.
  EXPECT_EQ(run.length, size_t(tricky.size()));
  for (const auto& [key, value] : all.entries()) {
    ASSERT_TRUE(read.contains(key)) << key.toStdString();
    // The shadow is checked through its offset height and its colour; the other values are
    // compared directly as values.
    if (key == ShadowAttributeName) {
      auto* s = read.get(key).as<Shadow>();
      EXPECT_EQ(s->shadowOffset().height, -3);
      EXPECT_TRUE(s->shadowColor()->isEqual(shadow->shadowColor().get()));
    } else {
      EXPECT_TRUE(read.get(key) == value) << key.toStdString();
    }
  }
  // The index tricky.size() is the first character of "plain run", so this checks that no
  // attributes leak from the first run into the second.
  EXPECT_TRUE(text->attributesAtIndex(tricky.size()).isEqual(storage->attributesAtIndex(tricky.size())));
  EXPECT_EQ((*back)[1].as<MutableAttributedString>()->length(), 0u);
  EXPECT_EQ((*back)[2].as<MutableAttributedString>()->string(), QStringLiteral("solo"));
  const QString xml = written();
  // Known keys are stored under zv: names, while the token key is stored as it stands, without
  // that prefix.
  for (const char* stored : {"zv:font-name", "zv:foreground-color", "zv:zv-stroke-width", "zv:tooltip", "Token"})
    EXPECT_TRUE(xml.contains(QStringLiteral("zva:value=\"%1\"").arg(stored))) << stored;
  EXPECT_FALSE(xml.contains("NSColor"));
  // This is the form of the second item, the text without characters.
  EXPECT_TRUE(xml.contains("<zv:text/>"));
  EXPECT_TRUE(warnings->empty());
}

// Parsing stops at the first run without characters: the third tspan is empty, so the "lost" text
// of the fourth is not read.
TEST_F(XMLTextForms, TextAsAnotherWriterWritesIt) {
  // Split text and CDATA siblings, a map with an unknown key and a dropped NS key, a run
  // without characters that ends the text.
  ArrayPtr back = read(document(R"(
    <zv:text>
      <zv:tspan><zv:property-map zva:version="3">
        <zv:property-key zva:value="zv:kerning"><zv:number zva:number="1.5" zva:type="d"/></zv:property-key>
        <zv:property-key zva:value="NSOldThing"><zv:string zva:string="x"/></zv:property-key>
        <zv:property-key zva:value="Custom"><zv:string zva:string="kept"/></zv:property-key>
      </zv:property-map><![CDATA[Hello, ]]>wide &amp; <![CDATA[world]]>&#xD;</zv:tspan>
      <zv:tspan><zv:property-map zva:version="3"/><![CDATA[!]]></zv:tspan>
      <zv:tspan><zv:property-map zva:version="3"/></zv:tspan>
      <zv:tspan><zv:property-map zva:version="3"/><![CDATA[lost]]></zv:tspan>
    </zv:text>
  )"));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 1u);
  auto* text = (*back)[0].as<MutableAttributedString>();
  ASSERT_TRUE(text);
  // The pieces of the first tspan join in document order: "Hello, ", "wide & ", "world" and a
  // carriage return; the second tspan adds "!". The return is written as a character reference
  // because an XML parser turns a literal one into a line feed.
  EXPECT_EQ(text->string(), QStringLiteral("Hello, wide & world\r!"));
  const Attributes& first = text->attributesAtIndex(0);
  EXPECT_EQ(first.get(KernAttributeName).toDouble(), 1.5);
  EXPECT_EQ(first.get("Custom").string(), QStringLiteral("kept"));
  // Two of the three stored keys remain: kerning under its attribute name and the unknown "Custom"
  // key as it was. The NS key is dropped.
  EXPECT_EQ(first.count(), 2u);
  EXPECT_TRUE(text->attributesAtIndex(text->length() - 1).isEmpty());
}
