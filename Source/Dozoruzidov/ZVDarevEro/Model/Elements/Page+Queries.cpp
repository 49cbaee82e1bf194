// What lies where on a page, and the page-level element operations.
#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

Element* Page::elementAtPoint(Point p) const {
  auto hits = subelementsAtPoint(p);
  return hits.empty() ? nullptr : hits.back();
}

// The static_cast relies on the query returning nothing but panels.
Panel* Page::panelAtPoint(Point p) const {
  auto hits = subelementsAtPointOfClass(p, &Panel::staticClass());
  return hits.empty() ? nullptr : static_cast<Panel*>(hits.back());
}

std::vector<Element*> Page::elementsClippedByPanel(const Panel* panel) const {
  return panel ? panel->clippedElements() : std::vector<Element*>{};
}

// Elements that are not panels are ignored. What a panel clips is reported through its main
// element, and the search of out keeps each main element to one entry, in the order first met.
std::vector<Element*> Page::elementsClippedByElements(const std::vector<Element*>& list) const {
  std::vector<Element*> out;
  for (Element* e : list) {
    auto* panel = dynamic_cast<Panel*>(e);
    if (!panel) continue;
    for (Element* clipped : panel->clippedElements()) {
      Element* main = clipped->mainElement();
      if (std::find(out.begin(), out.end(), main) == out.end()) out.push_back(main);
    }
  }
  return out;
}

// A null panel gives nullopt, which a caller can tell from the empty list of a panel that clips no
// images. Only direct elements of the page are examined, not members of groups.
std::optional<std::vector<Element*>> Page::imagesClippedByPanel(const Panel* panel) const {
  if (!panel) return std::nullopt;
  std::vector<Element*> out;
  for (const auto& e : elements())
    if (e.get() != panel && e->panel() == panel && e->isClipped() && e->isImage()) out.push_back(e.get());
  return out;
}

namespace {
// Walks depth first, so an assembly is listed before its members. A nested page is not entered,
// and a null panel matches nothing.
void collectReferencing(const ElementList& elements, const Panel* panel, std::vector<Element*>& out) {
  for (const auto& e : elements) {
    if (panel && e.get() != panel && e->panel() == panel) out.push_back(e.get());
    if (e->isAssembly() && !dynamic_cast<Page*>(e.get())) collectReferencing(*e->subElements(), panel, out);
  }
}
}  // namespace

std::vector<Element*> Page::elementsReferencingPanel(const Panel* panel) const {
  std::vector<Element*> out;
  collectReferencing(elements(), panel, out);
  return out;
}

std::vector<Panel*> Page::allPanels() const {
  std::vector<Panel*> out = masterPagePanels();
  for (Panel* p : panels()) out.push_back(p);
  return out;
}

