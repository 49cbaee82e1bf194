// The keyword tables the script parser reads: which header words mark a page, a
// panel, a caption, lettering or a balloon, and which select a balloon subtype.
// A script's settings feed these tables; `englishDefaults` gives the standard ones.
#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "Dozoruzidov/ZVDarevEro/Model/Script/ScriptElementTypeMetaData.h"

namespace vg {

class ScriptMetaData;

inline constexpr int kZCKScriptStanzaSubTypeNotFound = 999;

struct ZCKBalloonKeyword {
  QString keywordTag;
  int subtype = 0;
};

struct ZCKScriptKeywords {
  // Non-balloon element types with their keywords, in search order.
  std::vector<std::pair<QString, QStringList>> elementTypes;
  // Balloon keywords in order; searched after the element types.
  std::vector<ZCKBalloonKeyword> balloonKeywords;

  static ZCKScriptKeywords englishDefaults();
  // The tables of a script's settings, in the order of its element types.
  static ZCKScriptKeywords fromMetaData(const ScriptMetaData& metaData);

  // The element type whose table holds `word` (case-insensitive), if any.
  std::optional<QString> elementTypeForKeyword(const QString& word) const;
  // The subtype of the balloon keyword equal to `word`, comparing the keyword with
  // its delimiters blanked and its ends trimmed.
  std::optional<int> balloonSubtypeForWord(const QString& word) const;
};

}  // namespace vg
