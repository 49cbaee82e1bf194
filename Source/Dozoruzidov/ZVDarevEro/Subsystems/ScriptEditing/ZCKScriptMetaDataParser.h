// Turns the plain text of a script into its typed stanzas and keeps a page index.
// After an edit only the part from the stanza before the edited line onward is parsed again.
#pragma once
#include <QString>
#include <memory>
#include <vector>

#include "ZCKScriptStanza.h"

namespace vg {

using ZCKScriptStanzaRef = std::shared_ptr<ZCKScriptStanza>;

class ZCKScriptMetaDataParser {
 public:
  ZCKScriptMetaDataParser();

  const QString& text() const { return m_text; }
  void setText(const QString& text) { m_text = text; }
  const ZCKScriptKeywords& metaData() const { return m_metaData; }
  void setMetaData(ZCKScriptKeywords metaData) { m_metaData = std::move(metaData); }
  std::vector<ZCKScriptStanzaRef>& stanzas() { return m_stanzas; }
  void setStanzas(std::vector<ZCKScriptStanzaRef> stanzas) { m_stanzas = std::move(stanzas); }

  std::vector<ZCKScriptStanzaRef>& parseFromLocation(uint64_t location);
  std::vector<ZCKScriptStanzaRef>& parse() { return parseFromLocation(0); }
  void dirtyFromLocation(uint64_t location);

  uint64_t countOfPages();
  Range rangeOfPageAtIndex(uint64_t index);
  ZCKScriptStanzaRef stanzaForPanelAtIndexOnPageAtIndex(uint64_t panel, uint64_t page);
  Range rangeOfPanelAtIndexOnPageAtIndex(uint64_t panel, uint64_t page);
  ZCKScriptStanzaRef stanzaAtLocation(uint64_t location) const;
  // A balloon with its continuations; any other stanza alone; empty for null.
  std::vector<ZCKScriptStanzaRef> stanzaArrayForStanza(const ZCKScriptStanzaRef& stanza) const;

  QString lineFromIndex(uint64_t index);
  QString currentLine() { return lineFromIndex(m_index); }

  // The header at the start of a line: the offset of its last character, 0 when none.
  static qsizetype headerEndOffset(const QString& line);

 private:
  void parseMetaData(const QString& header, ZCKScriptStanza& stanza) const;
  ZCKScriptStanza rawStanzaFromLine(const QString& line, uint64_t lineStart) const;
  ZCKScriptStanzaRef cookStanza(ZCKScriptStanza stanza, const QString& line);
  ZCKScriptStanzaRef nextStanza();
  uint64_t paragraphStart(uint64_t location) const;

  QString m_text;
  ZCKScriptKeywords m_metaData;
  std::vector<ZCKScriptStanzaRef> m_stanzas;
  std::vector<uint64_t> m_pageOffsets;
  // Every index a stanza was begun at in the last parse, ascending: the places a parse can
  // restart from and read what a parse from 0 reads.
  std::vector<uint64_t> m_parseStarts;
  uint64_t m_index = 0;
  uint64_t m_endIndex = 0;
  bool m_dirty = false;
};

}  // namespace vg
