#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Find/ZCKComicTextSearcher.h"

#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextElement.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Text/AttributedString.h"

namespace vg {

VG_DEFINE_CLASS(ZCKComicTextSearcher)

namespace {

constexpr int64_t NoLocation = int64_t(Range::NotFound);

bool isInComic(const Element* element) {
  if (!element || !element->comic()) return false;
  const Element* main = const_cast<Element*>(element)->mainElement();
  return !main || main->comic();
}

}  // namespace

Ref<ZCKComicTextSearcher> ZCKComicTextSearcher::createWithComic(Comic* comic) {
  auto searcher = make<ZCKComicTextSearcher>();
  searcher->m_comic = Ref<Comic>(comic);
  return searcher;
}

ZCKComicTextSearcherDelegate* ZCKComicTextSearcher::delegate() const {
  return dynamic_cast<ZCKComicTextSearcherDelegate*>(m_delegate.lock().get());
}

Range ZCKComicTextSearcher::currentRange() const {
  if (m_curLocation < 0 || m_curLocation == NoLocation) return {Range::NotFound, 0};
  return {uint64_t(m_curLocation), uint64_t(m_curLength)};
}

void ZCKComicTextSearcher::setCurrentElement(TextElement* element) { m_curElement = Ref<TextElement>(element); }

void ZCKComicTextSearcher::setCurrentPage(Page* page) { m_curPage = Ref<Page>(page); }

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
  if (!m_curElement) m_curPageIndex = backwards() && m_comic ? int64_t(m_comic->pages().size()) - 1 : 0;
  return findOccurrence();
}

Range ZCKComicTextSearcher::searchElement(TextElement* element, int64_t location) const {
  if (!backwards()) return element->findTextFromLocationOptions(m_searchString, location, m_findOptions);
  // Backwards covers the text up to and including the character at the location, so
  // that a match ending the text is found from its last character.
  const QString text = element->string()->string();
  if (location < 0 || location >= text.size() || m_searchString.isEmpty()) return {Range::NotFound, 0};
  const Qt::CaseSensitivity sensitivity = m_findOptions & TextSearchCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  const qsizetype at = QStringView(text).left(location + 1).lastIndexOf(m_searchString, -1, sensitivity);
  if (at < 0) return {Range::NotFound, 0};
  return {uint64_t(at), uint64_t(m_searchString.size())};
}

bool ZCKComicTextSearcher::findOccurrence() {
  if (!m_comic) return false;
  const PageList& pages = m_comic->pages();
  std::vector<TextElement*> firstPage;
  const bool pageInComic =
      m_curPage && m_curPage->comic() && std::any_of(pages.begin(), pages.end(), [&](const Ref<Page>& p) { return p == m_curPage; });

  if (m_curElement && isInComic(m_curElement.get()) && (!m_curPage || pageInComic)) {
    // The current element again, from the current match on.
    const bool isMatch = m_curLength > 0;
    int64_t from = m_curLocation;
    if (from == NoLocation) from = backwards() ? m_curElement->string()->string().size() - 1 : 0;
    else if (isMatch) from += backwards() ? -1 : 1;
    const Range found = searchElement(m_curElement.get(), from);
    if (found.location != Range::NotFound) {
      m_curLocation = int64_t(found.location);
      m_curLength = int64_t(found.length);
      return true;
    }
    Ref<TextElement> previous = m_curElement;
    m_curElement = nullptr;
    Page* page = m_curPage ? m_curPage.get() : previous->page();
    if (page) firstPage = backwards() ? page->textElementsBeforeElement(previous.get()) : page->textElementsAfterElement(previous.get());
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
        firstPage = m_curPage->textElementsBeforeElement(at);
      } else {
        // The element now at the index comes first, with everything above it.
        for (TextElement* e : m_curPage->textElements()) {
          const size_t z = m_curPage->zOrderIndexOfElement(e->mainElement());
          if (z != Page::NotFound && z >= size_t(index)) firstPage.push_back(e);
        }
      }
      return walkPages(firstPage);
    }
    if (backwards() && index >= 0 && !elements.empty()) {
      // Nothing is left from the index on, but everything below it is.
      return walkPages(m_curPage->textElementsBeforeElement(nullptr));
    }
    m_curPageIndex += backwards() ? -1 : 1;
  }
  m_curPage = nullptr;
  if (m_curPageIndex < 0 || size_t(m_curPageIndex) >= pages.size()) {
    ZVLogDebug("No more pages to search");
    return finishSearching();
  }
  Page* page = pages[size_t(m_curPageIndex)].get();
  return walkPages(backwards() ? page->textElementsBeforeElement(nullptr) : page->textElements());
}

bool ZCKComicTextSearcher::walkPages(const std::vector<TextElement*>& firstPage) {
  const PageList& pages = m_comic->pages();
  if (m_curPage) {
    // The page may have moved since its index was stored.
    auto it = std::find_if(pages.begin(), pages.end(), [&](const Ref<Page>& p) { return p == m_curPage; });
    if (it != pages.end()) m_curPageIndex = int64_t(it - pages.begin());
  }
  const int64_t step = backwards() ? -1 : 1;
  for (int64_t i = m_curPageIndex; i >= 0 && size_t(i) < pages.size(); i += step) {
    Page* page = pages[size_t(i)].get();
    const std::vector<TextElement*> list = i == m_curPageIndex ? firstPage
                                           : backwards()        ? page->textElementsBeforeElement(nullptr)
                                                                : page->textElements();
    for (TextElement* element : list) {
      const int64_t from = backwards() ? element->string()->string().size() - 1 : 0;
      const Range found = searchElement(element, from);
      if (found.location == Range::NotFound) continue;
      setMatch(size_t(i), element, found);
      return true;
    }
  }
  return finishSearching();
}

void ZCKComicTextSearcher::setMatch(size_t pageIndex, TextElement* element, Range range) {
  Page* page = m_comic->pages()[pageIndex].get();
  m_curPage = Ref<Page>(page);
  m_curPageIndex = int64_t(pageIndex);
  m_curElement = Ref<TextElement>(element);
  const size_t index = page->zOrderIndexOfElement(element->mainElement());
  m_curElementIndex = index == Page::NotFound ? 0 : int64_t(index);
  m_curLocation = int64_t(range.location);
  m_curLength = int64_t(range.length);
}

bool ZCKComicTextSearcher::finishSearching() {
  Ref<ZCKComicTextSearcher> hold(this);
  if (ZCKComicTextSearcherDelegate* d = delegate()) d->comicTextSearcherDidFinishSearching(*this);
  reset();
  return false;
}

void ZCKComicTextSearcher::replaceText(const QString& replacement) {
  if (!m_curElement || m_curLength <= 0 || m_curLocation < 0) return;
  Ref<MutableAttributedString> text = m_curElement->string()->mutableAttributedStringCopy();
  const int64_t location = m_curLocation;
  if (location + m_curLength > text->string().size()) return;  // the text changed under the match
  // A text edited since the match is left alone unless the match is still there.
  const Qt::CaseSensitivity sensitivity = m_findOptions & TextSearchCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  if (QStringView(text->string()).mid(location, m_curLength).compare(m_searchString, sensitivity) != 0) return;
  text->replaceCharactersInRange({uint64_t(location), uint64_t(m_curLength)}, replacement);
  m_curElement->setString(text.get());
  m_curLocation = backwards() ? location - 1 : location + replacement.size();
  m_curLength = 0;
}

}  // namespace vg
