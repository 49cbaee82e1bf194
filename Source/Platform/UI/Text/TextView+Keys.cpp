// Key bindings: each key names a command ("moveLeft:", "deleteBackward:", ...) that
// the delegate may take before the view performs it; other keys insert their text.
// The moves and deletions the commands stand for.
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

#include "Platform/Text/LayoutManager.h"
#include "Platform/Text/TextContainer.h"
#include "Platform/Text/TextStorage.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/FunctionKeys.h"
#include "Platform/UI/Text/TextView.h"

namespace vg {

namespace {

// U+2028 is left out on purpose of the rule: it breaks a line but not a paragraph, so the
// paragraph moves pass over it.
bool isSeparator(QChar c) { return c == u'\n' || c == u'\r' || c == QChar(0x2029) || c == QChar(0x0085); }

}  // namespace

// An empty result means that the key names no command, and interpretKeyEvents then tries it as
// text. Field editors get the same names; insertNewline, insertTab and insertBacktab look at
// m_fieldEditor when they run.
QString TextView::commandForKeyEvent(const Event& event, bool fieldEditor) {
  (void)fieldEditor;
  // The characters without modifiers are preferred because a held modifier can turn a letter into
  // a control code, which would match no shortcut below.
  const QString chars = event.charactersIgnoringModifiers().isEmpty() ? event.characters() : event.charactersIgnoringModifiers();
  if (chars.isEmpty()) return {};
  const uint64_t flags = event.modifierFlags();
  const bool shift = flags & ModifierShift;
  const bool command = flags & ModifierCommand;  // Ctrl on the keyboard
  const bool option = flags & ModifierOption;    // Alt
  // Completes the command's name: Left gives "moveLeft:", and with Shift
  // "moveLeftAndModifySelection:".
  const QString extend = shift ? QStringLiteral("AndModifySelection:") : QStringLiteral(":");
  const char16_t key = chars.at(0).unicode();
  switch (key) {
    case LeftArrowFunctionKey:
      return (command || option ? QStringLiteral("moveWordLeft") : QStringLiteral("moveLeft")) + extend;
    case RightArrowFunctionKey:
      return (command || option ? QStringLiteral("moveWordRight") : QStringLiteral("moveRight")) + extend;
    case UpArrowFunctionKey:
      if (command) return shift ? QStringLiteral("moveToBeginningOfDocumentAndModifySelection:") : QStringLiteral("moveToBeginningOfParagraph:");
      return QStringLiteral("moveUp") + extend;
    case DownArrowFunctionKey:
      if (command) return shift ? QStringLiteral("moveToEndOfDocumentAndModifySelection:") : QStringLiteral("moveToEndOfParagraph:");
      return QStringLiteral("moveDown") + extend;
    case HomeFunctionKey:
      return (command ? QStringLiteral("moveToBeginningOfDocument") : QStringLiteral("moveToBeginningOfLine")) + extend;
    case EndFunctionKey:
      return (command ? QStringLiteral("moveToEndOfDocument") : QStringLiteral("moveToEndOfLine")) + extend;
    case PageUpFunctionKey:
      return QStringLiteral("pageUp") + extend;
    case PageDownFunctionKey:
      return QStringLiteral("pageDown") + extend;
    case 0x7F:
    case 0x08:
      return command || option ? QStringLiteral("deleteWordBackward:") : QStringLiteral("deleteBackward:");
    case DeleteFunctionKey:
      return command || option ? QStringLiteral("deleteWordForward:") : QStringLiteral("deleteForward:");
    case 0x1B:
      return QStringLiteral("cancelOperation:");
    case u'\r':
    case u'\n':
    case 0x03:
      // Option is tested before Shift, so with both held a plain newline goes in. For Tab below
      // the order is the reverse, and Shift wins.
      if (option) return QStringLiteral("insertNewlineIgnoringFieldEditor:");
      if (shift) return QStringLiteral("insertLineBreak:");
      return QStringLiteral("insertNewline:");
    case u'\t':
      if (shift) return QStringLiteral("insertBacktab:");
      return option ? QStringLiteral("insertTabIgnoringFieldEditor:") : QStringLiteral("insertTab:");
    case 0x19:
      return QStringLiteral("insertBacktab:");
    default:
      break;
  }
  if (command && !option) {
    // Shift may deliver a capital, so the letter is lowered before the comparison; otherwise
    // pasteAsPlainText: could not be reached. Letters not listed give an empty name and end up
    // with the next responder.
    switch (QChar(key).toLower().unicode()) {
      case u'a': return QStringLiteral("selectAll:");
      case u'c': return QStringLiteral("copy:");
      case u'x': return QStringLiteral("cut:");
      case u'v': return shift ? QStringLiteral("pasteAsPlainText:") : QStringLiteral("paste:");
      default: break;
    }
  }
  return {};
}

void TextView::keyDown(Event& event) { interpretKeyEvents(event); }

void TextView::interpretKeyEvents(Event& event) {
  const QString command = commandForKeyEvent(event, m_fieldEditor);
  if (!command.isEmpty()) {
    // A command that neither the delegate nor this view takes goes on as a key event, so that a
    // responder further up can use it.
    if (!doCommandBySelector(command)) View::keyDown(event);
    return;
  }
  const uint64_t flags = event.modifierFlags();
  QString text = event.characters();
  // Keys with Command or Control are shortcuts, not text: the next responder's.
  if ((flags & (ModifierCommand | ModifierControl)) || text.isEmpty()) {
    View::keyDown(event);
    return;
  }
  // Function keys and controls insert nothing.
  text.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= UpArrowFunctionKey && c.unicode() <= 0xF8FF); });
  if (text.isEmpty()) {
    View::keyDown(event);
    return;
  }
  // Tested only now, so a view that cannot be edited still gets its commands, such as moves and
  // copy:, and passes on just the text.
  if (!m_editable) {
    View::keyDown(event);
    return;
  }
  insertText(text);
  scrollRangeToVisible(m_selection);
}

