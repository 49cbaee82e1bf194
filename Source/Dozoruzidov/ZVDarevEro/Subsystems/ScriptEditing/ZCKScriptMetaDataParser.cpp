/*
 * Cuts a script into stanzas, each a header with the text lines under it. nextStanza takes the
 * line at m_index, rawStanzaFromLine reads its header, and cookStanza tries looser header forms,
 * gathers the following lines and moves m_index on. parseFromLocation repeats this from the last
 * start an edit cannot have affected, filling m_stanzas and m_pageOffsets in text order. The page,
 * panel and location lookups read those lists, so they answer for the text as last parsed.
 */
#include "ZCKScriptMetaDataParser.h"

#include <algorithm>

#include "Platform/Foundation/UnifiedLog.h"
#include "ZCKScriptCharacters.h"

namespace vg {

using namespace script;

namespace {

const UnifiedLog& parserLog() {
  static const UnifiedLog log(QStringLiteral("com.zevrant.vignora"), QStringLiteral("ScriptMetaDataParser"));
  return log;
}

uint64_t textLength(const QString& s) { return uint64_t(s.size()); }

// The leading decimal number of a word, read as a float.
double leadingNumber(const QString& word) {
  qsizetype i = 0;
  if (i < word.size() && (word[i] == u'+' || word[i] == u'-')) ++i;
  while (i < word.size() && word[i] >= u'0' && word[i] <= u'9') ++i;
  if (i < word.size() && word[i] == u'.') {
    ++i;
    while (i < word.size() && word[i] >= u'0' && word[i] <= u'9') ++i;
  }
  bool ok = false;
  const double v = word.left(i).toDouble(&ok);
  return ok ? v : 0.0;
}

QString trimmedPunctuation(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s[b].isPunct()) ++b;
  while (e > b && s[e - 1].isPunct()) --e;
  return s.mid(b, e - b);
}

// Sets the text of a stanza from `offset` of its line on, trimmed, with its start.
void takeText(ZCKScriptStanza& s, const QString& line, uint64_t lineStart, qsizetype offset) {
  // Nothing after the offset means no text at all. If only blanks follow, the text is present but
  // empty, which rawStanzaFromLine still counts as text.
  if (offset >= line.size()) {
    s.text.reset();
    s.textStartIndex = ZCKScriptStanza::NotFound;
    return;
  }
  qsizetype leading = 0;
  s.text = trimmedWhite(line.mid(offset), &leading);
  s.textStartIndex = lineStart + uint64_t(offset + leading);
}

}  // namespace

ZCKScriptMetaDataParser::ZCKScriptMetaDataParser() : m_metaData(ZCKScriptKeywords::englishDefaults()) {
  m_pageOffsets.reserve(10);
}

// Returns the line without its line end and, as a side effect, leaves the line's end in
// m_endIndex, which cookStanza copies into the stanza. At or past the end of the text the line is
// empty.
QString ZCKScriptMetaDataParser::lineFromIndex(uint64_t index) {
  const uint64_t n = textLength(m_text);
  uint64_t end = std::min(index, n);
  while (end < n && !isLineEnd(m_text[qsizetype(end)])) ++end;
  m_endIndex = end;
  return index >= n ? QString() : m_text.mid(qsizetype(index), qsizetype(end - index));
}

