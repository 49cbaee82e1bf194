#include "Dozoruzidov/ZVDarevEro/Model/Script/Script.h"

#include <gtest/gtest.h>

#include "../ModelTestSupport.h"
#include "Platform/Foundation/FileManager.h"

namespace vg {
namespace {

QStringList keywordsOf(const ScriptElementTypeMetaData& table) {
  QStringList words;
  for (const Value& tag : table.tags())
    words << (tag.as<BalloonMetaDataTag>() ? tag.as<BalloonMetaDataTag>()->keywordTag() : tag.string());
  return words;
}

TEST(ScriptMetaData, DefaultKeywordTables) {
  auto metaData = make<ScriptMetaData>();
  EXPECT_EQ(metaData->elementTypes(), (QStringList{QStringLiteral("caption"), QStringLiteral("lettering"),
                                                   QStringLiteral("page"), QStringLiteral("panel"),
                                                   QStringLiteral("balloon")}));
  const std::pair<QString, QStringList> expected[] = {
      {ScriptElementTypeCaption, {QStringLiteral("CAP"), QStringLiteral("CAPTION")}},
      {ScriptElementTypeLettering, {QStringLiteral("SFX"), QStringLiteral("TITLE")}},
      {ScriptElementTypePage, {QStringLiteral("PAGE")}},
      {ScriptElementTypePanel, {QStringLiteral("PANEL")}},
  };
  for (const auto& [type, words] : expected) {
    auto table = metaData->metaDataForElementType(type);
    ASSERT_TRUE(table) << type.toStdString();
    EXPECT_EQ(keywordsOf(*table), words);
    EXPECT_FALSE(table->isKindOfClass(ScriptBalloonTypeMetaData::staticClass()));
  }
  auto balloons = metaData->metaDataForElementType(ScriptElementTypeBalloon);
  ASSERT_TRUE(balloons && balloons->isKindOfClass(ScriptBalloonTypeMetaData::staticClass()));
  const std::pair<const char*, int> tags[] = {{"EXCLAIM", 2}, {"WHISPER", 4}, {"THOUGHT", 1},
                                              {"WEAK", 5},    {"CONT", 13},   {"CONT.", 13}};
  ASSERT_EQ(balloons->tags().size(), std::size(tags));
  for (size_t i = 0; i < std::size(tags); ++i) {
    auto* tag = balloons->tags()[i].as<BalloonMetaDataTag>();
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->keywordTag(), QString::fromLatin1(tags[i].first));
    EXPECT_EQ(tag->type(), tags[i].second);
  }
  EXPECT_FALSE(ScriptElementTypeMetaData::defaultMetaDataForElementType(QStringLiteral("chapter")));
  EXPECT_FALSE(metaData->metaDataForElementType(QStringLiteral("chapter")));
  ASSERT_EQ(metaData->tabStops().size(), 1u);
  EXPECT_EQ(metaData->tabStops()[0]->tabStopType(), TextTabType::LeftTab);
  EXPECT_FALSE(metaData->matchCase());
}

TEST(ScriptMetaData, UniqueKeywordsTagEqualityAndCopies) {
  auto page = ScriptElementTypeMetaData::withElementType(ScriptElementTypePage);
  page->setTags({Value(QStringLiteral("new keyword")), Value(QStringLiteral("new keyword 2"))});
  EXPECT_EQ(page->uniqueKeywordTag().string(), QStringLiteral("new keyword 3"));
  auto balloons = ScriptElementTypeMetaData::defaultMetaDataForElementType(ScriptElementTypeBalloon);
  Value freshTag = balloons->uniqueKeywordTag();  // keeps the tag alive
  auto* fresh = freshTag.as<BalloonMetaDataTag>();
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->keywordTag(), QStringLiteral("(new keyword)"));
  EXPECT_EQ(fresh->type(), 0);

  // Tags are equal by keyword alone.
  auto a = BalloonMetaDataTag::tagWithType(QStringLiteral("CONT"), 13);
  auto b = BalloonMetaDataTag::tagWithType(QStringLiteral("CONT"), 2);
  EXPECT_TRUE(a->isEqual(b.get()));
  EXPECT_EQ(a->hash(), b->hash());
  EXPECT_FALSE(a->isEqual(BalloonMetaDataTag::tagWithType(QStringLiteral("WEAK"), 13).get()));

  // A copy shares the tables but not the dictionary that holds them.
  auto original = make<ScriptMetaData>();
  auto copy = Ref<ScriptMetaData>(static_cast<ScriptMetaData*>(original->copy().get()));
  EXPECT_EQ(copy->metaDataForElementType(ScriptElementTypePage).get(),
            original->metaDataForElementType(ScriptElementTypePage).get());
  copy->setMetaDataForElementType(page, ScriptElementTypePage);
  EXPECT_NE(original->metaDataForElementType(ScriptElementTypePage).get(), page.get());
  EXPECT_TRUE(copy->metaDataForElementType(ScriptElementTypePage)->isEqual(page.get()));
}