bool TextView::doCommandBySelector(const QString& selector) {
  // The delegate is asked first, and its true ends the matter: the view neither acts nor ends the
  // typing burst.
  if (m_delegate && m_delegate->textViewDoCommandBySelector(*this, selector)) return true;
  // Tested before the burst is ended, so an unknown command leaves undo grouping as it was. The
  // plain "delete:" ends the burst, although its name starts like those of the caret deletions.
  if (!respondsToAction(selector)) return false;
  // Commands other than typing end the typing burst; deletions at the caret continue it.
  if (!selector.startsWith(QLatin1String("delete")) || selector == QLatin1String("delete:")) breakUndoCoalescing();
  performAction(selector, this);
  return true;
}

// ---- Positions ----------------------------------------------------------------------

size_t TextView::previousCaretStop(size_t index) const {
  const QString text = string();
  if (index == 0 || text.isEmpty()) return 0;
  index = std::min<size_t>(index, text.size());
  // A CR LF pair is one stop.
  if (index >= 2 && text[qsizetype(index - 1)] == u'\n' && text[qsizetype(index - 2)] == u'\r') return index - 2;
  // Moves by grapheme, so a letter and its combining marks count as one stop: from 2 in "e" plus
  // U+0301 the answer is 0.
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  finder.setPosition(qsizetype(index));
  qsizetype previous = finder.toPreviousBoundary();
  return previous < 0 ? 0 : size_t(previous);
}

size_t TextView::nextCaretStop(size_t index) const {
  const QString text = string();
  const size_t length = size_t(text.size());
  if (index >= length) return length;
  // CR LF is crossed in one step: in "a\r\nb", index 1 goes to 3 and does not stop between the
  // two.
  if (index + 1 < length && text[qsizetype(index)] == u'\r' && text[qsizetype(index + 1)] == u'\n') return index + 2;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  finder.setPosition(qsizetype(index));
  qsizetype next = finder.toNextBoundary();
  return next < 0 ? length : size_t(next);
}

