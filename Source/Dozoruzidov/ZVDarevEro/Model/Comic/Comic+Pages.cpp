// The comic's pages, the flat element registry and the caption threads. Every
// insertion and removal goes through an indexed operation that registers its inverse.
#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/CaptionThread.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/NotificationCenter.h"

namespace vg {

namespace {
// Keeps three ordered lists in step with undo: the pages, the flat registry of elements, and the
// caption threads. Higher operations such as addPageAtIndex, removeElementsFromOwners and
// startCaptionThread break down into indexed insertions and removals, each of which registers its
// opposite, so undoing replays them in reverse order. The registry is held twice, as the ordered
// m_elements and as the set m_registered, and both must change together. An element in an assembly
// is thus known in two places, its owner's list and the registry, and the code here updates both.
const QString PagesKey = QStringLiteral("pages");

void post(const QString& name, Element* element) {
  NotificationCenter::defaultCenter().postNotification(*Notification::create(name, element));
}
}  // namespace

// Pages.

size_t Comic::indexOfPage(const Page* page) const {
  // Compares by identity, not content. Callers must check for Assembly::NotFound before using the
  // result as an index.
  for (size_t i = 0; i < m_pages.size(); ++i)
    if (m_pages[i].get() == page) return i;
  return Assembly::NotFound;
}

void Comic::insertObjectInPagesAtIndex(Page* page, size_t index) {
  if (!page) return;
  // Clamping comes before the undo registration, so the inverse removes the position really used:
  // index 9 in a list of 3 pages becomes 3 in both places.
  index = std::min(index, m_pages.size());
  if (shouldRegisterUndo()) {
    undoManager()->registerUndoWithTarget(this, [index](Comic& c) { c.removeObjectFromPagesAtIndex(index); });
    updateUndoStatus();
  }
  willChangeAtIndexesForKey(ChangeKind::Insertion, {index}, PagesKey);
  m_pages.insert(m_pages.begin() + index, Ref<Page>(page));
  didChangeAtIndexesForKey(ChangeKind::Insertion, {index}, PagesKey);
  startUndoTrackingElement(page);
}

void Comic::removeObjectFromPagesAtIndex(size_t index) {
  if (index >= m_pages.size()) return;
  // This reference keeps the page alive past the erase, and the undo closure takes its own, so a
  // removed page can be put back.
  Ref<Page> page = m_pages[index];
  if (shouldRegisterUndo()) {
    undoManager()->registerUndoWithTarget(this, [page, index](Comic& c) { c.insertObjectInPagesAtIndex(page.get(), index); });
    updateUndoStatus();
  }
  stopUndoTrackingElement(page.get());
  willChangeAtIndexesForKey(ChangeKind::Removal, {index}, PagesKey);
  m_pages.erase(m_pages.begin() + index);
  didChangeAtIndexesForKey(ChangeKind::Removal, {index}, PagesKey);
}

// The target index refers to the list before the removal, hence the shift by one when moving
// forward. With pages A B C D, moving 0 to 3 removes A and inserts it at 2, giving B C A D; moving
// 3 to 1 needs no shift and gives A D B C.
void Comic::movePageFromTo(size_t from, size_t to) {
  if (from >= m_pages.size()) return;
  Ref<Page> page = m_pages[from];
  willChangeValueForKey(PagesKey);
  removeObjectFromPagesAtIndex(from);
  insertObjectInPagesAtIndex(page.get(), from < to ? to - 1 : to);
  didChangeValueForKey(PagesKey);
}

// The page is tied to this comic but is not yet in the page list; addPageAtIndex does that. If the
// configured page class yields no Page, a plain Page is used, and without a page format the size
// is empty.
Ref<Page> Comic::newPage() {
  QString type = pageClass().callClassMethod(QStringLiteral("styleType")).string();
  StyleDef* style = m_stylesheet ? m_stylesheet->styleWithNameType(StyleNameDefault, type) : nullptr;
  auto page = dynamicCast<Page>(pageClass().createInstance());
  if (!page) page = make<Page>();
  page->initWithSizeStyle(m_pageFormat ? m_pageFormat->size() : Size{}, style);
  page->setComic(this);
  return page;
}

// The page goes in before its elements are registered, so undo takes the elements out first and
// the page last. Elements already in the registry are skipped by the insertion, which makes
// repeated registration harmless.
void Comic::addPageAtIndex(Page* page, size_t index) {
  if (!page) return;
  Ref<Page> keep(page);
  insertObjectInPagesAtIndex(page, index);
  addElementsFromArray(page->elements());
  page->setComic(this);
  page->reconnectImagesFromComic(this);
  // A page from another comic brings the styles its elements use.
  updateStylesForElements({page});
  // The flag is raised just for the token update and is false afterwards, whatever it was before
  // the call.
  m_isOpening = true;
  page->updateAllTokensForPage(page);
  m_isOpening = false;
}

void Comic::deletePage(Page* page) {
  size_t index = indexOfPage(page);
  if (index == Assembly::NotFound) return;
  Ref<Page> keep(page);
  // Elements leave the registry while the page is still listed, so undo restores the page before
  // its elements. The index found above stays valid because this step does not touch the page
  // list.
  removeElementsFromArray(page->elements());
  page->setComic(nullptr);
  removeObjectFromPagesAtIndex(index);
}

int32_t Comic::pageNumberForPage(const Page* page) const {
  size_t i = indexOfPage(page);
  if (i == Assembly::NotFound) return 1;
  // Walks back from the page itself to the nearest one that restarts numbering; the form of the
  // loop lets j reach 0 without wrapping below it. If index 2 restarts at 10, index 4 gets 10 + 2
  // = 12. With no restart it gets 5, and an unlisted page gets 1.
  for (size_t j = i + 1; j-- > 0;)
    if (m_pages[j]->restartPageNumber()) return m_pages[j]->newPageNumber() + int32_t(i - j);
  return int32_t(i + 1);
}

void Comic::moveElementToPage(Element* element, Page* page) {
  if (!element || !page) return;
  // Leaving the current page may drop the last other reference, so the element is held until the
  // new page has it.
  Ref<Element> keep(element);
  if (Page* current = element->page()) current->deleteElement(element);
  page->addElement(element);
  element->changePage(page);
}

// Element registry.

void Comic::addElementAtIndex(Element* element, size_t index) {
  if (!element) return;
  // The comic is set before the insertion, so receivers of the added notification already find it
  // on the element.
  element->setComic(this);
  insertObjectInElementsAtIndex(element, index);
}

void Comic::insertObjectInElementsAtIndex(Element* element, size_t index) {
  // The set answers the duplicate test without a search of the list. An element already registered
  // keeps its place, and neither undo nor a notification results.
  if (!element || m_registered.contains(element)) return;
  index = std::min(index, m_elements.size());
  m_elements.insert(m_elements.begin() + index, Ref<Element>(element));
  m_registered.insert(element);
  startUndoTrackingElement(element);
  if (shouldRegisterUndo()) {
    undoManager()->registerUndoWithTarget(this, [index](Comic& c) { c.removeObjectFromElementsAtIndex(index); });
    updateUndoStatus();
  }
  post(ComicElementWasAddedNotification, element);
}

void Comic::deleteElement(Element* element) {
  auto it = std::find_if(m_elements.begin(), m_elements.end(), [&](const Ref<Element>& e) { return e.get() == element; });
  if (it == m_elements.end()) {
    ZVLogError("***** asked to delete %@ which has no index", Value(element));
    return;
  }
  size_t index = size_t(it - m_elements.begin());
  // The index is taken first and stays valid, and the comic link is cleared before the removal
  // posts its notification.
  element->setComic(nullptr);
  removeObjectFromElementsAtIndex(index);
}

void Comic::removeObjectFromElementsAtIndex(size_t index) {
  if (index >= m_elements.size()) return;
  Ref<Element> element = m_elements[index];
  // Posted while the element is still in the registry, unlike the added notification, which
  // follows the insertion.
  post(ComicElementWillBeDeletedNotification, element.get());
  if (shouldRegisterUndo()) {
    undoManager()->registerUndoWithTarget(this, [element, index](Comic& c) { c.insertObjectInElementsAtIndex(element.get(), index); });
    updateUndoStatus();
  }
  stopUndoTrackingElement(element.get());
  m_elements.erase(m_elements.begin() + index);
  m_registered.remove(element.get());
}

bool Comic::containsElement(const Element* element) const { return m_registered.contains(element); }

// Registers a parent before its children and descends through nested assemblies, so the registry
// ends up holding the whole tree as a flat list.
void Comic::addElementsFromArray(const ElementList& list) {
  for (const auto& e : list) {
    addElement(e.get());
    if (const ElementList* sub = e->isAssembly() ? e->subElements() : nullptr) addElementsFromArray(*sub);
  }
}

void Comic::removeElementsFromArray(const ElementList& list) {
  // Iterates over a copy, so the loop does not depend on the list it was given staying unchanged
  // while elements are deleted. Children go before their parent, the reverse of adding.
  for (const auto& e : ElementList(list)) {
    if (const ElementList* sub = e->isAssembly() ? e->subElements() : nullptr) removeElementsFromArray(*sub);
    deleteElement(e.get());
  }
}

// Does what addElementsFromArray does for a subtree and also points each descendant at the page,
// which a newly placed assembly needs at every depth.
void Comic::connectSubelements(Assembly* assembly, Page* page) {
  for (const auto& e : assembly->elements()) {
    e->setPage(page);
    addElement(e.get());
    if (auto* a = dynamic_cast<Assembly*>(e.get())) connectSubelements(a, page);
  }
}

void Comic::addElementToAssemblyAtIndex(Element* element, Assembly* assembly, size_t index) {
  if (!element || !assembly) return;
  // A page serves as its own page; any other assembly passes on the one it lies on, which may be
  // null.
  Page* page = dynamic_cast<Page*>(assembly);
  if (!page) page = assembly->page();
  element->setPage(page);
  addElement(element);
  if (auto* a = dynamic_cast<Assembly*>(element)) connectSubelements(a, page);
  // Registration comes first and the owner's list second, so by the time the assembly takes the
  // element, its page and comic are set.
  assembly->addElementAtIndex(element, index);
  assembly->updateGeometryFromSubcomponents();
}

void Comic::addElementToAssembly(Element* element, Assembly* assembly) {
  if (assembly) addElementToAssemblyAtIndex(element, assembly, assembly->elements().size());
}

void Comic::removeElementFromAssembly(Element* element, Assembly* assembly) {
  if (!element || !assembly) return;
  Ref<Element> keep(element);
  // An assembly leaves the registry with its whole subtree. Any other element is taken out only if
  // its main element belongs to this comic, but the owner's list drops it in either case.
  if (element->isAssembly()) {
    removeElementsFromArray(*element->subElements());
    deleteElement(element);
  } else if (Element* main = element->mainElement(); main && main->comic() == this) {
    deleteElement(element);
  }
  assembly->deleteElement(element);
  assembly->updateGeometryFromSubcomponents();
}

// Covers the assembly's own list, with the assembly as undo target. The registry entry has a
// separate inverse, so undoing an addition needs both.
void Comic::assemblyDidAddSubelementAtIndex(Assembly* assembly, Element*, size_t index) {
  if (!shouldRegisterUndo()) return;
  undoManager()->registerUndoWithTarget(assembly, [index](Assembly& a) { a.removeObjectFromElementsAtIndex(index); });
  updateUndoStatus();
}

void Comic::assemblyWillRemoveSubelementAtIndex(Assembly* assembly, Element* element, size_t index) {
  if (!shouldRegisterUndo()) return;
  // The closure owns the element, which keeps it alive for as long as the undo entry can put it
  // back.
  undoManager()->registerUndoWithTarget(assembly, [e = Ref<Element>(element), index](Assembly& a) {
    a.insertObjectInElementsAtIndex(e.get(), index);
  });
  updateUndoStatus();
}

namespace {
// What deleting one selected element deletes: a primary bubble, and a balloon's only
// tail, stand for the whole balloon.
Element* deletionStandInForSelected(Element* e) {
  // A secondary bubble stands for itself, so deleting it leaves the balloon in place. The same
  // holds below for a tail when the balloon has more than one.
  if (auto* bubble = dynamic_cast<Bubble*>(e)) {
    Balloon* balloon = bubble->balloon();
    return balloon && balloon->isPrimaryBubble(bubble) ? balloon : e;
  }
  if (auto* tail = dynamic_cast<Tail*>(e)) {
    Balloon* balloon = tail->balloon();
    return balloon && balloon->tails().size() == 1 ? balloon : e;
  }
  return e;
}
}  // namespace

// Works in stages: build a list without duplicates, hold references, detach what refers to the
// panels, then remove. Selecting a primary bubble together with its balloon yields the balloon
// once.
void Comic::removeElementsFromOwners(const std::vector<Element*>& selection) {
  std::vector<Element*> list;
  auto addOnce = [&](Element* e) {
    if (e && std::find(list.begin(), list.end(), e) == list.end()) list.push_back(e);
  };
  for (Element* e : selection) {
    // Images clipped by a panel are deleted with it. Those selected themselves are left out here
    // because the loop adds them on their own turn.
    if (auto* panel = dynamic_cast<Panel*>(e)) {
      if (Page* page = panel->page())
        if (auto images = page->imagesClippedByPanel(panel))
          for (Element* image : *images)
            if (std::find(selection.begin(), selection.end(), image) == selection.end()) addOnce(image);
    }
    addOnce(deletionStandInForSelected(e));
  }
  // The list holds raw pointers, and removing one entry may release another, so all are kept alive
  // until the end.
  std::vector<Ref<Element>> keep(list.begin(), list.end());
  // Done for every panel before the first removal, so no element on the page is left referring to
  // a panel that is gone.
  for (Element* e : list)
    if (auto* panel = dynamic_cast<Panel*>(e))
      if (Page* page = panel->page())
        for (Element* referring : page->elementsReferencingPanel(panel)) referring->setPanel(nullptr);
  for (Element* e : list) {
    if (auto* caption = dynamic_cast<Caption*>(e))
      if (CaptionThread* thread = caption->thread()) removeCaptionFromThread(caption, thread);
    // A main element is removed from its owner, and a part from its main element. A part whose
    // main element is also in the list is skipped, because it goes with the whole.
    if (e->isMainElement()) {
      if (Assembly* owner = e->owner()) removeElementFromAssembly(e, owner);
    } else if (Element* main = e->mainElement();
               main && std::find(list.begin(), list.end(), main) == list.end()) {
      if (auto* a = dynamic_cast<Assembly*>(main)) removeElementFromAssembly(e, a);
    }
  }
}

// Caption threads.

void Comic::insertObjectInCaptionThreadsAtIndex(UndoableObject* thread, size_t index) {
  if (!thread) return;
  index = std::min(index, m_captionThreads.size());
  m_captionThreads.insert(m_captionThreads.begin() + index, Ref<UndoableObject>(thread));
  const KeySet& keys = thread->undoableProperties();
  // Threads are tracked from insertion to removal without regard to m_observing, as
  // trackAllObjects does not visit them.
  changeUndoTrackingOfObjectForKeys(thread, QStringList(keys.begin(), keys.end()), true);
  if (shouldRegisterUndo()) {
    undoManager()->registerUndoWithTarget(this, [index](Comic& c) { c.removeObjectFromCaptionThreadsAtIndex(index); });
    updateUndoStatus();
  }
}

void Comic::removeObjectFromCaptionThreadsAtIndex(size_t index) {
  if (index >= m_captionThreads.size()) return;
  Ref<UndoableObject> thread = m_captionThreads[index];
  if (shouldRegisterUndo()) {
    undoManager()->registerUndoWithTarget(this, [thread, index](Comic& c) { c.insertObjectInCaptionThreadsAtIndex(thread.get(), index); });
    updateUndoStatus();
  }
  const KeySet& keys = thread->undoableProperties();
  changeUndoTrackingOfObjectForKeys(thread.get(), QStringList(keys.begin(), keys.end()), false);
  m_captionThreads.erase(m_captionThreads.begin() + index);
}

void Comic::startCaptionThread(Caption* caption) {
  if (!caption) return;
  Ref<Caption> keep(caption);
  // A caption leaves its old thread first. If it was the last one there, that thread is removed
  // too, so the size used for the insertion below is read afterwards.
  if (CaptionThread* current = caption->thread()) removeCaptionFromThread(caption, current);
  auto thread = CaptionThread::create();
  thread->setComic(this);
  insertObjectInCaptionThreadsAtIndex(thread.get(), m_captionThreads.size());
  addCaptionToThread(caption, thread.get());
}

// Appends at the end, then tells the caption. The two sides are linked separately, so a caller of
// addCaptionToThreadAtIndex must make the caption join by itself.
void Comic::addCaptionToThread(Caption* caption, CaptionThread* thread) {
  if (!caption || !thread) return;
  addCaptionToThreadAtIndex(caption, thread, thread->captions().size());
  caption->joinThread(thread);
}

void Comic::addCaptionToThreadAtIndex(Caption* caption, CaptionThread* thread, size_t index) {
  if (thread) thread->addCaptionAtIndex(caption, index);
}

void Comic::removeCaptionFromThread(Caption* caption, CaptionThread* thread) {
  if (!caption || !thread) return;
  // Dropping an empty thread from the list may release its last other reference, while the code
  // below still uses it.
  Ref<CaptionThread> keep(thread);
  const auto& captions = thread->captions();
  auto at = std::find_if(captions.begin(), captions.end(), [&](const Ref<Caption>& c) { return c.get() == caption; });
  if (at != captions.end()) thread->removeCaptionAtIndex(caption, size_t(at - captions.begin()));
  caption->leaveThread(thread);
  // A thread lives only as long as it has captions, so losing the last one removes it from the
  // comic as well, with its own undo step.
  if (!thread->captions().empty()) return;
  for (size_t i = 0; i < m_captionThreads.size(); ++i)
    if (m_captionThreads[i].get() == thread) {
      removeObjectFromCaptionThreadsAtIndex(i);
      break;
    }
}

}  // namespace vg
