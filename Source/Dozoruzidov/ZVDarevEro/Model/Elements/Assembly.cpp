/*
 * Keeps an ordered list of member elements, drawn from first to last, so the last one lies on top.
 * Additions pass through checks that refuse a null, a repeat or an ancestor, then through an
 * insertion step that tells the comic and the observers; removals are announced in the same way.
 * Reordering and decoding write the list directly and keep those rules by themselves. Work on the
 * whole tree is done by asking each member in turn, and a member that is itself an assembly passes
 * the request on, which ends only because the tree has no cycles.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Assembly.h"

#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Contour.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ElementKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelDecoding.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

VG_DEFINE_CLASS(Assembly)

namespace {
const QString ElementsKey = QStringLiteral("elements");
// Assemblies whose members are being read, innermost last: a member that is one of
// them would make the tree a cycle.
thread_local std::vector<const Object*> gDecodingAssemblies;
}  // namespace

void Assembly::describe(ClassBuilder<Assembly>& b) {
  addElementClassMethods<Assembly>(b);
}

// The array is built anew on each call, so adding to or removing from it does not change the
// assembly.
Value Assembly::valueForKey(const QString& key) const {
  if (key != ElementKey::elements) return Element::valueForKey(key);
  auto list = makeArray();
  for (const auto& e : m_elements) list->push_back(Value(e));
  return Value(list);
}

Assembly::Assembly() { m_elements.reserve(10); }

// Goes depth first in list order, so the panels of a nested assembly appear at the place of that
// assembly.
std::vector<Panel*> Assembly::panels() const {
  std::vector<Panel*> out;
  for (const auto& e : m_elements) {
    if (auto* p = dynamic_cast<Panel*>(e.get())) out.push_back(p);
    else if (auto* a = dynamic_cast<Assembly*>(e.get())) {
      auto inner = a->panels();
      out.insert(out.end(), inner.begin(), inner.end());
    }
  }
  return out;
}

// Tests direct members only and returns hits from back to front, so the topmost is the last. A
// null class accepts every kind. Hidden members count only if the page shows them; an assembly
// without a page never reports them.
std::vector<Element*> Assembly::subelementsAtPointOfClass(Point p, const Class* cls) const {
  std::vector<Element*> hits;
  const Page* pg = dynamic_cast<const Page*>(this);
  if (!pg) pg = page();
  bool showHidden = pg && pg->showHiddenElements();
  for (const auto& e : m_elements) {
    if (cls && !e->isKindOfClass(*cls)) continue;
    if (e->hidden() && !showHidden) continue;
    if (e->containsPoint(p)) hits.push_back(e.get());
  }
  return hits;
}

// Compares by identity at any depth, but does not count the assembly as containing itself, which
// is why addElementAtIndex tests for that separately.
bool Assembly::containsElement(const Element* element) const {
  for (const auto& e : m_elements) {
    if (e.get() == element) return true;
    if (auto* a = dynamic_cast<const Assembly*>(e.get()); a && a->containsElement(element)) return true;
  }
  return false;
}

// Checks only for null; repeats and cycles are refused in addElementAtIndex. The comic's calls
// enclose the observers' calls, and both enclose the change, so each side sees the list before and
// after.
void Assembly::insertObjectInElementsAtIndex(Element* element, size_t index) {
  if (!element) return;
  // An index past the end appends: 9 in a list of three becomes 3, and the comic and observers are
  // told 3.
  index = std::min(index, m_elements.size());
  Ref<ComicBase> c(comic());
  if (c) c->assemblyWillAddSubelementAtIndex(this, element, index);
  std::vector<size_t> at{index};
  // Asked once and remembered, so the will and did calls stay paired even if observation changes
  // in between.
  bool observed = isObservedForKey(ElementKey::elements);
  if (observed) willChangeAtIndexesForKey(ChangeKind::Insertion, at, ElementKey::elements);
  m_elements.insert(m_elements.begin() + index, Ref<Element>(element));
  if (observed) didChangeAtIndexesForKey(ChangeKind::Insertion, at, ElementKey::elements);
  dirtyCachedStyledExtent();
  if (c) c->assemblyDidAddSubelementAtIndex(this, element, index);
}

void Assembly::removeObjectFromElementsAtIndex(size_t index) {
  if (index >= m_elements.size()) return;
  // The list may hold the last reference, and the comic is still handed the element after the
  // erase, so it is kept alive here.
  Ref<Element> element = m_elements[index];
  Ref<ComicBase> c(comic());
  if (c) c->assemblyWillRemoveSubelementAtIndex(this, element.get(), index);
  std::vector<size_t> at{index};
  bool observed = isObservedForKey(ElementKey::elements);
  if (observed) willChangeAtIndexesForKey(ChangeKind::Removal, at, ElementKey::elements);
  m_elements.erase(m_elements.begin() + index);
  if (observed) didChangeAtIndexesForKey(ChangeKind::Removal, at, ElementKey::elements);
  dirtyCachedStyledExtent();
  if (c) c->assemblyDidRemoveSubelementAtIndex(this, element.get(), index);
}

void Assembly::addElementAtIndex(Element* element, size_t index) {
  if (!element || element == this || zOrderIndexOfElement(element) != NotFound) return;
  // An assembly never holds one of its own ancestors.
  if (auto* a = dynamic_cast<Assembly*>(element); a && a->containsElement(this)) return;
  insertObjectInElementsAtIndex(element, index);
}

void Assembly::deleteElement(Element* element) {
  // Cleared before the removal, so the selection does not go on naming an element that has left
  // the list.
  if (element && element == lastSelectedSubelement()) setLastSelectedSubelement(nullptr);
  size_t index = zOrderIndexOfElement(element);
  // A null or foreign element is not found, so the call does nothing.
  if (index != NotFound) removeObjectFromElementsAtIndex(index);
}

void Assembly::deleteElementAtIndex(size_t index) {
  if (index < m_elements.size()) deleteElement(m_elements[index].get());
}

size_t Assembly::zOrderIndexOfElement(const Element* element) const {
  for (size_t i = 0; i < m_elements.size(); ++i)
    if (m_elements[i].get() == element) return i;
  return NotFound;
}

// The index counts positions after the element has been taken out. In A, B, C, D, moving A to 2
// gives B, C, A, D; an index at or past the shortened length puts it on top. The old index
// registered for undo works by the same rule: moving A back to 0 restores the list.
void Assembly::setElementToZOrderIndex(Element* element, size_t index) {
  size_t current = zOrderIndexOfElement(element);
  if (current == NotFound) return;
  if (Page* pg = page()) pg->registerUndoOfElementMovedToZOrderIndex(element, current);
  // The erase below may drop the last other reference before the element is put back.
  Ref<Element> keep(element);
  willChangeValueForKey(ElementKey::elements);
  m_elements.erase(m_elements.begin() + current);
  if (index < m_elements.size()) m_elements.insert(m_elements.begin() + index, keep);
  else m_elements.push_back(keep);
  element->updateLayoutForKey(QString());
  didChangeValueForKey(ElementKey::elements);
}

void Assembly::moveElementToZOrderIndex(Element* element, size_t index) {
  if (!element) return;
  if (Panel* p = element->panel()) {
    size_t panelIndex = zOrderIndexOfElement(p);
    // An element that goes to its panel's index or lower no longer lies above the panel, so it
    // leaves it. With the panel at 3, a target of 3 detaches and a target of 4 does not. A panel
    // that is not in this list changes nothing.
    if (panelIndex != NotFound && panelIndex >= index) element->setPanel(nullptr);
  }
  setElementToZOrderIndex(element, index);
}

// Expects the elements from back to front and places the last one first, each further one a step
// lower, so they keep their order. In A, B, C, D, E, moving A and B to 4 first gives A, C, D, E, B
// and then C, D, E, A, B.
void Assembly::moveElementsForwardToZOrderIndex(const std::vector<Element*>& elements, size_t index) {
  size_t target = index;
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    moveElementToZOrderIndex(*it, target);
    // Stops at zero because the index is unsigned and would wrap round to a huge value.
    if (target > 0) --target;
  }
  // Panel membership is worked out again only after all the moves, when the final order is known.
  if (Page* pg = page())
    for (Element* e : elements) pg->updatePanelMembershipOfElementWithPoint(e, e->center());
}

void Assembly::moveElementsBackwardToZOrderIndex(const std::vector<Element*>& elements, size_t index) {
  // Going upwards from index keeps the order when moving back: in A, B, C, D, E, moving D and E to
  // 0 gives D, A, B, C, E and then D, E, A, B, C.
  for (size_t k = 0; k < elements.size(); ++k) moveElementToZOrderIndex(elements[k], index + k);
  if (Page* pg = page())
    for (Element* e : elements) pg->updatePanelMembershipOfElementWithPoint(e, e->center());
}

Element* Assembly::frontmostElementOfElements(std::vector<Element*> elements) {
  if (elements.empty()) return nullptr;
  // The vector was passed by value, so sorting leaves the caller's order alone. Between equals the
  // sort is stable, and the later one in the input wins.
  std::stable_sort(elements.begin(), elements.end(),
                   [](const Element* a, const Element* b) { return a->zIndexCompare(b) < 0; });
  return elements.back();
}

void Assembly::applyTransformToSubElements(const ZVAffineTransform* t, bool withSubElements) {
  applyFrameTransform(t);
  if (!withSubElements || !t) return;
  // Loops over a copy that holds references, so members stay alive and the iteration stays valid
  // if moving one changes the list.
  for (const auto& s : ElementList(m_elements)) {
    // The new centre is computed from the old one before the member is transformed, then set
    // explicitly, so the member ends exactly where the transform sends its centre.
    Point c = t->transformPoint(s->center());
    s->applyTransform(t);
    s->moveToPoint(c);
  }
}

void Assembly::moveToPointWithSubElements(Point p, bool withSubElements) {
  if (withSubElements) {
    // The offset has to be taken before setCenter changes the centre. From (10, 10) to (15, 8) it
    // is (5, -2), and each member moves by that much.
    Point d{p.x - center().x, p.y - center().y};
    for (const auto& s : ElementList(m_elements)) s->moveToPoint({s->center().x + d.x, s->center().y + d.y});
  }
  setCenter(p);
}

void Assembly::rotateByDegreesWithSubElements(double degrees, bool withSubElements) {
  if (withSubElements) {
    // The argument is the final angle, not a turn. From 30 to 45 degrees d is 15, so a member at
    // 10 degrees goes to 25, and its centre travels 15 degrees round the assembly's centre.
    double d = degrees - angle();
    Ref<ZVAffineTransform> r = ZVAffineTransform::transformToRotateByDegreesAroundPoint(d, center());
    for (const auto& s : ElementList(m_elements)) {
      Point c = r->transformPoint(s->center());
      s->rotateByDegrees(s->angle() + d);
      s->moveToPoint(c);
    }
  }
  setAngle(float(degrees));
}

void Assembly::resizeToSizeWithSubElements(Size s, bool withSubElements) {
  // A zero width or height would mean dividing by zero in the scale factors, so such an assembly
  // only gets its new size and its members stay as they are.
  bool finite = size().width != 0 && size().height != 0;
  if (withSubElements && !m_elements.empty() && finite) {
    // Going from 100 by 50 to 200 by 50 gives factors of 2 and 1 about the centre. The assembly's
    // own frame is scaled by the same transform, so setSize is not needed on this path.
    auto t = ZVAffineTransform::transformToScaleXByYByAroundPoint(s.width / size().width, s.height / size().height,
                                                                  center());
    applyTransformToSubElements(t.get(), true);
    return;
  }
  setSize(s);
}

// The members decide the extent, not the assembly's own frame; that is used only when there are no
// members or none has an extent.
Rect Assembly::styledExtent() {
  Rect u = RectNull;
  for (const auto& s : m_elements) u = RectUnion(u, s->styledExtent());
  return RectIsNull(u) ? Element::styledExtent() : u;
}

void Assembly::changePage(Page* pg) {
  setPage(pg);
  for (const auto& s : m_elements) s->changePage(pg);
}

Ref<Element> Assembly::outlineContour() const {
  auto contour = make<Contour>();
  contour->setAngle(angle());
  contour->replacePath(outlinePath().get());
  return contour;
}

bool Assembly::hasNumberOfPagesToken() const {
  return std::any_of(m_elements.begin(), m_elements.end(), [](const auto& e) { return e->hasNumberOfPagesToken(); });
}

bool Assembly::hasPageNumberToken() const {
  return std::any_of(m_elements.begin(), m_elements.end(), [](const auto& e) { return e->hasPageNumberToken(); });
}

void Assembly::updateAllTokensForPage(Page* pg) {
  for (const auto& e : m_elements) e->updateAllTokensForPage(pg);
}

bool Assembly::isUsingImage(const Value& handle) const {
  if (Element::isUsingImage(handle)) return true;
  return std::any_of(m_elements.begin(), m_elements.end(), [&](const auto& e) { return e->isUsingImage(handle); });
}

// Members' handles come first and the assembly's own last. Repeats are kept, so an image used by
// two members is listed twice.
ValueArray Assembly::imageHandles() const {
  ValueArray out;
  for (const auto& e : m_elements) {
    ValueArray inner = e->imageHandles();
    out.insert(out.end(), inner.begin(), inner.end());
  }
  ValueArray own = Element::imageHandles();
  out.insert(out.end(), own.begin(), own.end());
  return out;
}

void Assembly::reconnectImagesFromComic(ComicBase* c) {
  Element::reconnectImagesFromComic(c);
  for (const auto& e : m_elements) e->reconnectImagesFromComic(c);
}

void Assembly::comicWillClose() {
  for (const auto& e : m_elements) e->comicWillClose();
}
void Assembly::recache() {
  for (const auto& e : m_elements) e->recache();
}
void Assembly::purge() {
  for (const auto& e : m_elements) e->purge();
}

void Assembly::updateStyleUsingStylesheet(Stylesheet* sheet) {
  Element::updateStyleUsingStylesheet(sheet);
  for (const auto& e : m_elements) e->updateStyleUsingStylesheet(sheet);
}

void Assembly::changeFont(const FontConversion& convert) {
  Element::changeFont(convert);
  for (const auto& e : m_elements) e->changeFont(convert);
}

void Assembly::encodeWithCoder(Coder& coder) const {
  Element::encodeWithCoder(coder);
  auto list = makeArray();
  for (const auto& e : m_elements) list->push_back(Value(e));
  coder.encodeObjectForKey(Value(list), ElementsKey);
}

Ref<Object> Assembly::initWithCoder(Coder& coder) {
  Element::initWithCoder(coder);
  // Entered before the members are read, because reading them can lead back to this assembly. It
  // is taken off straight afterwards, so the checks below see only the outer assemblies still
  // being read.
  gDecodingAssemblies.push_back(this);
  Value decoded = coder.decodeObjectForKey(ElementsKey);
  gDecodingAssemblies.pop_back();
  ArrayPtr list = decoded.array();
  if (!list) {
    if (!decoded.isNone()) addDecodingWarning(coder, QStringLiteral("An assembly's elements are not a list; ignored"));
    return Ref<Object>(this);
  }
  for (const Value& v : *list) {
    auto* e = v.as<Element>();
    if (!e) {
      addDecodingWarning(coder, QStringLiteral("A member of an assembly is not an element; ignored"));
      continue;
    }
    // Three ways to a cycle are caught: the member is this assembly, it is an outer one still
    // being read, or it is an assembly already filled that holds this one somewhere inside.
    bool cycle = e == this || std::find(gDecodingAssemblies.begin(), gDecodingAssemblies.end(), e) != gDecodingAssemblies.end();
    if (auto* a = dynamic_cast<Assembly*>(e); !cycle && a) cycle = a->containsElement(this);
    if (cycle) {
      addDecodingWarning(coder, QStringLiteral("An assembly contains itself; the repeated member is ignored"));
      continue;
    }
    // A member stands in one place: a repeat in this list or in another is dropped.
    auto* decoding = dynamic_cast<DecodingCoder*>(&coder);
    // Older files list a group's members on the page as well: those are dropped quietly.
    if (decoding ? !decoding->markPlaced(e) : zOrderIndexOfElement(e) != NotFound) {
      if (e->mainElement() == e)
        addDecodingWarning(coder, QStringLiteral("An element stands in more than one place; only its first is kept"));
      continue;
    }
    // Added directly, without telling the comic or observers, so reading a file registers no
    // insertions.
    m_elements.push_back(Ref<Element>(e));
  }
  return Ref<Object>(this);
}

Ref<Object> Assembly::copy() const {
  Ref<Object> made = Element::copy();
  auto* a = dynamic_cast<Assembly*>(made.get());
  if (!a) return nullptr;
  // Built detached: the comic hears of no insertion, so nothing is registered for undo.
  WeakRef<ComicBase> comicOfCopy(a->comic());
  a->setComic(nullptr);
  for (const auto& e : m_elements) {
    // Members are copied as well, so the two assemblies share none; addElement then applies the
    // usual checks.
    Ref<Object> member = e->copy();
    if (auto* m = dynamic_cast<Element*>(member.get())) a->addElement(m);
  }
  a->setComic(comicOfCopy.lock().get());
  return made;
}

// Members are compared pairwise in order, so the same members stacked differently make unequal
// assemblies. The sizes are compared first, which keeps the index within both lists.
bool Assembly::isEqualToElement(const Element* other) const {
  auto* o = dynamic_cast<const Assembly*>(other);
  if (!o || !Element::isEqualToElement(other) || o->m_elements.size() != m_elements.size()) return false;
  for (size_t i = 0; i < m_elements.size(); ++i)
    if (!m_elements[i]->isEqualToElement(o->m_elements[i].get())) return false;
  return true;
}

}  // namespace vg