size_t TextView::previousWordStart(size_t index) const {
  const QString text = string();
  index = std::min<size_t>(index, text.size());
  while (index > 0 && !text[qsizetype(index - 1)].isLetterOrNumber()) --index;
  // The scan above skipped everything that is not a letter or digit, so index - 1 is now the last
  // character of a word. In "one, two", index 5 goes back to 3, and the word holding character 2
  // starts at 0.
  if (index == 0) return 0;
  return wordRangeAtIndex(index - 1).location;
}

size_t TextView::nextWordEnd(size_t index) const {
  const QString text = string();
  const size_t length = size_t(text.size());
  while (index < length && !text[qsizetype(index)].isLetterOrNumber()) ++index;
  if (index >= length) return length;
  // The index now stands on a letter or digit, past any punctuation. In "one, two", index 3 moves
  // on to 5, and that word ends at 8.
  return wordRangeAtIndex(index).end();
}

size_t TextView::lineStartOf(size_t index) {
  LayoutManager* manager = layoutManager();
  const size_t length = string().size();
  if (!manager || length == 0) return 0;
  // The end of the text has no character of its own to look up. After a trailing separator the
  // caret is on an empty last line, which starts right there; otherwise it belongs to the line of
  // the last character.
  if (index >= length) {
    if (isSeparator(string().back())) return length;
    index = length - 1;
  }
  Range lineGlyphs;
  manager->lineFragmentRectForGlyphAtIndex(manager->glyphIndexForCharacterAtIndex(index), &lineGlyphs);
  // Without glyphs for the line, the start of the paragraph stands in for it.
  if (lineGlyphs.length == 0) return textStorage()->paragraphRangeForRange({index, 0}).location;
  return manager->characterIndexForGlyphAtIndex(lineGlyphs.location);
}

size_t TextView::lineEndOf(size_t index) {
  LayoutManager* manager = layoutManager();
  const QString text = string();
  const size_t length = size_t(text.size());
  if (!manager || index >= length) return length;
  Range lineGlyphs;
  manager->lineFragmentRectForGlyphAtIndex(manager->glyphIndexForCharacterAtIndex(index), &lineGlyphs);
  size_t end = lineGlyphs.length ? manager->characterRangeForGlyphRange(lineGlyphs).end() : textStorage()->paragraphRangeForRange({index, 0}).end();
  end = std::min(end, length);
  // Before the paragraph separator; before the space a wrapped line ends with.
  if (end > index && end > 0 && isSeparator(text[qsizetype(end - 1)])) {
    // Steps back over the separator, and over both halves of CR LF: for "abc\r\n" the end goes
    // from 5 to 4 and then to 3.
    --end;
    if (end > 0 && text[qsizetype(end)] == u'\n' && text[qsizetype(end - 1)] == u'\r') --end;
  } else if (end < length && end > index && text[qsizetype(end - 1)].isSpace()) {
    // The position after this space is already the start of the next line, where the caret would
    // appear. On the last line a trailing space is kept, as end equals length there.
    --end;
  }
  // An index between CR and LF lies past the end just found; the answer never goes back before the
  // index.
  return std::max(end, index);
}

size_t TextView::verticalMove(size_t index, int lines) {
  Rect caret = caretRectForCharacterIndex(index);
  // A negative goal means that no column is remembered yet. Once set, it lets a run of vertical
  // moves aim at the same x, even across shorter lines.
  if (m_goalX < 0) m_goalX = caret.origin.x + caret.size.width / 2;
  double y = caret.origin.y + caret.size.height / 2;
  double step = std::max(1.0, caret.size.height);
  // Each step is the height of the caret at the start, whatever the lines in between measure. A
  // caret at y 40 and 20 high starts from its middle, 50, and three lines down aims at 110.
  for (int i = 0; i < std::abs(lines); ++i) y += lines > 0 ? step : -step;
  Point origin = textContainerOrigin();
  if (y < origin.y) return 0;
  size_t target = characterIndexForPoint({m_goalX, y});
  if (lines > 0 && target <= index) {
    // Below the last line: the end of the text.
    Rect at = caretRectForCharacterIndex(target);
    // The point found a place no lower than the caret's own line, so there is no line below. The
    // half unit absorbs rounding.
    if (at.origin.y <= caret.origin.y + 0.5) return string().size();
  }
  return target;
}