// Returns the index of the header's last character, or 0 for no header. State 0 looks for a colon
// or closing bracket, 1 follows a colon, 2 is inside a bracket after the colon, 3 follows a
// closing bracket. "PAGE 1: x" gives 6, "BOB: (whisper) hi" gives 13, and "BOB (whisper): hi" also
// gives 13.
qsizetype ZCKScriptMetaDataParser::headerEndOffset(const QString& line) {
  int state = 0;
  qsizetype end = 0;
  bool pending = false, unmatched = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (isWhite(c)) continue;
    // A sentence ending before any colon or bracket means prose. A decimal such as "1.5:" passes.
    if (state == 0 && isSentencePeriod(line, i)) return 0;
    // Must come before `pending` is cleared below, or every closing bracket would look unmatched.
    if (isClosing(c) && !pending) unmatched = true;
    if (isClosing(c)) pending = false;
    else if (isOpening(c)) pending = true;
    switch (state) {
      case 0:
        if (isColon(c)) { end = i; state = 1; }
        else if (isClosing(c)) { end = i; state = 3; }
        break;
      case 1:
        // Only a bracket right after the colon still belongs to the header; if it is never closed,
        // the loop runs out and the header ends at the colon.
        if (!isOpening(c)) return end;
        state = 2;
        break;
      case 2:
        if (isClosing(c)) return i;
        break;
      default:  // 3
        if (isColon(c)) return i;
        // "1) text" has an unmatched bracket and so is a header ending at 1, while "BOB (quietly)
        // left" is a plain sentence with a bracketed remark.
        return unmatched ? end : 0;
    }
  }
  return end;
}

// Sorts the header's words into type, subtype, number and name. A type keyword counts only before
// the first name word, so "BOB (WHISPER)" gives the name BOB and a subtype but no type.
void ZCKScriptMetaDataParser::parseMetaData(const QString& header, ZCKScriptStanza& s) const {
  bool nameStarted = false;
  for (const QString& word : whiteSeparatedWords(header, true)) {
    if (!nameStarted && !s.type) {
      if (std::optional<QString> type = m_metaData.elementTypeForKeyword(word)) {
        s.type = type;
        // A balloon keyword goes on to the subtype test, as the same word, such as WHISPER,
        // usually names both.
        if (*type != ScriptElementTypeBalloon) continue;
      }
    }
    if (s.subtype == kZCKScriptStanzaSubTypeNotFound) {
      if (std::optional<int> subtype = m_metaData.balloonSubtypeForWord(word)) {
        s.subtype = *subtype;
        continue;
      }
    }
    // A word whose value is zero, "0" included, is not a number here and becomes part of the name.
    if (leadingNumber(word) != 0.0) {
      s.number = trimmedPunctuation(word);
      continue;
    }
    s.character = s.character && nameStarted ? *s.character + u' ' + word : word;
    nameStarted = true;
  }
}

ZCKScriptStanza ZCKScriptMetaDataParser::rawStanzaFromLine(const QString& line, uint64_t lineStart) const {
  ZCKScriptStanza s;
  s.stanzaStartIndex = lineStart;
  qsizetype offset = 0;
  if (const qsizetype end = headerEndOffset(line); end > 0) {
    const QString header = blankedDelimiters(line.left(end + 1));
    parseMetaData(header, s);
    if (s.hasMetaData()) {
      offset = end + 1;
      // Empty words are kept here, so a header beginning with a blank or a bracket has an empty
      // tag.
      s.tag = whiteSeparatedWords(header, false).value(0);
    }
  }
  takeText(s, line, lineStart, offset);
  // A name without a type is a speaker only if text follows on the same line; "BOB: hi" becomes a
  // balloon. This comes before the panel rule so that "BOB 2: hi" is not taken for a panel.
  if (!s.type && s.character && s.text) s.type = ScriptElementTypeBalloon;
  // A bare number, as in "3) A street", starts a panel.
  if (s.number && !s.type) s.type = ScriptElementTypePanel;
  if (s.isBalloon() && s.subtype == kZCKScriptStanzaSubTypeNotFound) s.subtype = 0;
  // Words left over in other headers are not names: "PAGE ONE:" drops ONE.
  if (!s.isBalloon() && !s.isCaption()) s.character.reset();
  if (!s.text) s.textStartIndex = ZCKScriptStanza::NotFound;
  return s;
}

