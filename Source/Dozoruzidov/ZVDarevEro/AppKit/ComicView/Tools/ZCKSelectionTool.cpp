/*
 * Decides what a press on the canvas means, drags the selected elements and passes the editors'
 * questions on to the delegate. hit() turns a point into a value of m_state, and for a handle also
 * sets m_activeEditor; the press loops act on that state.
 * movePrimaryEditorAndOtherSelectedEditors() then advances the drag by one step from m_lastPoint
 * to m_currPoint, both in view coordinates. The selection itself is held by the delegate and asked
 * for afresh each time. setEditors() overwrites m_state, so a state has to be stored after a
 * selection change, not before it.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKSelectionTool.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKNSBaseComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditors.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKToolSnapping.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Formatters/ZCKUnitsFormatter.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Error.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Platform/Graphics/AffineTransform.h"

namespace vg {

VG_DEFINE_CLASS(ZCKSelectionTool)
VG_DEFINE_CLASS(ZCKSelectionToolMovingDecoration)

namespace {

Point add(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point sub(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }

// Fills the format's "%@" places in order.
QString fillFormat(QString format, std::initializer_list<QString> fillers) {
  qsizetype at = 0;
  for (const QString& filler : fillers) {
    at = format.indexOf(QStringLiteral("%@"), at);
    if (at < 0) break;
    format.replace(at, 2, filler);
    // Searching resumes behind the inserted text, so a "%@" inside a filler is not taken for a
    // place. With "x: %@    y: %@" and "3 in", the place at 3 is filled and the search goes on
    // from 3 + 4 = 7.
    at += filler.size();
  }
  return format;
}

}  // namespace

// ---- Moving read-out ------------------------------------------------------------------

ZCKSelectionTool* ZCKSelectionToolMovingDecoration::tool() const { return dynamic_cast<ZCKSelectionTool*>(operatorObject()); }

QString ZCKSelectionToolMovingDecoration::text() const {
  ZCKSelectionTool* t = tool();
  const Point c = t ? t->centerOfMovement() : Point{0, 0};
  // An invalid centre gives an empty read-out; without a tool the read-out shows zero for both
  // lengths.
  if (!ZVPointIsValid(c)) return QString();
  // Lengths in the user's units, with their label.
  Ref<ZCKUnitsFormatter> formatter = ZCKUnitsFormatter::create(false);
  return fillFormat(Bundle::localizedString(QStringLiteral("x: %@    y: %@")),
                    {formatter->stringForObjectValue(Value(float(c.x))), formatter->stringForObjectValue(Value(float(c.y)))});
}

// ---- Creation and editors --------------------------------------------------------------

void ZCKSelectionTool::initWithComicViewController(ZCKNSBaseComicViewController* controller) {
  // The controller is held weakly, so the tool does not keep it alive; baseComicViewController()
  // returns null once it is gone, and callers have to check for that.
  m_baseComicViewController = WeakRef<ZCKNSBaseComicViewController>(controller);
  setDelegate(controller);
}

ZCKNSBaseComicViewController* ZCKSelectionTool::baseComicViewController() const {
  return m_baseComicViewController.lock().get();
}

ZCKBaseDocumentViewController* ZCKSelectionTool::baseDocumentViewController() const {
  ZCKNSBaseComicViewController* c = baseComicViewController();
  return c ? c->documentViewController() : nullptr;
}

void ZCKSelectionTool::willReplaceEditors() {
  // The loop runs over a copy, so a callback that changes m_editors can neither invalidate the
  // iteration nor free an editor in the middle of it.
  const auto old = m_editors;
  for (const auto& e : old) e->wasDeactivated();
}

void ZCKSelectionTool::didReplaceEditors() {
  const auto now = m_editors;
  // Selected editors follow their elements' changes (a shape editor ignores them while inactive).
  for (const auto& e : now) {
    e->wasActivated();
    // The state is read after wasActivated(), so an editor that activation has already taken out
    // of Inactive is not selected a second time.
    if (e->state() == ZCKElementEditor::Inactive) e->wasSelected();
  }
  // Each replacement resets the state, even in the middle of a press. That is why hit() stores its
  // state after it has told the delegate about a selection change.
  m_state = now.empty() ? Idle : EditorsIdle;
}

// The order matters: the old editors are deactivated while they are still in m_editors, then the
// list is swapped, then the new ones are activated. An editor in both lists goes through both
// calls. The active editor survives only if the new list contains it, so m_activeEditor does not
// point outside m_editors.
void ZCKSelectionTool::setEditors(std::vector<Ref<ZCKElementEditor>> editors) {
  willReplaceEditors();
  m_editors = std::move(editors);
  if (m_activeEditor && std::find(m_editors.begin(), m_editors.end(), m_activeEditor) == m_editors.end())
    m_activeEditor = nullptr;
  didReplaceEditors();
}

void ZCKSelectionTool::redisplayEditors() {
  const auto list = m_editors;
  for (const auto& e : list) e->setNeedsDisplay();
}

void ZCKSelectionTool::willBeDeselected() {
  setEditors({});
  setNeedsDisplay();
}

void ZCKSelectionTool::zoomLevelChanged() {
  ZCKTool::zoomLevelChanged();
  redisplayEditors();
}

bool ZCKSelectionTool::isSelected(const Element* element) const {
  ZCKSelectionToolDelegate* d = selectionToolDelegate();
  if (!d || !element) return false;
  // Elements are compared by identity. The cast is needed because the delegate takes a non-const
  // tool.
  for (Element* e : d->selectedElementsForSelectionTool(const_cast<ZCKSelectionTool*>(this)))
    if (e == element) return true;
  return false;
}

// ---- What lies under a point ------------------------------------------------------------

std::vector<Element*> ZCKSelectionTool::subelementsAtPointOnPage(Point q, Page* page) const {
  if (!page) return {};
  std::vector<Element*> r = page->subelementsAtPoint(q);
  if (!r.empty()) {
    // The last hit counts as the topmost. If it is an assembly other than a group, the hits inside
    // it replace the whole list; a group stays whole, so a press takes the group and not its
    // parts. An assembly with nothing under the point keeps the outer list.
    Element* t = r.back();
    if (t->isAssembly() && !dynamic_cast<GroupElement*>(t)) {
      std::vector<Element*> r2 = static_cast<Assembly*>(t)->subelementsAtPoint(q);
      if (!r2.empty()) r = std::move(r2);
    }
    return r;
  }
  ZCKSelectionToolDelegate* d = selectionToolDelegate();
  if (!d) return {};
  auto* self = const_cast<ZCKSelectionTool*>(this);
  // Nothing was hit on the given page, so the point goes back to view coordinates and is tried on
  // each of the delegate's pages in turn. The first page with a hit wins, and its hits are
  // returned without looking inside assemblies.
  const Point v = d->convertPointFromPage(q, page);
  for (Page* p : d->pagesForSelectionTool(self)) {
    std::vector<Element*> found = p->subelementsAtPoint(d->convertPointToPage(v, p));
    if (!found.empty()) return found;
  }
  return {};
}

// ---- Press handling ----------------------------------------------------------------------

bool ZCKSelectionTool::hit(Point p) {
  ZCKSelectionToolDelegate* d = selectionToolDelegate();
  if (!d) return true;
  // The press is judged in a fixed order: find the candidate element, then let handles, guides,
  // empty background, modifier presses, selected and finally unselected elements claim it. The
  // first that applies sets the state and returns.
  Page* page = d->editingPageForTool(this);
  const Point q = d->convertPointToPage(p, page);
  const std::vector<Element*> hits = subelementsAtPointOnPage(q, page);

  // The candidate and its kind: 0 nothing, 1 unselected, 2 selected.
  int kind = 0;
  Element* c = nullptr;
  if (!hits.empty()) {
    c = hits.back();
    ZVLogDebug("found an element: %@", c->objectClass().name());
    if (auto* tail = dynamic_cast<Tail*>(c)) {
      Balloon* balloon = tail->balloon();
      Bubble* primary = balloon ? balloon->primaryBubble() : nullptr;
      // A press on a tail counts as a press on the primary bubble only if that bubble is under the
      // point too. Otherwise the candidate stays a tail and is dealt with further down, where it
      // selects without starting a drag.
      if (primary && std::find(hits.begin(), hits.end(), static_cast<Element*>(primary)) != hits.end()) c = primary;
    }
    if (auto* balloon = dynamic_cast<Balloon*>(c)) {
      // An unselected balloon gives way to the bubble under the point, while a selected one stays
      // the candidate so that it can be dragged whole.
      if (!isSelected(c))
        if (Bubble* bubble = balloon->bubbleUnderPoint(q)) {
          ZVLogDebug("selecting the bubble");
          c = bubble;
        }
    } else if (d->selectedElementsForSelectionTool(this).size() >= 2) {
      // In a multiple selection an unselected bubble stands for its balloon. If two elements are
      // selected and one is this balloon, pressing its bubble finds it selected and moves both,
      // instead of replacing the selection with the bubble.
      if (auto* bubble = dynamic_cast<Bubble*>(c))
        if (!isSelected(bubble) && bubble->balloon()) c = bubble->balloon();
    }
    if (isSelected(c)) {
      ZVLogDebug("which was already selected");
      kind = 2;
    } else {
      if (dynamic_cast<Image*>(c) && c->isClipped()) {
        ZVLogDebug("click on image becomes a click on its panel");
        c = c->panel();
      }
      // The selection is asked again because the candidate may now be the panel, which can be
      // selected although its image is not.
      kind = isSelected(c) ? 2 : 1;
    }
  }

  // Handles first.
  if (!m_editors.empty()) {
    // Handles are tried from the last editor to the first and win over whatever element lies under
    // the point, so a handle that overlaps another element can still be grabbed. The selection
    // stays as it is.
    const auto list = m_editors;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      ZVLogDebug("checking if this candidate editor: %@ needs the event", (*it)->objectClass().name());
      if ((*it)->hitAffordance(q)) {
        ZVLogDebug("that would be a YES");
        ZVLogDebug("handing off to editor: %@", (*it)->objectClass().name());
        m_state = Handle;
        m_activeEditor = *it;
        return true;
      }
      ZVLogDebug("that would be a NO");
    }
  }

  // Guides next.
  if (ZCKSmartGuideLiner* liner = d->smartGuideLinerForTool(this))
    if (ZCKToolSnapping::pointOnGuideLine(liner, q)) {
      ZVLogDebug("Hit a guideline so handing off to that");
      m_state = Guideline;
      return true;
    }

  const bool modifying = modifyingSelection();
  if (kind == 0) {
    ZVLogDebug("hit page background");
    // With the modifier held the selection is kept for the rubber band to start from. RubberBand
    // is stored after the clearing, which may replace the editors and so reset the state.
    if (!modifying) d->selectionToolDidClearSelection(this);
    m_state = RubberBand;
    return true;
  }
  if (modifying) {
    // A modifier press only adds the element to the selection or takes it out and starts no drag.
    // The delegate call may replace the editors and reset m_state, so the earlier value is put
    // back.
    const int64_t kept = m_state;
    if (kind == 1)
      d->selectionToolExtendedSelectionWithElement(this, c);
    else
      d->selectionToolDeselectedElement(this, c);
    m_state = kept;
    return true;
  }
  // Pressing a selected element leaves the selection alone; otherwise a drag of several elements
  // would shrink to the one pressed.
  if (kind == 2) {
    m_state = Moving;
    return true;
  }
  ZVLogDebug("hit unselected element");
  // This also catches an image that should clip but did not count as clipped above; without a
  // panel the image itself is selected.
  if (dynamic_cast<Image*>(c) && c->shouldClip() && c->panel()) {
    ZVLogDebug("forcing hit to panel");
    c = c->panel();
  }
  // Only a tail whose primary bubble is not under the point gets here. The bubble is selected in
  // its place, and EditorsIdle keeps the press from dragging it.
  if (auto* tail = dynamic_cast<Tail*>(c)) {
    Balloon* balloon = tail->balloon();
    if (Bubble* primary = balloon ? balloon->primaryBubble() : nullptr) d->selectionToolSelectedElement(this, primary);
    m_state = EditorsIdle;
    return true;
  }
  // A press on the bubble's extension, outside its body, selects the bubble but does not move it.
  if (auto* bubble = dynamic_cast<Bubble*>(c))
    if (!bubble->containsPoint(q) && bubble->extensionContainsPoint(q)) {
      d->selectionToolSelectedElement(this, c);
      m_state = EditorsIdle;
      return true;
    }
  d->selectionToolSelectedElement(this, c);
  // A locked element is still selected, but the press does not go on into a move. Moving has to be
  // set after the selection call, which may reset the state.
  if (!c->locked() && allowDraggingOfUnselectedElements()) m_state = Moving;
  return true;
}

bool ZCKSelectionTool::doubleHit(Point p) {
  ZCKSelectionToolDelegate* d = selectionToolDelegate();
  if (!d) return true;
  // Unlike hit(), this takes the page under the point rather than the editing page, and tests no
  // handles, guides or modifiers.
  Page* page = d->toolPageUnderPoint(this, p);
  const Point q = d->convertPointToPage(p, page);
  const std::vector<Element*> hits = subelementsAtPointOnPage(q, page);
  Element* c = hits.empty() ? nullptr : hits.back();
  if (auto* tail = dynamic_cast<Tail*>(c))
    if (Balloon* balloon = tail->balloon()) c = balloon->primaryBubble();
  if (c) {
    if (!isSelected(c)) d->selectionToolSelectedElement(this, c);
    m_state = Moving;
  } else {
    d->selectionToolDidClearSelection(this);
  }
  return true;
}

// ---- Queries of the move -----------------------------------------------------------------

ZCKElementEditor* ZCKSelectionTool::draggableEditorAtPoint(Point p) const {
  ZCKSelectionToolDelegate* d = selectionToolDelegate();
  // The last editor is tried first, as in hit(). Each editor tests the point in its own page's
  // coordinates, since the selection may lie on several pages; locked elements are passed over.
  for (auto it = m_editors.rbegin(); it != m_editors.rend(); ++it) {
    ZCKElementEditor* e = it->get();
    const Point q = d ? d->convertPointToPage(p, e->page()) : p;
    if (e->containsPoint(q) && e->element() && !e->element()->locked()) return e;
  }
  return nullptr;
}

std::vector<Ref<ZCKElementEditor>> ZCKSelectionTool::editorsToDragOnPage(Page* page) const {
  ZCKSelectionToolDelegate* d = selectionToolDelegate();
  if (!d) return {};
  const std::vector<Element*> u = d->unlockedSelectedElementsForSelectionTool(const_cast<ZCKSelectionTool*>(this), page);
  const std::unordered_set<const Element*> unlocked(u.begin(), u.end());
  std::vector<Ref<ZCKElementEditor>> out;
  for (const auto& e : m_editors) {
    if (!unlocked.count(e->element())) continue;
    Element* drag = e->elementForDrag();
    if (!drag) continue;
    // A part whose main element is selected and unlocked as well is left out, because it already
    // travels with that element. Dragging both by 10 would move the part by 20.
    if (drag->isMainElement() || !unlocked.count(drag->mainElement())) out.push_back(e);
  }
  return out;
}

void ZCKSelectionTool::movePrimaryEditorAndOtherSelectedEditors(ZCKElementEditor* primary,
                                                                 const std::vector<Ref<ZCKElementEditor>>& editors) {
  ZCKSelectionToolDelegate* d = selectionToolDelegate();
  if (!d || !primary) return;
  // 1. Direction lock to multiples of 45 degrees.
  if (shouldLockDragDirection()) {
    // The angle is cut to whole degrees and taken to the nearest multiple of 45: 70 gives (70 +
    // 22.5) / 45 = 2.05, so k = 2 and 90 degrees. The point is then rebuilt at the same distance
    // from the press, first straight up and then rotated by that angle.
    const double a = std::trunc(ZVAngleBetweenPoints(m_downPoint, m_currPoint));
    const double k = std::trunc((a + 22.5) / 45);
    const float dist = float(std::hypot(m_currPoint.x - m_downPoint.x, m_currPoint.y - m_downPoint.y));
    const Point up{m_downPoint.x, m_downPoint.y - double(dist)};
    m_currPoint = PointApplyAffineTransform(up, zvdetail::rotationAroundPoint(k * 45, m_downPoint));
  }
  Page* page = primary->page();
  const Point c = d->convertPointToPage(m_currPoint, page);
  const Point l = d->convertPointToPage(m_lastPoint, page);
  // The step is rounded in page coordinates, but the remainder is not lost: m_lastPoint later
  // takes the point reached, not the pointer's. If 0.4 rounds to 0, the next event at 0.8 is still
  // measured from the old point and gives 1.
  Point delta = ZVRoundPoint(sub(c, l));

  std::vector<Element*> elements;
  for (const auto& e : editors)
    if (Element* el = e->elementForDrag()) elements.push_back(el);
  const Rect box = Element::extentOfElementsInArray(elements);

  // The dragged elements snap as one box, taken before the move, so their distances to each other
  // stay the same. The grid gets the step the guides have already adjusted.
  if (shouldSnapDrag()) {
    if (ZCKSmartGuideLiner* liner = d->smartGuideLinerForTool(this)) delta = ZCKToolSnapping::guideDragOfRect(liner, box, delta);
    if (ZCKSmartGridSnapper* snapper = d->smartGridSnapperForTool(this))
      delta = ZCKToolSnapping::gridDragOfRect(snapper, box, delta);
  }
  const Point moved = add(l, delta);
  // From here on m_currPoint is where the snapped step ends, so the target page and panel follow
  // the elements rather than the raw pointer.
  m_currPoint = d->convertPointFromPage(moved, page);
  Page* target = d->toolPageUnderPoint(this, m_currPoint);

  Element* primaryDrag = primary->elementForDrag();
  Element* x = primary->element();
  if (primaryDrag && primaryDrag->isMainElement() && x && x->page() && target && target != x->page()) {
    Page* from = x->page();
    for (const auto& e : m_editors) e->setNeedsDisplay();
    // The step is corrected for the change of coordinates between the pages. If the target starts
    // 800 to the right, a centre at 790 becomes -10 there, so a step of 20 becomes -780 and the
    // element ends at 10, the same spot as 810 on the old page.
    const Point o = primary->center();
    const Point o2 = d->convertPointToPage(d->convertPointFromPage(o, from), target);
    delta = add(delta, sub(o2, o));
    for (const auto& e : editors) {
      Element* el = e->elementForDrag();
      if (!el || !el->isMainElement()) continue;
      // An element leaves its panel when it changes page, unless that panel is being dragged
      // along; then the link is kept.
      if (Panel* panel = el->panel())
        if (std::find(elements.begin(), elements.end(), static_cast<Element*>(panel)) == elements.end()) el->setPanel(nullptr);
      el->moveToPage(target);
    }
  }

  // Panel membership before the move.
  if (x && x->page()) x->page()->updatePanelMembershipOfElementWithPoint(x, d->convertPointToPage(m_currPoint, x->page()));
  for (Element* el : elements)
    if (el != x && el->page()) el->page()->updatePanelMembershipOfElementWithPoint(el, el->center());
  updateDroppingContext(x ? x->panel() : nullptr);

  const bool single = editors.size() == 1;
  Page* primaryPage = primaryDrag ? primaryDrag->page() : nullptr;
  for (const auto& e : editors) {
    Element* el = e->elementForDrag();
    // The step is in the coordinates of the primary element's page, so elements on other pages are
    // skipped, as are pinned ones.
    if (!el || el->pinned() || el->page() != primaryPage) continue;
    const Point n = add(el->center(), delta);
    if (auto* withSubs = dynamic_cast<GeometricOperationsWithSubElements*>(el))
      withSubs->moveToPointWithSubElements(n, single);
    else
      el->moveToPoint(n);
  }
  const Rect after = Element::extentOfElementsInArray(elements);
  // With nothing to measure the origin is marked invalid, so that no stale position remains from
  // an earlier step.
  m_movingOrigin = RectIsNull(after) ? ZVPointInvalid : after.origin;
  if (rulersVisible() && !RectIsNull(after)) {
    Rect echoed = after;
    echoed.origin = d->convertPointFromPage(after.origin, page);
    continueEchoingRectToRulers(echoed);
  }
  m_lastPoint = m_currPoint;
}

ZCKElementEditor* ZCKSelectionTool::activeBubbleEditor() const {
  // Returns the first bubble editor in the list, whether or not it is m_activeEditor.
  for (const auto& e : m_editors)
    if (dynamic_cast<ZCKBubbleEditor*>(e.get())) return e.get();
  return nullptr;
}

bool ZCKSelectionTool::editorsAreMoving() const {
  if (m_state == Moving) {
    // In the Moving state the answer is no if the first bubble editor drags a bubble itself, and
    // yes if it drags something else in the bubble's place. In other states the editors are asked
    // one by one.
    ZCKElementEditor* b = activeBubbleEditor();
    return !(b && dynamic_cast<Bubble*>(b->elementForDrag()));
  }
  for (const auto& e : m_editors)
    if (e->isMoving()) return true;
  return false;
}

bool ZCKSelectionTool::isMovingBubbleForBalloon(const Balloon* balloon) const {
  ZCKElementEditor* b = activeBubbleEditor();
  // The answer is false only while the editors are moving and the first bubble editor holds this
  // balloon's primary bubble. It is true in all other cases, also for a null balloon or when
  // nothing moves.
  if (editorsAreMoving() && b && balloon && b->element() == balloon->primaryBubble()) return false;
  return true;
}

// ---- Tool answers ------------------------------------------------------------------------

Rect ZCKSelectionTool::extent() const {
  Rect r = RectNull;
  for (const auto& dec : decorations())
    if (dec->enabled()) r = RectUnion(r, dec->extent());
  for (const auto& e : m_editors)
    if (ZCKOperatorInterface* iface = e->platformInterface()) r = RectUnion(r, iface->extent());
  return r;
}

bool ZCKSelectionTool::isRespondingToUserInput() const {
  // Dragging a guide or a rubber band does not count by itself; only a move, a handle or a busy
  // active editor does.
  return (m_activeEditor && m_activeEditor->isRespondingToUserInput()) || m_state == Moving || m_state == Handle;
}

bool ZCKSelectionTool::isResizing() const {
  return std::any_of(m_editors.begin(), m_editors.end(), [](const auto& e) { return e->isResizing(); });
}

bool ZCKSelectionTool::isResizingWhileKeepingAspectRatio() const {
  return std::any_of(m_editors.begin(), m_editors.end(), [](const auto& e) { return e->maintainAspectRatio(); });
}

bool ZCKSelectionTool::isReshaping() const {
  return std::any_of(m_editors.begin(), m_editors.end(), [](const auto& e) { return e->isReshaping(); });
}

Rect ZCKSelectionTool::adjustRedisplayExtentForElement(const Rect& rect, Element* element) const {
  Rect r = rect;
  for (const auto& e : m_editors)
    if (e->isResponsibleForElement(element)) r = RectUnion(r, e->extent());
  return r;
}

bool ZCKSelectionTool::align(int64_t alignment) {
  bool any = false;
  const auto list = m_editors;
  // align() stands before the "||" so that it runs for every editor; the other way round, the
  // first success would keep the rest from being aligned.
  for (const auto& e : list) any = e->align(alignment) || any;
  return any;
}

// The four arrow actions differ only in the code passed to nudge(): 0 up, 1 down, 2 left, 3 right.
// Every editor is nudged, not just the active one.
void ZCKSelectionTool::moveUp(Object*) {
  const auto list = m_editors;
  for (const auto& e : list) e->nudge(0);
}
void ZCKSelectionTool::moveDown(Object*) {
  const auto list = m_editors;
  for (const auto& e : list) e->nudge(1);
}
void ZCKSelectionTool::moveLeft(Object*) {
  const auto list = m_editors;
  for (const auto& e : list) e->nudge(2);
}
void ZCKSelectionTool::moveRight(Object*) {
  const auto list = m_editors;
  for (const auto& e : list) e->nudge(3);
}

void ZCKSelectionTool::revealReshapeAffordances() {
  const auto list = m_editors;
  for (const auto& e : list) {
    if (ZCKOperatorAffordance* a = e->reshapeAffordance()) {
      a->setEnabled(true);
      e->setActiveAffordance(a);
    }
    // The resize, rotation and thread handles are switched off even for an editor that has no
    // reshape handle.
    for (int64_t tag : {ZCKOperatorResizeAffordanceTag, ZCKEditorRotationAffordanceTag, ZCKCaptionEditorThreadAffordanceTag})
      if (ZCKOperatorAffordance* a = e->affordanceWithTag(tag)) a->setEnabled(false);
    e->setNeedsDisplay();
  }
}

// ---- Editor delegate ---------------------------------------------------------------------

bool ZCKSelectionTool::operatorShouldProvideAffordanceOfClass(ZCKOperator*, const Class& cls) {
  // Here and in the relays below the tool passes itself on instead of the editor, so the delegate
  // deals only with the tool. Without a delegate the answer is no.
  ZCKOperatorDelegate* d = delegate();
  return d && d->operatorShouldProvideAffordanceOfClass(this, cls);
}

bool ZCKSelectionTool::operatorShouldProvideDecorationOfClass(ZCKOperator*, const Class& cls) {
  ZCKOperatorDelegate* d = delegate();
  return d && d->operatorShouldProvideDecorationOfClass(this, cls);
}

bool ZCKSelectionTool::operatorShouldProvideExtendedAction(ZCKOperator*, const QString& action) {
  ZCKOperatorDelegate* d = delegate();
  return d && d->operatorShouldProvideExtendedAction(this, action);
}

void ZCKSelectionTool::beginUndoGroupingForOperator(ZCKOperator*) {
  if (ZCKOperatorDelegate* d = delegate()) d->beginUndoGroupingForOperator(this);
}

void ZCKSelectionTool::endUndoGroupingForOperator(ZCKOperator*) {
  if (ZCKOperatorDelegate* d = delegate()) d->endUndoGroupingForOperator(this);
}

float ZCKSelectionTool::scaleForOperator(ZCKOperator*) const {
  ZCKSelectionToolDelegate* d = selectionToolDelegate();
  const float s = d ? d->drawingScaleForTool(const_cast<ZCKSelectionTool*>(this)) : 1.0f;
  // A missing delegate or a scale that is not positive gives 1, so editors can divide by the
  // result.
  return s > 0 ? s : 1.0f;
}

Page* ZCKSelectionTool::pageForElementEditor(ZCKElementEditor*) {
  ZCKSelectionToolDelegate* d = selectionToolDelegate();
  // Every editor gets the same answer, the delegate's current editing page, whatever page its
  // element is on.
  return d ? d->editingPageForTool(this) : nullptr;
}

bool ZCKSelectionTool::isMultipleSelectionForElementEditor(ZCKElementEditor*) {
  ZCKSelectionToolDelegate* d = selectionToolDelegate();
  return d && d->selectedElementsForSelectionTool(this).size() > 1;
}

bool ZCKSelectionTool::elementEditorSelectionIncludesAnyOfElements(ZCKElementEditor*, const std::vector<Element*>& elements) {
  ZCKSelectionToolDelegate* d = selectionToolDelegate();
  if (!d) return false;
  const std::unordered_set<const Element*> given(elements.begin(), elements.end());
  for (Element* e : d->selectedElementsForSelectionTool(this))
    if (given.count(e)) return true;
  // The main elements are checked as well, so a given element also counts when the selection
  // reaches it only through one of its parts. An empty list gives false.
  for (Element* e : d->selectedMainElementsForSelectionTool(this))
    if (given.count(e)) return true;
  return false;
}

Ref<ImageHandle> ZCKSelectionTool::createImageHandleForElementEditor(ZCKElementEditor*, const QByteArray&, const QString&,
                                                                     Ref<Error>*) {
  // No handle is made at this level, and the error argument is left untouched, so callers have to
  // test the result for null.
  return nullptr;
}

Ref<ImageHandle> ZCKSelectionTool::createImageHandleForElementEditor(ZCKElementEditor*, const QByteArray&, bool, Ref<Error>*) {
  return nullptr;
}

bool ZCKSelectionTool::elementEditorShouldPresentVarietyAffordanceForElement(ZCKElementEditor*, Element* element) {
  ZCKSelectionToolDelegate* d = selectionToolDelegate();
  return d && d->selectionToolShouldPresentVarietyAffordanceForElement(this, element);
}

}  // namespace vg
