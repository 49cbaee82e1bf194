/*
 * Edits a bubble or a whole balloon, resolving both from the editor's one element whenever they
 * are needed. Moving the primary bubble moves its balloon, and resizing it refreshes the balloon's
 * tails, while a secondary bubble acts for itself. The same distinction picks the handles: a
 * balloon tail for the primary bubble, a connecting tail otherwise. Reshaping has its own target,
 * the subelement last selected in the balloon, with the bubble as fallback.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditors.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

VG_DEFINE_CLASS(ZCKBubbleEditor)

Balloon* ZCKBubbleEditor::balloon() const {
  // A balloon is its own answer; a bubble leads to its owner, which may be null, so the callers
  // here test the result.
  if (auto* b = dynamic_cast<Balloon*>(m_element.get())) return b;
  auto* bubble = dynamic_cast<Bubble*>(m_element.get());
  return bubble ? bubble->balloon() : nullptr;
}

Bubble* ZCKBubbleEditor::bubble() const {
  if (auto* b = dynamic_cast<Balloon*>(m_element.get())) return b->primaryBubble();
  return dynamic_cast<Bubble*>(m_element.get());
}

Element* ZCKBubbleEditor::reshapingBubble() const {
  Balloon* b = balloon();
  // The last selected subelement need not be a bubble, which is why the result is a plain Element
  // and the path methods cast it to Contour.
  Element* last = b ? b->lastSelectedSubelement() : nullptr;
  return last ? last : bubble();
}

void ZCKBubbleEditor::updateAffordancesForUnlockedElement() {
  // The base method clears the handle set before filling it, so it has to run first; called later,
  // it would remove what is added below.
  ZCKElementEditor::updateAffordancesForUnlockedElement();
  ZCKOperatorInterface* iface = platformInterface();
  // The base method's own return during text editing does not end this one, so the test is
  // repeated.
  if (iface && iface->isTextEditing()) return;
  Balloon* b = balloon();
  Bubble* primary = b ? b->primaryBubble() : nullptr;
  // For a balloon element bubble() already answers the primary bubble, so this holds for a
  // balloon's editor as well as for the primary bubble's own.
  if (primary && primary == bubble()) {
    if (Ref<ZCKOperatorAffordance> a = newBalloonTailAffordance()) {
      a->setTag(ZCKEditorBalloonTailAffordanceTag);
      addAffordance(a.get());
    }
  } else if (Ref<ZCKOperatorAffordance> a = newConnectingTailAffordance()) {
    addAffordance(a.get());
  }
  ZCKElementEditorDelegate* d = elementEditorDelegate();
  if (d && d->elementEditorShouldPresentVarietyAffordanceForElement(this, m_element.get()))
    if (Ref<ZCKOperatorAffordance> a = newBubbleVarietyAffordance()) addAffordance(a.get());
}

Ref<Path> ZCKBubbleEditor::reshapingPath() const {
  auto* contour = dynamic_cast<Contour*>(reshapingBubble());
  return contour && contour->path() ? Ref<Path>(Path::pathFromBezierPath(contour->path())) : nullptr;
}

void ZCKBubbleEditor::replaceReshapingPath(const Path* path) {
  // The target is looked up afresh here and in reshapingPath, so the balloon's last selected
  // subelement must stay the same between taking a path and putting it back.
  auto* contour = dynamic_cast<Contour*>(reshapingBubble());
  if (!contour || !path || contour->locked()) return;
  Ref<ZVBezierPath> bezier = path->bezierPath();
  contour->replacePath(bezier.get());
  setNeedsDisplay();
}

Element* ZCKBubbleEditor::elementForDrag() const {
  auto* b = dynamic_cast<Bubble*>(m_element.get());
  Balloon* owner = b ? b->balloon() : nullptr;
  // Only a primary bubble passes its drag on to the balloon, and the delegate can veto that. With
  // no delegate the balloon moves.
  if (!owner || owner->primaryBubble() != b) return m_element.get();
  ZCKElementEditorDelegate* d = elementEditorDelegate();
  if (d && !d->bubbleEditorShouldMoveBalloon(const_cast<ZCKBubbleEditor*>(this))) return m_element.get();
  return owner;
}

namespace {
bool isOfSlot(const ZCKOperatorAffordance* a, const Class* slot) {
  return a && slot && a->objectClass().isSubclassOf(*slot);
}
}  // namespace

bool ZCKBubbleEditor::isReshaping() const {
  // A drag that stays with a bubble counts as reshaping in any state after Idle, so this depends
  // on the order of the state values.
  if (dynamic_cast<Bubble*>(elementForDrag()) && m_state > Idle) return true;
  const ZCKOperatorAffordance* a = activeAffordance();
  return isOfSlot(a, ZCKElementEditorInterface::balloonTailAffordanceClass()) ||
         isOfSlot(a, ZCKElementEditorInterface::connectingTailAffordanceClass());
}

void ZCKBubbleEditor::wasActivated() {
  if (!m_element || !m_element->virgin()) return;
  Bubble* b = bubble();
  if (ZCKElementEditorInterface* iface = editorInterface(); iface && b) iface->presentTextEditorForElement(b);
  // The balloon, its bubble and the element are all marked as used, because a flag left set on one
  // of them would open the text editor again when that one's editor is activated.
  if (Balloon* owner = balloon()) owner->setVirgin(false);
  if (b) b->setVirgin(false);
  m_element->setVirgin(false);
}

bool ZCKBubbleEditor::canDrawBottomMidAffordances() const {
  Bubble* b = bubble();
  return !(b && b->isTooSmall());
}

// Tails draw unrotated: their extent is turned into the editor's frame first.
Rect ZCKBubbleEditor::frameExpandedForAffordances() const {
  Rect r = frame();
  const Class* tail = ZCKElementEditorInterface::balloonTailAffordanceClass();
  const Class* connecting = ZCKElementEditorInterface::connectingTailAffordanceClass();
  auto* self = const_cast<ZCKBubbleEditor*>(this);
  for (const auto& a : self->affordances()) {
    if (!a->enabled()) continue;
    Rect e = a->extent();
    // A null extent skips the turn and goes into the union as it is.
    if ((isOfSlot(a.get(), tail) || isOfSlot(a.get(), connecting)) && editingAngle() != 0 && !RectIsNull(e))
      e = ZVBoundsOfRotatedRectAroundPoint(-editingAngle(), editingCenter(), e);
    r = RectUnion(r, e);
  }
  return r;
}

void ZCKBubbleEditor::moveToPointWithSubElements(Point point, bool withSubElements) {
  Balloon* owner = balloon();
  if (!owner || owner->locked() || !std::isfinite(point.x) || !std::isfinite(point.y)) return;
  Bubble* b = dynamic_cast<Bubble*>(m_element.get());
  if (b && owner->primaryBubble() == b) {
    const Point c = b->center();
    const Point bc = owner->center();
    // The balloon moves by the offset its bubble needs: with the bubble at (10, 10) and the
    // balloon at (20, 30), a target of (15, 10) sends the balloon to (25, 30). Sub-elements are
    // included whatever the caller asked, or the bubble itself would not be carried along.
    owner->moveToPointWithSubElements({bc.x + point.x - c.x, bc.y + point.y - c.y}, true);
    setNeedsDisplay();
    return;
  }
  ZCKElementEditor::moveToPointWithSubElements(point, withSubElements);
}

void ZCKBubbleEditor::resizeToSizeWithSubElements(Size size, bool withSubElements) {
  Balloon* owner = balloon();
  if (!owner || owner->locked()) return;
  ZCKElementEditor::resizeToSizeWithSubElements(size, withSubElements);
  Bubble* b = dynamic_cast<Bubble*>(m_element.get());
  if (b && owner->primaryBubble() == b) {
    // The tails are updated only after the base method has applied the new size.
    owner->updateTails();
    setNeedsDisplay();
  }
}

bool ZCKBubbleEditor::doubleHit(Point) {
  Balloon* owner = balloon();
  // A locked balloon also blocks a bubble that is not locked itself.
  if (!m_element || m_element->locked() || (owner && owner->locked())) return false;
  Bubble* b = bubble();
  // An image bubble gives up its image before the text editor opens on it.
  if (b && b->isImage()) b->setImageHandle(nullptr);
  if (ZCKElementEditorInterface* iface = editorInterface(); iface && b) iface->presentTextEditorForElement(b);
  return true;
}

}  // namespace vg