// Completes the stanza that starts at m_index. A line without header data gets three further
// tries, in order: its words read as a header, a line in capitals as a speaker, and the part
// before a period as a header. Whatever the outcome, m_index moves forward, which is what ends the
// loop in parseFromLocation.
ZCKScriptStanzaRef ZCKScriptMetaDataParser::cookStanza(ZCKScriptStanza s, const QString& line) {
  const uint64_t length = textLength(m_text);
  s.stanzaEndIndex = m_endIndex;
  const uint64_t rememberedTextStart = s.textStartIndex;
  bool wordsGaveType = false;
  // Accepts a header without colon or bracket, such as "Page 3". The whole line then counts as the
  // header, so its text is cleared and starts with the next line.
  if (!s.hasMetaData() && !line.isEmpty() && s.text) {
    ZCKScriptStanza scratch;
    parseMetaData(*s.text, scratch);
    if (scratch.type) {
      wordsGaveType = true;
      s.type = scratch.type;
      s.subtype = scratch.subtype;
      s.number = scratch.number;
      s.character.reset();
      s.text.reset();
      s.textStartIndex = ZCKScriptStanza::NotFound;
    }
  }
  bool cue = false;
  // A line in capitals is a speaker's name, with the speech on the lines below. The letter test
  // keeps out lines such as "***" or "123", which also equal their uppercase form.
  if (!wordsGaveType && !s.hasMetaData() && line == line.toUpper() && containsLetter(line)) {
    cue = true;
    s.type = ScriptElementTypeBalloon;
    s.subtype = 0;
    s.character = line;
    s.text.reset();
    s.textStartIndex = ZCKScriptStanza::NotFound;
  }
  if (!s.hasMetaData()) {
    qsizetype period = 0;
    while (period < line.size() && !isSentencePeriod(line, period)) ++period;
    if (period < line.size()) {
      ZCKScriptStanza scratch;
      parseMetaData(line.left(period), scratch);
      // Takes "Panel. A street": the first try fails there because the word is "Panel." with its
      // period. A leftover name word rules the line out, so "Page turned. He left." stays prose.
      if (scratch.type && !scratch.character) {
        s.type = scratch.type;
        s.subtype = scratch.subtype;
        s.number = scratch.number;
        s.stanzaStartIndex = m_index;
        takeText(s, line, m_index, period + 1);
      }
    }
  }
  // Undoes the speaker guess when the text ends before any speech: the line becomes plain text at
  // its former start, without a type, and parseFromLocation leaves it out.
  auto cueCheck = [&] {
    if (cue && !s.text) {
      s.type.reset();
      s.subtype = kZCKScriptStanzaSubTypeNotFound;
      s.text = s.character;
      s.textStartIndex = rememberedTextStart;
      s.character.reset();
    }
  };
  if (s.hasMetaData()) {
    // The 1 steps over the line end, which counts as one character.
    uint64_t next = m_index + uint64_t(line.size()) + 1;
    if (next >= length) {
      m_index = length;
      cueCheck();
      return std::make_shared<ZCKScriptStanza>(std::move(s));
    }
    for (;;) {
      const QString nextLine = lineFromIndex(next);
      // A blank line closes the stanza, and parsing resumes behind it. A speaker with no speech by
      // then keeps its name but no text, and parseFromLocation drops it.
      if (nextLine.isEmpty()) {
        m_index = next + 1;
        return std::make_shared<ZCKScriptStanza>(std::move(s));
      }
      // The line is only looked at, and m_index is left on it to be parsed in full next. The
      // looser forms are not tried here, so "PAGE 2" without a colon directly below a stanza is
      // added to its text.
      if (rawStanzaFromLine(nextLine, next).type) {
        m_index = next;
        return std::make_shared<ZCKScriptStanza>(std::move(s));
      }
      s.appendLine(nextLine);
      // lineFromIndex has just moved m_endIndex to the end of this line. Copying it only after the
      // tests above keeps a line that belongs to the next stanza out of this one.
      s.stanzaEndIndex = m_endIndex;
      if (s.textStartIndex == ZCKScriptStanza::NotFound) s.textStartIndex = next;
      next += uint64_t(nextLine.size()) + 1;
      if (next >= length) {
        m_index = next;
        cueCheck();
        return std::make_shared<ZCKScriptStanza>(std::move(s));
      }
    }
  }
  const Range r = s.stanzaRange();
  m_index = r.end() + 1;
  if (m_index > length) return nullptr;
  return std::make_shared<ZCKScriptStanza>(std::move(s));
}