// A rectangle wholly inside the frame is returned as it is. Otherwise its centre decides on each
// axis: on a page from 0 to 600, a rectangle 100 wide at x = 650 has its centre at 700, which
// moves to 550, so it spans 500 to 600. If the centre is still within the page, that axis does not
// change.
Rect Page::ensureRectFitsOnPage(const Rect& r) const {
  Rect f = frame();
  if (RectGetMinX(r) >= RectGetMinX(f) && RectGetMaxX(r) <= RectGetMaxX(f) && RectGetMinY(r) >= RectGetMinY(f) &&
      RectGetMaxY(r) <= RectGetMaxY(f))
    return r;
  Point c{r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
  double right = f.origin.x + f.size.width, bottom = f.origin.y + f.size.height;
  if (c.x > right) c.x = right - r.size.width / 2;
  else if (c.x < f.origin.x) c.x = f.origin.x + r.size.width / 2;
  if (c.y > bottom) c.y = bottom - r.size.height / 2;
  else if (c.y < f.origin.y) c.y = f.origin.y + r.size.height / 2;
  return {{c.x - r.size.width / 2, c.y - r.size.height / 2}, r.size};
}

// An element joins the panel under the point only if it does not lie below it: with the panel at
// index 4 and the element at 2, the link becomes null. Panels themselves are never given a panel
// here.
void Page::updatePanelMembershipOfElementWithPoint(Element* element, Point p) {
  if (!element || dynamic_cast<Panel*>(element)) return;
  Panel* panel = panelAtPoint(p);
  if (panel && zOrderIndexOfElement(element) < zOrderIndexOfElement(panel)) panel = nullptr;
  if (element->panel() != panel) element->setPanel(panel);
}

void Page::doLayoutText() {
  // The cache update lays out the text of the master page copies itself, so the loop below covers
  // just the page's own elements.
  updateMasterPageElementCache();
  for (const auto& e : elements()) {
    if (e->isAssembly()) {
      for (const auto& member : *e->subElements()) member->relayoutText();
    } else {
      e->relayoutText();
    }
  }
}

void Page::registerUndoOfElementMovedToZOrderIndex(Element* element, size_t index) {
  ComicBase* c = comic();
  ZVCoalescingUndoManager* undo = c ? c->undoManager() : nullptr;
  if (!undo || !element || !c->undoTrackingIsActive()) return;
  // An action registered during an undo becomes a redo step, so nothing is registered then unless
  // the comic supports redo.
  if (undo->isUndoing() && !c->redoSupported()) return;
  // The captured Ref keeps the element alive for as long as the undo action exists.
  undo->registerUndoWithTarget(this, [e = Ref<Element>(element), index](Page& page) {
    page.moveElementToZOrderIndex(e.get(), index);
  });
  c->updateUndoStatus();
}

// Moves the elements into one new group at the place of the lowest of them. Whatever a listed
// panel clips comes along, even when it is not in the list.
Ref<GroupElement> Page::groupElements(const std::vector<Element*>& list) {
  auto group = Element::create<GroupElement>({0, 0}, nullptr);
  std::vector<Element*> members = list;
  for (Element* e : list)
    if (auto* panel = dynamic_cast<Panel*>(e))
      for (Element* clipped : panel->clippedElements())
        if (std::find(members.begin(), members.end(), clipped) == members.end()) members.push_back(clipped);
  // Members are added to the group in this order, so sorting by z order keeps their stacking
  // whatever order the caller listed them in.
  std::stable_sort(members.begin(), members.end(), [](Element* a, Element* b) { return a->zIndexCompare(b) < 0; });
  if (members.empty()) return group;
  // With members at indexes 2 and 5 the group goes in at 2. The minimum holds an index past the
  // end to the end of the list.
  size_t at = std::min(zOrderIndexOfElement(members.front()), elements().size());
  ComicBase* c = comic();
  auto add = [&](Element* e, Assembly* to, size_t index) {
    if (c) c->addElementToAssemblyAtIndex(e, to, index);
    else to->addElementAtIndex(e, index);
  };
  auto remove = [&](Element* e, Assembly* from) {
    if (c) c->removeElementFromAssembly(e, from);
    else from->deleteElement(e);
  };
  // The group goes in before any member is taken out, while the index found above still fits the
  // list.
  add(group.get(), this, at);
  Rect extent = RectNull;
  for (Element* m : members) {
    // Between remove and add no list holds the element, so this reference keeps it alive.
    Ref<Element> keep(m);
    // A picture clipped by a panel in the same group may reach far beyond it, so it does not count
    // towards the group's extent.
    bool clippedByMember = m->isClipped() && std::find(members.begin(), members.end(), m->panel()) != members.end();
    if (!clippedByMember) extent = RectUnion(extent, m->extent());
    remove(m, this);
    add(m, group.get(), group->elements().size());
  }
  if (!RectIsNull(extent)) group->setCenter({extent.origin.x + extent.size.width / 2, extent.origin.y + extent.size.height / 2});
  return group;
}

// Members take the group's place in their own order. A group at index 3 with two members puts them
// at 3 and 4 and is itself pushed to 5 before it is removed.
ElementList Page::ungroup(GroupElement* group) {
  ElementList members;
  if (!group) return members;
  // A copy of the list is needed because the loop deletes members from the group while it runs.
  members = group->elements();
  size_t i = zOrderIndexOfElement(group);
  if (i == NotFound) return {};
  for (size_t k = 0; k < members.size(); ++k) {
    addElementAtIndex(members[k].get(), i + k);
    group->deleteElement(members[k].get());
  }
  if (ComicBase* c = comic()) c->removeElementFromAssembly(group, this);
  else deleteElement(group);
  return members;
}

}  // namespace vg
