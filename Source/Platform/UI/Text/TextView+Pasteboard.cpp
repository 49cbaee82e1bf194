// Copy, cut and paste through the pasteboard: rich text (RTF) and plain text. Text
// from outside is cleaned before it reaches the storage.
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Text/RichText.h"
#include "Platform/Text/TextStorage.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"
#include "Platform/UI/Text/TextView.h"

namespace vg {

namespace {

// Tab, line feed and carriage return carry layout, so they are the controls below 0x20 that
// survive cleaning.
bool isKeptControl(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r'; }

// Whether the text needs cleaning at all (the common case answers quickly).
bool needsCleaning(const QString& text) {
  const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    char16_t c = p[i];
    if ((c < 0x20 && !isKeptControl(c)) || c == 0x7F) return true;
    if (QChar::isHighSurrogate(c)) {
      if (i + 1 >= n || !QChar::isLowSurrogate(p[i + 1])) return true;
      // Steps over the low half of a sound pair, so the branch below meets low surrogates only
      // when they stand alone.
      ++i;
    } else if (QChar::isLowSurrogate(c)) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Drops control characters and puts U+FFFD in place of each lone surrogate. Every source unit
// yields at most one unit, so reserving the source size is enough. For example 'a', 0x01, 0xD83D,
// 'b' becomes 'a', U+FFFD, 'b'.
QString TextView::sanitizedText(const QString& text) {
  if (!needsCleaning(text)) return text;
  QString out;
  out.reserve(text.size());
  const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    char16_t c = p[i];
    if ((c < 0x20 && !isKeptControl(c)) || c == 0x7F) continue;
    if (QChar::isHighSurrogate(c)) {
      if (i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
        out.append(QChar(c));
        out.append(QChar(p[++i]));
      } else {
        out.append(QChar(0xFFFD));
      }
    } else if (QChar::isLowSurrogate(c)) {
      out.append(QChar(0xFFFD));
    } else {
      out.append(QChar(c));
    }
  }
  return out;
}

void TextView::sanitizeAttributedText(MutableAttributedString& text) {
  if (!needsCleaning(text.string())) return;
  // Each code unit is kept, dropped or replaced by looking at the whole string (a pair
  // may straddle two runs); the runs are then rebuilt with their own attributes.
  const QString& source = text.string();
  const qsizetype n = source.size();
  QString cleaned;
  cleaned.reserve(n);
  // Maps run bounds from source to cleaned text. For 'a', 0x01, 'b' the table is 0, 1, 1, 2: a run
  // {1, 1} maps to 1..1 and vanishes, while {2, 1} maps to 1..2.
  std::vector<size_t> cleanedEnd(size_t(n) + 1, 0);  // cleaned length before each source index
  for (qsizetype i = 0; i < n; ++i) {
    cleanedEnd[size_t(i)] = size_t(cleaned.size());
    char16_t c = source[i].unicode();
    if ((c < 0x20 && !isKeptControl(c)) || c == 0x7F) continue;
    if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(source[i + 1].unicode())) {
      cleaned.append(source[i]);
      cleaned.append(source[i + 1]);
      // The low half needs its own entry, one short of the new length, so that a run boundary
      // inside the pair falls between its halves and neither is lost or copied twice.
      cleanedEnd[size_t(++i)] = size_t(cleaned.size()) - 1;
      continue;
    }
    cleaned.append(QChar::isSurrogate(c) ? QChar(0xFFFD) : source[i]);
  }
  cleanedEnd[size_t(n)] = size_t(cleaned.size());
  Ref<MutableAttributedString> rebuilt = MutableAttributedString::withString();
  for (size_t r = 0; r < text.runCount(); ++r) {
    Range run = text.rangeOfRun(r);
    size_t from = cleanedEnd[run.location], to = cleanedEnd[run.end()];
    if (to > from)
      rebuilt->appendAttributedString(*AttributedString::withString(cleaned.mid(qsizetype(from), qsizetype(to - from)),
                                                                    text.attributesAtIndex(run.location)));
  }
  // Written back only now, because the loop above still reads runs and attributes from the old
  // text.
  text.setAttributedString(*rebuilt);
}

// Richest type first: the reading side uses the same order, and a paste stops at the first type
// that works.
QStringList TextView::writablePasteboardTypes() const {
  if (m_richText) return {PasteboardTypeRTF, PasteboardTypeString};
  return {PasteboardTypeString};
}

QStringList TextView::readablePasteboardTypes() const {
  if (m_richText) return {PasteboardTypeRTF, PasteboardTypeString};
  return {PasteboardTypeString};
}

bool TextView::writeSelectionToPasteboard(Pasteboard& pasteboard, const QString& type) {
  TextStorage* storage = textStorage();
  if (!storage || m_selection.length == 0) return false;
  Ref<AttributedString> selected = storage->attributedSubstringFromRange(m_selection);
  if (type == PasteboardTypeRTF) return pasteboard.setData(rtfFromAttributedString(*selected), PasteboardTypeRTF);
  if (type == PasteboardTypeString) {
    // Attachment characters stand for nothing as plain text.
    QString plain = selected->string();
    plain.remove(QChar(0xFFFC));
    return pasteboard.setString(plain, PasteboardTypeString);
  }
  return false;
}

// True means the type was dealt with, even if the change was then refused. That keeps
// pasteFromPasteboard from going on to the next type and asking the delegate a second time.
bool TextView::readSelectionFromPasteboard(Pasteboard& pasteboard, const QString& type) {
  Ref<MutableAttributedString> text;
  if (type == PasteboardTypeRTF) {
    QByteArray data = pasteboard.dataForType(PasteboardTypeRTF);
    // Empty or unreadable RTF reports false, which lets the caller fall back to the plain string.
    if (data.isEmpty()) return false;
    text = attributedStringFromRTF(data);
    if (!text) return false;
  } else if (type == PasteboardTypeString) {
    QString plain = pasteboard.stringForType(PasteboardTypeString);
    text = MutableAttributedString::withString(plain, typingAttributes());
  } else {
    return false;
  }
  // Cleaned before the question is put, so the delegate judges the very text that would go in.
  sanitizeAttributedText(*text);
  Range range = m_selection;
  QString replacement = text->string();
  if (!shouldChangeTextInRange(range, &replacement)) return true;
  replaceAsUser(range, *text, false, QStringLiteral("Paste"));
  // The replacement left the caret behind the pasted text, so this scrolls to its end.
  scrollRangeToVisible(m_selection);
  return true;
}

void TextView::pasteFromPasteboard(Pasteboard& pasteboard, bool plainOnly) {
  if (!m_editable) return;
  if (hasMarkedText()) unmarkText();
  breakUndoCoalescing();
  QStringList types = plainOnly ? QStringList{PasteboardTypeString} : readablePasteboardTypes();
  const QStringList available = pasteboard.types();
  for (const QString& type : types)
    if (available.contains(type) && readSelectionFromPasteboard(pasteboard, type)) return;
}

void TextView::copySelection(Object*) {
  if (m_selection.length == 0) return;
  Pasteboard& pasteboard = Pasteboard::generalPasteboard();
  // Cleared once ahead of the loop; clearing per type would throw away the type written just
  // before.
  pasteboard.clearContents();
  for (const QString& type : writablePasteboardTypes()) writeSelectionToPasteboard(pasteboard, type);
}

void TextView::cut(Object* sender) {
  if (m_selection.length == 0 || !m_editable) return;
  QString empty;
  // Asked before the copy, so a refused cut leaves the pasteboard as it was. The copy in turn must
  // precede the removal, since it reads the selected text from the storage.
  if (!shouldChangeTextInRange(m_selection, &empty)) return;
  copySelection(sender);
  breakUndoCoalescing();
  replaceAsUser(m_selection, *AttributedString::withString(), false, QStringLiteral("Cut"));
}

void TextView::paste(Object*) { pasteFromPasteboard(Pasteboard::generalPasteboard(), !m_richText); }
void TextView::pasteAsPlainText(Object*) { pasteFromPasteboard(Pasteboard::generalPasteboard(), true); }
void TextView::pasteAsRichText(Object*) { pasteFromPasteboard(Pasteboard::generalPasteboard(), !m_richText); }

}  // namespace vg