ZCKScriptStanzaRef ZCKScriptMetaDataParser::nextStanza() {
  // An index equal to the length is still let through, for the empty line at the end of the text;
  // cookStanza then steps past the length and returns null.
  if (m_index > textLength(m_text)) return nullptr;
  const QString line = lineFromIndex(m_index);
  return cookStanza(rawStanzaFromLine(line, m_index), line);
}

// Needs a non-empty text, as length - 1 would wrap around. A location on a line end belongs to the
// line it closes: in "AB\nCD", location 2 gives 0 and location 4 gives 3.
uint64_t ZCKScriptMetaDataParser::paragraphStart(uint64_t location) const {
  qsizetype i = qsizetype(std::min(location, textLength(m_text) - 1));
  while (i > 0 && !isLineEnd(m_text[i - 1])) --i;
  return uint64_t(i);
}

void ZCKScriptMetaDataParser::dirtyFromLocation(uint64_t location) {
  const uint64_t p = m_text.isEmpty() ? 0 : paragraphStart(location);
  // A dirtying not yet parsed already restarts at or before p.
  if (m_dirty && p > m_index) return;
  m_dirty = true;
  // A stanza reads the line after its own to know where it ends, so the parse restarts
  // at the last place it started a stanza strictly before the dirty paragraph: every
  // stanza begun earlier read only text that lies before p and is unchanged.
  while (!m_parseStarts.empty() && m_parseStarts.back() >= p) m_parseStarts.pop_back();
  const uint64_t restart = m_parseStarts.empty() ? 0 : m_parseStarts.back();
  // Nothing before the edit can be kept, so everything is parsed anew; parseFromLocation then adds
  // page offset 0 again.
  if (restart == 0) {
    m_pageOffsets.clear();
    m_stanzas.clear();
    m_parseStarts.clear();
    m_index = 0;
    return;
  }
  m_parseStarts.pop_back();  // recorded again when the parse passes it
  while (!m_pageOffsets.empty() && m_pageOffsets.back() >= restart) m_pageOffsets.pop_back();
  while (!m_stanzas.empty() && m_stanzas.back()->stanzaStartIndex >= restart) m_stanzas.pop_back();
  m_index = restart;
}

// Replaces the lists from the restart point on and keeps what lies before it. The result is the
// parser's own list, which the next parse changes.
std::vector<ZCKScriptStanzaRef>& ZCKScriptMetaDataParser::parseFromLocation(uint64_t location) {
  dirtyFromLocation(location);
  // The first page starts at 0 even without a page header, so the offsets are never empty after a
  // parse. Headers at 40 and 90 give 0, 40, 90: three pages, the first being the text before the
  // first header.
  if (m_index == 0) m_pageOffsets.push_back(0);
  for (;;) {
    // Recorded for stanzas that are dropped below as well, because dirtyFromLocation may restart
    // at any of them.
    if (m_index <= textLength(m_text)) m_parseStarts.push_back(m_index);
    ZCKScriptStanzaRef s = nextStanza();
    if (!s) break;
    if (!s->type || (s->character && !s->text)) continue;
    m_stanzas.push_back(s);
    const uint64_t at = s->metaDataRange().location;
    // A page header at 0 is already covered by the offset added before the loop and would
    // otherwise count twice.
    if (s->isPage() && at != 0 && at != ZCKScriptStanza::NotFound) m_pageOffsets.push_back(at);
  }
  m_dirty = false;
  return m_stanzas;
}

uint64_t ZCKScriptMetaDataParser::countOfPages() {
  if (m_pageOffsets.empty()) parse();
  return m_pageOffsets.size();
}

Range ZCKScriptMetaDataParser::rangeOfPageAtIndex(uint64_t index) {
  const uint64_t count = countOfPages();
  if (index >= count) return {Range::NotFound, 0};
  const uint64_t start = m_pageOffsets[index];
  // A page runs to the start of the next, the last one to the end of the text. With offsets 0, 40,
  // 90 and length 120, page 1 is 40 to 90 and page 2 is 90 to 120.
  const uint64_t end = index + 1 < count ? m_pageOffsets[index + 1] : textLength(m_text);
  return {start, end - start};
}

