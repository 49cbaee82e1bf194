/*
 * Binds one page element to the handles, decorations and gestures that edit it. Setting a platform
 * interface builds the handle set and subscribes to the element's notifications, which rebuild the
 * set when its lock or user contour changes. Gestures record their kind in m_state, which also
 * decides what is drawn, and changes go through move, resize and rotate methods that refuse locked
 * elements and unusable numbers. Handle classes come from a static registry behind the interface
 * class, and a factory chooses the editor class by element type.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"

#include <cmath>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditors.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperatorDecorations.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Contour.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Stamp.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextElement.h"
#include "Dozoruzidov/ZVFoundation/ZVNotificationCenter.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

VG_DEFINE_CLASS(ZCKElementEditor)
VG_DEFINE_CLASS(ZCKElementEditorInterface)

namespace {

// A category of its own lets the editor drop these subscriptions without touching others it may
// hold.
const QString& editorNotificationCategory() {
  static const QString c = QStringLiteral("ZCKElementEditorElementNotificationCategory");
  return c;
}

QString changeDetails(const Notification& note) {
  // A notification without user info gives an empty string, which matches no detail name.
  return note.userInfo() ? note.userInfo()->get(ElementChangedNotificationDetails).string() : QString();
}

}  // namespace

ZCKElementEditor::~ZCKElementEditor() {
  // The subscriptions must end with the editor, or the centre would be left with an observer that
  // is gone.
  ZVNotificationCenter::defaultCenter().removeObserverCategory(this, editorNotificationCategory());
}

void ZCKElementEditor::initWithElement(Element* element) {
  // Only the element is taken here; handles and subscriptions wait for setPlatformInterface, so
  // this has to come before it.
  m_element = Ref<Element>(element);
  m_state = Inactive;
}

ZCKElementEditorInterface* ZCKElementEditor::editorInterface() const {
  return dynamic_cast<ZCKElementEditorInterface*>(platformInterface());
}

ZCKElementEditorAppKitInterface* ZCKElementEditor::editorAppKitInterface() const {
  return dynamic_cast<ZCKElementEditorAppKitInterface*>(platformInterface());
}

Page* ZCKElementEditor::page() const {
  // The element's own page wins; the delegate is asked only when the element is on none.
  if (m_element && m_element->page()) return m_element->page();
  ZCKElementEditorDelegate* d = elementEditorDelegate();
  return d ? d->pageForElementEditor(const_cast<ZCKElementEditor*>(this)) : nullptr;
}

void ZCKElementEditor::setPlatformInterface(ZCKOperatorInterface* platformInterface, Object* owner) {
  ZCKOperator::setPlatformInterface(platformInterface, owner);
  // Follows the base call because building the handles asks the new interface about text editing
  // and reshaping.
  rebuildAffordances();
  auto& center = ZVNotificationCenter::defaultCenter();
  // Old subscriptions go first, so setting an interface again does not deliver each change twice.
  center.removeObserverCategory(this, editorNotificationCategory());
  if (!m_element) return;
  center.addObserverSelectorNameCategoryObject(this, &ZCKElementEditor::elementChanged, ElementDidChangeNotification,
                                               editorNotificationCategory(), m_element.get());
  center.addObserverSelectorNameCategoryObject(this, &ZCKElementEditor::elementWillChange, ElementWillChangeNotification,
                                               editorNotificationCategory(), m_element.get());
}

Responder* ZCKElementEditor::naturalNextResponder() const {
  ZCKOperatorDelegate* d = delegate();
  // The delegate joins the responder chain only if its object is also a Responder; otherwise the
  // chain gets null.
  return d ? dynamic_cast<Responder*>(d) : nullptr;
}

bool ZCKElementEditor::isReshaping() const {
  return m_state == Interacting && activeAffordance() && activeAffordance()->isReshaping();
}

int64_t ZCKElementEditor::resizingMode() {
  // A resize started through startResize reports 1. During a handle interaction the resize
  // handle's own mode is reported, and 0 if the set has no such handle.
  if (m_state == Resizing) return 1;
  if (m_state != Interacting) return 0;
  ZCKOperatorAffordance* a = affordanceWithTag(ZCKOperatorResizeAffordanceTag);
  return a ? a->mode() : 0;
}

Point ZCKElementEditor::center() const { return m_element ? m_element->center() : Point{0, 0}; }
Rect ZCKElementEditor::frame() const { return m_element ? m_element->frame() : RectZero; }
double ZCKElementEditor::editingAngle() const { return m_element ? double(m_element->angle()) : 0.0; }
Size ZCKElementEditor::editingSize() const { return m_element ? m_element->size() : Size{}; }

bool ZCKElementEditor::canDrawBottomMidAffordances() const {
  auto* text = dynamic_cast<TextElement*>(m_element.get());
  return !text || !text->isTooSmall();
}

// ---- Affordance sets ------------------------------------------------------------------

void ZCKElementEditor::updateEditorForLockedElement() {
  setNeedsDisplay();
  if (ZCKOperatorInterface* iface = platformInterface()) iface->reset();
  // With no handles left, drawRect falls through to its thin frame, which is all an outline-only
  // editor shows.
  if (m_outlineOnly) return removeAllAffordances();
  updateAffordancesForLockedElement();
}

void ZCKElementEditor::updateEditorForUnlockedElement() {
  setNeedsDisplay();
  if (ZCKOperatorInterface* iface = platformInterface()) iface->reset();
  if (m_outlineOnly) return removeAllAffordances();
  updateAffordancesForUnlockedElement();
}

void ZCKElementEditor::rebuildAffordances() {
  // A missing element takes the unlocked branch, whose steps test for null themselves.
  if (m_element && m_element->locked())
    updateEditorForLockedElement();
  else
    updateEditorForUnlockedElement();
}

void ZCKElementEditor::updateAffordancesForLockedElement() {
  // Cleared first so that a repeated call does not stack a second badge.
  removeAllAffordances();
  if (Ref<ZCKOperatorAffordance> a = newLockedAffordance()) {
    a->setTag(ZCKEditorLockedAffordanceTag);
    addAffordance(a.get());
  }
}

void ZCKElementEditor::updateAffordancesForUnlockedElement() {
  removeAllAffordances();
  ZCKOperatorInterface* iface = platformInterface();
  // The old handles are already gone at this point, so the set stays empty while text is edited.
  if (iface && iface->isTextEditing()) return;
  // The pin is searched for before it is made, so rebuilding the handles does not add another one.
  if (!decorationWithTag(ZCKElementEditorPinnedDecorationTag)) {
    auto pin = make<ZCKElementEditorPinnedDecoration>();
    pin->initWithOperator(this);
    addDecoration(pin.get());
  }
  // Fetched by tag again so that a new pin and an existing one take their state from the element
  // in the same way.
  if (ZCKOperatorDecoration* pin = decorationWithTag(ZCKElementEditorPinnedDecorationTag))
    pin->setEnabled(m_element && m_element->pinned());
  if (Ref<ZCKOperatorAffordance> a = newResizeAffordance()) {
    a->setTag(ZCKOperatorResizeAffordanceTag);
    addAffordance(a.get());
  }
  if (Ref<ZCKOperatorAffordance> a = newRotationAffordance()) {
    a->setTag(ZCKEditorRotationAffordanceTag);
    addAffordance(a.get());
  }
  ZCKElementEditorInterface* editorIface = editorInterface();
  const bool always = editorIface && editorIface->reshapingAlwaysAvailable();
  // A user contour is enough by itself; a contour that is merely editable gets the handle only if
  // the interface keeps reshaping available at all times.
  if (m_element && (m_element->hasUserContour() || (always && m_element->hasEditableContour())))
    if (Ref<ZCKOperatorAffordance> a = newReshapeAffordance()) {
      a->setTag(ZCKEditorReshapeAffordanceTag);
      // The handle starts disabled but stays in the set, where elementChanged can find it by tag.
      a->setEnabled(false);
      addAffordance(a.get());
    }
}

// Requests a redraw while the element still has its old geometry; elementChanged does the same for
// the new one.
void ZCKElementEditor::elementWillChange(const Notification&) { setNeedsDisplay(); }

void ZCKElementEditor::elementChanged(const Notification& note) {
  if (!m_element) return;
  // Keeps the editor alive until the method returns, even if the updates below release it.
  Ref<ZCKElementEditor> hold(this);
  ZCKElementEditorInterface* iface = editorInterface();
  const bool locked = m_element->locked();
  // The reshape handle should be present exactly when there is a user contour, and the set is
  // rebuilt only on a mismatch. With reshaping always available the handle can exist without a
  // user contour, so the comparison is skipped.
  if (!locked && !(iface && iface->reshapingAlwaysAvailable()) && dynamic_cast<Contour*>(m_element.get()) && !m_outlineOnly &&
      m_element->hasUserContour() != (affordanceWithTag(ZCKEditorReshapeAffordanceTag) != nullptr))
    updateAffordancesForUnlockedElement();
  if (changeDetails(note) == QLatin1String("pinned"))
    if (ZCKOperatorDecoration* pin = decorationWithTag(ZCKElementEditorPinnedDecorationTag)) {
      setNeedsDisplay();
      pin->setEnabled(m_element->pinned());
    }
  // The badge's presence tells which kind of set was built last, so a changed lock is noticed
  // without a separate flag. The two update methods request their own redraw.
  const bool badge = affordanceWithTag(ZCKEditorLockedAffordanceTag) != nullptr;
  if (!locked && badge) return updateEditorForUnlockedElement();
  if (locked && !badge) return updateEditorForLockedElement();
  setNeedsDisplay();
}

namespace {
// Shared by the factory methods below. An empty slot gives null, and the code that builds the sets
// skips that handle.
Ref<ZCKOperatorAffordance> newOfSlot(ZCKElementEditor* editor, const Class* cls) {
  return cls ? editor->newAffordanceOfClass(cls) : nullptr;
}
}  // namespace

Ref<ZCKOperatorAffordance> ZCKElementEditor::newResizeAffordance() {
  return newOfSlot(this, ZCKElementEditorInterface::resizeAffordanceClass());
}
Ref<ZCKOperatorAffordance> ZCKElementEditor::newRotationAffordance() {
  return newOfSlot(this, ZCKElementEditorInterface::rotationAffordanceClass());
}
Ref<ZCKOperatorAffordance> ZCKElementEditor::newReshapeAffordance() {
  return newOfSlot(this, ZCKElementEditorInterface::reshapeContourAffordanceClass());
}
Ref<ZCKOperatorAffordance> ZCKElementEditor::newReshapeLetteringAffordance() {
  return newOfSlot(this, ZCKElementEditorInterface::reshapeLetteringAffordanceClass());
}
Ref<ZCKOperatorAffordance> ZCKElementEditor::newLockedAffordance() {
  return newOfSlot(this, ZCKElementEditorInterface::lockedAffordanceClass());
}
Ref<ZCKOperatorAffordance> ZCKElementEditor::newImageParameterAffordance() {
  return newOfSlot(this, ZCKElementEditorInterface::imageParameterAffordanceClass());
}
Ref<ZCKOperatorAffordance> ZCKElementEditor::newSmartShapeAffordance() {
  return newOfSlot(this, ZCKElementEditorInterface::smartShapeAffordanceClass());
}
Ref<ZCKOperatorAffordance> ZCKElementEditor::newBalloonTailAffordance() {
  return newOfSlot(this, ZCKElementEditorInterface::balloonTailAffordanceClass());
}
Ref<ZCKOperatorAffordance> ZCKElementEditor::newBubbleVarietyAffordance() {
  return newOfSlot(this, ZCKElementEditorInterface::bubbleVarietyAffordanceClass());
}
Ref<ZCKOperatorAffordance> ZCKElementEditor::newConnectingTailAffordance() {
  return newOfSlot(this, ZCKElementEditorInterface::connectingTailAffordanceClass());
}
Ref<ZCKOperatorAffordance> ZCKElementEditor::newDrawShapeAffordance() {
  return newOfSlot(this, ZCKElementEditorInterface::drawShapeAffordanceClass());
}
Ref<ZCKOperatorAffordance> ZCKElementEditor::newInstantAlphaAffordance() {
  return newOfSlot(this, ZCKElementEditorInterface::instantAlphaAffordanceClass());
}

// ---- State ----------------------------------------------------------------------------

void ZCKElementEditor::wasActivated() {
  // Text that has never been used opens for typing at its first activation. The flag is cleared
  // even if there is no interface to present the text editor.
  if (!m_element || !m_element->virgin() || !dynamic_cast<TextElement*>(m_element.get())) return;
  if (ZCKElementEditorInterface* iface = editorInterface()) iface->presentTextEditorForElement(m_element.get());
  m_element->setVirgin(false);
}

void ZCKElementEditor::wasSelected() {
  // Set before the base call, so code reached from there already sees the new state.
  m_state = Selected;
  ZCKOperator::wasSelected();
}

// Inactive first: a text edit committed on the way out rebuilds no handles.
void ZCKElementEditor::wasDeactivated() {
  m_state = Inactive;
  ZCKOperator::wasDeactivated();
}

void ZCKElementEditor::beginEditing() {
  // Handles hear about the start before the base method begins editing; at the end they are again
  // told before the base method finishes.
  for (const auto& a : affordances()) a->editorWillBeginEditing();
  ZCKOperator::beginEditing();
}

void ZCKElementEditor::endEditing() {
  // Ending a drag or the edit may release the editor, which is still used afterwards.
  Ref<ZCKElementEditor> hold(this);
  // An interrupted handle drag ends first; one the tracking loop ended already is idle.
  if (m_state == Interacting && activeAffordance() && activeAffordance()->isResponding())
    activeAffordance()->endDrag({0, 0});
  // This is a copy, so a handle that changes the set in its callback does not disturb the loop.
  const auto list = affordances();
  for (const auto& a : list) a->editorDidEndEditing();
  m_state = Idle;
  ZCKOperator::endEditing();
}

void ZCKElementEditor::updatePanelMembershipWithPoint(Point point) {
  // A panel is never placed in another panel.
  if (!m_element || dynamic_cast<Panel*>(m_element.get())) return;
  ZCKElementEditorDelegate* d = elementEditorDelegate();
  // With several elements selected, one point cannot speak for all of them, so memberships stay as
  // they are.
  if (d && d->isMultipleSelectionForElementEditor(this)) return;
  Page* p = m_element->page();
  if (!p) return;
  Panel* panel = p->panelAtPoint(point);
  if (panel) {
    const auto& list = p->elements();
    // An element that is not in the list gives the largest size_t value. The test below drops a
    // panel listed after the element: with the panel at 4 and the element at 2 it is cleared, with
    // the panel at 1 it is kept.
    auto index = [&](const Element* e) {
      for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == e) return i;
      return size_t(-1);
    };
    // Unsigned on purpose: an element outside the list keeps the panel.
    if (index(panel) > index(m_element.get()) && index(m_element.get()) != size_t(-1)) panel = nullptr;
  }
  if (panel != m_element->panel()) m_element->setPanel(panel);
}

bool ZCKElementEditor::startMove(Point point) {
  m_state = Moving;
  // Both points begin at the press, so the distance between them starts at zero.
  m_currentPoint = m_previousPoint = point;
  return true;
}

bool ZCKElementEditor::startRotate(Point point) {
  m_state = Rotating;
  // A rotation also keeps the press point itself, which a move does not record.
  m_currentPoint = m_previousPoint = m_initialPoint = point;
  return true;
}

bool ZCKElementEditor::startResize(Point) {
  m_state = Resizing;
  // The press point is ignored; the element's centre at the start serves as both the initial point
  // and the anchor.
  m_initialPoint = m_anchorPoint = center();
  return true;
}

// ---- Changes --------------------------------------------------------------------------

namespace {
bool finitePoint(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }
// A size of zero passes, while a negative, infinite or NaN side is refused.
bool finiteSize(Size s) { return std::isfinite(s.width) && std::isfinite(s.height) && s.width >= 0 && s.height >= 0; }
}  // namespace

void ZCKElementEditor::moveToPointWithSubElements(Point point, bool withSubElements) {
  if (!m_element || m_element->locked() || !finitePoint(point)) return;
  // The sub-element variant is used for assemblies and panels only. Another element that offers
  // the same interface is moved plainly, and withSubElements then has no effect.
  if (auto* sub = dynamic_cast<GeometricOperationsWithSubElements*>(m_element.get());
      sub && (m_element->isAssembly() || dynamic_cast<Panel*>(m_element.get())))
    sub->moveToPointWithSubElements(point, withSubElements);
  else
    m_element->moveToPoint(point);
  setNeedsDisplay();
}

void ZCKElementEditor::resizeToSizeWithSubElements(Size size, bool withSubElements) {
  if (!m_element || m_element->locked() || !finiteSize(size)) return;
  // Requested before and after the change, so the area the element leaves is redrawn along with
  // the one it takes up.
  setNeedsDisplay();
  if (auto* sub = dynamic_cast<GeometricOperationsWithSubElements*>(m_element.get());
      sub && (m_element->isAssembly() || dynamic_cast<Panel*>(m_element.get())))
    sub->resizeToSizeWithSubElements(size, withSubElements);
  else
    m_element->resizeToSize(size);
  setNeedsDisplay();
}

void ZCKElementEditor::rotateByDegrees(float degrees) { rotateElementByDegrees(m_element.get(), degrees); }

void ZCKElementEditor::rotateElementByDegrees(Element* element, float degrees) {
  if (!element || element->locked() || !std::isfinite(degrees)) return;
  setNeedsDisplay();
  // Unlike moving and resizing, turning does not single out panels, and an assembly takes its
  // sub-elements along unconditionally.
  if (auto* sub = dynamic_cast<GeometricOperationsWithSubElements*>(element); sub && element->isAssembly())
    sub->rotateByDegreesWithSubElements(degrees, true);
  else
    element->rotateByDegrees(degrees);
  setNeedsDisplay();
}

bool ZCKElementEditor::drag(Point point) {
  if (!m_element || m_element->locked()) return false;
  // An active handle turns the drag into an interaction. Without one, the state set by startMove,
  // startRotate or startResize stands and tells the base method's drag what is going on.
  if (activeAffordance()) m_state = Interacting;
  return ZCKOperator::drag(point);
}

bool ZCKElementEditor::pinch(double factor) {
  if (!m_element || m_element->locked()) return false;
  // A pinch counts as an interaction even with no handle active, so the drawing methods keep
  // showing handles, as they hide them only while moving.
  m_state = Interacting;
  return ZCKOperator::pinch(factor);
}

bool ZCKElementEditor::doubleHit(Point) {
  if (!m_element || m_element->locked()) return false;
  if (dynamic_cast<TextElement*>(m_element.get()))
    if (ZCKElementEditorInterface* iface = editorInterface()) iface->presentTextEditorForElement(m_element.get());
  // Elements without text also answer true, so a double hit on an unlocked element counts as
  // handled.
  return true;
}

ZCKOperatorAffordance* ZCKElementEditor::doubleHitAffordance(Point viewPoint) {
  if (!m_element || m_element->locked()) return nullptr;
  return ZCKOperator::doubleHitAffordance(viewPoint);
}

bool ZCKElementEditor::nudge(int direction) {
  if (!m_element || m_element->locked()) return false;
  // The base nudge or a change of page could release the editor before the method is done.
  Ref<ZCKElementEditor> hold(this);
  const bool withSubElements = shouldNudgeSubElements();
  // The base method gets the first chance; if it answers true, nothing further is moved here.
  if (ZCKOperator::nudge(direction)) return true;
  setNeedsDisplay();
  Point offset{0, 0};
  // Directions 0 to 3 step along -y, +y, -x and +x, and another value gives no offset. With a
  // nudge factor of 10, direction 3 adds 10 to x.
  switch (direction) {
    case 0: offset = {0, -1}; break;
    case 1: offset = {0, 1}; break;
    case 2: offset = {-1, 0}; break;
    case 3: offset = {1, 0}; break;
    default: break;
  }
  ZCKElementEditorInterface* iface = editorInterface();
  const double factor = iface ? double(iface->nudgeFactor()) : 1.0;
  // Subclasses may substitute a larger element: for a primary bubble ZCKBubbleEditor can answer
  // the balloon, which then moves as a whole.
  Element* moved = elementForDrag();
  if (!moved) return false;
  // Held because moving to another page may take the element out of the list that owned it.
  Ref<Element> holdMoved(moved);
  Point target{moved->center().x + offset.x * factor, moved->center().y + offset.y * factor};
  Page* found = nullptr;
  if (moved->isMainElement() && iface) {
    Page* from = moved->page() ? moved->page() : page();
    // Pages have separate coordinates, so the target passes through view coordinates to find the
    // page under it. If that is a different page, the same view point is converted again into the
    // new page's coordinates before the move.
    const Point view = iface->convertPointFromPage(target, from);
    found = iface->pageAtPoint(view);
    if (found && found != from) {
      target = iface->convertPointToPage(view, found);
      // A panel changes page by itself, so that the sub-element rule applies to its contents;
      // other elements are handed over by their comic, if they have one.
      if (auto* panel = dynamic_cast<Panel*>(moved))
        panel->moveToPageWithSubElements(found, withSubElements);
      else if (ComicBase* comic = moved->comic())
        comic->moveElementToPage(moved, found);
    }
  }
  // A panel carries its contents only as the sub-element rule says, as an assembly does.
  if (auto* sub = dynamic_cast<GeometricOperationsWithSubElements*>(moved);
      sub && (moved->isAssembly() || dynamic_cast<Panel*>(moved)))
    sub->moveToPointWithSubElements(target, withSubElements);
  else
    moved->moveToPoint(target);
  // Comes after the move so that the panel is judged at the final position. For an element that is
  // not a main element no page was searched for, and its membership stays.
  if (found) found->updatePanelMembershipOfElementWithPoint(moved, target);
  setNeedsDisplay();
  return true;
}

bool ZCKElementEditor::isPreparedToReceiveText() {
  if (!m_element || m_element->locked() || !dynamic_cast<TextElement*>(m_element.get())) return false;
  if (ZCKElementEditorInterface* iface = editorInterface()) iface->presentTextEditorForElement(m_element.get());
  return true;
}

bool ZCKElementEditor::containsPoint(Point point) const { return m_element && m_element->containsPoint(point); }

Ref<Path> ZCKElementEditor::reshapingPath() const {
  auto* contour = dynamic_cast<Contour*>(m_element.get());
  // A contour that is editable but not set by the user has no path to offer, even where its
  // reshape handle exists.
  if (!contour || !contour->hasUserContour() || !contour->path()) return nullptr;
  return Path::pathFromBezierPath(contour->path());
}

void ZCKElementEditor::replaceReshapingPath(const Path* path) {
  auto* contour = dynamic_cast<Contour*>(m_element.get());
  if (!contour || !path || contour->locked()) return;
  // The Ref keeps the converted path alive until the contour has taken it over.
  Ref<ZVBezierPath> bezier = path->bezierPath();
  contour->replacePath(bezier.get());
  setNeedsDisplay();
}

// ---- Rulers, coordinates, drawing ------------------------------------------------------

void ZCKElementEditor::beginRulerDecoration() {
  // Opens a sequence of begin, continue and end calls. The continue step reads the extent anew, so
  // the rulers follow the element as it changes; without an element the zero rect is sent.
  if (ZCKOperatorInterface* iface = platformInterface()) iface->beginEchoingRectToRulers(m_element ? m_element->extent() : RectZero);
}

void ZCKElementEditor::continueRulerDecoration() {
  if (ZCKOperatorInterface* iface = platformInterface())
    iface->continueEchoingRectToRulers(m_element ? m_element->extent() : RectZero);
}

void ZCKElementEditor::endRulerDecoration() {
  if (ZCKOperatorInterface* iface = platformInterface()) iface->stopEchoingRectToRulers();
}

Point ZCKElementEditor::translatePointToOperator(Point point) const {
  ZCKOperatorInterface* iface = platformInterface();
  // Without an interface there is nothing to convert with, and the point is returned unchanged.
  return iface ? iface->convertPointToPage(point, page()) : point;
}

Point ZCKElementEditor::translatePointFromOperator(Point point) const {
  ZCKOperatorInterface* iface = platformInterface();
  return iface ? iface->convertPointFromPage(point, page()) : point;
}

void ZCKElementEditor::establishDrawingRotation() {
  GraphicsContext* gc = GraphicsContext::current();
  // This changes the current context and does not undo it, so the caller has to save the graphics
  // state before and restore it after.
  if (gc && editingAngle() != 0) gc->concatCTM(zvdetail::rotationAroundPoint(editingAngle(), editingCenter()));
}

void ZCKElementEditor::drawAlignedAffordances() {
  // Handles are left out while the element moves and return with the next state.
  if (m_state != Moving) ZCKOperator::drawAlignedAffordances();
}

void ZCKElementEditor::drawUnalignedAffordances() {
  if (m_state != Moving) ZCKOperator::drawUnalignedAffordances();
}

void ZCKElementEditor::drawRect(const Rect& rect) {
  ZCKOperator::drawRect(rect);
  GraphicsContext* gc = GraphicsContext::current();
  // The outline drawn below is a fallback: it is skipped during a move, during text editing and as
  // soon as one enabled handle shows where the element is.
  if (!gc || !m_element || m_state == Moving) return;
  ZCKOperatorInterface* iface = platformInterface();
  if (iface && iface->isTextEditing()) return;
  for (const auto& a : affordances())
    if (a->enabled()) return;
  // A thin outline of the element's frame, one device pixel wide at every zoom.
  const AffineTransform ctm = gc->getCTM();
  // The length of the transform's first row is the number of pixels per unit, and it stays right
  // when the context is rotated. At a scale of 2 the line becomes 0.5 units wide.
  const double pixels = std::hypot(ctm.a, ctm.b);
  gc->saveGState();
  gc->concatCTM(zvdetail::rotationAroundPoint(editingAngle(), editingCenter()));
  gc->setStrokeColor({0.15, 0.45, 0.95, 1});
  // Just outside the element's own outline.
  const double pixel = pixels > 0 ? 1.0 / pixels : 1.0;
  gc->setLineWidth(pixel);
  // A one-pixel stroke centred 1.5 pixels out covers the band from 1 to 2 pixels outside the
  // frame.
  gc->strokeRect(RectInset(frame(), -1.5 * pixel, -1.5 * pixel));
  gc->restoreGState();
}

// ---- Interface ------------------------------------------------------------------------

namespace {
// One set of slots shared by all editors in the process. A slot is null until its setter runs, and
// null means that editors create no handle of that kind.
struct AffordanceClassRegistry {
  const Class* captionThread = nullptr;
  const Class* drawShape = nullptr;
  const Class* imageParameter = nullptr;
  const Class* locked = nullptr;
  const Class* reshapeContour = nullptr;
  const Class* reshapeLettering = nullptr;
  const Class* reshapeLetteringPath = nullptr;
  const Class* reshapeLine = nullptr;
  const Class* resize = nullptr;
  const Class* smartShape = nullptr;
  const Class* balloonTail = nullptr;
  const Class* bubbleVariety = nullptr;
  const Class* connectingTail = nullptr;
  const Class* rotation = nullptr;
  const Class* instantAlpha = nullptr;
};
AffordanceClassRegistry& affordanceClassRegistry() {
  // Built at first use, so a setter called during static initialisation already finds it ready.
  static AffordanceClassRegistry registry;
  return registry;
}
}  // namespace

// The accessors from here on only read or overwrite a registry slot. A new class affects handles
// created afterwards; those already in an editor keep theirs until the set is rebuilt.
const Class* ZCKElementEditorInterface::captionThreadAffordanceClass() { return affordanceClassRegistry().captionThread; }
void ZCKElementEditorInterface::setCaptionThreadAffordanceClass(const Class* cls) { affordanceClassRegistry().captionThread = cls; }
const Class* ZCKElementEditorInterface::drawShapeAffordanceClass() { return affordanceClassRegistry().drawShape; }
void ZCKElementEditorInterface::setDrawShapeAffordanceClass(const Class* cls) { affordanceClassRegistry().drawShape = cls; }
const Class* ZCKElementEditorInterface::imageParameterAffordanceClass() { return affordanceClassRegistry().imageParameter; }
void ZCKElementEditorInterface::setImageParameterAffordanceClass(const Class* cls) { affordanceClassRegistry().imageParameter = cls; }
const Class* ZCKElementEditorInterface::lockedAffordanceClass() { return affordanceClassRegistry().locked; }
void ZCKElementEditorInterface::setLockedAffordanceClass(const Class* cls) { affordanceClassRegistry().locked = cls; }
const Class* ZCKElementEditorInterface::reshapeContourAffordanceClass() { return affordanceClassRegistry().reshapeContour; }
void ZCKElementEditorInterface::setReshapeContourAffordanceClass(const Class* cls) { affordanceClassRegistry().reshapeContour = cls; }
const Class* ZCKElementEditorInterface::reshapeLetteringAffordanceClass() { return affordanceClassRegistry().reshapeLettering; }
void ZCKElementEditorInterface::setReshapeLetteringAffordanceClass(const Class* cls) { affordanceClassRegistry().reshapeLettering = cls; }
const Class* ZCKElementEditorInterface::reshapeLetteringPathAffordanceClass() { return affordanceClassRegistry().reshapeLetteringPath; }
void ZCKElementEditorInterface::setReshapeLetteringPathAffordanceClass(const Class* cls) { affordanceClassRegistry().reshapeLetteringPath = cls; }
const Class* ZCKElementEditorInterface::reshapeLineAffordanceClass() { return affordanceClassRegistry().reshapeLine; }
void ZCKElementEditorInterface::setReshapeLineAffordanceClass(const Class* cls) { affordanceClassRegistry().reshapeLine = cls; }
const Class* ZCKElementEditorInterface::resizeAffordanceClass() { return affordanceClassRegistry().resize; }
void ZCKElementEditorInterface::setResizeAffordanceClass(const Class* cls) { affordanceClassRegistry().resize = cls; }
const Class* ZCKElementEditorInterface::smartShapeAffordanceClass() { return affordanceClassRegistry().smartShape; }
void ZCKElementEditorInterface::setSmartShapeAffordanceClass(const Class* cls) { affordanceClassRegistry().smartShape = cls; }
const Class* ZCKElementEditorInterface::balloonTailAffordanceClass() { return affordanceClassRegistry().balloonTail; }
void ZCKElementEditorInterface::setBalloonTailAffordanceClass(const Class* cls) { affordanceClassRegistry().balloonTail = cls; }
const Class* ZCKElementEditorInterface::bubbleVarietyAffordanceClass() { return affordanceClassRegistry().bubbleVariety; }
void ZCKElementEditorInterface::setBubbleVarietyAffordanceClass(const Class* cls) { affordanceClassRegistry().bubbleVariety = cls; }
const Class* ZCKElementEditorInterface::connectingTailAffordanceClass() { return affordanceClassRegistry().connectingTail; }
void ZCKElementEditorInterface::setConnectingTailAffordanceClass(const Class* cls) { affordanceClassRegistry().connectingTail = cls; }
const Class* ZCKElementEditorInterface::rotationAffordanceClass() { return affordanceClassRegistry().rotation; }
void ZCKElementEditorInterface::setRotationAffordanceClass(const Class* cls) { affordanceClassRegistry().rotation = cls; }
const Class* ZCKElementEditorInterface::instantAlphaAffordanceClass() { return affordanceClassRegistry().instantAlpha; }
void ZCKElementEditorInterface::setInstantAlphaAffordanceClass(const Class* cls) { affordanceClassRegistry().instantAlpha = cls; }

Rect ZCKElementEditorInterface::extent() const {
  ZCKElementEditor* e = editor();
  // The editor's extent is in page coordinates and is converted for the view; without an editor
  // the extent is empty.
  return e ? convertRectFromPage(e->extent(), e->page()) : RectZero;
}

void ZCKElementEditorInterface::saveGraphicsState() {
  // Does nothing without a current context, as does restoreGraphicsState, so a pair of calls stays
  // balanced as long as the context is the same for both.
  if (GraphicsContext* gc = GraphicsContext::current()) gc->saveGState();
}

void ZCKElementEditorInterface::restoreGraphicsState() {
  if (GraphicsContext* gc = GraphicsContext::current()) gc->restoreGState();
}

void ZCKElementEditorInterface::display() {
  ZCKElementEditor* e = editor();
  GraphicsContext* gc = GraphicsContext::current();
  if (!e || !gc) return;
  Page* page = e->page();
  // Finds where the origin of the page's frame falls in the view; the context is shifted there
  // before the editor draws and is restored afterwards.
  const Point o = convertPointFromPage(page ? page->frame().origin : Point{0, 0}, page);
  gc->saveGState();
  gc->translateCTM(o.x, o.y);
  e->draw();
  gc->restoreGState();
}

// ---- Factory --------------------------------------------------------------------------

const Class& ZCKElementEditorFactory::editorClassForElement(const Element* element) {
  // The first match wins, so a type derived from another one tested here must come before its
  // base. A null element matches none of them and gets the plain editor.
  if (dynamic_cast<const Bubble*>(element) || dynamic_cast<const Balloon*>(element)) return ZCKBubbleEditor::staticClass();
  if (dynamic_cast<const Caption*>(element)) return ZCKCaptionEditor::staticClass();
  if (dynamic_cast<const Image*>(element)) return ZCKImageEditor::staticClass();
  if (dynamic_cast<const Panel*>(element)) return ZCKPanelEditor::staticClass();
  if (dynamic_cast<const Shape*>(element)) return ZCKShapeEditor::staticClass();
  if (dynamic_cast<const Stamp*>(element)) return ZCKStampEditor::staticClass();
  if (dynamic_cast<const Lettering*>(element)) return ZCKLetteringEditor::staticClass();
  if (dynamic_cast<const GroupElement*>(element)) return ZCKGroupEditor::staticClass();
  return ZCKElementEditor::staticClass();
}

Ref<ZCKElementEditor> ZCKElementEditorFactory::editorForElement(Element* element, ZCKElementEditorDelegate* delegate) {
  Ref<Object> made = editorClassForElement(element).createInstance();
  Ref<ZCKElementEditor> editor(dynamic_cast<ZCKElementEditor*>(made.get()));
  // If the class does not produce an element editor, a plain one takes its place, so the caller
  // always receives an editor.
  if (!editor) editor = make<ZCKElementEditor>();
  // The new editor still has no platform interface; until the caller sets one it has neither
  // handles nor subscriptions.
  editor->initWithElement(element);
  editor->setDelegate(delegate);
  return editor;
}

}  // namespace vg
