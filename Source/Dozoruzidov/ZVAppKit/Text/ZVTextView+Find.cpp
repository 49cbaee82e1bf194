// The text view as the find panel's client: searching its own text forwards and
// backwards (case-insensitively), replacing the match, and replacing all in one step.
#include "Dozoruzidov/ZVAppKit/Text/ZVTextView.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVAttributedStringAdditions.h"
#include "Platform/UI/Sound/Sound.h"
#include "Platform/Text/TextStorage.h"

namespace vg {

void ZVTextView::findAll(Object*) {
  if (ZVFindPanel* panel = ZVFindPanel::sharedFindPanel()) {
    panel->setDelegate(this);
    panel->makeKeyAndOrderFront();
  }
  // An empty range at the selection's start, so a forward search can still find a match that
  // begins right there.
  size_t location = selectedRange().location;
  m_currentFindResultRange = {location == Range::NotFound ? 0 : location, 0};
}

bool ZVTextView::findPanelFindTextOptions(ZVFindPanel&, const QString& text, unsigned options) {
  const QString haystack = string();
  const qsizetype length = haystack.size();
  // Value 1 in the options ignores case and value 4 searches backwards; they combine, so 5 does
  // both.
  const Qt::CaseSensitivity cs = (options & 1) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  const bool backwards = options & 4;
  Range current = m_currentFindResultRange;
  if (text.isEmpty()) {
    // Empty search text keeps the position, clamped to the text, but drops the length, so a
    // replace after it finds no match to work on.
    m_currentFindResultRange = {current.location == Range::NotFound ? 0 : std::min<size_t>(current.location, length), 0};
    return false;
  }
  if (!backwards) {
    // Starting at the end of the last match keeps it from being found again: after {3, 2} the
    // search begins at 5. A miss stores {0, 0}, so the next forward search starts over from the
    // top.
    size_t from = current.location == Range::NotFound ? 0 : current.end();
    // The text may have become shorter since the last match was stored.
    if (from > size_t(length)) from = 0;
    qsizetype found = haystack.indexOf(text, qsizetype(from), cs);
    m_currentFindResultRange = found < 0 ? Range{0, 0} : Range{size_t(found), size_t(text.size())};
  } else {
    // In the text before the current position (the whole text when it lies beyond the end).
    size_t before = current.location == Range::NotFound || current.location > size_t(length) ? size_t(length) : current.location;
    qsizetype found = -1;
    // Cutting the text at the current position means a match must end there or earlier. In "abab"
    // with the current match {2, 2}, only "ab" is searched and 0 is found.
    if (before >= size_t(text.size())) found = haystack.left(qsizetype(before)).lastIndexOf(text, -1, cs);
    // A miss parks the position at the end of the text, from where the next backward search starts
    // again.
    m_currentFindResultRange = found < 0 ? Range{size_t(length), 0} : Range{size_t(found), size_t(text.size())};
  }
  if (m_currentFindResultRange.length == 0) return false;
  highlightSearchResult();
  return true;
}

void ZVTextView::highlightSearchResult() {
  // The selection passes through snappedRange and can differ from the match when a token is
  // involved, while the stored result keeps the exact match for a later replace.
  scrollRangeToVisible(m_currentFindResultRange);
  showFindIndicatorForRange(m_currentFindResultRange);
  setSelectedRange(m_currentFindResultRange);
}

void ZVTextView::unhighlightSearchResult() { showFindIndicatorForRange({0, 0}); }

void ZVTextView::findPanelReplaceOccurrenceWithText(ZVFindPanel&, const QString& text) {
  Range current = m_currentFindResultRange;
  // Nothing found: there is nothing to replace.
  if (current.location == Range::NotFound || current.length == 0 || current.end() > size_t(string().size()))
    return Sound::beep();
  QString replacement = sanitizedText(text);
  // A refusal can also mean that shouldChangeTextInRange has already replaced a range widened to
  // whole tokens, so nothing more may be inserted here.
  if (!shouldChangeTextInRange(current, &replacement)) return;
  breakUndoCoalescing();
  replaceAsUser(current, *AttributedString::withString(replacement, typingAttributes()), false, QStringLiteral("Replace"));
  // The result now covers the new text, so the next forward search starts behind it. Replacing "a"
  // at 4 with "aa" gives {4, 2}, and the search goes on from 6 instead of matching its own output.
  m_currentFindResultRange = {current.location, size_t(replacement.size())};
  unhighlightSearchResult();
}

uint64_t ZVTextView::findPanelReplaceAllOccurrencesWithText(ZVFindPanel& panel, const QString& text) {
  TextStorage* storage = textStorage();
  if (!storage) return 0;
  size_t count = 0;
  Ref<MutableAttributedString> replaced =
      attributedStringByReplacingOccurrences(*storage, panel.findText(), sanitizedText(text), &count);
  if (count == 0 || !replaced) return count;
  // A range from 0 to the end cuts no token at either side, so shouldChangeTextInRange has nothing
  // to widen and gives the base class's answer.
  const Range whole{0, storage->length()};
  QString newString = replaced->string();
  if (!shouldChangeTextInRange(whole, &newString)) return count;
  // Read before the edit, which may move the selection.
  const Range old = selectedRange();
  breakUndoCoalescing();
  // One step: the whole text replaced by the copy.
  replaceAsUser(whole, *replaced, false, QStringLiteral("Replace All"));
  const size_t length = replaced->length();
  // Both ends are clamped to the new length: {8, 4} in a text now 10 long becomes {8, 2}. If
  // nothing remains between them, the caret goes to 0.
  size_t location = std::min<size_t>(old.location, length);
  size_t end = std::min<size_t>(old.end(), length);
  setSelectedRange(end > location ? Range{location, end - location} : Range{0, 0});
  unhighlightSearchResult();
  return count;
}

}  // namespace vg