// ---- Moves ----------------------------------------------------------------------------

size_t TextView::selectionMovingEnd() const {
  // Gives the edge opposite the anchor: for {3, 4}, an anchor of 3 gives 7 and an anchor of 7
  // gives 3.
  if (m_selection.length == 0) return m_selection.location;
  return m_anchor == m_selection.location ? m_selection.end() : m_selection.location;
}

void TextView::moveTo(size_t index, bool extend) {
  index = std::min<size_t>(index, string().size());
  if (!extend) {
    m_anchor = index;
    setSelectedRange({index, 0});
  } else {
    // An empty selection extends from the caret. An anchor at neither edge no longer fits the
    // selection, so the start replaces it below. With anchor 5, moving to 2 selects {2, 3}, and
    // then moving to 8 selects {5, 3}.
    size_t anchor = m_selection.length == 0 ? m_selection.location : m_anchor;
    if (m_selection.length > 0 && anchor != m_selection.location && anchor != m_selection.end()) anchor = m_selection.location;
    size_t start = std::min(anchor, index), end = std::max(anchor, index);
    setSelectedRange({start, end - start});
    // Stored after setSelectedRange, so that it stands whatever that call does to the anchor.
    m_anchor = anchor;
  }
  // Scrolls to the edge that moved, not to the whole selection, which may be taller than the view.
  scrollRangeToVisible({index, 0});
}

void TextView::moveLeft(Object*) {
  // A selection collapses to its left edge without a further step; moveRight does the same at the
  // right edge.
  if (m_selection.length > 0) moveTo(m_selection.location, false);
  else moveTo(previousCaretStop(m_selection.location), false);
}

void TextView::moveRight(Object*) {
  if (m_selection.length > 0) moveTo(m_selection.end(), false);
  else moveTo(nextCaretStop(m_selection.location), false);
}

void TextView::moveUp(Object*) {
  size_t from = m_selection.location;
  // The flag is up only around the vertical move and its change of selection, so moves of other
  // kinds run with it down. Set it before moveTo and lower it right after.
  m_keepGoalX = true;
  moveTo(verticalMove(from, -1), false);
  m_keepGoalX = false;
}

void TextView::moveDown(Object*) {
  // Down starts from the end of a selection, while moveUp starts from its beginning.
  size_t from = m_selection.length > 0 ? m_selection.end() : m_selection.location;
  m_keepGoalX = true;
  moveTo(verticalMove(from, 1), false);
  m_keepGoalX = false;
}

void TextView::moveWordLeft(Object*) { moveTo(previousWordStart(m_selection.location), false); }
void TextView::moveWordRight(Object*) { moveTo(nextWordEnd(m_selection.end()), false); }
void TextView::moveToBeginningOfLine(Object*) { moveTo(lineStartOf(m_selection.location), false); }
// A selection that takes in a line's separator ends at the start of the next line, so its last
// character is used. In "ab\ncd", {0, 3} ends at 3, but character 2 is still on the first line,
// and the caret lands at 2.
void TextView::moveToEndOfLine(Object*) { moveTo(lineEndOf(m_selection.length ? m_selection.end() - 1 : m_selection.location), false); }

void TextView::moveToBeginningOfParagraph(Object*) {
  if (TextStorage* storage = textStorage()) moveTo(storage->paragraphRangeForRange({m_selection.location, 0}).location, false);
}

void TextView::moveToEndOfParagraph(Object*) {
  TextStorage* storage = textStorage();
  if (!storage) return;
  Range paragraph = storage->paragraphRangeForRange({m_selection.end(), 0});
  // The paragraph's range includes its separator, so the loop below steps back to put the caret
  // before it. In an empty paragraph it stops at the paragraph's start.
  size_t end = paragraph.end();
  const QString& text = storage->string();
  while (end > paragraph.location && isSeparator(text[qsizetype(end - 1)])) --end;
  moveTo(end, false);
}

