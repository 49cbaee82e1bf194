// Find and replace over every text of a comic (captions, balloon bubbles, the other
// text elements and letterings), page by page, forwards or backwards. The searcher remembers
// the last match so that the next search, or a replacement, continues from it; a search
// that runs off the end of the comic answers NO once and starts again from the top.
#pragma once
#include <QString>

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Runtime.h"

namespace vg {

class Comic;
class Element;
class Page;
class ZCKComicTextSearcher;

class ZCKComicTextSearcherDelegate {
 public:
  virtual ~ZCKComicTextSearcherDelegate() = default;
  // A search reached the end (or the beginning) of the comic without a further match.
  virtual void comicTextSearcherDidFinishSearching(ZCKComicTextSearcher&) {}
};

class ZCKComicTextSearcher : public Object {
  VG_OBJECT(ZCKComicTextSearcher, Object)

 public:
  static Ref<ZCKComicTextSearcher> createWithComic(Comic* comic);

  // Options are the text search flags: 1 ignores case, 4 searches backwards.
  bool findText(const QString& text, unsigned options);
  // Replaces the current match through the element's string, so undo follows; the next
  // search in the same direction continues after (before) the inserted text. NO when
  // nothing was replaced (no match, the text changed since, or a lettering left empty).
  bool replaceText(const QString& replacement);
  void reset();

  // The current match; (not found, 0) without one, a length of 0 after a replacement.
  Range currentRange() const;
  // The comic searched.
  Comic* comic() const { return m_comic.get(); }
  // A text element or a lettering.
  Element* currentElement() const { return m_curElement.get(); }
  void setCurrentElement(Element* element);
  Page* currentPage() const { return m_curPage.get(); }
  void setCurrentPage(Page* page);
  const QString& searchString() const { return m_searchString; }
  void setSearchString(const QString& text) { m_searchString = text; }
  ZCKComicTextSearcherDelegate* delegate() const;
  // Kept weakly; the delegate must be a runtime object.
  void setDelegate(Object* delegate) { m_delegate = WeakRef<Object>(delegate); }

 private:
  bool backwards() const;
  bool findOccurrence();
  // Searches the pages from the page index on (down, backwards), the first page from
  // the given elements, the others whole.
  bool walkPages(const std::vector<Element*>& firstPage);
  Range searchElement(Element* element, int64_t location) const;
  void setMatch(size_t pageIndex, Element* element, Range range);
  bool finishSearching();

  Ref<Comic> m_comic;
  QString m_searchString;
  int64_t m_curPageIndex = 0;
  Ref<Page> m_curPage;
  int64_t m_curElementIndex = 0;
  Ref<Element> m_curElement;
  // Signed: a backwards replacement at the start of a text leaves the position at -1.
  int64_t m_curLocation = int64_t(Range::NotFound);
  int64_t m_curLength = 0;
  unsigned m_findOptions = 0;
  WeakRef<Object> m_delegate;
};

}  // namespace vg
