/*
 * Searches the texts of a comic one match at a time, forwards or backwards, and replaces the match
 * it stands on. findText stores the query and findOccurrence picks the starting point: the current
 * element, or the stored page and index when that element has left the comic. walkPages then goes
 * through the remaining texts in stacking order, page by page, and setMatch records the hit as the
 * new cursor. replaceText works on that cursor and leaves it beside the new text, ready for the
 * next findText. When the pages run out, the delegate is told and the cursor is reset, so the next
 * search starts over.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Find/ZCKComicTextSearcher.h"

#include <algorithm>
#include <iterator>

#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextElement.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Text/AttributedString.h"

namespace vg {

VG_DEFINE_CLASS(ZCKComicTextSearcher)

namespace {

// Locations are signed because a backwards replacement at the start of a text leaves the cursor at
// -1; currentRange reports both that and this value as not found.
constexpr int64_t NoLocation = int64_t(Range::NotFound);

bool isInComic(const Element* element) {
  if (!element || !element->comic()) return false;
  const Element* main = const_cast<Element*>(element)->mainElement();
  // An element that is part of another, such as a bubble, counts only while its main element has a
  // comic too.
  return !main || main->comic();
}

// The text searched in an element: a text element's string, a lettering's.
QString textOf(Element* element) {
  if (auto* text = dynamic_cast<TextElement*>(element)) return text->string()->string();
  if (auto* lettering = dynamic_cast<Lettering*>(element)) return lettering->string();
  // Any other element, or nullptr, has an empty text, which searchElement never matches.
  return {};
}

// Adds the texts of one top-level element: itself when it holds text, a balloon's
// bubbles in order or reversed.
void appendTextsOfPageElement(Element* e, bool reversed, std::vector<Element*>& out) {
  if (auto* balloon = dynamic_cast<Balloon*>(e)) {
    const std::vector<Bubble*> bubbles = balloon->bubbles();
    if (reversed) out.insert(out.end(), bubbles.rbegin(), bubbles.rend());
    else out.insert(out.end(), bubbles.begin(), bubbles.end());
  } else if (dynamic_cast<TextElement*>(e) || dynamic_cast<Lettering*>(e)) {
    out.push_back(e);
  }
}

// The bubbles of the bubble's balloon after it (or before it, nearest first).
void appendSiblingBubbles(Bubble* bubble, bool before, std::vector<Element*>& out) {
  Balloon* balloon = bubble->balloon();
  if (!balloon) return;
  const std::vector<Bubble*> bubbles = balloon->bubbles();
  auto at = std::find(bubbles.begin(), bubbles.end(), bubble);
  if (at == bubbles.end()) return;
  // A reverse iterator made from a position starts at the item before it, so the bubble itself is
  // left out. From the last of A, B, C this adds B, then A.
  if (before) out.insert(out.end(), std::make_reverse_iterator(at), bubbles.rend());
  else out.insert(out.end(), at + 1, bubbles.end());
}

// The page's texts above the element (from the bottom without one), in the order the
// page's text questions give, letterings among them.
std::vector<Element*> textsAfterElement(Page* page, Element* element) {
  std::vector<Element*> out;
  size_t start = 0;
  if (element) {
    // The page's list holds top-level elements, so a bubble is looked up by its balloon. An
    // element no longer on the page gives an empty list, and the walk goes on to the next page.
    const size_t index = page->zOrderIndexOfElement(element->mainElement());
    if (index == Page::NotFound) return {};
    // The rest of the same balloon comes first, as the loop below starts above the whole balloon.
    if (auto* bubble = dynamic_cast<Bubble*>(element)) appendSiblingBubbles(bubble, false, out);
    start = index + 1;
  }
  const ElementList& list = page->elements();
  for (size_t i = start; i < list.size(); ++i) appendTextsOfPageElement(list[i].get(), false, out);
  return out;
}

// The page's texts below the element, nearest first (from the top without one).
std::vector<Element*> textsBeforeElement(Page* page, Element* element) {
  std::vector<Element*> out;
  const ElementList& list = page->elements();
  size_t end = list.size();
  if (element) {
    end = page->zOrderIndexOfElement(element->mainElement());
    if (end == Page::NotFound) return {};
    if (auto* bubble = dynamic_cast<Bubble*>(element)) appendSiblingBubbles(bubble, true, out);
  }
  // The test comes before the decrement, so the unsigned index never has to go below zero: an end
  // of 3 visits 2, 1, 0, and an end of 0 visits nothing.
  for (size_t i = end; i-- > 0;) appendTextsOfPageElement(list[i].get(), true, out);
  return out;
}

}  // namespace

Ref<ZCKComicTextSearcher> ZCKComicTextSearcher::createWithComic(Comic* comic) {
  auto searcher = make<ZCKComicTextSearcher>();
  searcher->m_comic = Ref<Comic>(comic);
  return searcher;
}

ZCKComicTextSearcherDelegate* ZCKComicTextSearcher::delegate() const {
  // The delegate is held weakly, and the reference taken here ends with the statement, so the
  // pointer is good only while someone else owns the delegate. It is nullptr when the object is
  // gone or isn't a ZCKComicTextSearcherDelegate.
  return dynamic_cast<ZCKComicTextSearcherDelegate*>(m_delegate.lock().get());
}

Range ZCKComicTextSearcher::currentRange() const {
  // A cursor left by replaceText has a valid location and length 0, so it is reported as an empty
  // range, not as NotFound.
  if (m_curLocation < 0 || m_curLocation == NoLocation) return {Range::NotFound, 0};
  return {uint64_t(m_curLocation), uint64_t(m_curLength)};
}

// The location and length stay as they were, so the next search enters this element at the old
// location. Calling reset() beforehand makes it begin at the element's start, or at its end when
// going backwards.
void ZCKComicTextSearcher::setCurrentElement(Element* element) { m_curElement = Ref<Element>(element); }

void ZCKComicTextSearcher::setCurrentPage(Page* page) { m_curPage = Ref<Page>(page); }

// The comic, the search string and the options are kept.
void ZCKComicTextSearcher::reset() {
  m_curElement = nullptr;
  m_curPage = nullptr;
  m_curPageIndex = 0;
  m_curElementIndex = 0;
  m_curLocation = NoLocation;
  m_curLength = 0;
}

bool ZCKComicTextSearcher::backwards() const { return m_findOptions & TextSearchBackwards; }

bool ZCKComicTextSearcher::findText(const QString& text, unsigned options) {
  m_findOptions = options;
  m_searchString = text;
  // The page index is chosen only when no element is current; otherwise the search resumes from
  // the cursor. Backwards in a comic without pages this gives -1, which findOccurrence takes as
  // having no more pages.
  if (!m_curElement) m_curPageIndex = backwards() && m_comic ? int64_t(m_comic->pages().size()) - 1 : 0;
  return findOccurrence();
}

// Forwards covers the text from the character at the location to the end, backwards
// the text up to and including it, so that a match ending the text is found from its
// last character.
Range ZCKComicTextSearcher::searchElement(Element* element, int64_t location) const {
  const QString text = textOf(element);
  // An out-of-range location is an ordinary case: an empty text searched backwards starts at -1,
  // and a cursor moved past the last character lands here too. The caller then moves on to the
  // next text.
  if (location < 0 || location >= text.size() || m_searchString.isEmpty()) return {Range::NotFound, 0};
  const Qt::CaseSensitivity sensitivity = m_findOptions & TextSearchCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  // Backwards for "abc" in "abcabc": from 5 the whole text is searched and gives 3; the next
  // search starts at 2, sees only the first "abc" and gives 0.
  const qsizetype at = backwards() ? QStringView(text).left(location + 1).lastIndexOf(m_searchString, -1, sensitivity)
                                   : text.indexOf(m_searchString, location, sensitivity);
  if (at < 0) return {Range::NotFound, 0};
  return {uint64_t(at), uint64_t(m_searchString.size())};
}

bool ZCKComicTextSearcher::findOccurrence() {
  if (!m_comic) return false;
  const PageList& pages = m_comic->pages();
  std::vector<Element*> firstPage;
  // The cursor's reference can keep a page alive after it was removed, so the page is also looked
  // for in the comic's list.
  const bool pageInComic =
      m_curPage && m_curPage->comic() && std::any_of(pages.begin(), pages.end(), [&](const Ref<Page>& p) { return p == m_curPage; });

  if (m_curElement && isInComic(m_curElement.get()) && (!m_curPage || pageInComic)) {
    // The current element again, from the current match on.
    const bool isMatch = m_curLength > 0;
    // A cursor with length 0 is used as it stands, since replaceText has already moved it. After a
    // match it moves one character: forwards "aa" in "aaa" is found at 0 and then at 1, while
    // backwards the searched text ends just before the match.
    int64_t from = m_curLocation;
    if (from == NoLocation) from = backwards() ? textOf(m_curElement.get()).size() - 1 : 0;
    else if (isMatch) from += backwards() ? -1 : 1;
    const Range found = searchElement(m_curElement.get(), from);
    if (found.location != Range::NotFound) {
      m_curLocation = int64_t(found.location);
      m_curLength = int64_t(found.length);
      return true;
    }
    // Keeps the element alive after m_curElement is cleared, because its neighbours are still
    // looked up from it.
    Ref<Element> previous = m_curElement;
    m_curElement = nullptr;
    Page* page = m_curPage ? m_curPage.get() : previous->page();
    if (page) firstPage = backwards() ? textsBeforeElement(page, previous.get()) : textsAfterElement(page, previous.get());
    return walkPages(firstPage);
  }

  if (m_curElement) ZVLogDebug("curElement has been deleted - using index instead");
  m_curElement = nullptr;
  if (pageInComic) {
    // The page's elements from the index the deleted element held.
    const ElementList& elements = m_curPage->elements();
    const int64_t index = m_curElementIndex;
    if (index >= 0 && size_t(index) < elements.size()) {
      Element* at = elements[size_t(index)].get();
      if (backwards()) {
        // If only the deleted element went, the one above it has slid into its index: with element
        // 2 removed, the old 3 is now at 2. Backwards skips that one and starts at 1; forwards has
        // to begin with it.
        firstPage = textsBeforeElement(m_curPage.get(), at);
      } else {
        // The element now at the index comes first, with everything above it.
        for (Element* e : textsAfterElement(m_curPage.get(), nullptr)) {
          const size_t z = m_curPage->zOrderIndexOfElement(e->mainElement());
          if (z != Page::NotFound && z >= size_t(index)) firstPage.push_back(e);
        }
      }
      return walkPages(firstPage);
    }
    if (backwards() && index >= 0 && !elements.empty()) {
      // Nothing is left from the index on, but everything below it is.
      return walkPages(textsBeforeElement(m_curPage.get(), nullptr));
    }
    // Nothing is left on this page in the search direction, so the neighbouring page is next.
    m_curPageIndex += backwards() ? -1 : 1;
  }
  // Cleared so that walkPages keeps the index just worked out instead of setting it back to the
  // old page's position.
  m_curPage = nullptr;
  if (m_curPageIndex < 0 || size_t(m_curPageIndex) >= pages.size()) {
    ZVLogDebug("No more pages to search");
    return finishSearching();
  }
  Page* page = pages[size_t(m_curPageIndex)].get();
  return walkPages(backwards() ? textsBeforeElement(page, nullptr) : textsAfterElement(page, nullptr));
}

bool ZCKComicTextSearcher::walkPages(const std::vector<Element*>& firstPage) {
  const PageList& pages = m_comic->pages();
  if (m_curPage) {
    // The page may have moved since its index was stored.
    auto it = std::find_if(pages.begin(), pages.end(), [&](const Ref<Page>& p) { return p == m_curPage; });
    if (it != pages.end()) m_curPageIndex = int64_t(it - pages.begin());
  }
  const int64_t step = backwards() ? -1 : 1;
  // The signed index lets the backwards walk end at -1. firstPage stands in only for the starting
  // page, whose texts may be partly searched already; later pages are taken whole. The walk
  // doesn't wrap around.
  for (int64_t i = m_curPageIndex; i >= 0 && size_t(i) < pages.size(); i += step) {
    Page* page = pages[size_t(i)].get();
    const std::vector<Element*> list = i == m_curPageIndex ? firstPage
                                       : backwards()        ? textsBeforeElement(page, nullptr)
                                                            : textsAfterElement(page, nullptr);
    for (Element* element : list) {
      const int64_t from = backwards() ? textOf(element).size() - 1 : 0;
      const Range found = searchElement(element, from);
      if (found.location == Range::NotFound) continue;
      setMatch(size_t(i), element, found);
      return true;
    }
  }
  return finishSearching();
}

void ZCKComicTextSearcher::setMatch(size_t pageIndex, Element* element, Range range) {
  Page* page = m_comic->pages()[pageIndex].get();
  m_curPage = Ref<Page>(page);
  m_curPageIndex = int64_t(pageIndex);
  m_curElement = Ref<Element>(element);
  // For a bubble this is the index of its balloon, the place findOccurrence falls back to once the
  // element is gone.
  const size_t index = page->zOrderIndexOfElement(element->mainElement());
  m_curElementIndex = index == Page::NotFound ? 0 : int64_t(index);
  m_curLocation = int64_t(range.location);
  m_curLength = int64_t(range.length);
}

bool ZCKComicTextSearcher::finishSearching() {
  // The delegate may drop the last outside reference during its call, and reset() still needs the
  // object. As reset() comes last, a cursor set by the delegate in that call is cleared again.
  Ref<ZCKComicTextSearcher> hold(this);
  if (ZCKComicTextSearcherDelegate* d = delegate()) d->comicTextSearcherDidFinishSearching(*this);
  reset();
  return false;
}

bool ZCKComicTextSearcher::replaceText(const QString& replacement) {
  // The length goes to 0 after a replacement, so a second call without a new match does nothing.
  if (!m_curElement || m_curLength <= 0 || m_curLocation < 0) return false;
  const int64_t location = m_curLocation;
  QString text = textOf(m_curElement.get());
  if (location + m_curLength > text.size()) return false;  // the text changed under the match
  // A text edited since the match is left alone unless the match is still there.
  const Qt::CaseSensitivity sensitivity = m_findOptions & TextSearchCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  if (QStringView(text).mid(location, m_curLength).compare(m_searchString, sensitivity) != 0) return false;
  if (auto* element = dynamic_cast<TextElement*>(m_curElement.get())) {
    // The edit is made on a copy and handed over through setString, so the element gets the whole
    // new string in one change.
    Ref<MutableAttributedString> copy = element->string()->mutableAttributedStringCopy();
    copy->replaceCharactersInRange({uint64_t(location), uint64_t(m_curLength)}, replacement);
    element->setString(copy.get());
  } else if (auto* lettering = dynamic_cast<Lettering*>(m_curElement.get())) {
    // Only the local string is changed here. If it ends up empty, the lettering and the current
    // match both stay as they were.
    text.replace(location, m_curLength, replacement);
    // A lettering keeps at least one character.
    if (text.isEmpty()) return false;
    lettering->changeString(text);
  } else {
    return false;
  }
  // The cursor skips the new text, so a replacement that contains the search string isn't found
  // again: replacing "a" at 4 with "aa" continues at 6. Backwards it continues at 3; from a match
  // at 0 it becomes -1, which ends the search in this element.
  m_curLocation = backwards() ? location - 1 : location + replacement.size();
  m_curLength = 0;
  return true;
}

}  // namespace vg
