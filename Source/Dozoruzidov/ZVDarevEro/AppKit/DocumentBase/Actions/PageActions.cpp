// The page commands: adding, duplicating and deleting pages, master-page editing and
// the one- and two-page display.
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"

namespace vg {

// Puts the new page at the end of the comic, whereas addNewPage and duplicatePage insert theirs
// after the selected page.
void ZCKBaseDocumentViewController::addNewPageWithCurrentPanels() {
  Comic* c = comic();
  Page* current = selectedPage();
  if (!c || !current || m_editingMasterPage) return;
  Ref<Page> page = c->newPage();
  // With no layout from the current page, the new page is still added, just without these panels.
  if (DictionaryPtr layout = current->asLayout()) page->addPanelsFromLayout(*layout, c->stylesheet());
  addPageToComic(page.get());
}

void ZCKBaseDocumentViewController::addNewPage() {
  if (!comic() || m_editingMasterPage) return;
  addPageToComicAtIndex(comic()->newPage().get(), _insertPageIndex());
}

void ZCKBaseDocumentViewController::duplicatePage() {
  Page* page = selectedPage();
  if (!comic() || !page || m_editingMasterPage) return;
  Ref<Page> copy = page->deepCopy();
  addPageToComicAtIndex(copy.get(), _insertPageIndex());
}

void ZCKBaseDocumentViewController::deletePage() {
  Comic* c = comic();
  Page* page = selectedPage();
  // The last remaining page can't be deleted, so count below is at least 1 and count - 1 can't
  // wrap around.
  if (!c || !page || m_editingMasterPage || c->pages().size() == 1) return;
  deselectAll();
  // The index has to be read while the page is still in the list.
  size_t index = indexOfPage(page);
  c->deletePage(page);
  size_t count = c->pages().size();
  // The page that followed takes the deleted one's place: of 5 pages, deleting index 1 shows index
  // 1 again, while deleting index 4 leaves 4 pages and shows index 3.
  showPageAtIndex(index < count - 1 ? index : count - 1);
}

void ZCKBaseDocumentViewController::setTwoPagesDisplay(bool twoPages) {
  if (comic()) comic()->viewSettings()->setTwoPagesPerRowMode(twoPages);
}

}  // namespace vg
