/*
 * Runs an in-place edit of a text element from opening to commit or abandon, and inserts page and
 * date tokens. prepareForEditing() records the element's geometry, opens an undo group and marks
 * the element as being edited. commitEdits() and abandonEdits() both put that geometry back, clear
 * the mark and close the group; only commit writes the storage into the element. The recorded
 * geometry counts only while m_hasGeometry is set.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/TextEditing/ZCKTextElementTextView.h"

#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextModelSupport.h"
#include "Dozoruzidov/ZVFoundation/ZVCoalescingUndoManager.h"
#include "Dozoruzidov/ZVFoundation/ZVDateAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVAttributedStringAdditions.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/TextStorage.h"

namespace vg {

VG_DEFINE_CLASS(ZCKTextElementTextView)

Ref<ZCKTextElementTextView> ZCKTextElementTextView::create(const Rect& frame, TextContainer* container) {
  Ref<ZCKTextElementTextView> view = make<ZCKTextElementTextView>();
  view->initWithFrameTextContainer(frame, container);
  return view;
}

void ZCKTextElementTextView::setElement(TextElement* element) { m_element = Ref<TextElement>(element); }

Point ZCKTextElementTextView::textContainerOrigin() const {
  return m_element ? m_element->textOffset() : ZCKTextView::textContainerOrigin();
}

// Null when there is no element or the element has no comic, so callers must test it.
UndoManager* ZCKTextElementTextView::comicUndoManager() const {
  ComicBase* comic = m_element ? m_element->comic() : nullptr;
  return comic ? comic->undoManager() : nullptr;
}

// Opening and closing.

void ZCKTextElementTextView::prepareForEditing() {
  ZCKTextView::prepareForEditing();
  setDrawsBackground(false);
  setAllowsUndo(true);
  setMinSize(frame().size);
  // Without an element there is no geometry to record, and no undo group is opened here.
  if (!m_element) return selectAll(nullptr);
  // Recorded before the sync and relayout below, which could already alter the element's size.
  m_centerBeforeEditing = m_element->center();
  m_sizeBeforeEditing = m_element->size();
  m_hasGeometry = true;
  beginEditUndoGroup(comicUndoManager());
  m_element->setTextIsBeingEdited(true);
  m_element->syncTextStorage();
  m_element->setNeedsRelayout();
  // All of what the element shows (an empty one's placeholder too), once the storage holds it.
  selectAll(nullptr);
  // An empty element has no text of its own to take attributes from, so the first typed characters
  // get their look from its effective style.
  if (m_element->emptyString()) {
    Attributes typing;
    if (Value font = m_element->effectiveStyleValue(StyleFontFont)) typing.set(FontAttributeName, font);
    if (Value color = m_element->effectiveStyleValue(StyleFontColor)) typing.set(ForegroundColorAttributeName, color);
    if (m_element->effectiveStyleValue(StyleFontUnderlined).toBool()) typing.set(UnderlineStyleAttributeName, Value(2));
    setTypingAttributes(typing);
  }
}

void ZCKTextElementTextView::restoreGeometryFromBeforeEditing() {
  if (!m_element || !m_hasGeometry) return;
  // Unchanged geometry sends no notifications and causes no relayout.
  if (m_element->center() == m_centerBeforeEditing && m_element->size() == m_sizeBeforeEditing) return;
  UndoManager* undo = comicUndoManager();
  // Putting the old geometry back is not a user's change, so it must not be recorded. The matching
  // enable call below has to run on the same manager, with no return in between.
  if (undo) undo->disableUndoRegistration();
  m_element->willChangeValueForKey(QStringLiteral("size"));
  m_element->willChangeValueForKey(QStringLiteral("center"));
  m_element->resizeToSize(m_sizeBeforeEditing);
  m_element->moveToPoint(m_centerBeforeEditing);
  m_element->didChangeValueForKey(QStringLiteral("size"));
  m_element->didChangeValueForKey(QStringLiteral("center"));
  // A bubble's balloon derives its geometry from its parts, so it is brought up to date while
  // registration is still off.
  if (auto* bubble = dynamic_cast<Bubble*>(m_element.get()))
    if (Balloon* balloon = bubble->balloon()) balloon->updateGeometryFromSubcomponents();
  if (undo) undo->enableUndoRegistration();
  m_element->relayoutText();
}

void ZCKTextElementTextView::commitEdits() {
  ZCKTextView::commitEdits();
  if (!m_element) return;
  TextStorage* storage = textStorage();
  // An empty element shows a placeholder space; left as it is, the element stays empty.
  Ref<MutableAttributedString> current =
      m_element->emptyString() ? m_element->defaultEmptyAttributedString() : m_element->string();
  // Comes before the text is written, so that the final fitting starts from the geometry the edit
  // began with and not from the live one.
  restoreGeometryFromBeforeEditing();
  // Unchanged text is not written back, which also skips the style updates.
  if (storage && !storage->isEqualToAttributedString(*current)) {
    // The element gets a copy, because the storage itself is synced again just below.
    Ref<MutableAttributedString> text = storage->mutableAttributedStringCopy();
    m_element->setString(text.get());
    m_element->updateStyleFont();
    m_element->updateStyleTextAlignment();
  }
  m_element->setTextIsBeingEdited(false);
  m_element->syncTextStorage();
  m_element->resizeToFitLayout();
  endEditUndoGroup(QStringLiteral("Typing"));
  m_hasGeometry = false;
}

void ZCKTextElementTextView::abandonEdits() {
  ZCKTextView::abandonEdits();
  if (m_element) {
    restoreGeometryFromBeforeEditing();
    m_element->syncTextStorage();
    m_element->setTextIsBeingEdited(false);
    m_element->relayoutText();
  }
  endEditUndoGroup();
  m_hasGeometry = false;
  // Cleared last, since the steps above work through it. A later commitEdits() then stops after
  // the base class part.
  m_element = nullptr;
}

// Tokens.

void ZCKTextElementTextView::insertPageNumber(Object*) {
  // An element without a page, or no element, gives the number 0.
  Page* page = m_element ? m_element->page() : nullptr;
  const QString value = QString::asprintf("%d", page ? int(page->currentPageNumber()) : 0);
  insertToken(ZCKTokenPageNumberKindKey, *AttributedString::withString(value, typingAttributes()), nullptr);
}

void ZCKTextElementTextView::insertPageCount(Object*) {
  const long count = m_element ? long(textModelNumberOfPages(m_element->comic())) : 0;
  insertToken(ZCKTokenPageCountKindKey, *AttributedString::withString(QString::asprintf("%ld", count), typingAttributes()),
              nullptr);
}

void ZCKTextElementTextView::insertDate(Object*) { _insertDateWithStyleTimeWithStyle(DateFormatterLongStyle, DateFormatterNoStyle); }

void ZCKTextElementTextView::insertTime(Object*) { _insertDateWithStyleTimeWithStyle(DateFormatterNoStyle, DateFormatterMediumStyle); }

void ZCKTextElementTextView::_insertDateWithStyleTimeWithStyle(int dateStyle, int timeStyle) {
  const Date now = Date::now();
  auto properties = makeDictionary();
  // The moment and both styles are stored with the token next to the formatted text. insertDate()
  // passes a long date and no time, insertTime() no date and a medium time.
  properties->set(ZCKTokenDateDateValuePropertyKey, Value(now.unixSeconds()));
  properties->set(ZCKTokenDateTimeStylePropertyKey, Value(timeStyle));
  properties->set(ZCKTokenDateDateStylePropertyKey, Value(dateStyle));
  properties->set(ZCKTokenDateUpdateOnOpenPropertyKey, Value(false));
  const QString value = descriptionWithDateStyleTimeStyle(now, dateStyle, timeStyle);
  insertToken(ZCKTokenDateKindKey, *AttributedString::withString(value, typingAttributes()), properties.get());
}

}  // namespace vg
