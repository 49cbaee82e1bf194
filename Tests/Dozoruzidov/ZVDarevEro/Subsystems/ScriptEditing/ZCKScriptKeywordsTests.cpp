/*
 * Checks that the parser's keywords come from the script settings. Keywords are first built from
 * untouched settings and compared with the built-in ones, then built again after the page and
 * balloon tables are edited. Sample lines parsed with the second set show which words are now
 * recognised.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/Model/Script/ScriptMetaData.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/ScriptEditing/ZCKScriptMetaDataParser.h"

using namespace vg;

namespace {

// Returns null when nothing was parsed. The result is a shared pointer, so it outlives the local
// parser.
ZCKScriptStanzaRef firstStanza(const ZCKScriptKeywords& keywords, const QString& text) {
  ZCKScriptMetaDataParser parser;
  parser.setMetaData(keywords);
  parser.setText(text);
  const std::vector<ZCKScriptStanzaRef>& stanzas = parser.parse();
  return stanzas.empty() ? nullptr : stanzas.front();
}

}  // namespace

TEST(ZCKScriptKeywords, ComeFromTheScriptSettings) {
  auto metaData = make<ScriptMetaData>();
  const ZCKScriptKeywords defaults = ZCKScriptKeywords::fromMetaData(*metaData);
  EXPECT_EQ(defaults.elementTypeForKeyword("caption"), ScriptElementTypeCaption);
  EXPECT_EQ(defaults.balloonSubtypeForWord("CONT"), kStyleBalloonTypeContinuation);
  EXPECT_EQ(defaults.balloonKeywords.size(), ZCKScriptKeywords::englishDefaults().balloonKeywords.size());

  // Edited tables: a page keyword of another language and a new balloon keyword.
  auto page = ScriptElementTypeMetaData::withElementType(ScriptElementTypePage);
  // Setting the tags replaces the list, so PAGE stops being a page keyword.
  page->setTags({Value(QStringLiteral("SEITE"))});
  metaData->setMetaDataForElementType(page, ScriptElementTypePage);
  Ref<ScriptElementTypeMetaData> balloon = metaData->metaDataForElementType(ScriptElementTypeBalloon);
  // The new balloon tag is added to a copy of the existing list, which has to be set back. WHISPER
  // therefore still gives subtype 4 next to the new SHOUT with 2.
  ValueArray tags = balloon->tags();
  tags.push_back(Value(BalloonMetaDataTag::tagWithType(QStringLiteral("SHOUT"), 2)));
  balloon->setTags(tags);
  const ZCKScriptKeywords edited = ZCKScriptKeywords::fromMetaData(*metaData);

  struct Case {
    const char* line;
    std::optional<QString> type;
    int subtype;
  };
  const Case cases[] = {{"SEITE 3", ScriptElementTypePage, 999},
                        {"PAGE 3: no longer a page keyword", std::nullopt, 999},
                        {"JOHN (SHOUT): Hey!", ScriptElementTypeBalloon, 2},
                        {"JOHN (WHISPER): Careful.", ScriptElementTypeBalloon, 4},
                        {"CAP: Meanwhile...", ScriptElementTypeCaption, 999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ZCKScriptStanzaRef stanza = firstStanza(edited, QString::fromUtf8(c.line));
    // The old page line may still be read as something else; it just must not be a page.
    if (!c.type) {
      EXPECT_TRUE(!stanza || !stanza->isPage());
      continue;
    }
    ASSERT_TRUE(stanza);
    EXPECT_EQ(stanza->type, c.type);
    EXPECT_EQ(stanza->subtype, c.subtype);
  }
}
