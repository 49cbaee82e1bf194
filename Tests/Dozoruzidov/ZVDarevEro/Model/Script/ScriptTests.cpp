/*
 * Checks the script that belongs to a comic: the keyword tables that say which words open a page,
 * panel, caption, lettering or balloon, the files that keep the script in a package, and the font
 * it is typed in. ScriptMetaData holds the tables, style names and tab stops; Script joins them
 * with the text and writes both into a folder, settings as XML and text as RTF. The font checks go
 * down to drawn pixels, because a wrong face may still report the right name.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Script/Script.h"

#include <gtest/gtest.h>

#include "../ModelTestSupport.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/FontManager.h"
#include "Platform/Text/LayoutManager.h"
#include "Platform/Text/ParagraphShaper.h"
#include "Platform/Text/TextContainer.h"
#include "Platform/Text/TextStorage.h"

namespace vg {
namespace {

// Balloon tables hold tag objects that pair a keyword with a balloon type, while the other tables
// hold plain strings; both are reduced to their keywords here.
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
  // These four tables are the plain kind, so none may be of the balloon class, which the balloon
  // table below must be.
  for (const auto& [type, words] : expected) {
    auto table = metaData->metaDataForElementType(type);
    ASSERT_TRUE(table) << type.toStdString();
    EXPECT_EQ(keywordsOf(*table), words);
    EXPECT_FALSE(table->isKindOfClass(ScriptBalloonTypeMetaData::staticClass()));
  }
  auto balloons = metaData->metaDataForElementType(ScriptElementTypeBalloon);
  ASSERT_TRUE(balloons && balloons->isKindOfClass(ScriptBalloonTypeMetaData::staticClass()));
  // Several keywords may lead to one type: CONT with and without the full stop both give 13. The
  // order counts, as the tags are compared index by index.
  const std::pair<const char*, int> tags[] = {{"EXCLAIM", 2}, {"WHISPER", 4}, {"THOUGHT", 1},
                                              {"WEAK", 5},    {"CONT", 13},   {"CONT.", 13}};
  // Stops the test on a different count, since the loop below indexes the table by the length of
  // the expected list.
  ASSERT_EQ(balloons->tags().size(), std::size(tags));
  for (size_t i = 0; i < std::size(tags); ++i) {
    auto* tag = balloons->tags()[i].as<BalloonMetaDataTag>();
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->keywordTag(), QString::fromLatin1(tags[i].first));
    EXPECT_EQ(tag->type(), tags[i].second);
  }
  // An unknown element type gives null, both from the defaults and from a settings object.
  EXPECT_FALSE(ScriptElementTypeMetaData::defaultMetaDataForElementType(QStringLiteral("chapter")));
  EXPECT_FALSE(metaData->metaDataForElementType(QStringLiteral("chapter")));
  ASSERT_EQ(metaData->tabStops().size(), 1u);
  EXPECT_EQ(metaData->tabStops()[0]->tabStopType(), TextTabType::LeftTab);
  EXPECT_FALSE(metaData->matchCase());
}

// The proposed keyword is numbered only when needed: with "new keyword" and "new keyword 2" taken,
// the next is "new keyword 3". A balloon table proposes a tag object instead of a string, with its
// keyword in brackets and type 0.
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
  // The type differs on purpose: 13 and 2 under one keyword must still be equal, and equal tags
  // need equal hashes to work as keys.
  auto b = BalloonMetaDataTag::tagWithType(QStringLiteral("CONT"), 2);
  EXPECT_TRUE(a->isEqual(b.get()));
  EXPECT_EQ(a->hash(), b->hash());
  EXPECT_FALSE(a->isEqual(BalloonMetaDataTag::tagWithType(QStringLiteral("WEAK"), 13).get()));

  // A copy shares the tables but not the dictionary that holds them.
  auto original = make<ScriptMetaData>();
  // The new reference takes hold of the object before the temporary returned by copy() is released
  // at the end of the statement.
  auto copy = Ref<ScriptMetaData>(static_cast<ScriptMetaData*>(original->copy().get()));
  EXPECT_EQ(copy->metaDataForElementType(ScriptElementTypePage).get(),
            original->metaDataForElementType(ScriptElementTypePage).get());
  // Replacing a table in the copy must not reach the original. Changing a shared table in place
  // would show in both, so a table is replaced rather than edited.
  copy->setMetaDataForElementType(page, ScriptElementTypePage);
  EXPECT_NE(original->metaDataForElementType(ScriptElementTypePage).get(), page.get());
  EXPECT_TRUE(copy->metaDataForElementType(ScriptElementTypePage)->isEqual(page.get()));
}

// Style names and tab stops change silently, which the empty log confirms. Match case and a
// replaced table post one notification each, which makes the two entries; match case starts as
// false, so setting it to true is a real change.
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

// A script is written to a folder and read back, and then the files are damaged one at a time. The
// order matters: the text file is removed while the settings are still readable, so that the two
// outcomes can be told apart.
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
  // The script keeps settings of its own rather than the object passed in, so later changes to
  // metaData would not reach it.
  EXPECT_NE(script->metaData(), metaData.get());
  ASSERT_TRUE(script->writeToPackage(folder.path()));

  // The result is dereferenced unchecked, which relies on the successful write asserted just
  // above.
  QByteArray xml = *FileManager::readFile(Script::scriptXMLForPath(folder.path()));
  EXPECT_TRUE(xml.contains("xg:Script")) << xml.toStdString();
  EXPECT_TRUE(xml.contains("metadataDict"));

  auto read = Script::scriptWithContentsOfFile(folder.path());
  ASSERT_TRUE(read);
  ASSERT_TRUE(read->text());
  EXPECT_EQ(read->text()->string(), script->text()->string());
  ScriptMetaData* back = read->metaData();
  EXPECT_EQ(back->elementTypes(), metaData->elementTypes());
  // The tables read back are new objects, so they are compared by content.
  for (const QString& type : back->elementTypes())
    EXPECT_TRUE(back->metaDataForElementType(type)->isEqual(metaData->metaDataForElementType(type).get()))
        << type.toStdString();
  // Names for single keywords and names for element types are stored separately: Shout belongs to
  // EXCLAIM, Narration to all captions.
  EXPECT_EQ(back->styleNameForScriptTag(QStringLiteral("EXCLAIM")), QStringLiteral("Shout"));
  EXPECT_EQ(back->styleNameForElementType(ScriptElementTypeCaption), QStringLiteral("Narration"));
  EXPECT_EQ(back->title, std::optional<QString>(QStringLiteral("The Harbour")));
  // The author was never set and comes back as no value, while the title above is a set one.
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
  // An empty path gives no script either.
  EXPECT_FALSE(Script::scriptWithContentsOfFile(QString()));
}

// Written by hand as an older writer would: settings without keyword tables or style maps.
TEST(Script, SettingsWithoutTablesFallBackToDefaults) {
  // The namespace addresses are mere placeholders, so reading has to work without the usual ones.
  // No text file is written, and the script must still load.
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
  // The keyword comes from the default table, as the settings contain none.
  EXPECT_EQ(keywordsOf(*page), QStringList{QStringLiteral("PAGE")});
  // Without a style map the answer is an empty name, whereas the missing tables are filled in.
  EXPECT_EQ(read->metaData()->styleNameForElementType(ScriptElementTypeCaption), QString());
  EXPECT_EQ(read->metaData()->author, std::optional<QString>(QStringLiteral("Ada")));
  // All five default element types are there although the file names none.
  EXPECT_EQ(read->metaData()->elementTypes().size(), 5);
}

// Ink of a line of text drawn with the layout machinery that prints script pages.
int inkOfLine(const Ref<Font>& font) {
  Ref<BitmapContext> context = BitmapContext::create(400, 40);
  Ref<TextStorage> storage = TextStorage::withString(QStringLiteral("MMMMMMMMMM"), {{FontAttributeName, Value(font)}});
  auto manager = make<LayoutManager>();
  Ref<TextContainer> container = TextContainer::withSize({400, 40});
  // The storage, the manager and the container must be linked before the glyph range is asked for,
  // since the layout depends on the text and on the container's width.
  storage->addLayoutManager(manager);
  manager->addTextContainer(container);
  manager->drawGlyphsForGlyphRange(manager->glyphRangeForTextContainer(container.get()), {0, 0}, *context);
  // Takes the manager off the storage before the local references are released.
  storage->removeLayoutManager(manager.get());
  // Sums the alpha of 16000 pixels, each at most 255, so the total stays below 4.1 million and
  // fits an int even after the multiplication by 10 in the comparison.
  int ink = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 400; ++x) ink += context->pixelAt(x, y).alpha;
  return ink;
}

TEST(Script, TypingAttributesAreTheShippedTypewriterFaceInItsRegularStyle) {
  const Attributes& typing = Script::defaultScriptTypingAttributes();
  // The same address both times shows that the attributes are one shared object and not a fresh
  // copy for each call.
  EXPECT_EQ(&typing, &Script::defaultScriptTypingAttributes());
  EXPECT_EQ(typing.count(), 1u);
  Ref<Font> font = typing.get(FontAttributeName).asRef<Font>();
  ASSERT_TRUE(font);
  EXPECT_EQ(font->familyName(), QStringLiteral("Courier Prime"));
  EXPECT_EQ(font->pointSize(), 12);
  EXPECT_EQ(font->faceName(), QStringLiteral("Regular"));
  EXPECT_FALSE(font->isBold());
  EXPECT_TRUE(font->filePath().endsWith(QStringLiteral("Fonts/CourierPrime/CourierPrime-Regular.otf"))) << font->filePath().toStdString();
  // Faces are chosen by style although the files all call themselves regular.
  Ref<Font> bold = Font::fontWithFamilyFaceSize(QStringLiteral("Courier Prime"), QStringLiteral("Bold"), 12);
  ASSERT_TRUE(bold);
  EXPECT_TRUE(bold->isBold());
  EXPECT_EQ(bold->fontName(), QStringLiteral("CourierPrime-Bold"));
  // Asking the font manager for the italic trait must change only the slant, so the result may not
  // turn bold.
  Ref<Font> italic = FontManager::shared().convertFontToHaveTrait(font, ItalicFontMask);
  EXPECT_TRUE(italic->isItalic());
  EXPECT_FALSE(italic->isBold());
  EXPECT_EQ(Font::fontWithNameSize(QStringLiteral("CourierPrime-BoldItalic"), 12)->faceName(), QStringLiteral("Bold Italic"));
  // Shaping picks the same files, and drawn the regular face is lighter than the bold one.
  for (const Ref<Font>& face : {font, bold, italic}) {
    // The file path is what tells the faces apart here; a family name would be the same for all
    // three.
    auto text = AttributedString::withString(QStringLiteral("JOHN: Hello"), {{FontAttributeName, Value(face)}});
    auto shaped = shapeParagraph(*text, {0, text->length()});
    ASSERT_FALSE(shaped->runs.empty());
    EXPECT_EQ(shaped->runs.front().font->filePath(), face->filePath());
  }
  // The regular line must have less than 90 percent of the bold line's ink, written with whole
  // numbers: 850 against 1000 passes as 8500 < 9000, and 950 fails as 9500.
  EXPECT_LT(inkOfLine(font) * 10, inkOfLine(bold) * 9);
}

}  // namespace
}  // namespace vg
