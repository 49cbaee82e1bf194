// One typed entry of a script (a page or panel heading, a caption, a balloon,
// lettering) with the character ranges of its heading and its text.
#pragma once
#include <QString>
#include <cstdint>
#include <optional>

#include "Platform/Foundation/Geometry.h"
#include "ZCKScriptKeywords.h"

namespace vg {

struct ZCKScriptStanza {
  static constexpr uint64_t NotFound = Range::NotFound;

  uint64_t stanzaStartIndex = 0;
  uint64_t stanzaEndIndex = 0;
  uint64_t textStartIndex = NotFound;
  std::optional<QString> type;
  int subtype = kZCKScriptStanzaSubTypeNotFound;
  std::optional<QString> tag;
  std::optional<QString> character;
  std::optional<QString> number;
  std::optional<QString> text;

  bool hasMetaData() const {
    return type || subtype != kZCKScriptStanzaSubTypeNotFound || character || number;
  }
  bool isType(const QString& t) const { return type && *type == t; }
  bool isBalloon() const { return isType(ScriptElementTypeBalloon); }
  bool isCaption() const { return isType(ScriptElementTypeCaption); }
  bool isLettering() const { return isType(ScriptElementTypeLettering); }
  bool isPage() const { return isType(ScriptElementTypePage); }
  bool isPanel() const { return isType(ScriptElementTypePanel); }
  bool isContinuationBalloon() const { return isBalloon() && subtype == kStyleBalloonTypeContinuation; }

  Range metaDataRange() const;
  Range textRange() const;
  Range stanzaRange() const;

  void appendLine(const QString& line);
  bool isEqualToStanza(const ZCKScriptStanza& other) const;
  QString description() const;
};

}  // namespace vg
