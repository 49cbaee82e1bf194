/*
 * Turns a drag on one of eight frame handles into a resize or a rotation of the operator. The hit
 * test picks m_activeHandle, beginDrag records the starting size and the page position of the
 * opposite handle, and continueDrag either rotates or snaps the pointer and calls updateOperator.
 * Sizes are computed in the unrotated frame, while anchor and pointer are page points. After each
 * resize the operator is moved so that the opposite handle returns to its anchor. When the pointer
 * crosses to another handle's side, the drag is rebased on that handle.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKOperatorResizeAffordance.h"

#include <cmath>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Guides/ZCKSmartGridSnapper.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Guides/ZCKSmartGuideLiner.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordanceGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKTailHandleGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperatorDecorations.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Platform/Graphics/AffineTransform.h"

namespace vg {

VG_DEFINE_CLASS(ZCKOperatorResizeAffordance)

void ZCKOperatorResizeAffordance::initWithOperator(ZCKOperator* op) {
  ZCKOperatorAffordance::initWithOperator(op);
  setTag(ZCKOperatorResizeAffordanceTag);
}

QString ZCKOperatorResizeAffordance::undoActionName() const {
  return m_mode == RotateByHandle ? QStringLiteral("Rotate") : QStringLiteral("Resize");
}

Rect ZCKOperatorResizeAffordance::rectForResizeHandles() const {
  ZCKOperator* op = operatorObject();
  return op ? op->editingFrame() : RectZero;
}

Point ZCKOperatorResizeAffordance::pointForHandleInRect(int64_t handle, const Rect& rect) const {
  bool known = false;
  const Point p = ZCKPointForHandle(handle, rect, &known);
  if (!known) ZVLogError("unexpected handle %d", int(handle));
  return p;
}

Rect ZCKOperatorResizeAffordance::rectForHandle(int64_t handle) const {
  const Size s = sizeForHandle(handle);
  const Point p = pointForHandle(handle);
  return {{p.x - s.width / 2, p.y - s.height / 2}, s};
}

bool ZCKOperatorResizeAffordance::isBottomHandle(int64_t handle) const { return ZCKIsBottomHandle(handle); }
bool ZCKOperatorResizeAffordance::isLeftHandle(int64_t handle) const { return ZCKIsLeftHandle(handle); }

bool ZCKOperatorResizeAffordance::shouldShowHandle(int64_t handle) const {
  ZCKOperator* op = operatorObject();
  ZCKOperatorDelegate* d = op ? op->delegate() : nullptr;
  // While the user is interacting, just the active handle is shown. hitTestHandle asks this method
  // too, so the other handles cannot be hit then either.
  if (d && d->isOperatorRespondingToUserInput(op)) return handle == m_activeHandle;
  const Rect frame = rectForResizeHandles();
  const double scale = operatorScale();
  // The limit applies to the size on screen: a height of 40 hides handles 2 and 3 at scale 1 but
  // shows them at scale 2, where it measures 80. Handles 1 and 4 follow the width in the same way,
  // and corner handles have no limit.
  if (handle == 2 || handle == 3) return frame.size.height * scale > 50;
  if (handle == 1 || handle == 4) return frame.size.width * scale > 50;
  return ZCKIsCornerHandle(handle);
}

Rect ZCKOperatorResizeAffordance::extent() const {
  // The size of handle 5 serves as the margin for all sides, a full handle rather than the half
  // that sticks out.
  const Size s = sizeForHandle(5);
  return RectInset(rectForResizeHandles(), -s.width, -s.height);
}

void ZCKOperatorResizeAffordance::draw() {
  drawBox();
  drawHandles();
}

void ZCKOperatorResizeAffordance::drawHandles() {
  for (int64_t h = 1; h <= ZCKResizeHandleCount; ++h)
    if (shouldShowHandle(h)) drawHandleAtPoint(h, pointForHandle(h));
}

bool ZCKOperatorResizeAffordance::shouldMaintainAspectRatio() const {
  ZCKOperator* op = operatorObject();
  return op && op->maintainAspectRatio();
}

// ---- Hit test ---------------------------------------------------------------------------

bool ZCKOperatorResizeAffordance::hitTestHandle(int64_t handle, Point p) const {
  if (!shouldShowHandle(handle)) return false;
  return handleRectContainsPoint(rectForHandle(handle), p, operatorScale());
}

// Works in two passes. The first counts the handles under the point and gives up with 0, meaning
// no handle, as soon as two overlap there. The second finds the handle that was hit.
int64_t ZCKOperatorResizeAffordance::handleWithPoint(Point p) {
  int hits = 0;
  for (int64_t h = 1; h <= ZCKResizeHandleCount && hits < 2; ++h)
    if (hitTestHandle(h, p)) ++hits;
  if (hits >= 2) {
    ZVLogDebug("multiple handles touched");
    return 0;
  }
  const Rect frame = rectForResizeHandles();
  const Point centre{frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
  // Starting from the distance to the frame's centre means a handle wins only if the point is
  // nearer to it than to the centre. On a small frame, a point 4 from the centre and 6 from a
  // handle therefore hits nothing, even inside the handle's tolerance.
  double best = ZVDistanceBetweenPoints(p, centre);
  int64_t found = 0;
  for (int64_t h = 1; h <= ZCKResizeHandleCount; ++h) {
    if (!hitTestHandle(h, p)) continue;
    const double d = ZVDistanceBetweenPoints(p, pointForHandle(h));
    if (d < best) {
      best = d;
      found = h;
    }
  }
  return found;
}

bool ZCKOperatorResizeAffordance::hitTest(Point p) {
  if (!ZCKIsFinitePoint(p)) return false;
  const int64_t h = handleWithPoint(p);
  if (!h) return false;
  m_activeHandle = h;
  return true;
}

// ---- Drag -------------------------------------------------------------------------------

Point ZCKOperatorResizeAffordance::pagePointForHandle(int64_t handle) const {
  ZCKOperator* op = operatorObject();
  const Point p = pointForHandle(handle);
  return op ? op->rotatePointFromOperator(p) : p;
}

void ZCKOperatorResizeAffordance::beginDrag(Point p) {
  ZCKOperator* op = operatorObject();
  if (!op || !ZCKIsFinitePoint(p)) return;
  m_mode = currentResizeMode();
  m_dragStarted = m_flippedX = m_flippedY = false;
  // The start is the handle's own position, not the pointer's. If the handle is at x = 100, is
  // grabbed at 103 and dragged to 110, the resize delta is 10 and the handle ends up under the
  // pointer.
  m_initialPoint = pagePointForHandle(m_activeHandle);
  m_currentPoint = m_previousPoint = p;
  const Size size = op->editingSize();
  // A zero height or a non-finite quotient leaves the ratio at 0, so no division by zero reaches
  // the later size arithmetic.
  m_aspectRatio = size.height != 0 ? size.width / size.height : 0;
  if (!std::isfinite(m_aspectRatio)) m_aspectRatio = 0;
  m_initialCenter = op->editingCenter();
  m_initialSize = size;
  if (shouldRotateWithHandle(m_activeHandle)) {
    m_mode = RotateByHandle;
    // pointForHandle works on the unrotated frame, so this is the handle's direction from the
    // centre at angle 0. It is what ZCKHandleRotationAngle needs to tell the element's angle from
    // the pointer's direction.
    m_angleOffset = ZVAngleBetweenPoints(op->editingCenter(), pointForHandle(m_activeHandle));
  }
  // The page position the opposite handle must keep during the drag. It has to be taken before the
  // first resize changes the frame.
  m_anchorPoint = pagePointForHandle(ZCKOppositeHandle(m_activeHandle));
  op->beginRulerDecoration();
}

void ZCKOperatorResizeAffordance::continueDrag(Point p) {
  ZCKOperator* op = operatorObject();
  if (!op || !ZCKIsFinitePoint(p)) return;
  if (!ZVPointIsValid(m_initialPoint)) {
    beginDrag(p);
    return;
  }
  if (!m_dragStarted) {
    addReadoutOfClass(m_mode == RotateByHandle ? ZCKOperatorAngleDecoration::staticClass()
                                               : ZCKOperatorSizeDecoration::staticClass());
    m_dragStarted = true;
    op->setNeedsDisplay();
  }
  if (m_mode == RotateByHandle) {
    m_actualAngle = ZCKHandleRotationAngle(op->editingCenter(), p, m_angleOffset, shouldSnapRotation());
    rotateOperatorByDegrees(m_actualAngle);
  } else {
    Point d = ZVSubtractPoint(p, m_currentPoint);
    // Guides and grid are applied only while m_actualAngle is a multiple of 90, such as 0, 90 or
    // -180. The guides go first, and the grid receives the delta they have already adjusted.
    if (shouldSnapResize() && std::fmod(m_actualAngle, 90.0) == 0) {
      ZCKOperatorDelegate* delegate = op->delegate();
      if (ZCKSmartGuideLiner* liner = delegate ? delegate->smartGuideLinerForOperator(op) : nullptr)
        d = liner->guideDragOfPoint(m_currentPoint, d, ZCKSnapDirectionMaskForHandle(m_activeHandle, m_actualAngle));
      if (ZCKSmartGridSnapper* snapper = delegate ? delegate->smartGridSnapperForOperator(op) : nullptr)
        d = snapper->guideDragOfPoint(m_currentPoint, d);
    }
    // A snapper result that is not finite is dropped in favour of the raw pointer movement.
    if (!ZCKIsFinitePoint(d)) d = ZVSubtractPoint(p, m_currentPoint);
    // The snapped position is stored, not the pointer. If the pointer is at 103 and snapping held
    // the point at 100, a move to 106 gives a delta of 6, so the point catches up once it leaves
    // the snap.
    m_currentPoint = ZVAddPoint(m_currentPoint, d);
    updateOperator();
  }
  m_previousPoint = m_currentPoint;
  op->continueRulerDecoration();
}

// m_mode is left alone, so undoActionName still answers for the drag that has just finished.
void ZCKOperatorResizeAffordance::endDrag(Point p) {
  ZCKOperatorAffordance::endDrag(p);
  m_activeHandle = 0;
  m_aspectRatio = 0;
  m_dragStarted = false;
  if (ZCKOperator* op = operatorObject()) op->endRulerDecoration();
}

Point ZCKOperatorResizeAffordance::alignDelta(Point delta) { return ZVRoundPoint(delta); }

void ZCKOperatorResizeAffordance::resize() {
  ZCKOperator* op = operatorObject();
  if (!op || !ZCKIsResizeHandle(m_activeHandle)) return;
  // The delta covers the whole distance from the drag's start and is applied to m_initialSize, so
  // rounding does not build up from step to step. It is rounded in page space, before being turned
  // into the operator's frame.
  Point d = alignDelta(ZVSubtractPoint(m_currentPoint, m_initialPoint));
  if (const double angle = op->editingAngle(); angle != 0)
    d = PointApplyAffineTransform(d, zvdetail::rotationAroundPoint(-angle, {0, 0}));
  Size size = ZCKResizeSizeByDelta(m_initialSize, d, m_activeHandle);
  if (!shouldResizeToSize(size)) return;
  if (shouldMaintainAspectRatio()) {
    const Size current = op->editingSize();
    // When the operator itself keeps its proportions, the ratio from the start of the drag is
    // used. When a subclass's override asks for it instead, the present size gives the ratio, or 0
    // for a zero height.
    double ratio = op->maintainAspectRatio() ? m_aspectRatio : (current.height != 0 ? current.width / current.height : 0);
    ratio = float(ratio);
    size = ZCKSizeWithAspectRatio(size, ratio, m_activeHandle);
  }
  resizeOperatorToSize(size);
  // Resizing may shift the opposite handle, so the centre is moved by the distance between its
  // anchor and its new place. If a width grows from 100 to 120 about a centre at 50, the right
  // handle goes from 100 to 110, and the centre moves to 40 to bring it back.
  const Point q = pagePointForHandle(ZCKOppositeHandle(m_activeHandle));
  const Point c = op->editingCenter();
  moveOperatorToPoint({c.x + m_anchorPoint.x - q.x, c.y + m_anchorPoint.y - q.y});
}

// Resizes first, then checks whether the pointer now belongs to a different handle. If so, the
// resize is repeated with the flip flags set and all drag state is rebased on the new handle.
void ZCKOperatorResizeAffordance::updateOperator() {
  ZCKOperator* op = operatorObject();
  if (!op || !m_activeHandle) return;
  resize();
  const Point p = op->rotatePointToOperator(m_currentPoint);
  const int64_t candidate = ZCKBestResizeHandleForPoint(p, m_activeHandle, rectForResizeHandles());
  if (candidate == m_activeHandle) return;
  // A flag is set for an axis whose side has changed: going from a right handle to the left one at
  // the same height sets m_flippedX alone. Both must be set before the repeated resize, which
  // hands them on through resizeOperatorToSize, and are cleared afterwards so that later steps do
  // not flip again.
  m_flippedY = ZCKIsBottomHandle(candidate) != ZCKIsBottomHandle(m_activeHandle);
  m_flippedX = ZCKIsLeftHandle(candidate) != ZCKIsLeftHandle(m_activeHandle);
  resize();
  m_flippedX = m_flippedY = false;
  m_activeHandle = candidate;
  // Both points restart at the new handle, so the next delta does not include the distance already
  // dragged with the old one.
  m_initialPoint = m_currentPoint = pagePointForHandle(candidate);
  const Point q = pagePointForHandle(ZCKOppositeHandle(candidate));
  const Point c = op->editingCenter();
  // The old anchor is still needed here to put the new opposite handle in its place. Only then is
  // the anchor read again for the steps that follow.
  moveOperatorToPoint({c.x + m_anchorPoint.x - q.x, c.y + m_anchorPoint.y - q.y});
  m_anchorPoint = pagePointForHandle(ZCKOppositeHandle(candidate));
  m_initialCenter = op->editingCenter();
  // Later deltas count from the new handle, so they must be added to the size at this moment and
  // not to the one from beginDrag.
  m_initialSize = op->editingSize();
}

// ---- Operator changes -------------------------------------------------------------------

void ZCKOperatorResizeAffordance::resizeOperatorToSize(Size size) {
  // The base version passes the flip flags along with the size; they are false except during the
  // repeated resize in updateOperator.
  if (ZCKOperator* op = operatorObject(); op && ZCKIsFiniteSize(size)) op->resizeToSizeFlipped(size, m_flippedX, m_flippedY);
}

void ZCKOperatorResizeAffordance::moveOperatorToPoint(Point p) {
  if (ZCKOperator* op = operatorObject(); op && ZCKIsFinitePoint(p)) op->moveToPoint(p);
}

void ZCKOperatorResizeAffordance::rotateOperatorByDegrees(double degrees) {
  if (ZCKOperator* op = operatorObject(); op && std::isfinite(degrees)) op->rotateByDegrees(float(degrees));
}


}  // namespace vg