void TextView::moveToBeginningOfDocument(Object*) { moveTo(0, false); }
void TextView::moveToEndOfDocument(Object*) { moveTo(string().size(), false); }
// The extending moves start from the edge opposite the anchor, so repeating one, or reversing it,
// works on the same edge.
void TextView::moveLeftAndModifySelection(Object*) { moveTo(previousCaretStop(selectionMovingEnd()), true); }
void TextView::moveRightAndModifySelection(Object*) { moveTo(nextCaretStop(selectionMovingEnd()), true); }

void TextView::moveUpAndModifySelection(Object*) {
  m_keepGoalX = true;
  moveTo(verticalMove(selectionMovingEnd(), -1), true);
  m_keepGoalX = false;
}

void TextView::moveDownAndModifySelection(Object*) {
  m_keepGoalX = true;
  moveTo(verticalMove(selectionMovingEnd(), 1), true);
  m_keepGoalX = false;
}

void TextView::moveWordLeftAndModifySelection(Object*) { moveTo(previousWordStart(selectionMovingEnd()), true); }
void TextView::moveWordRightAndModifySelection(Object*) { moveTo(nextWordEnd(selectionMovingEnd()), true); }
void TextView::moveToBeginningOfLineAndModifySelection(Object*) { moveTo(lineStartOf(selectionMovingEnd()), true); }
void TextView::moveToEndOfLineAndModifySelection(Object*) { moveTo(lineEndOf(selectionMovingEnd()), true); }
void TextView::moveToBeginningOfDocumentAndModifySelection(Object*) { moveTo(0, true); }
void TextView::moveToEndOfDocumentAndModifySelection(Object*) { moveTo(string().size(), true); }

namespace {
int linesPerPage(TextView& view) {
  Rect caret = view.caretRectForCharacterIndex(view.selectedRange().location);
  double height = view.visibleRect().size.height;
  // One line fewer than fits, so a line of the old page stays in view: height 400 with a caret of
  // 20 gives 20 - 1 = 19. A very low view still moves by one line.
  return std::max(1, int(height / std::max(1.0, caret.size.height)) - 1);
}
}  // namespace

void TextView::pageUp(Object*) {
  m_keepGoalX = true;
  moveTo(verticalMove(m_selection.location, -linesPerPage(*this)), false);
  m_keepGoalX = false;
}

void TextView::pageDown(Object*) {
  m_keepGoalX = true;
  // Starts from the end of the selection, as moveDown does; pageUp starts from its beginning.
  moveTo(verticalMove(m_selection.end(), linesPerPage(*this)), false);
  m_keepGoalX = false;
}

void TextView::pageUpAndModifySelection(Object*) {
  m_keepGoalX = true;
  moveTo(verticalMove(selectionMovingEnd(), -linesPerPage(*this)), true);
  m_keepGoalX = false;
}

void TextView::pageDownAndModifySelection(Object*) {
  m_keepGoalX = true;
  moveTo(verticalMove(selectionMovingEnd(), linesPerPage(*this)), true);
  m_keepGoalX = false;
}

void TextView::selectAll(Object*) {
  m_anchor = 0;
  setSelectedRange({0, size_t(string().size())});
}

void TextView::selectWord(Object*) {
  setSelectedRange(selectionRangeForProposedRange(m_selection, SelectionGranularity::Word));
}

void TextView::selectParagraph(Object*) {
  setSelectedRange(selectionRangeForProposedRange(m_selection, SelectionGranularity::Paragraph));
}

// ---- Deleting and inserting ---------------------------------------------------------------

