/*
 * Connects contour editing to the canvas: modifier keys answer the base class's questions, and
 * nodes are drawn and given cursors through one shared walk, forEachReshapeableNode. Each reset of
 * the cursor rectangles also replaces the tracking rectangle, whose enter, move and exit events
 * drive the pen cursor. Entering turns on mouse-moved events, moving tests the point against the
 * paths while Option is down, and leaving restores the earlier setting. Two pieces of state must
 * be undone on removal: the tracking tag and a pen cursor still showing.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitReshapeContourAffordance.h"

#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKTailHandleGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Cursors/Cursor.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorAppKitReshapeContourAffordance)

using namespace ZCKAffordanceSupport;

void ZCKEditorAppKitReshapeContourAffordance::initWithOperator(ZCKOperator* op) {
  ZCKEditorReshapeContourAffordance::initWithOperator(op);
  // The tag -1 means that no tracking rectangle is installed; removeAllTrackingRects() relies on
  // it.
  m_trackingRectTag = -1;
}

Size ZCKEditorAppKitReshapeContourAffordance::sizeForHandleType(int64_t) const {
  return ZCKAffordanceSupport::pathNodeHandleSize(operatorObject());
}

bool ZCKEditorAppKitReshapeContourAffordance::shouldToggleSelection() const { return shiftHeld(); }
bool ZCKEditorAppKitReshapeContourAffordance::shouldAddNewNode() const { return optionHeld(); }
bool ZCKEditorAppKitReshapeContourAffordance::keepControlPointsColinear() const { return !commandHeld(); }
bool ZCKEditorAppKitReshapeContourAffordance::keepControlPointsSymmetric() const { return optionHeld(); }

bool ZCKEditorAppKitReshapeContourAffordance::doubleHitTest(Point p) {
  const bool hit = hitTest(p);
  // The active index path is read only after hitTest() has run, and is checked before it is
  // dereferenced. A hit on something that cannot be toggled changes nothing and opens no undo
  // step, but is still reported as a hit.
  if (hit && m_activeIndexPath && activeNode() && canEditHandlesOfNodeAtIndexPath(*m_activeIndexPath))
    performAsUndoStep(operatorObject(), QStringLiteral("Reshape"), [this] { toggleNodeAtIndexPath(*m_activeIndexPath); });
  return hit;
}

void ZCKEditorAppKitReshapeContourAffordance::strokePath(MutablePath* path) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc || !path) return;
  // Save and restore keep the half-transparent grey from reaching whatever is drawn next.
  gc->saveGState();
  gc->setStrokeColor({0.5, 0.5, 0.5, 0.5});
  path->bezierPath()->stroke();
  gc->restoreGState();
}

void ZCKEditorAppKitReshapeContourAffordance::drawHandles() {
  forEachReshapeableNode([this](const PathNode* node, bool selected) { drawPathNode(operatorObject(), node, selected); });
}

void ZCKEditorAppKitReshapeContourAffordance::resetCursorRects() {
  forEachReshapeableNode(
      [this](const PathNode* node, bool selected) { addCursorRectsForPathNode(operatorObject(), node, selected); });
  // The old rectangle must go first: there is room for one tag only, and building would overwrite
  // it, leaving the old rectangle on the canvas with no way to remove it.
  removeAllTrackingRects();
  buildAllTrackingRects();
}

void ZCKEditorAppKitReshapeContourAffordance::buildAllTrackingRects() {
  ZCKOperator* op = operatorObject();
  ZCKElementEditorAppKitInterface* iface = appKitInterface(op);
  auto* editorObject = dynamic_cast<ZCKElementEditor*>(op);
  View* canvas = iface ? iface->comicView() : nullptr;
  if (!canvas || !editorObject) return;
  Rect r = extent();
  // With a null extent nothing is installed and the tag stays -1.
  if (RectIsNull(r)) return;
  // A tracking rectangle is upright, so a turned element is tracked by the bounds of its rotated
  // extent: 100 by 20 after a quarter turn becomes 20 by 100.
  if (op->editingAngle() != 0) r = ZVBoundsOfRotatedRectAroundPoint(op->editingAngle(), op->editingCenter(), r);
  m_trackingRectTag = canvas->addTrackingRect(iface->convertRectFromPage(r, editorObject->page()), this, nullptr, true);
}

void ZCKEditorAppKitReshapeContourAffordance::removeAllTrackingRects() {
  // Makes a second call harmless, as when removal follows a reset that installed nothing.
  if (m_trackingRectTag == -1) return;
  ZCKElementEditorAppKitInterface* iface = appKitInterface(operatorObject());
  if (View* canvas = iface ? iface->comicView() : nullptr) canvas->removeTrackingRect(m_trackingRectTag);
  m_trackingRectTag = -1;
}

// The pen was pushed on the cursor stack, which outlives this object, so a pen still showing is
// popped here. The base class is torn down last.
void ZCKEditorAppKitReshapeContourAffordance::willBeRemoved() {
  removeAllTrackingRects();
  if (m_showingAddCursor) {
    Cursor::pop();
    m_showingAddCursor = false;
  }
  ZCKEditorReshapeContourAffordance::willBeRemoved();
}

void ZCKEditorAppKitReshapeContourAffordance::mouseEntered(Event&) {
  ZVLogDebug("mouseEntered:");
  // The same member goes to startAcceptingMouseMoved and restoreAcceptingMouseMoved, carrying the
  // window's earlier setting from entry to exit.
  startAcceptingMouseMoved(operatorObject(), m_alreadyAcceptingMouseMoved);
}

void ZCKEditorAppKitReshapeContourAffordance::mouseMoved(Event& event) {
  ZVLogDebug("mouseMoved:");
  ZCKOperator* op = operatorObject();
  ZCKElementEditorAppKitInterface* iface = appKitInterface(op);
  auto* editorObject = dynamic_cast<ZCKElementEditor*>(op);
  View* canvas = iface ? iface->comicView() : nullptr;
  // Does nothing unless the pen is marked as showing, so repeated moves off the path do not pop
  // cursors that belong to others.
  auto hide = [this] {
    if (!m_showingAddCursor) return;
    Cursor::pop();
    ZVLogDebug("hiding the pen cursor");
    m_showingAddCursor = false;
  };
  if (!optionKeyIsDown(event) || !canvas || !editorObject) return hide();
  // The point passes from the view to the page and then to the element, because isUnderPoint() is
  // asked in the element's own coordinates.
  const Point pagePoint = iface->convertPointToPage(locationInView(event, canvas), editorObject->page());
  const Point local = convertPointToElement(pagePoint);
  bool over = false;
  for (const auto& path : reshapeablePaths())
    if (path->isUnderPoint(local)) over = true;
  // Acts only on the change from off to on; moves along the path do not push again.
  if (over && !m_showingAddCursor) {
    if (Ref<Cursor> pen = penAddCursor()) pen->push();
    ZVLogDebug("showing the pen cursor");
    m_showingAddCursor = true;
  } else if (!over) {
    hide();
  }
}

void ZCKEditorAppKitReshapeContourAffordance::mouseExited(Event&) {
  ZVLogDebug("mouseExited:");
  Cursor::arrowCursor()->set();
  restoreAcceptingMouseMoved(operatorObject(), m_alreadyAcceptingMouseMoved);
}

void ZCKEditorAppKitReshapeContourAffordance::endDrag(Point p) {
  ZCKEditorReshapeContourAffordance::endDrag(p);
  // The handles may have moved in the drag, so the cursor rectangles are rebuilt after the base
  // class has finished it.
  ZCKAffordanceSupport::invalidateCursorRects(operatorObject());
}

}  // namespace vg
