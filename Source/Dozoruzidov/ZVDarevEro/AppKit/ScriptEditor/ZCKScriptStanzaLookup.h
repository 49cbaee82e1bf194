// Lookups over the parser's stanza list (ordered by position, not overlapping) and the
// text ranges the script editor derives from an edit: plain functions on plain data.
#pragma once
#include <vector>

#include "Dozoruzidov/ZVDarevEro/Subsystems/ScriptEditing/ZCKScriptMetaDataParser.h"

namespace vg {

class AttributedString;

namespace scriptlookup {

// The stanza whose range shares a character with `range` (binary search); none for an
// empty range.
ZCKScriptStanzaRef stanzaInRange(const std::vector<ZCKScriptStanzaRef>& stanzas, Range range);
// The stanza that shares a character with (k, 1) for k from `index` down to 1, else the
// first stanza; none for an empty list.
ZCKScriptStanzaRef nearestStanzaAtIndex(const std::vector<ZCKScriptStanzaRef>& stanzas, uint64_t index);
// The position of the stanza in the list, SIZE_MAX when absent.
size_t indexOfStanza(const std::vector<ZCKScriptStanzaRef>& stanzas, const ZCKScriptStanzaRef& stanza);
// The first page stanza after (forward) or before the position; none when there is none.
ZCKScriptStanzaRef pageStanzaFrom(const std::vector<ZCKScriptStanzaRef>& stanzas, size_t position, bool forward);

// The paragraphs an edit of `edited` may have changed the parse of: from the start of the
// paragraph before the edited one to the end of the paragraph after it.
Range dirtyParagraphRange(const AttributedString& text, Range edited);

// The y of a page separator line: the stanza's top rounded to whole points, plus a half.
double separatorLineY(double stanzaTop);

}  // namespace scriptlookup
}  // namespace vg
