// The page operations that the page commands, the new-page chooser and the pages strip
// share: where a new page goes, adding a prepared page, pages of panels, and the
// page-number and page-count tokens.
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Platform/Foundation/RunLoop.h"

namespace vg {

size_t ZCKBaseDocumentViewController::_insertPageIndex() const {
  Comic* c = comic();
  if (!c) return 0;
  size_t index = c->indexOfPage(selectedPage());
  return index == Assembly::NotFound ? c->pages().size() : index + 1;
}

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
  RunLoop::performAfterDelay(0.1, [weakSelf, weakPage] {
    Ref<ZCKBaseDocumentViewController> self = weakSelf.lock();
    Ref<Page> shown = weakPage.lock();
    if (self && shown && self->indexOfPage(shown.get()) != SIZE_MAX) self->revealPage(shown.get());
  });
}

void ZCKBaseDocumentViewController::addPageToComic(Page* page) {
  if (Comic* c = comic()) addPageToComicAtIndex(page, c->pages().size());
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

}  // namespace vg
