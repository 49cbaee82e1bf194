/*
 * Puts the lettering envelope's nodes on the canvas and brackets each drag with a looped sound.
 * Drawing and cursor rectangles both visit the nodes through forEachReshapeableNode, so they cover
 * the same handles. A finished drag invalidates the cursor rectangles, as the handles may have
 * moved.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitReshapeLetteringAffordance.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKTailHandleGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Sound/ZCKLoopedSoundEffectPlayer.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Sound/Sound.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorAppKitReshapeLetteringAffordance)

using namespace ZCKAffordanceSupport;

Size ZCKEditorAppKitReshapeLetteringAffordance::sizeForHandleType(int64_t) const {
  return ZCKAffordanceSupport::pathNodeHandleSize(operatorObject());
}

bool ZCKEditorAppKitReshapeLetteringAffordance::keepControlPointsSymmetric() const { return optionHeld(); }
bool ZCKEditorAppKitReshapeLetteringAffordance::keepControlPointsColinear() const { return !commandHeld(); }

bool ZCKEditorAppKitReshapeLetteringAffordance::doubleHitTest(Point p) {
  const bool hit = hitTest(p);
  // Only a node whose handles can be edited is toggled, within one "Reshape" undo step; for other
  // handles the result is still a hit, with no change.
  if (hit && m_activeIndexPath && activeNode() && canEditHandlesOfNodeAtIndexPath(*m_activeIndexPath))
    performAsUndoStep(operatorObject(), QStringLiteral("Reshape"), [this] { toggleNodeAtIndexPath(*m_activeIndexPath); });
  return hit;
}

void ZCKEditorAppKitReshapeLetteringAffordance::strokePath(MutablePath* path) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc || !path) return;
  // The thin 0.5 line is set on a copy, so the path's own bezier keeps its width.
  Ref<ZVBezierPath> bezier = path->bezierPath()->copyPath();
  bezier->setLineWidth(0.5);
  gc->saveGState();
  gc->setStrokeColor({0.5, 0.5, 0.5, 0.5});
  bezier->stroke();
  gc->restoreGState();
}

void ZCKEditorAppKitReshapeLetteringAffordance::drawHandles() {
  forEachReshapeableNode([this](const PathNode* node, bool selected) { drawPathNode(operatorObject(), node, selected); });
}

void ZCKEditorAppKitReshapeLetteringAffordance::resetCursorRects() {
  forEachReshapeableNode(
      [this](const PathNode* node, bool selected) { addCursorRectsForPathNode(operatorObject(), node, selected); });
}

void ZCKEditorAppKitReshapeLetteringAffordance::beginDrag(Point p) {
  ZCKEditorReshapeLetteringAffordance::beginDrag(p);
  startDragSound(ZCKSoundEffectResizing);
}

void ZCKEditorAppKitReshapeLetteringAffordance::endDrag(Point p) {
  // The sound stops before the base class ends the drag, so it does not run on through that work.
  stopDragSound();
  ZCKEditorReshapeLetteringAffordance::endDrag(p);
  ZCKAffordanceSupport::invalidateCursorRects(operatorObject());
}

// Replaces the base behaviour without calling it: the command beeps and no node is removed.
void ZCKEditorAppKitReshapeLetteringAffordance::deleteNodes(Object*) { Sound::beep(); }

}  // namespace vg
