// The page commands: adding, duplicating and deleting pages, master-page editing and
// the one- and two-page display.
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Platform/Foundation/RunLoop.h"

namespace vg {

// The slot right after the selected page: with the page at index 1 selected among five, the result
// is 2. A selected page that the comic's list does not hold gives the page count, which appends;
// without a comic the result is 0.
size_t ZCKBaseDocumentViewController::insertPageIndex() const {
  Comic* c = comic();
  if (!c) return 0;
  size_t index = c->indexOfPage(selectedPage());
  return index == Assembly::NotFound ? c->pages().size() : index + 1;
}

// The other page-adding commands end here. An index past the end is clamped to the page count, so
// it appends instead of failing. The page is in the comic before it is cleaned, selected and
// revealed.
void ZCKBaseDocumentViewController::addPageToComicAtIndex(Page* page, size_t index) {
  Comic* c = comic();
  if (!c || !page) return;
  c->startUndoTrackingElement(page);
  c->addPageAtIndex(page, std::min(index, c->pages().size()));
  page->doLayoutText();
  if (m_document) m_document->cleanPage(page);
  selectPage(page);
  // Shown once the canvas has taken the new page into its layout.
  WeakRef<ZCKBaseDocumentViewController> weakSelf(this);
  WeakRef<Page> weakPage(page);
  // Weak references let the controller or the page go away during the delay. The page may also
  // outlive its place in the comic, for instance after a deletion, so its index is checked again
  // before it is revealed.
  RunLoop::performAfterDelay(0.1, [weakSelf, weakPage] {
    Ref<ZCKBaseDocumentViewController> self = weakSelf.lock();
    Ref<Page> shown = weakPage.lock();
    if (self && shown && self->indexOfPage(shown.get()) != SIZE_MAX) self->revealPage(shown.get());
  });
}

void ZCKBaseDocumentViewController::addPageToComic(Page* page) {
  if (Comic* c = comic()) addPageToComicAtIndex(page, c->pages().size());
}

// The new page takes the current page's panel layout and goes to the end of the comic, not after
// the selection. If the current page yields no layout, the new page is still added, without panels
// from it.
void ZCKBaseDocumentViewController::addNewPageWithCurrentPanels() {
  Comic* c = comic();
  Page* current = selectedPage();
  if (!c || !current || m_editingMasterPage) return;
  Ref<Page> page = c->newPage();
  if (DictionaryPtr layout = current->asLayout()) page->addPanelsFromLayout(*layout, c->stylesheet());
  addPageToComic(page.get());
}

void ZCKBaseDocumentViewController::addNewPageWithRows(unsigned rows, unsigned columns, float gutter) {
  Comic* c = comic();
  if (!c || m_editingMasterPage) return;
  const Rect rect{c->marginOffset(), c->usableSize()};
  Ref<Page> page = Page::pageWithPanelsInRect(rect, c->pageRect().size, c->stylesheet(), rows, columns, gutter);
  addPageToComic(page.get());
}

void ZCKBaseDocumentViewController::addNewPageWithLayout(const Dictionary& layout) {
  Comic* c = comic();
  if (!c || m_editingMasterPage) return;
  Ref<Page> page = c->newPage();
  page->addPanelsFromLayout(layout, c->stylesheet());
  addPageToComic(page.get());
}

void ZCKBaseDocumentViewController::updatePageTokens() {
  Comic* c = comic();
  if (!c) return;
  if (Page* master = c->masterPage(); master && (master->hasPageNumber() || master->hasNumberOfPages()))
    master->updateAllTokensForPage(master);
  // A copy: updating tokens never changes the page list, but stays safe if it did.
  const std::vector<Ref<Page>> list = c->pages();
  for (const Ref<Page>& page : list) page->updateAllTokensForPage(page.get());
}

void ZCKBaseDocumentViewController::addNewPage() {
  if (!comic() || m_editingMasterPage) return;
  addPageToComicAtIndex(comic()->newPage().get(), insertPageIndex());
}

// The insertion index is read while the original is still selected, so the copy lands directly
// after it.
void ZCKBaseDocumentViewController::duplicatePage() {
  Page* page = selectedPage();
  if (!comic() || !page || m_editingMasterPage) return;
  Ref<Page> copy = page->deepCopy();
  addPageToComicAtIndex(copy.get(), insertPageIndex());
}

// The last remaining page is never deleted, which also keeps count - 1 from wrapping below zero.
// The index is taken before the deletion, when the page can still be found. Deleting index 2 of
// five leaves four and shows index 2, the page that followed; deleting index 4 shows index 3, the
// new last page.
void ZCKBaseDocumentViewController::deletePage() {
  Comic* c = comic();
  Page* page = selectedPage();
  if (!c || !page || m_editingMasterPage || c->pages().size() == 1) return;
  deselectAll();
  size_t index = indexOfPage(page);
  c->deletePage(page);
  size_t count = c->pages().size();
  showPageAtIndex(index < count - 1 ? index : count - 1);
}

void ZCKBaseDocumentViewController::setTwoPagesDisplay(bool twoPages) {
  if (comic()) comic()->viewSettings()->setTwoPagesPerRowMode(twoPages);
}

}  // namespace vg
