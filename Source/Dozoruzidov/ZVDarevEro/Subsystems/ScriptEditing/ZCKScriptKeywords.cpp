/*
 * Builds the word tables for reading script headers, from fixed English words or from a script's
 * settings, and looks words up in them regardless of case. Both lookups return the first match, so
 * the order of the tables decides when a word is listed twice.
 */
#include "ZCKScriptKeywords.h"

#include "Dozoruzidov/ZVDarevEro/Model/Script/ScriptMetaData.h"
#include "ZCKScriptCharacters.h"

namespace vg {

ZCKScriptKeywords ZCKScriptKeywords::englishDefaults() {
  ZCKScriptKeywords k;
  k.elementTypes = {{ScriptElementTypeCaption, {"CAP", "CAPTION"}},
                    {ScriptElementTypeLettering, {"SFX", "TITLE"}},
                    {ScriptElementTypePage, {"PAGE"}},
                    {ScriptElementTypePanel, {"PANEL"}}};
  // "CONT" and "CONT." are both listed because a period is not a delimiter: blanking leaves it in
  // place, and the two would not compare equal.
  k.balloonKeywords = {{"EXCLAIM", 2}, {"WHISPER", 4}, {"THOUGHT", 1}, {"WEAK", 5},
                       {"CONT", kStyleBalloonTypeContinuation}, {"CONT.", kStyleBalloonTypeContinuation}};
  return k;
}

ZCKScriptKeywords ZCKScriptKeywords::fromMetaData(const ScriptMetaData& metaData) {
  ZCKScriptKeywords k;
  for (const QString& type : metaData.elementTypes()) {
    Ref<ScriptElementTypeMetaData> table = metaData.metaDataForElementType(type);
    if (!table) continue;
    // Balloon tags go into their own table because each carries a subtype next to its word.
    if (type == ScriptElementTypeBalloon) {
      for (const Value& tag : table->tags())
        if (auto* balloon = tag.as<BalloonMetaDataTag>()) k.balloonKeywords.push_back({balloon->keywordTag(), balloon->type()});
      continue;
    }
    QStringList words;
    for (const Value& tag : table->tags())
      if (tag.isString()) words.push_back(tag.string());
    k.elementTypes.emplace_back(type, words);
  }
  return k;
}

static bool sameKeyword(const QString& a, const QString& b) { return a.toUpper() == b.toUpper(); }

std::optional<QString> ZCKScriptKeywords::elementTypeForKeyword(const QString& word) const {
  for (const auto& [type, keywords] : elementTypes)
    for (const QString& k : keywords)
      if (sameKeyword(k, word)) return type;
  for (const ZCKBalloonKeyword& b : balloonKeywords)
    if (sameKeyword(b.keywordTag, word)) return ScriptElementTypeBalloon;
  return std::nullopt;
}

// Header words arrive with their delimiters already blanked, so the keyword is treated alike: a
// tag "(OFF)" is compared as "OFF".
std::optional<int> ZCKScriptKeywords::balloonSubtypeForWord(const QString& word) const {
  for (const ZCKBalloonKeyword& b : balloonKeywords)
    if (sameKeyword(script::trimmedWhite(script::blankedDelimiters(b.keywordTag)), word)) return b.subtype;
  return std::nullopt;
}

}  // namespace vg
