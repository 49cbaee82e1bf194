// The Arrange commands: stacking order, pinning, locking, clipping, aligning,
// distributing, grouping.
#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Arranging/ZCKSmartArranger.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ElementLists.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"

namespace vg {

// Stacking works on main elements, so a selected part is replaced by the element it belongs to,
// and appendElementIfAbsent keeps out repeats: two bubbles of one balloon give that balloon once.
// Clipped pictures are added after the selection and skipped when locked. The result is not in
// stacking order, so callers that need the order sort it.
std::vector<Element*> ZCKBaseDocumentViewController::elementsToArrange() const {
  Page* page = selectedPage();
  std::vector<Element*> start = unlockedSelectedElementsOnPage(page);
  std::vector<Element*> list;
  for (Element* e : start) appendElementIfAbsent(list, e->isMainElement() ? e : e->mainElement());
  // A panel carries the pictures clipped into it.
  for (Element* e : start)
    if (auto* panel = dynamic_cast<Panel*>(e))
      for (Element* clipped : page->elementsClippedByPanel(panel))
        if (!clipped->locked()) appendElementIfAbsent(list, clipped);
  return list;
}

// The whole list is handed over in one call with the frontmost index as its destination;
// sendToBack does the same with index 0.
void ZCKBaseDocumentViewController::bringToFront() {
  Page* page = selectedPage();
  std::vector<Element*> list = elementsToArrange();
  if (!page || list.empty()) return;
  page->moveElementsForwardToZOrderIndex(list, page->frontmostZOrderIndex());
  redisplayElements(selectedElements());
}

void ZCKBaseDocumentViewController::sendToBack() {
  Page* page = selectedPage();
  std::vector<Element*> list = elementsToArrange();
  if (!page || list.empty()) return;
  page->moveElementsBackwardToZOrderIndex(list, 0);
  redisplayElements(selectedElements());
}

void ZCKBaseDocumentViewController::bringForward() {
  Page* page = selectedPage();
  // Sorting puts the frontmost element last, and the step is measured from that one. With elements
  // at 1 and 3, the destination is 4.
  std::vector<Element*> list = sortedBackToFront(elementsToArrange());
  if (!page || list.empty()) return;
  size_t index = page->zOrderIndexOfElement(list.back());
  // The frontmost element is already on top, so there is no higher index to move to.
  if (index >= page->frontmostZOrderIndex()) return;
  page->moveElementsForwardToZOrderIndex(list, index + 1);
  redisplayElements(selectedElements());
}

void ZCKBaseDocumentViewController::sendBackward() {
  Page* page = selectedPage();
  std::vector<Element*> list = sortedBackToFront(elementsToArrange());
  if (!page || list.empty()) return;
  size_t index = page->zOrderIndexOfElement(list.front());
  // The index is unsigned: without this return, index - 1 at 0 would wrap to a huge number instead
  // of going below zero.
  if (index == 0) return beep();
  page->moveElementsBackwardToZOrderIndex(list, index - 1);
  redisplayElements(selectedElements());
}

void ZCKBaseDocumentViewController::moveToZIndex(size_t target) {
  Page* page = selectedPage();
  std::vector<Element*> list = elementsToArrange();
  if (!page || list.empty()) return;
  // The first element in the list decides the direction for all of them. With target 5, a first
  // element at 2 sends the list forward; one at 5 or 7 sends it backward.
  if (page->zOrderIndexOfElement(list.front()) < target) page->moveElementsForwardToZOrderIndex(list, target);
  else page->moveElementsBackwardToZOrderIndex(list, target);
}

// Each element inverts its own flag, so a selection with one flipped and one unflipped element
// swaps the two and stays mixed.
void ZCKBaseDocumentViewController::flip(bool horizontal) {
  const QString key = horizontal ? QStringLiteral("flippedHorizontalAxis") : QStringLiteral("flippedVerticalAxis");
  for (Element* e : unlockedSelectedElements())
    if (e->canBeFlipped()) e->setValueForKey(Value(!e->valueForKey(key).toBool()), key);
}

void ZCKBaseDocumentViewController::moveElementToMasterPage() {
  Page* page = selectedPage();
  if (!page) return;
  // The elements are collected before deselectAll empties the selection they are read from, and
  // the references hold them while they change pages.
  std::vector<Ref<Element>> moved;
  for (Element* e : unlockedSelectedElementsOnPage(page)) moved.emplace_back(e->mainElement() ? e->mainElement() : e);
  deselectAll();
  for (const Ref<Element>& e : moved) page->moveElementToMasterPage(e.get());
}

void ZCKBaseDocumentViewController::pin(bool flag) {
  for (Element* e : unlockedSelectedElements()) e->setPinned(flag);
}

void ZCKBaseDocumentViewController::lock() {
  for (Element* e : unlockedSelectedElements()) e->setLocked(true);
}

void ZCKBaseDocumentViewController::unlock() {
  for (Element* e : lockedSelectedElements()) e->setLocked(false);
}

void ZCKBaseDocumentViewController::clip(bool flag) {
  for (Element* e : unlockedSelectedElements()) e->setShouldClip(flag);
}

void ZCKBaseDocumentViewController::_doAlign(ZCKAlignment alignment) {
  std::vector<Element*> list = unlockedSelectedElementsOnPage(selectedPage());
  // The loop variable is a reference to the pointer, so the assignment replaces the entry in the
  // list itself. A primary bubble stands for its whole main element; other bubbles are aligned on
  // their own.
  for (Element*& e : list)
    if (auto* bubble = dynamic_cast<Bubble*>(e); bubble && bubble->isPrimary() && bubble->mainElement()) e = bubble->mainElement();
  ZCKSmartArranger::smartArrangerForPage(selectedPage()).alignElements(list, alignment);
}

void ZCKBaseDocumentViewController::distribute(ZCKDistribution distribution) {
  ZCKSmartArranger::smartArrangerForPage(selectedPage()).distributeElements(selectedElements(), distribution);
}

void ZCKBaseDocumentViewController::group() {
  Page* page = selectedPage();
  std::vector<Element*> members = selectedMainElementsOnPage(page);
  // canGroup counts selected elements, but the members here are main elements of one page, so the
  // count has to be tested again before anything changes.
  if (!page || members.size() < 2 || !GroupElement::elementsCanBeGrouped(members)) return;
  deselectAll();
  Ref<GroupElement> group = page->groupElements(members);
  // Grouping can yield null; the selection then stays empty, since it was cleared above.
  if (group) selectElement(group.get(), false);
}

void ZCKBaseDocumentViewController::ungroup() {
  // The members of every dissolved group are gathered here and selected together after the loop.
  // Selected elements that are not groups, or groups without a page, add nothing to that list.
  std::vector<Element*> members;
  for (Element* e : selectedElements()) {
    auto* group = dynamic_cast<GroupElement*>(e);
    if (!group || !group->page()) continue;
    // The members are read before the page dissolves the group, while it still lists them.
    for (const auto& member : group->elements()) members.push_back(member.get());
    // This reference holds the group until the page has finished with it, even if the page drops
    // its own during the call.
    Ref<GroupElement> keep(group);
    group->page()->ungroup(group);
  }
  selectElements(members, false);
}

}  // namespace vg
