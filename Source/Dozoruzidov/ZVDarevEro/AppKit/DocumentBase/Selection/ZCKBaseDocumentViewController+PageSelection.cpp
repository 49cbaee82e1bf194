// The selected page, mirrored in the pages controller that bindings read and set.
#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVArrayController.h"

namespace vg {

// Null and pages outside pages() are ignored, which also makes showPageAtIndex do nothing for an
// index past the end.
void ZCKBaseDocumentViewController::selectPage(Page* page) {
  if (!page || indexOfPage(page) == SIZE_MAX) return;
  willChangeValueForKey(QStringLiteral("selectedPage"));
  // Stored before the sync, which reads it back through selectedPage().
  m_selectedPage = WeakRef<Page>(page);
  syncPagesController();
  didChangeValueForKey(QStringLiteral("selectedPage"));
}

// The pages avoid an empty selection: with none chosen, the first page is selected.
Page* ZCKBaseDocumentViewController::selectedPage() const {
  // A chosen page that is gone or no longer listed falls back to the first page. The stored
  // reference stays, so a page that returns to the list is selected again.
  Ref<Page> page = m_selectedPage.lock();
  if (page && indexOfPage(page.get()) != SIZE_MAX) return page.get();
  std::vector<Page*> list = pages();
  return list.empty() ? nullptr : list.front();
}

Page* ZCKBaseDocumentViewController::pageAtIndex(size_t index) const {
  std::vector<Page*> list = pages();
  return index < list.size() ? list[index] : nullptr;
}

// SIZE_MAX stands for not found.
size_t ZCKBaseDocumentViewController::indexOfPage(const Page* page) const {
  std::vector<Page*> list = pages();
  auto it = std::find(list.begin(), list.end(), page);
  return it == list.end() ? SIZE_MAX : size_t(it - list.begin());
}

void ZCKBaseDocumentViewController::showPageAtIndex(size_t index) { selectPage(pageAtIndex(index)); }

// The flag is up while the controller is changed from here. Content goes in before the selection,
// which has to refer to it; without pages no selection is set.
void ZCKBaseDocumentViewController::syncPagesController() {
  m_syncingPagesController = true;
  ValueArray list;
  for (Page* page : pages()) list.emplace_back(page);
  m_pagesController->setContent(Value(makeArray(std::move(list))));
  if (Page* page = selectedPage()) m_pagesController->setSelectedObjects({Value(page)});
  m_syncingPagesController = false;
}

}  // namespace vg
