// The page commands: adding, duplicating and deleting pages, master-page editing and
// the one- and two-page display.
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"

namespace vg {

size_t ZCKBaseDocumentViewController::insertPageIndex() const {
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
}

void ZCKBaseDocumentViewController::addNewPage() {
  if (!comic() || m_editingMasterPage) return;
  addPageToComicAtIndex(comic()->newPage().get(), insertPageIndex());
}

void ZCKBaseDocumentViewController::duplicatePage() {
  Page* page = selectedPage();
  if (!comic() || !page || m_editingMasterPage) return;
  Ref<Page> copy = page->deepCopy();
  addPageToComicAtIndex(copy.get(), insertPageIndex());
}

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
