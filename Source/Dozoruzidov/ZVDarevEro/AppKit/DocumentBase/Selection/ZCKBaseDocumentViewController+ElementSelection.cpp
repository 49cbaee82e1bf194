// The element selection: replacing and extending it, and the answers read from it.
#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVArrayController.h"
#include "Platform/Foundation/IndexPath.h"
#include "Platform/Foundation/NotificationCenter.h"

namespace vg {

// Posted by setSelection when the new selection is a single panel; the object is an index path of
// page index and place in the page's read order.
const QString ZCKPanelSelectedNotification = QStringLiteral("ZCKPanelSelectedNotification");

namespace {

void appendIfAbsent(std::vector<Ref<Element>>& list, Element* element) {
  // Compares by identity, so an element keeps its first place in the list and later duplicates are
  // dropped.
  for (const Ref<Element>& present : list)
    if (present.get() == element) return;
  list.push_back(Ref<Element>(element));
}

// Appends the element's main element, remembering the part on its assembly.
void appendMainElement(std::vector<Ref<Element>>& list, Element* element) {
  // The element must not be null. Two parts of one balloon produce a single entry, and the part
  // appended last is the one the assembly remembers.
  Element* main = element->mainElement();
  if (main != element)
    if (auto* assembly = dynamic_cast<Assembly*>(main)) assembly->setLastSelectedSubelement(element);
  appendIfAbsent(list, main);
}

// A bubble or tail is locked when its balloon is.
bool isLocked(Element* element) { return element->locked() || element->mainElement()->locked(); }

}  // namespace

// The pointers are borrowed from the references in m_selection; the list itself keeps no element
// alive.
std::vector<Element*> ZCKBaseDocumentViewController::selectedElements() const {
  std::vector<Element*> list;
  for (const Ref<Element>& e : m_selection) list.push_back(e.get());
  return list;
}

// Opens the change that didChangeElementSelection closes. The flags are derived from the
// selection, so a new key that depends on it has to be added to both lists, or its will and did
// calls no longer pair up.
void ZCKBaseDocumentViewController::willChangeElementSelection() {
  willChangeValueForKey(QStringLiteral("selection"));
  willChangeValueForKey(QStringLiteral("selectedElements"));
  for (const char* key : {"canGroup", "canUngroup", "canPin", "canUnpin", "canReorder", "canFlip"})
    willChangeValueForKey(QString::fromLatin1(key));
}

void ZCKBaseDocumentViewController::didChangeElementSelection() {
  for (const char* key : {"canUngroup", "canGroup", "canPin", "canUnpin", "canReorder", "canFlip"})
    didChangeValueForKey(QString::fromLatin1(key));
  didChangeValueForKey(QStringLiteral("selectedElements"));
  didChangeValueForKey(QStringLiteral("selection"));
}

// The one path by which the methods here replace the selection: selectElements and deselectElement
// both build a list and end in this call, which keeps observers, the elements controller and the
// panel notification together.
void ZCKBaseDocumentViewController::setSelection(std::vector<Ref<Element>> selection) {
  willChangeElementSelection();
  m_selection = std::move(selection);
  // Done before the change is announced as finished, so an observer that reads the controller then
  // finds the new selection in it.
  syncElementsController();
  if (m_selection.size() == 1)
    if (auto* panel = dynamic_cast<Panel*>(m_selection.front().get()); panel && panel->page() && comic()) {
      // The third panel in read order on the comic's second page is posted as the path {1, 2}.
      std::vector<Panel*> order = panel->page()->panelsInReadOrder();
      auto item = std::find(order.begin(), order.end(), panel);
      size_t section = comic()->indexOfPage(panel->page());
      // A panel outside the read order, or a page the comic does not hold, has no usable path:
      // SIZE_MAX would turn into -1 in the cast.
      if (item != order.end() && section != SIZE_MAX)
        NotificationCenter::defaultCenter().postNotificationName(
            ZCKPanelSelectedNotification, make<IndexPath>(std::vector<int64_t>{int64_t(section), int64_t(item - order.begin())}).get());
    }
  didChangeElementSelection();
}

// Replacing takes the elements as given, parts included, and skips nulls without removing
// duplicates. Extending works on main elements: with a bubble of balloon A selected, adding a tail
// of balloon B selects A and B, and each balloon remembers its part.
void ZCKBaseDocumentViewController::selectElements(const std::vector<Element*>& elements, bool extend) {
  std::vector<Ref<Element>> selection;
  if (!extend) {
    for (Element* e : elements)
      if (e) selection.push_back(Ref<Element>(e));
  } else {
    for (const Ref<Element>& current : m_selection) appendMainElement(selection, current.get());
    // With nothing selected there is nothing to combine with, so the elements go in as they are
    // and a lone bubble stays a bubble.
    if (selection.empty()) {
      for (Element* e : elements)
        if (e) appendIfAbsent(selection, e);
    } else {
      for (Element* e : elements)
        if (e) appendMainElement(selection, e);
    }
  }
  setSelection(std::move(selection));
}

// An element that is not selected leaves the list as it was, but setSelection still runs and
// observers are told of a change.
void ZCKBaseDocumentViewController::deselectElement(Element* element) {
  std::vector<Ref<Element>> selection;
  for (const Ref<Element>& e : m_selection)
    if (e.get() != element) selection.push_back(e);
  setSelection(std::move(selection));
}

namespace {
// Hidden elements are included only while the page shows them, so selecting all does not pick up
// elements the user cannot see. No page gives an empty list.
std::vector<Element*> selectableElementsOfPage(Page* page) {
  if (!page) return {};
  if (!page->showHiddenElements()) return page->visibleElements();
  std::vector<Element*> list;
  for (const auto& e : page->elements()) list.push_back(e.get());
  return list;
}
}  // namespace

void ZCKBaseDocumentViewController::selectAll() { selectElements(selectableElementsOfPage(selectedPage()), false); }

// Collects across the pages first and selects once, so observers hear one change and not one for
// each page. The order is page by page.
void ZCKBaseDocumentViewController::selectAllInComic() {
  std::vector<Element*> all;
  for (Page* page : pages())
    for (Element* e : selectableElementsOfPage(page)) all.push_back(e);
  selectElements(all, false);
}

// Looks for the element itself and not its main element: with only a bubble selected, the answer
// for its balloon is false.
bool ZCKBaseDocumentViewController::elementIsSelected(const Element* element) const {
  for (const Ref<Element>& e : m_selection)
    if (e.get() == element) return true;
  return false;
}

// Needs exactly one selected element. The cast also accepts subclasses, unlike selectionClass,
// which compares exact classes.
bool ZCKBaseDocumentViewController::selectionIsImage() const {
  return m_selection.size() == 1 && dynamic_cast<Image*>(m_selection.front().get());
}

bool ZCKBaseDocumentViewController::selectionIsPanel() const {
  return m_selection.size() == 1 && dynamic_cast<Panel*>(m_selection.front().get());
}

bool ZCKBaseDocumentViewController::selectionIncludesPage() const {
  return std::any_of(m_selection.begin(), m_selection.end(), [](const Ref<Element>& e) { return dynamic_cast<Page*>(e.get()); });
}

bool ZCKBaseDocumentViewController::selectionIncludesPanel() const {
  return std::any_of(m_selection.begin(), m_selection.end(), [](const Ref<Element>& e) { return dynamic_cast<Panel*>(e.get()); });
}

// An empty selection answers with the page class. A single primary bubble answers as its balloon,
// but two bubbles of the same class answer with their own class, since that rule applies to one
// element alone. Mixed classes, a class and its subclass included, give null.
const Class* ZCKBaseDocumentViewController::selectionClass() const {
  if (m_selection.empty()) return &Page::staticClass();
  if (m_selection.size() == 1)
    if (auto* bubble = dynamic_cast<Bubble*>(m_selection.front().get()); bubble && bubble->isPrimary())
      return &Balloon::staticClass();
  const Class* cls = &m_selection.front()->objectClass();
  for (const Ref<Element>& e : m_selection)
    if (&e->objectClass() != cls) return nullptr;
  return cls;
}

// Parts of one assembly collapse into one entry at the place of the first: two bubbles of one
// balloon plus an image give two elements. Unlike appendMainElement, this leaves the assembly's
// remembered part untouched.
std::vector<Element*> ZCKBaseDocumentViewController::selectedMainElements() const {
  std::vector<Ref<Element>> mains;
  for (const Ref<Element>& e : m_selection) appendIfAbsent(mains, e->mainElement());
  std::vector<Element*> list;
  for (const Ref<Element>& e : mains) list.push_back(e.get());
  return list;
}

// Walks the page's elements and not the selection, so the result follows the page's order whatever
// order the elements were selected in.
std::vector<Element*> ZCKBaseDocumentViewController::selectedMainElementsOnPage(Page* page) const {
  std::vector<Element*> list;
  if (!page) return list;
  std::vector<Element*> mains = selectedMainElements();
  for (const auto& e : page->elements())
    if (std::find(mains.begin(), mains.end(), e.get()) != mains.end()) list.push_back(e.get());
  return list;
}

// Parts are returned as parts, though the lock of their main element counts. Together with
// lockedSelectedElements this splits the selection in two without overlap.
std::vector<Element*> ZCKBaseDocumentViewController::unlockedSelectedElements() const {
  std::vector<Element*> list;
  for (const Ref<Element>& e : m_selection)
    if (!isLocked(e.get())) list.push_back(e.get());
  return list;
}

std::vector<Element*> ZCKBaseDocumentViewController::lockedSelectedElements() const {
  std::vector<Element*> list;
  for (const Ref<Element>& e : m_selection)
    if (isLocked(e.get())) list.push_back(e.get());
  return list;
}

// Subclasses of the class count as well.
bool ZCKBaseDocumentViewController::unlockedSelectedElementsIncludeClass(const Class& cls) const {
  for (const Ref<Element>& e : m_selection)
    if (!isLocked(e.get()) && e->isKindOfClass(cls)) return true;
  return false;
}

// Syncs on each read, so the caller gets a controller in step even if elements() has changed since
// the last setSelection.
ZVArrayController* ZCKBaseDocumentViewController::elementsController() const {
  syncElementsController();
  return m_elementsController.get();
}

// The elements controller holds the elements shown and selects the selected ones.
// A binding through "elementsController" reads the controller again while its content
// changes; that read finds the controller in step and leaves it alone. Content and
// selection that are already in step are not set again.
void ZCKBaseDocumentViewController::syncElementsController() const {
  if (m_syncingElementsController) return;
  m_syncingElementsController = true;
  ValueArray content;
  for (Element* e : elements()) content.emplace_back(e);
  ArrayPtr current = m_elementsController->contentArray();
  // Same objects in the same order; a controller without content counts as different.
  const bool same = current && current->size() == content.size() &&
                    std::equal(content.begin(), content.end(), current->begin(),
                               [](const Value& a, const Value& b) { return a.object() == b.object(); });
  if (!same) m_elementsController->setContent(Value(makeArray(std::move(content))));
  ValueArray chosen;
  for (const Ref<Element>& e : m_selection) chosen.emplace_back(e);
  const ValueArray selected = m_elementsController->selectedObjects();
  const bool sameSelection = selected.size() == chosen.size() &&
                             std::equal(chosen.begin(), chosen.end(), selected.begin(),
                                        [](const Value& a, const Value& b) { return a.object() == b.object(); });
  // After new content the selection is set again even if it compares equal, so nothing depends on
  // what setContent left selected.
  if (!same || !sameSelection) m_elementsController->setSelectedObjects(chosen);
  m_syncingElementsController = false;
}

// Without the null check, a null page would match elements that are on no page.
std::vector<Element*> ZCKBaseDocumentViewController::unlockedSelectedElementsOnPage(Page* page) const {
  std::vector<Element*> list;
  for (Element* e : unlockedSelectedElements())
    if (page && e->page() == page) list.push_back(e);
  return list;
}

}  // namespace vg
