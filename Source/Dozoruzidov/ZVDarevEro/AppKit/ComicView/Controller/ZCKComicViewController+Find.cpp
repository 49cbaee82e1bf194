/*
 * Connects the find panel to the comic on the canvas. Panel callbacks drive one text searcher,
 * created on first use, and the match it holds is highlighted, scrolled into view and selected.
 * The searcher keeps the only record of the current match, so highlighting and unhighlighting both
 * work it out again through currentMatch. Hence the order in each callback: the old highlight
 * comes off before the searcher moves on or the text is replaced.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"

#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextElement.h"
#include "Platform/UI/Sound/Sound.h"
#include "Platform/Text/AttributedString.h"

namespace vg {

namespace {

// The searcher's match and its range within the element's text as it is now (the
// text may have changed since); none without a match. Only a text element's range can
// be highlighted: a lettering's match is shown by its selection alone.
Element* currentMatch(const ZCKComicTextSearcher* searcher, TextElement*& highlightable, Range& range) {
  Element* element = searcher ? searcher->currentElement() : nullptr;
  highlightable = dynamic_cast<TextElement*>(element);
  range = {Range::NotFound, 0};
  if (!highlightable) return element;
  const uint64_t length = uint64_t(highlightable->string()->string().size());
  range = searcher->currentRange();
  // The location is tested first, so the unsigned subtraction cannot wrap. In a text of length 10,
  // a stored range {7, 5} becomes {7, 3}, and one starting at 10 becomes no range.
  if (range.location == Range::NotFound || range.location >= length) range = {Range::NotFound, 0};
  else range.length = std::min(range.length, length - range.location);
  return element;
}

}  // namespace

// Bound to the comic of the moment it is created; documentDidChange drops it, so the next call
// builds one for the new document.
ZCKComicTextSearcher* ZCKComicViewController::comicTextSearcher() {
  if (!m_comicTextSearcher) {
    m_comicTextSearcher = ZCKComicTextSearcher::createWithComic(comic());
    m_comicTextSearcher->setDelegate(this);
  }
  return m_comicTextSearcher.get();
}

void ZCKComicViewController::findAll(Object*) {
  ZVFindPanel* panel = ZVFindPanel::sharedFindPanel();
  if (!panel) return;
  panel->setDelegate(this);
  panel->makeKeyAndOrderFront(this);
}

void ZCKComicViewController::comicViewDidBecomeFirstResponder() {
  // Existence is checked first, so gaining focus only takes over a panel that is already there.
  if (ZVFindPanel::sharedFindPanelExists()) ZVFindPanel::sharedFindPanel()->setDelegate(this);
}

bool ZCKComicViewController::findPanelFindTextOptions(ZVFindPanel&, const QString& text, unsigned options) {
  // Must come before findText, while the searcher still knows the old match. A failed search
  // therefore ends with no highlight left behind.
  unhighlightSearchResult();
  if (!comicTextSearcher()->findText(text, options)) return false;
  highlightSearchResult();
  return true;
}

void ZCKComicViewController::findPanelReplaceOccurrenceWithText(ZVFindPanel&, const QString& text) {
  Element* element = comicTextSearcher()->currentElement();
  // Nothing found (or the match is gone): nothing is replaced.
  if (!element) return Sound::beep();
  // Keeps the element alive through the replacement, because it is redrawn afterwards through the
  // raw pointer.
  Ref<Element> hold(element);
  unhighlightSearchResult();
  if (!comicTextSearcher()->replaceText(text)) Sound::beep();
  redisplayElement(element);
}

uint64_t ZCKComicViewController::findPanelReplaceAllOccurrencesWithText(ZVFindPanel& panel, const QString& text) {
  unhighlightSearchResult();
  ZCKComicTextSearcher* searcher = comicTextSearcher();
  searcher->reset();
  const QString target = panel.findText();
  uint64_t count = 0;
  // Ends when findText finds nothing more. A hit whose replacement fails is not counted, but the
  // search goes on.
  while (searcher->findText(target, ZVFindPanel::FindForwardOptions))
    if (searcher->replaceText(text)) ++count;
  if (count) setNeedsDisplay();
  return count;
}

void ZCKComicViewController::findPanelDidStopSearching(ZVFindPanel&) { unhighlightSearchResult(); }

void ZCKComicViewController::highlightSearchResult() {
  Range range;
  TextElement* text = nullptr;
  // Reads the member, not comicTextSearcher(), so a highlight call never creates a searcher; a
  // null one simply gives no match.
  Element* element = currentMatch(m_comicTextSearcher.get(), text, range);
  if (!element) return;
  if (text && range.length) text->highlightRange(range);
  redisplayElement(element);
  if (m_comicView && indexOfPage(element->page()) >= 0)
    m_comicView->scrollRectToVisible(convertRectFromPage(element->extent(), element->page()));
  selectSearchResult(element);
}

// The hit's element becomes the selection on its page, so its editor shows it.
void ZCKComicViewController::selectSearchResult(Element* element) {
  ZCKBaseDocumentViewController* dvc = documentViewController();
  if (!dvc || !element || !element->page() || indexOfPage(element->page()) < 0) return;
  Ref<Element> hold(element);
  // The page is switched before selecting, so the selection is made on the page being edited.
  if (editingPage() != element->page()) switchEditingPage(element->page());
  dvc->selectElement(element, false);
}

void ZCKComicViewController::unhighlightSearchResult() {
  Range range;
  TextElement* text = nullptr;
  Element* element = currentMatch(m_comicTextSearcher.get(), text, range);
  if (!element) return;
  if (text && range.length) text->unhighlightRange(range);
  redisplayElement(element);
}

}  // namespace vg
