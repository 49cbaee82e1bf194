/*
 * Turns presses and drags on a connector's curvature node into changes of the bubble's curvature.
 * hitTest stores in m_mode which of the three handles was hit, and continueDrag reads it to decide
 * what to move, so a hit has to come before a drag. Each drag step edits a copy of the node, hands
 * it to the bubble and then has the owning balloon update its geometry. extent and hitTest depend
 * on enabled(), which turns the handles off for connectors that are not curved or jagged.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorConnectingTailAffordance.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKTailHandleGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Platform/Foundation/Bundle.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorConnectingTailAffordance)

ZCKElementEditor* ZCKEditorConnectingTailAffordance::editor() const {
  return dynamic_cast<ZCKElementEditor*>(operatorObject());
}

Bubble* ZCKEditorConnectingTailAffordance::bubble() const {
  ZCKElementEditor* e = editor();
  return e ? dynamic_cast<Bubble*>(e->element()) : nullptr;
}

bool ZCKEditorConnectingTailAffordance::enabled() const {
  if (!ZCKOperatorAffordance::enabled()) return false;
  Bubble* b = bubble();
  // Without a curvature node there is nothing to put handles on, whatever the tail type.
  if (!b || !b->curvature()) return false;
  const int32_t type = b->intValueForKey(StyleBalloonTailType);
  return type == kTailTypeCurved || type == kTailTypeJagged;
}

// Zero here, so each handle rectangle shrinks to its bare point until an override gives it a size.
Size ZCKEditorConnectingTailAffordance::sizeForHandleType(int) const { return {0, 0}; }

Rect ZCKEditorConnectingTailAffordance::rectForHandleType(int type, Point point) const {
  return ZCKHandleRectCenteredAt(point, sizeForHandleType(type));
}

Rect ZCKEditorConnectingTailAffordance::extent() const {
  Bubble* b = bubble();
  PathNode* node = b && enabled() ? b->curvature() : nullptr;
  // The null rectangle, unlike a zero one, adds nothing when it is joined with other extents.
  if (!node) return RectNull;
  Rect r = rectForHandleType(NodeHandle, node->location());
  r = RectUnion(r, rectForHandleType(ControlPointHandle, node->controlPoint1()));
  return RectUnion(r, rectForHandleType(ControlPointHandle, node->controlPoint2()));
}

// Plain containment, without the handle padding.
bool ZCKEditorConnectingTailAffordance::hitTest(Point point) {
  Bubble* b = bubble();
  PathNode* node = b && enabled() ? b->curvature() : nullptr;
  if (!node) return false;
  // The node is tested before the control points, so it wins where handles overlap. A miss leaves
  // m_mode as the last hit set it.
  if (RectContainsPoint(rectForHandleType(NodeHandle, node->location()), point)) {
    m_mode = NodeLocation;
    return true;
  }
  if (RectContainsPoint(rectForHandleType(ControlPointHandle, node->controlPoint1()), point)) {
    m_mode = ControlPoint1;
    return true;
  }
  if (RectContainsPoint(rectForHandleType(ControlPointHandle, node->controlPoint2()), point)) {
    m_mode = ControlPoint2;
    return true;
  }
  return false;
}

QString ZCKEditorConnectingTailAffordance::undoActionName() const {
  return Bundle::localizedString(QStringLiteral("Bend Connector"));
}

void ZCKEditorConnectingTailAffordance::beginDrag(Point point) { ZCKOperatorAffordance::beginDrag(point); }

void ZCKEditorConnectingTailAffordance::continueDrag(Point point) {
  // Without a valid current point this step serves as the press: it starts the drag and moves
  // nothing.
  if (!ZVPointIsValid(m_currentPoint)) return beginDrag(point);
  point = ZCKFinitePagePoint(point);
  m_currentPoint = point;
  const bool symmetric = keepControlPointsSymmetric();
  // The references keep the bubble and its balloon alive until the geometry update at the end.
  Ref<Bubble> b(bubble());
  if (!b) return;
  Ref<Balloon> owner(b->balloon());
  if (b->curvature() && m_mode >= NodeLocation && m_mode <= ControlPoint2) {
    // The change goes to a mutable copy, so a result that is not finite can be dropped below while
    // the bubble keeps its present node.
    Ref<MutablePathNode> node = b->curvature()->mutableCopyNode();
    if (m_mode == NodeLocation)
      node->changeLocation(point);
    else if (m_mode == ControlPoint1)
      node->changeControlPoint1KeepingControlPoint2Symmetric(point, symmetric);
    else
      node->changeControlPoint2KeepingControlPoint1Symmetric(point, symmetric);
    if (ZCKNodeIsFinite(*node)) {
      b->setCurvature(node.get());
      // Autocurve goes off together with the first accepted drag step, as the curve is now set by
      // hand.
      b->changeAutocurve(false);
    }
  }
  if (owner) owner->updateGeometryFromSubcomponents();
}

}  // namespace vg
