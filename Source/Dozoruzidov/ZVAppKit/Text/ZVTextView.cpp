/*
 * Treats runs that carry the token attribute as units while text is selected, edited, copied and
 * pasted. tokenRangeAtIndex finds a run's extent; snappedRange uses it to adjust each selection on
 * its way to the base class, and shouldChangeTextInRange uses it to widen an edit that cuts into a
 * token. The token attribute is kept out of the typing attributes, so typed text stays outside
 * tokens. mouseDown raises a flag that changes how snapping behaves, then passes the click on so
 * that the delegate hears of a selected token. Copy and paste carry the attributes through an
 * archive under a separate pasteboard type.
 */
#include "Dozoruzidov/ZVAppKit/Text/ZVTextView.h"

#include <QTemporaryDir>
#include <QUuid>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVRangeFunctions.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"
#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLGraphicsKitAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVAttributedStringAdditions.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Text/TextStorage.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"
#include "Platform/UI/Sound/Sound.h"

namespace vg {

VG_DEFINE_CLASS(ZVTextView)

const QString ZVTokenPasteBoardType = QStringLiteral("ZVTokenPasteBoardType");

namespace {

Range unionRange(Range a, Range b) {
  // The smallest range that covers both, including a gap between them: {2, 3} and {4, 4} give {2,
  // 6}.
  size_t start = std::min(a.location, b.location), end = std::max(a.end(), b.end());
  return {start, end - start};
}

// The selection's text in the document archive format (tokens and all attributes).
QByteArray archiveText(const AttributedString& text) {
  ZVInstallGraphicsKitArchiving();
  // The archiver writes to a file, so the archive takes a detour through a temporary folder, which
  // is deleted when this object goes out of scope. The bytes are therefore read back before
  // returning. A failure at any step gives an empty array, which writeSelectionToPasteboard
  // reports as false.
  QTemporaryDir folder;
  if (!folder.isValid()) return {};
  const QString file = folder.filePath(QStringLiteral("text.xml"));
  if (!ZVXMLArchiver::archiveRootObjectToFile(Value(const_cast<AttributedString*>(&text)), file)) return {};
  return FileManager::readFile(file).value_or(QByteArray());
}

// An attributed string read back from such an archive; none for anything else.
Ref<MutableAttributedString> unarchiveText(const QByteArray& data) {
  if (data.isEmpty()) return nullptr;
  ZVInstallGraphicsKitArchiving();
  // An archive whose root is some other kind of object gives null here, and the paste is then
  // turned down.
  Ref<AttributedString> text = ZVXMLUnarchiver::unarchiveObjectWithDataWarnings(data, makeArray()).asRef<AttributedString>();
  return text ? text->mutableAttributedStringCopy() : nullptr;
}

}  // namespace

Ref<ZVTextView> ZVTextView::create(const Rect& frame) {
  auto view = make<ZVTextView>();
  view->initWithFrame(frame);
  return view;
}

Ref<ZVTextView> ZVTextView::create(const Rect& frame, TextContainer* container) {
  auto view = make<ZVTextView>();
  view->initWithFrameTextContainer(frame, container);
  return view;
}

// ---- Tokens -------------------------------------------------------------------------

void ZVTextView::insertToken(const QString& kind, const AttributedString& value, const Dictionary* properties) {
  // Works on a copy, so the caller's properties stay unchanged. Kind and UUID are set afterwards
  // and win over entries with the same keys.
  auto token = std::make_shared<Dictionary>(properties ? *properties : Dictionary());
  token->set(ZVTokenKindKey, Value(kind));
  // A new UUID makes two neighbouring tokens of the same kind unequal, so their attribute runs
  // don't merge into one token.
  token->set(ZVTokenUUIDKey, Value(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
  Ref<MutableAttributedString> copy = value.mutableAttributedStringCopy();
  copy->addAttribute(ZVTokenAttributeName, Value(DictionaryPtr(token)), {0, copy->length()});
  Attributes typing = typingAttributes();
  // This can't overwrite the token attribute just added, because typingAttributes() strips that
  // key.
  if (!typing.isEmpty()) copy->addAttributes(typing, {0, copy->length()});
  insertText(*copy, {Range::NotFound, 0});
}

Range ZVTextView::tokenRangeAtIndex(size_t index) const {
  TextStorage* storage = textStorage();
  if (!storage || index >= storage->length()) return {Range::NotFound, 0};
  Range run;
  // The longest range is needed because other attributes may change inside a token: if half of it
  // is bold, a plain effective range could stop at the bold part.
  Value token = storage->attributeAtIndexLongestEffectiveRange(ZVTokenAttributeName, index, &run, {0, storage->length()});
  // Text without the attribute forms a run too, so the value has to be tested, not just the run's
  // length.
  if (token.isNone() || run.length == 0) return {Range::NotFound, 0};
  return run;
}

Attributes ZVTextView::typingAttributes() const {
  Attributes attributes = TextView::typingAttributes();
  // Removed on reading as well as on setting, which covers attributes the base class holds without
  // having come through setTypingAttributes.
  attributes.remove(ZVTokenAttributeName);
  return attributes;
}

void ZVTextView::setTypingAttributes(const Attributes& attributes) {
  // Text typed after a token never becomes part of it.
  Attributes stored = attributes;
  stored.remove(ZVTokenAttributeName);
  TextView::setTypingAttributes(stored);
}

Range ZVTextView::snappedRange(Range r) const {
  const size_t length = string().size();
  // The selection still in force, not the proposed one. Comparing the two tells whether a range
  // that cuts a token is growing over it or letting go of it.
  const Range s = selectedRange();
  if (r.length == 0) {
    if (r.location >= length) return r;
    Range token = tokenRangeAtIndex(r.location);
    // A caret strictly inside a token selects all of it. With a token at {4, 3}, carets at 5 and 6
    // become {4, 3}, while 4 and 7 stay carets as far as this token is concerned.
    return token.location != Range::NotFound && token.location < r.location ? token : r;
  }
  if (length == 0) return r;
  auto startsInSelection = [&](const Range& t) { return s.location <= t.location && t.location < s.end(); };
  if (r.location < length) {
    Range token = tokenRangeAtIndex(r.location);
    if (token.location != Range::NotFound) {
      if (token.location == r.location) return r;
      // During a mouse drag a cut token is taken in whole, whatever was selected before.
      if (m_mouseIsDown) return unionRange(r, token);
      if (startsInSelection(token)) {
        // The token was selected and the range's start has moved into it, so the token is dropped.
        // With selection {4, 8} and token {4, 3}, a proposed {5, 7} becomes {7, 5}. If nothing is
        // left, the caret goes to the token's start.
        Range rest = ZVSubtractRange(r, token);
        return rest.location == Range::NotFound || rest.length == 0 ? Range{token.location, 0} : rest;
      }
      // The token was not selected before, so the range grows to its start: token {4, 3} and
      // proposed {6, 4} give {4, 6}.
      return unionRange(r, token);
    }
  }
  const size_t end = r.end();
  if (end < length) {
    Range token = tokenRangeAtIndex(end);
    // The end is exclusive, so a token is cut only if it starts before it. For token {4, 3}, a
    // range ending at 5 cuts it and one ending at 4 just touches it.
    if (token.location != Range::NotFound && token.location < end) {
      if (m_mouseIsDown) return unionRange(r, token);
      if (startsInSelection(token)) {
        // Shrinking from the right drops the token: selection {0, 7} with token {4, 3} and
        // proposed {0, 6} leaves {0, 4}.
        Range rest = ZVSubtractRange(r, token);
        return rest.location == Range::NotFound || rest.length == 0 ? Range{token.end(), 0} : rest;
      }
      return unionRange(r, token);
    }
  }
  return r;
}

void ZVTextView::setSelectedRange(Range range, SelectionAffinity affinity, bool stillSelecting) {
  TextView::setSelectedRange(snappedRange(range), affinity, stillSelecting);
  // The ruler waits until the selection is final, which spares rebuilding its markers at each step
  // of a drag.
  if (!stillSelecting) updateRuler();
}

void ZVTextView::setSelectedRanges(const std::vector<Range>& ranges, SelectionAffinity affinity, bool stillSelecting) {
  // One selected range is shown: the first, snapped.
  if (!ranges.empty()) setSelectedRange(ranges.front(), affinity, stillSelecting);
}

Range ZVTextView::selectionRangeForProposedRange(Range proposed, SelectionGranularity granularity) {
  // Word granularity would pick a single word out of a token's text. Character granularity leaves
  // the proposal to the snapping below.
  if (granularity == SelectionGranularity::Word && proposed.location < size_t(string().size()) &&
      tokenRangeAtIndex(proposed.location).location != Range::NotFound)
    granularity = SelectionGranularity::Character;
  return snappedRange(TextView::selectionRangeForProposedRange(proposed, granularity));
}

bool ZVTextView::shouldChangeTextInRange(Range range, const QString* replacement) {
  const bool base = TextView::shouldChangeTextInRange(range, replacement);
  const size_t length = string().size();
  // Pure insertions and edits the base class refuses get its answer unchanged; only a range that
  // covers text can cut a token.
  if (!base || range.location == Range::NotFound || range.length == 0 || length == 0) return base;
  const Range asked = range;
  Range widened = range;
  // Nothing can start before 0, and there is no character to look up at the text's end.
  if (asked.location != 0 && asked.location < length) {
    Range token = tokenRangeAtIndex(asked.location);
    // Deleting one character at {6, 1} in a token at {4, 3} widens the edit to {4, 3}, so the
    // whole token goes.
    if (token.location != Range::NotFound && token.location < asked.location) widened = unionRange(widened, token);
  }
  if (asked.end() < length) {
    Range token = tokenRangeAtIndex(asked.end());
    if (token.location != Range::NotFound && token.location < asked.end()) widened = unionRange(widened, token);
  }
  if (widened == asked) return base;
  // The whole tokens go instead, once, and the edit asked for does not happen.
  Ref<AttributedString> text = AttributedString::withString(replacement ? sanitizedText(*replacement) : QString(), typingAttributes());
  // The widened range starts and ends on token borders, so putting it through this check again
  // would not widen it further.
  replaceAsUser(widened, *text, true);
  // False tells the caller to leave its own edit undone, since the replacement is already handled
  // here.
  return false;
}

// ---- Mouse --------------------------------------------------------------------------

void ZVTextView::mouseDown(Event& event) {
  m_mouseIsDown = true;
  // The flag is up just for the base class's handling, where snappedRange reads it. It is lowered
  // before mouseUp, which is given the press event, so the click count and point are those of the
  // press.
  TextView::mouseDown(event);
  m_mouseIsDown = false;
  mouseUp(event);
}

void ZVTextView::mouseUp(Event& event) {
  Range selection = selectedRange();
  if (selection.length == 0) return;
  Range token = tokenRangeAtIndex(selection.location);
  // The selection must be exactly one token. A token plus one more character, or two tokens side
  // by side, is not reported as a click.
  if (token != selection) return;
  ZVTextViewDelegate* d = tokenDelegate();
  if (!d) return;
  // The storage can't be null here, because tokenRangeAtIndex has just found a token in it.
  Value value = textStorage()->attributeAtIndex(ZVTokenAttributeName, selection.location);
  Point point = convertPointFromView(event.locationInWindow(), nullptr);
  if (event.clickCount() == 2) d->textViewDoubleClickedOnTokenAtPointAtIndex(*this, value, point, selection.location);
  else if (event.clickCount() == 1) d->textViewClickedOnTokenAtPointAtIndex(*this, value, point, selection.location);
}

// ---- Pasteboard ---------------------------------------------------------------------

QStringList ZVTextView::writablePasteboardTypes() const {
  QStringList types = TextView::writablePasteboardTypes();
  // Put first so that a reader going through the types in order meets the one that keeps tokens
  // before the base class's formats.
  types.prepend(ZVTokenPasteBoardType);
  return types;
}

QStringList ZVTextView::readablePasteboardTypes() const {
  QStringList types = TextView::readablePasteboardTypes();
  types.prepend(ZVTokenPasteBoardType);
  return types;
}

bool ZVTextView::writeSelectionToPasteboard(Pasteboard& pasteboard, const QString& type) {
  if (type != ZVTokenPasteBoardType) return TextView::writeSelectionToPasteboard(pasteboard, type);
  TextStorage* storage = textStorage();
  if (!storage || selectedRange().length == 0) return false;
  QByteArray data = archiveText(*storage->attributedSubstringFromRange(selectedRange()));
  return !data.isEmpty() && pasteboard.setData(data, ZVTokenPasteBoardType);
}

bool ZVTextView::readSelectionFromPasteboard(Pasteboard& pasteboard, const QString& type) {
  if (type != ZVTokenPasteBoardType) return TextView::readSelectionFromPasteboard(pasteboard, type);
  Ref<MutableAttributedString> text = unarchiveText(pasteboard.dataForType(ZVTokenPasteBoardType));
  if (!text) return false;
  TextStorage* storage = textStorage();
  if (!storage || selectedRange().location == Range::NotFound) {
    ZVLogDebug("No range here, we expected at least a range of 0,0");
    Sound::beep();
    return true;
  }
  // A token value that is not a dictionary is no token.
  text->enumerateAttribute(ZVTokenAttributeName, {0, text->length()}, [&](const Value& value, Range run, bool&) {
    // The text of such a run stays and is pasted as ordinary text.
    if (!value.isNil() && !value.dictionary()) text->removeAttribute(ZVTokenAttributeName, run);
  });
  sanitizeAttributedText(*text);
  replaceAsUser(selectedRange(), *text, false, QStringLiteral("Paste"));
  return true;
}

// ---- Responder ----------------------------------------------------------------------

void ZVTextView::toggleContinuousSpellChecking(Object* sender) {
  // The base class goes first, so the delegate is told after the toggle.
  TextView::toggleContinuousSpellChecking(sender);
  if (ZVTextViewDelegate* d = tokenDelegate()) d->continuousSpellCheckToggledInTextView(*this);
}

bool ZVTextView::becomeFirstResponder() {
  // The find panel then searches the text view that was focused last.
  if (ZVFindPanel* panel = ZVFindPanel::sharedFindPanel()) panel->setDelegate(this);
  bool accepted = TextView::becomeFirstResponder();
  ZVLogDebug("first: %@", accepted ? QStringLiteral("YES") : QStringLiteral("NO"));
  if (accepted) updateRuler();
  return accepted;
}

}  // namespace vg
