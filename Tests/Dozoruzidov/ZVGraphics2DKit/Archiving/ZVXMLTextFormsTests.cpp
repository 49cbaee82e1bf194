#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"
#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLGraphicsKitAdditions.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Text/ParagraphStyle.h"
#include "TestSupport.h"

using namespace vg;

namespace {

class XMLTextForms : public ::testing::Test {
 protected:
  void SetUp() override { ZVInstallGraphicsKitArchiving(); }
  ArrayPtr roundTrip(const ValueArray& items) {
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
  return QByteArray(R"(<?xml version="1.0"?><zv:array xmlns:xg="http://example.com/xg" )"
                    R"(xmlns:zv="http://www.zevrant.com/namespaces/zv" xmlns:zva="http://www.zevrant.com/namespaces/zva" )"
                    R"(zv:version="1.0">)") +
         items + "</zv:array>";
}

}  // namespace

TEST_F(XMLTextForms, DefaultParagraphStyleIsBareAndEveryAttributeRoundTrips) {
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
  compact.replace(QRegularExpression(">\\s+<"), "><");
  EXPECT_TRUE(compact.contains("><zv:paragraph-style><zv:tab-stops/></zv:paragraph-style><")) << compact.toStdString();
  EXPECT_TRUE((*back)[0].as<ParagraphStyle>()->isEqual(ParagraphStyle::defaultParagraphStyle().get()));
  EXPECT_TRUE((*back)[1].as<ParagraphStyle>()->isEqual(full.get()));
  auto* font = (*back)[2].as<Font>();
  ASSERT_TRUE(font);
  EXPECT_EQ(font->fontName(), QStringLiteral("ComicNeue-BoldItalic"));
  EXPECT_EQ(font->pointSize(), 17.5);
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
  EXPECT_EQ(style->alignment(), TextAlignment::Justified);
  EXPECT_TRUE(style->allowsDefaultTighteningForTruncation());
  EXPECT_EQ(style->tabStops().size(), 12u);  // no tab stops read: the defaults stay
}
