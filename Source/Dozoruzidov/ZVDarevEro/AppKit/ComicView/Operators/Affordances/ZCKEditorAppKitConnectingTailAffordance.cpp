/*
 * Shows the bubble's curvature node as handles and cursor areas. Drawing and cursors start from
 * the same test (a bubble, enabled, with a curvature node) and do nothing when it fails. m_mode
 * links the two: leaving Untouched draws the node as selected and gives its control points cursor
 * areas.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitConnectingTailAffordance.h"

#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordanceSupport.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorAppKitConnectingTailAffordance)

void ZCKEditorAppKitConnectingTailAffordance::resetCursorRects() {
  ZCKElementEditorAppKitInterface* iface = ZCKAffordanceSupport::appKitInterface(operatorObject());
  Bubble* b = bubble();
  PathNode* node = b && enabled() ? b->curvature() : nullptr;
  if (!iface || !node) return;
  Ref<Cursor> warp = warpCursor();
  iface->addCursorRect(rectForHandleType(NodeHandle, node->location()), warp.get());
  // Until the node is touched, only its location gets the warp cursor, in step with draw(), which
  // passes the same condition as the selected state.
  if (m_mode == Untouched) return;
  iface->addCursorRect(rectForHandleType(ControlPointCursorHandle, node->controlPoint1()), warp.get());
  iface->addCursorRect(rectForHandleType(ControlPointCursorHandle, node->controlPoint2()), warp.get());
}

void ZCKEditorAppKitConnectingTailAffordance::draw() {
  GraphicsContext* gc = GraphicsContext::current();
  Bubble* b = bubble();
  PathNode* node = b && enabled() ? b->curvature() : nullptr;
  if (!gc || !node) return;
  ZCKOperator* op = operatorObject();
  ZCKOperatorDelegate* d = op ? op->delegate() : nullptr;
  const bool layer = d && d->isOperatorRespondingToUserInput(op);
  if (layer) {
    gc->saveGState();
    // Alpha is set before the layer opens, so the handles fade as one picture; two overlapping
    // strokes at 0.5 each would instead build up to 0.75.
    gc->setAlpha(0.5);
    gc->clipToRect(extent());
    gc->beginTransparencyLayer();
  }
  ZCKAffordanceSupport::drawPathNode(operatorObject(), node, m_mode != Untouched);
  if (layer) {
    gc->endTransparencyLayer();
    gc->restoreGState();
  }
}

bool ZCKEditorAppKitConnectingTailAffordance::keepControlPointsSymmetric() const {
  return ZCKAffordanceSupport::optionHeld();
}

}  // namespace vg