void TextView::deleteBackward(Object*) {
  // The second argument is true for the backward deletions and false for the others.
  if (m_selection.length > 0) return deleteRangeAsUser(m_selection, true);
  size_t from = previousCaretStop(m_selection.location);
  // A combining sequence is taken back one code point at a time, as typed; a surrogate pair whole.
  if (m_selection.location > 0) {
    const QString text = string();
    size_t at = m_selection.location - 1;
    if (at > 0 && QChar::isLowSurrogate(text[qsizetype(at)].unicode()) && QChar::isHighSurrogate(text[qsizetype(at - 1)].unicode())) --at;
    // Where the caret stop reaches back past the last code point, only that code point goes: with
    // "e" plus U+0301 and the caret at 2, from rises from 0 to 1 and the "e" stays. CR LF is
    // excepted and goes as a whole.
    if (from < at && !(text[qsizetype(at)] == u'\n' && text[qsizetype(at - 1)] == u'\r')) from = at;
  }
  deleteRangeAsUser({from, m_selection.location - from}, true);
}

void TextView::deleteForward(Object*) {
  if (m_selection.length > 0) return deleteRangeAsUser(m_selection, false);
  // Forward deletion takes the whole grapheme, unlike deleteBackward, which takes one code point.
  size_t to = nextCaretStop(m_selection.location);
  deleteRangeAsUser({m_selection.location, to - m_selection.location}, false);
}

void TextView::deleteWordBackward(Object*) {
  if (m_selection.length > 0) return deleteRangeAsUser(m_selection, true);
  size_t from = previousWordStart(m_selection.location);
  deleteRangeAsUser({from, m_selection.location - from}, true);
}

void TextView::deleteWordForward(Object*) {
  if (m_selection.length > 0) return deleteRangeAsUser(m_selection, false);
  size_t to = nextWordEnd(m_selection.location);
  deleteRangeAsUser({m_selection.location, to - m_selection.location}, false);
}

void TextView::deleteToBeginningOfLine(Object*) {
  if (m_selection.length > 0) return deleteRangeAsUser(m_selection, true);
  size_t from = lineStartOf(m_selection.location);
  deleteRangeAsUser({from, m_selection.location - from}, true);
}

void TextView::deleteToEndOfLine(Object*) {
  if (m_selection.length > 0) return deleteRangeAsUser(m_selection, false);
  size_t to = lineEndOf(m_selection.location);
  // At the end of a line there is nothing left before the separator, so the separator itself is
  // deleted and the next line joins on. At the end of the text the range stays empty.
  if (to == m_selection.location) to = nextCaretStop(to);
  deleteRangeAsUser({m_selection.location, to - m_selection.location}, false);
}

void TextView::deleteSelection(Object*) {
  if (m_selection.length > 0) deleteRangeAsUser(m_selection, false);
}

void TextView::insertNewline(Object* sender) {
  // A field editor ends editing instead.
  if (m_fieldEditor) return finishEditingIfNeeded(TextMovementReturn);
  insertNewlineIgnoringFieldEditor(sender);
}

void TextView::insertLineBreak(Object*) {
  // U+2028 starts a new line within the same paragraph.
  if (m_editable) insertText(QString(QChar(0x2028)));
}

void TextView::insertNewlineIgnoringFieldEditor(Object*) {
  if (!m_editable) return;
  insertText(QStringLiteral("\n"));
  scrollRangeToVisible(m_selection);
}

void TextView::insertTab(Object* sender) {
  if (m_fieldEditor) return finishEditingIfNeeded(TextMovementTab);
  insertTabIgnoringFieldEditor(sender);
}

void TextView::insertBacktab(Object*) {
  // Outside a field editor nothing is inserted or moved.
  if (m_fieldEditor) finishEditingIfNeeded(TextMovementBacktab);
}

void TextView::insertTabIgnoringFieldEditor(Object*) {
  if (m_editable) insertText(QStringLiteral("\t"));
}

// The next responder is asked, not this view, because a search starting here would find this same
// method again and never end.
void TextView::cancelOperation(Object* sender) {
  // A pending composition takes the Escape for itself. It was never in the storage, so dropping it
  // needs no undo, and the panel around the view stays open.
  if (hasMarkedText()) {
    m_markedText.clear();
    setNeedsDisplay(true);
    return;
  }
  // Otherwise it is the next responder's (a sheet or panel that closes on Escape).
  if (Responder* next = nextResponder()) next->tryToPerform(QStringLiteral("cancelOperation:"), sender);
}

}  // namespace vg