TEST(ScriptMetaData, ChangesToTablesAndMatchCasePostNotification) {
  test::NotificationLog log({ScriptMetaDataChangedNotification});
  auto metaData = make<ScriptMetaData>();
  metaData->setStyleNameForElementType(QStringLiteral("Caption"), ScriptElementTypeCaption);
  metaData->setTabStops({});
  EXPECT_TRUE(log.entries.empty());
  metaData->setMatchCase(true);
  metaData->setMetaDataForElementType(ScriptElementTypeMetaData::withElementType(ScriptElementTypePanel),
                                      ScriptElementTypePanel);
  EXPECT_EQ(log.entries.size(), 2u);
}

TEST(Script, PackageFilesRoundTrip) {
  registerModelClasses();
  test::TemporaryFolder folder;
  auto script = make<Script>();
  EXPECT_FALSE(script->hasContent());
  script->setText(AttributedString::withString(QStringLiteral("PAGE ONE\nPANEL 1\nCAP: Night falls.")).get());
  EXPECT_TRUE(script->hasContent());
  auto metaData = make<ScriptMetaData>();
  metaData->setStyleNameForScriptTag(QStringLiteral("Shout"), QStringLiteral("EXCLAIM"));
  metaData->setStyleNameForElementType(QStringLiteral("Narration"), ScriptElementTypeCaption);
  metaData->title = QStringLiteral("The Harbour");
  metaData->setMatchCase(true);
  script->setMetaData(*metaData);
  EXPECT_NE(script->metaData(), metaData.get());
  ASSERT_TRUE(script->writeToPackage(folder.path()));

  QByteArray xml = *FileManager::readFile(Script::scriptXMLForPath(folder.path()));
  EXPECT_TRUE(xml.contains("xg:Script")) << xml.toStdString();
  EXPECT_TRUE(xml.contains("metadataDict"));

  auto read = Script::scriptWithContentsOfFile(folder.path());
  ASSERT_TRUE(read);
  ASSERT_TRUE(read->text());
  EXPECT_EQ(read->text()->string(), script->text()->string());
  ScriptMetaData* back = read->metaData();
  EXPECT_EQ(back->elementTypes(), metaData->elementTypes());
  for (const QString& type : back->elementTypes())
    EXPECT_TRUE(back->metaDataForElementType(type)->isEqual(metaData->metaDataForElementType(type).get()))
        << type.toStdString();
  EXPECT_EQ(back->styleNameForScriptTag(QStringLiteral("EXCLAIM")), QStringLiteral("Shout"));
  EXPECT_EQ(back->styleNameForElementType(ScriptElementTypeCaption), QStringLiteral("Narration"));
  EXPECT_EQ(back->title, std::optional<QString>(QStringLiteral("The Harbour")));
  EXPECT_FALSE(back->author);
  EXPECT_TRUE(back->matchCase());
  ASSERT_EQ(back->tabStops().size(), 1u);
  EXPECT_TRUE(back->tabStops()[0]->isEqual(metaData->tabStops()[0].get()));

  // A missing text file leaves the script without text; unreadable settings give none.
  ASSERT_TRUE(FileManager::removeItem(Script::scriptRTFForPath(folder.path())));
  read = Script::scriptWithContentsOfFile(folder.path());
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->text());
  ASSERT_TRUE(FileManager::writeFileAtomically(Script::scriptXMLForPath(folder.path()), "<not xml"));
  EXPECT_FALSE(Script::scriptWithContentsOfFile(folder.path()));
  EXPECT_FALSE(Script::scriptWithContentsOfFile(QString()));
}

// Written by hand as an older writer would: settings without keyword tables or style maps.
TEST(Script, SettingsWithoutTablesFallBackToDefaults) {
  const QByteArray xml =
      "<?xml version=\"1.0\"?><xg:Script xmlns:xg=\"x\" xmlns:zv=\"z\" xmlns:zva=\"a\" zva:oid=\"1\">"
      "<xg:metaData><xg:ScriptMetaData zva:oid=\"2\">"
      "<xg:matchCase><zv:number zva:number=\"0\" zva:type=\"c\"/></xg:matchCase>"
      "<xg:author><zv:string zva:string=\"Ada\"/></xg:author>"
      "</xg:ScriptMetaData></xg:metaData></xg:Script>";
  registerModelClasses();
  test::TemporaryFolder folder;
  ASSERT_TRUE(FileManager::writeFileAtomically(Script::scriptXMLForPath(folder.path()), xml));
  auto read = Script::scriptWithContentsOfFile(folder.path());
  ASSERT_TRUE(read);
  auto page = read->metaData()->metaDataForElementType(ScriptElementTypePage);
  ASSERT_TRUE(page);
  EXPECT_EQ(keywordsOf(*page), QStringList{QStringLiteral("PAGE")});
  EXPECT_EQ(read->metaData()->styleNameForElementType(ScriptElementTypeCaption), QString());
  EXPECT_EQ(read->metaData()->author, std::optional<QString>(QStringLiteral("Ada")));
  EXPECT_EQ(read->metaData()->elementTypes().size(), 5);
}

}  // namespace
}  // namespace vg
