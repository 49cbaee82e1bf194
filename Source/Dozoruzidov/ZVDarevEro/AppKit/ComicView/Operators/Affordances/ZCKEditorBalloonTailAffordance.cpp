/*
 * Lets the user pick, drag, nudge and delete the tails of a balloon through handles at the end
 * point, the bend and the bend's two control points. hitTest comes first: it records the tail and
 * the kind of handle in m_activeTail and m_mode, and the drag, undo name, nudge and delete work
 * from these. A drag writes to the tail and then has the balloon update its geometry. The active
 * tail also limits which handles are drawn, and a hit on nothing clears it.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorBalloonTailAffordance.h"

#include <cmath>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordanceSupport.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKTailHandleGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Platform/Foundation/Bundle.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorBalloonTailAffordance)

void ZCKEditorBalloonTailAffordance::initWithOperator(ZCKOperator* op) {
  ZCKOperatorAffordance::initWithOperator(op);
  setTag(ZCKEditorBalloonTailAffordanceTag);
}

ZCKElementEditor* ZCKEditorBalloonTailAffordance::editor() const { return dynamic_cast<ZCKElementEditor*>(operatorObject()); }

// The editor may hold the balloon itself or one of its bubbles; a bubble leads to the balloon it
// belongs to. Any other element gives null, and the callers then do nothing.
Balloon* ZCKEditorBalloonTailAffordance::balloon() const {
  ZCKElementEditor* e = editor();
  Element* element = e ? e->element() : nullptr;
  if (auto* b = dynamic_cast<Balloon*>(element)) return b;
  auto* bubble = dynamic_cast<Bubble*>(element);
  return bubble ? bubble->balloon() : nullptr;
}

// With this size a handle rectangle is just its point, without width or height.
Size ZCKEditorBalloonTailAffordance::sizeForHandleType(int) const { return {0, 0}; }

Rect ZCKEditorBalloonTailAffordance::rectForHandleType(int type, Point point) const {
  return ZCKHandleRectCenteredAt(point, sizeForHandleType(type));
}

Rect ZCKEditorBalloonTailAffordance::extent() const {
  // The null rectangle adds nothing to a union, so the result covers the handles alone. An empty
  // rectangle at the origin would stretch it to the page corner. Without a balloon the null
  // rectangle itself is returned.
  Rect r = RectNull;
  Balloon* b = balloon();
  if (!b) return r;
  for (Tail* tail : b->tails()) {
    r = RectUnion(r, rectForHandleType(EndPointHandle, tail->endPoint()));
    PathNode* node = tail->curvature();
    if (!node) continue;
    r = RectUnion(r, rectForHandleType(MidPointHandle, node->location()));
    // Control points count only for an edited tail.
    if (tail->isEdited()) {
      r = RectUnion(r, rectForHandleType(ControlPointHandle, node->controlPoint1()));
      r = RectUnion(r, rectForHandleType(ControlPointHandle, node->controlPoint2()));
    }
  }
  return r;
}

void ZCKEditorBalloonTailAffordance::redisplayEditor() const {
  if (ZCKOperator* op = operatorObject()) op->setNeedsDisplay();
}

bool ZCKEditorBalloonTailAffordance::_shouldShowMidpointHandles() const {
  ZCKElementEditor* e = editor();
  ZCKElementEditorDelegate* d = e ? e->elementEditorDelegate() : nullptr;
  return d && d->elementEditorShouldShowMidpointHandles(e);
}

bool ZCKEditorBalloonTailAffordance::shouldShowMidPointHandleForTail(const Tail* tail) const {
  // With no active tail, each tail that isn't straight can show its bend handle; once one is
  // active, only that tail does. hitTest uses the same rule, so a hidden bend handle can't be
  // caught.
  return tail && tail->tailType() != kTailTypeStraight && (!m_activeTail || m_activeTail.get() == tail) &&
         _shouldShowMidpointHandles();
}

void ZCKEditorBalloonTailAffordance::draw() {
  Balloon* b = balloon();
  if (!b) return;
  ZCKElementEditor* e = editor();
  ZCKOperatorDelegate* d = e ? e->delegate() : nullptr;
  const bool dragging = d && d->isOperatorRespondingToUserInput(e);
  for (Tail* tail : b->tails()) {
    // During a drag the other tails' handles are left out, and only the one being moved is drawn.
    if (dragging && tail != m_activeTail.get()) continue;
    drawEndPointHandleForTail(tail);
    if (shouldShowMidPointHandleForTail(tail)) drawPathNodeHandlesForTail(tail);
  }
}

bool ZCKEditorBalloonTailAffordance::hitTest(Point point) {
  const double s = operatorScale();
  Balloon* b = balloon();
  const Ref<Tail> wasActive = m_activeTail;
  if (b)
    for (Tail* tail : b->tails()) {
      // Tails are tried in order and the first hit wins. Within one tail the end point goes before
      // the bend, and the bend before its control points, which settles the case of handles lying
      // on top of each other.
      if (handleRectContainsPoint(rectForHandleType(EndPointHandle, tail->endPoint()), point, s)) {
        m_activeTail = Ref<Tail>(tail);
        m_mode = EndPoint;
        redisplayEditor();
        return true;
      }
      PathNode* node = tail->curvature();
      if (!node || !shouldShowMidPointHandleForTail(tail)) continue;
      if (handleRectContainsPoint(rectForHandleType(MidPointHandle, node->location()), point, s)) {
        m_activeTail = Ref<Tail>(tail);
        m_mode = CurvatureNode;
        redisplayEditor();
        return true;
      }
      // Control points only once the tail is active.
      if (wasActive.get() != tail) continue;
      if (handleRectContainsPoint(rectForHandleType(ControlPointHandle, node->controlPoint1()), point, s)) {
        // The tail is already active here, so only the mode changes.
        m_mode = ControlPoint1;
        return true;
      }
      if (handleRectContainsPoint(rectForHandleType(ControlPointHandle, node->controlPoint2()), point, s)) {
        m_mode = ControlPoint2;
        return true;
      }
    }
  redisplayEditor();
  // A miss drops the active tail, after which deleting and nudging do nothing until another tail
  // is hit.
  m_activeTail = nullptr;
  return false;
}

void ZCKEditorBalloonTailAffordance::beginDrag(Point point) { ZCKOperatorAffordance::beginDrag(point); }

void ZCKEditorBalloonTailAffordance::continueDrag(Point point) {
  // Without a valid current point the drag hasn't begun, so this call only starts it and leaves
  // the tail alone.
  if (!ZVPointIsValid(m_currentPoint)) return beginDrag(point);
  // A point off every page (or not a number) never reaches the model.
  point = ZCKFinitePagePoint(point);
  m_currentPoint = point;
  redisplayEditor();
  // These references keep the tail and its balloon alive until the call is over, even if the
  // changes below make others let go of them.
  Ref<Tail> tail = m_activeTail;
  Ref<Balloon> owner(tail ? tail->balloon() : nullptr);
  if (!tail || !owner) return;
  switch (m_mode) {
    case EndPoint:
      tail->moveEndPoint(point);
      break;
    case CurvatureNode:
    case ControlPoint1:
    case ControlPoint2: {
      if (!tail->curvature()) break;
      // The changes go into a copy, so the tail's own node stays whole if the result is refused
      // below.
      Ref<MutablePathNode> node = tail->curvature()->mutableCopyNode();
      if (m_mode == CurvatureNode)
        node->changeLocation(point);
      else if (m_mode == ControlPoint1)
        node->changeControlPoint1KeepingControlPoint2Symmetric(point, keepControlPointsSymmetric());
      else
        node->changeControlPoint2KeepingControlPoint1Symmetric(point, keepControlPointsSymmetric());
      // A node with a coordinate that isn't finite is thrown away: the tail keeps its last bend
      // and the autocurve flag is left as it was.
      if (!ZCKNodeIsFinite(*node)) break;
      tail->setCurvature(node.get());
      // Bending one tail by hand turns the flag off for the whole balloon. Moving an end point
      // doesn't touch it.
      owner->setAutocurve(false);
      break;
    }
    default:
      break;
  }
  // The balloon's geometry depends on its tails, so it is brought up to date after either kind of
  // move and before the redraw.
  owner->updateGeometryFromSubcomponents();
  redisplayEditor();
}

QString ZCKEditorBalloonTailAffordance::undoActionName() const {
  // The bend and both control points share one name; only the end point counts as a move.
  return Bundle::localizedString(m_mode == EndPoint ? QStringLiteral("Move Tail") : QStringLiteral("Bend Tail"));
}

void ZCKEditorBalloonTailAffordance::deleteTail(Object*) { deleteSelection(); }

bool ZCKEditorBalloonTailAffordance::deleteSelection() {
  Ref<Tail> tail = m_activeTail;
  Ref<Balloon> owner(tail ? tail->balloon() : nullptr);
  // The last tail can't be deleted this way. False tells the caller that nothing was removed.
  if (!owner || owner->tails().size() <= 1) return false;
  redisplayEditor();
  ZCKAffordanceSupport::performAsUndoStep(operatorObject(), Bundle::localizedString(QStringLiteral("Delete Tail")), [&] {
    // A tail that belongs to a comic is removed through the comic; otherwise the balloon deletes
    // it directly.
    if (ComicBase* comic = tail->comic())
      comic->removeElementFromAssembly(tail.get(), owner.get());
    else
      owner->deleteElement(tail.get());
  });
  // Cleared after the removal, so that drawing and nudging don't go on with a tail that has left
  // the balloon.
  m_activeTail = nullptr;
  redisplayEditor();
  return true;
}

void ZCKEditorBalloonTailAffordance::nudgeActiveTail(int direction) { nudgeSelection(direction); }

bool ZCKEditorBalloonTailAffordance::nudgeSelection(int direction) {
  Ref<Tail> tail = m_activeTail;
  if (!tail || direction < 0 || direction > 3) return false;
  // Indexed by direction: 0 up, 1 down, 2 left, 3 right, with y running down the page. The range
  // test above keeps the index inside the table.
  static constexpr Point offsets[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
  // One page unit unless the editor's interface gives another step. With a factor of 10, direction
  // 2 takes an end point at (120, 80) to (110, 80).
  float factor = 1;
  if (ZCKElementEditor* e = editor())
    if (auto* iface = dynamic_cast<ZCKElementEditorInterface*>(e->platformInterface())) factor = iface->nudgeFactor();
  const Point end = tail->endPoint();
  ZCKAffordanceSupport::performAsUndoStep(operatorObject(), Bundle::localizedString(QStringLiteral("Move Tail")), [&] {
    tail->moveEndPoint(ZCKFinitePagePoint({end.x + offsets[direction].x * factor, end.y + offsets[direction].y * factor}));
  });
  redisplayEditor();
  return true;
}

}  // namespace vg