ZCKScriptStanzaRef ZCKScriptMetaDataParser::stanzaForPanelAtIndexOnPageAtIndex(uint64_t panel, uint64_t page) {
  // Also runs the first parse if there has been none, so it must come before m_stanzas is read.
  const Range range = rangeOfPageAtIndex(page);
  if (range.location == Range::NotFound) return nullptr;
  bool started = false;
  uint64_t count = 0;
  for (const ZCKScriptStanzaRef& s : m_stanzas) {
    const uint64_t at = s->metaDataRange().location;
    const bool inside = at >= range.location && at < range.end();
    if (!started) {
      // Later pages begin with their page stanza, but page 0 may have none and starts with
      // whatever comes first.
      if (!inside || (page > 0 && !s->isPage())) continue;
      started = true;
    } else if (!inside) {
      return nullptr;
    }
    // Only panels raise the count, and `panel` is zero-based: 0 returns the first panel on the
    // page.
    if (s->isPanel() && count++ == panel) return s;
  }
  return nullptr;
}

Range ZCKScriptMetaDataParser::rangeOfPanelAtIndexOnPageAtIndex(uint64_t panel, uint64_t page) {
  ZCKScriptStanzaRef s = stanzaForPanelAtIndexOnPageAtIndex(panel, page);
  return s ? s->metaDataRange() : Range{Range::NotFound, 0};
}

// Binary search, which relies on m_stanzas being in text order with no overlaps. Blank lines and
// dropped stanzas leave gaps, and a location in one gives null. The indices are signed so that
// high can reach -1.
ZCKScriptStanzaRef ZCKScriptMetaDataParser::stanzaAtLocation(uint64_t location) const {
  int64_t low = 0, high = int64_t(m_stanzas.size()) - 1;
  while (low <= high) {
    const int64_t mid = (low + high) / 2;
    const Range r = m_stanzas[size_t(mid)]->stanzaRange();
    if (r.location != Range::NotFound && location >= r.location && location < r.end()) return m_stanzas[size_t(mid)];
    if (location < r.location) high = mid - 1;
    else low = mid + 1;
  }
  return nullptr;
}

// Returns the speech a balloon belongs to, starting balloon first. For BOB, CONT, CONT any of the
// three gives the whole group. Stanzas are found by identity, so one replaced by a later parse is
// no longer in the list.
std::vector<ZCKScriptStanzaRef> ZCKScriptMetaDataParser::stanzaArrayForStanza(const ZCKScriptStanzaRef& stanza) const {
  if (!stanza) return {};
  if (!stanza->isBalloon()) return {stanza};
  auto it = std::find(m_stanzas.begin(), m_stanzas.end(), stanza);
  if (stanza->isContinuationBalloon()) {
    if (it == m_stanzas.end()) {
      parserLog().write(LogType::Error, QStringLiteral("internal error: stanza is not part of stanza list."));
      return {};
    }
    auto start = it;
    for (auto back = it; back != m_stanzas.begin();) {
      --back;
      // Another kind of stanza cuts the chain; the group then begins with the given continuation
      // itself.
      if (!(*back)->isBalloon()) break;
      if (!(*back)->isContinuationBalloon()) {
        start = back;
        break;
      }
      if (back == m_stanzas.begin()) parserLog().write(LogType::Info, QStringLiteral("continuation balloon with no starting balloon"));
    }
    it = start;
  }
  // A starting balloon that is not in the list still gets a group, holding just itself.
  std::vector<ZCKScriptStanzaRef> group{it == m_stanzas.end() ? stanza : *it};
  if (it != m_stanzas.end())
    for (auto next = it + 1; next != m_stanzas.end() && (*next)->isContinuationBalloon(); ++next) group.push_back(*next);
  return group;
}

}  // namespace vg
