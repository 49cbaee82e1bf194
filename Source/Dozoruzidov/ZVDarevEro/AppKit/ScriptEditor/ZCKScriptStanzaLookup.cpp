/*
 * Finds stanzas by text position and works out the text range and line position the script editor
 * needs. The functions keep no state; the searches rely on the list being sorted and free of
 * overlaps, and report a miss with null or SIZE_MAX.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ScriptEditor/ZCKScriptStanzaLookup.h"

#include <algorithm>
#include <cmath>

#include "Platform/Text/AttributedString.h"

namespace vg::scriptlookup {

namespace {
bool sharesCharacter(Range a, Range b) {
  if (a.location == Range::NotFound || b.location == Range::NotFound || !a.length || !b.length) return false;
  return a.location < b.end() && b.location < a.end();
}
}  // namespace

// When the range spans several stanzas, the result is whichever the halving meets first, not
// necessarily the earliest. Callers that need an exact one pass a single character.
ZCKScriptStanzaRef stanzaInRange(const std::vector<ZCKScriptStanzaRef>& stanzas, Range range) {
  if (!range.length || range.location == Range::NotFound) return nullptr;
  int64_t low = 0, high = int64_t(stanzas.size()) - 1;
  while (low <= high) {
    const int64_t mid = (low + high) / 2;
    const ZCKScriptStanzaRef& stanza = stanzas[size_t(mid)];
    const Range r = stanza->stanzaRange();
    if (sharesCharacter(r, range)) return stanza;
    if (range.location < r.location) high = mid - 1;
    else low = mid + 1;
  }
  return nullptr;
}

ZCKScriptStanzaRef nearestStanzaAtIndex(const std::vector<ZCKScriptStanzaRef>& stanzas, uint64_t index) {
  for (uint64_t k = index; k >= 1; --k)
    if (ZCKScriptStanzaRef s = stanzaInRange(stanzas, {k, 1})) return s;
  return stanzas.empty() ? nullptr : stanzas.front();
}

size_t indexOfStanza(const std::vector<ZCKScriptStanzaRef>& stanzas, const ZCKScriptStanzaRef& stanza) {
  auto it = std::find(stanzas.begin(), stanzas.end(), stanza);
  return it == stanzas.end() ? SIZE_MAX : size_t(it - stanzas.begin());
}

ZCKScriptStanzaRef pageStanzaFrom(const std::vector<ZCKScriptStanzaRef>& stanzas, size_t position, bool forward) {
  if (position >= stanzas.size()) return nullptr;
  if (forward) {
    for (size_t i = position + 1; i < stanzas.size(); ++i)
      if (stanzas[i]->isPage()) return stanzas[i];
  } else {
    // The test comes before the decrement, so position 3 visits 2, 1 and 0, and position 0 visits
    // nothing instead of wrapping round.
    for (size_t i = position; i-- > 0;)
      if (stanzas[i]->isPage()) return stanzas[i];
  }
  return nullptr;
}

Range dirtyParagraphRange(const AttributedString& text, Range edited) {
  const uint64_t length = text.length();
  Range o = text.paragraphRangeForRange(edited);
  // Steps one character into each neighbouring paragraph. An edited paragraph {10, 5} gives 9 to
  // 16, touching characters 9 and 15, and the second paragraph lookup widens that to whole
  // paragraphs.
  uint64_t start = o.location > 0 ? o.location - 1 : 0;
  uint64_t end = std::min<uint64_t>(length, start + o.length + 2);
  return text.paragraphRangeForRange({start, end - start});
}

double separatorLineY(double stanzaTop) { return std::round(stanzaTop) + 0.5; }

}  // namespace vg::scriptlookup
