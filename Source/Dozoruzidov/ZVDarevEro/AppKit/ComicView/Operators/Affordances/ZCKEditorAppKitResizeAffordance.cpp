/*
 * Answers the base class's questions about a resize from the modifier keys held at that moment,
 * and draws the knobs, the frame box and the cursors. Sizes are divided by the zoom, so handles
 * and lines keep their size on the screen while their positions are in page coordinates. Cursor
 * rectangles come from the same handle rectangles, turned by the editing angle, and must be
 * invalidated whenever a modifier or the frame changes. A drag picks resizing or rotation at its
 * start, with a looped sound that runs until the drag ends.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitResizeAffordance.h"

#include <cmath>

#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordanceGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKTailHandleGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Sound/ZCKLoopedSoundEffectPlayer.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Cursors/Cursor.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorAppKitResizeAffordance)

using namespace ZCKAffordanceSupport;

Ref<ZVImage> ZCKEditorAppKitResizeAffordance::knobImage() {
  // Loaded on the first call only. A failed load is kept as well, so the callers test for null and
  // fall back to a plain square.
  static Ref<ZVImage> knob = ZVImage::imageNamed(QStringLiteral("editor-resize-knob.png"));  // kept for the run
  return knob;
}

bool ZCKEditorAppKitResizeAffordance::shouldRotateWithHandle(int64_t) const { return commandHeld(); }
bool ZCKEditorAppKitResizeAffordance::shouldSnapRotation() const { return shiftHeld(); }
bool ZCKEditorAppKitResizeAffordance::shouldSnapResize() const { return !commandHeld(); }
// Every editor resizes its sub-elements; Option leaves them as they are.
bool ZCKEditorAppKitResizeAffordance::shouldResizeSubElements() const { return optionHeld() != true; }

// The order of the tests matters. For a panel with Option held, Shift alone decides and the base
// class is not asked. A balloon with more than one bubble keeps its ratio whatever keys are held.
// Everything else keeps it with Shift or when the base class says so.
bool ZCKEditorAppKitResizeAffordance::shouldMaintainAspectRatio() const {
  Element* e = elementOfOperator(operatorObject());
  if (dynamic_cast<Panel*>(e) && !shouldResizeSubElements()) return shiftHeld();
  if (auto* balloon = dynamic_cast<Balloon*>(e); balloon && balloon->bubbles().size() > 1) return true;
  return shiftHeld() || ZCKEditorResizeAffordance::shouldMaintainAspectRatio();
}

Size ZCKEditorAppKitResizeAffordance::sizeForHandle(int64_t) const {
  const Ref<ZVImage> knob = knobImage();
  const Size s = knob ? knob->size() : Size{9, 9};
  const double zoom = zoomForOperator(operatorObject());
  // Page units that come out as the knob's size on the screen: a 9 point knob at zoom 2 is 4.5
  // units wide, at zoom 0.5 it is 18.
  return {s.width / zoom, s.height / zoom};
}

void ZCKEditorAppKitResizeAffordance::drawHandleAtPoint(int64_t handle, Point p) {
  const Size s = sizeForHandle(handle);
  const Rect r{{p.x - s.width / 2, p.y - s.height / 2}, s};
  if (const Ref<ZVImage> knob = knobImage()) {
    knob->drawInRectOperationFraction(r, 0 /* source over */, 1.0);
    return;
  }
  // Reached only without the knob image: a white square with a blue edge takes its place, in the
  // same rectangle.
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  gc->setFillColor({1, 1, 1, 1});
  gc->fillRect(r);
  gc->setStrokeColor({0.15, 0.43, 0.86, 1});
  gc->strokeRect(r);
}

void ZCKEditorAppKitResizeAffordance::drawBox() {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  gc->saveGState();
  gc->setStrokeColor({0.62, 0.81, 0.97, 1});
  gc->setLineWidth(1.0 / zoomForOperator(operatorObject()));
  gc->strokeRect(rectForResizeHandles());
  gc->restoreGState();
}

// ---- Cursors ----------------------------------------------------------------------------

Ref<Cursor> ZCKEditorAppKitResizeAffordance::cursorForHandle(int64_t handle) const {
  // The choice depends on Command at the time of the call, so a rectangle already registered keeps
  // its old cursor until the rectangles are built again.
  return shouldRotateWithHandle(handle) ? rotationCursorForHandle(handle) : resizeCursorForHandle(handle);
}

Ref<Cursor> ZCKEditorAppKitResizeAffordance::resizeCursorForHandle(int64_t handle) const {
  ZCKOperator* op = operatorObject();
  // The editing angle goes in with the handle number, because a handle on a turned frame pulls in
  // another direction on the screen. Without an operator the angle counts as 0.
  switch (ZCKResizeCursorKindForHandle(handle, op ? op->editingAngle() : 0)) {
    case ZCKResizeCursorKind::Vertical: return resizeVerticalCursor();
    case ZCKResizeCursorKind::DiagonalUp: return resizeDiagonalUpCursor();
    case ZCKResizeCursorKind::Horizontal: return resizeHorizontalCursor();
    case ZCKResizeCursorKind::DiagonalDown: return resizeDiagonalDownCursor();
    case ZCKResizeCursorKind::Arrow: return Cursor::arrowCursor();
    case ZCKResizeCursorKind::None: break;
  }
  return nullptr;
}

Ref<Cursor> ZCKEditorAppKitResizeAffordance::rotationCursorForHandle(int64_t handle) const {
  ZCKOperator* op = operatorObject();
  if (!op) return rotateCursor();
  // The handle's point lies in the unturned frame, so the editing angle is added to get its
  // direction as seen. The sum is cut to whole degrees below 360: 400.7 becomes 40.
  const double a = ZVAngleBetweenPoints(op->editingCenter(), pointForHandle(handle)) + op->editingAngle();
  const int whole = std::abs(int(a)) % 360;
  switch (ZCKRotateCursorQuarter(whole)) {
    case 90: return rotate90Cursor();
    case 180: return rotate180Cursor();
    case 270: return rotate270Cursor();
    default: return rotateCursor();
  }
}

void ZCKEditorAppKitResizeAffordance::resetCursorRects() {
  for (int64_t h : {5, 1, 6, 2, 3, 7, 4, 8}) addCursorRectForHandle(h);
}

void ZCKEditorAppKitResizeAffordance::addCursorRectForHandle(int64_t handle) {
  ZCKOperator* op = operatorObject();
  ZCKElementEditorAppKitInterface* iface = appKitInterface(op);
  if (!op || !iface || !shouldShowHandle(handle)) return;
  Ref<Cursor> cursor = cursorForHandle(handle);
  if (!cursor) return;
  Rect r = rectForHandle(handle);
  // A cursor rectangle has upright sides, so a turned handle gets the box around it: a 10 by 10
  // handle at 45 degrees needs about 14.1 by 14.1.
  if (op->editingAngle() != 0) r = ZVBoundsOfRotatedRectAroundPoint(op->editingAngle(), op->editingCenter(), r);
  iface->addCursorRect(r, cursor.get());
}

void ZCKEditorAppKitResizeAffordance::flagsChanged(Event&) { modifiersChanged(); }

// Command switches the handles between resize and rotate cursors, so the rectangles have to be
// built again when a modifier changes, even if the mouse stays still.
void ZCKEditorAppKitResizeAffordance::modifiersChanged() {
  if (ZCKElementEditorAppKitInterface* iface = appKitInterface(operatorObject())) iface->invalidateCursorRects();
}

// ---- Drag -------------------------------------------------------------------------------

void ZCKEditorAppKitResizeAffordance::beginDrag(Point p) {
  ZCKEditorResizeAffordance::beginDrag(p);
  if (shouldRotateWithHandle(m_activeHandle)) {
    // Set after the base class has begun the drag, so it replaces the mode chosen there. This
    // method reads Command once, at the press.
    m_mode = RotateByHandle;
    startDragSound(ZCKSoundEffectRotate);
  } else {
    startDragSound(ZCKSoundEffectResizing);
  }
}

void ZCKEditorAppKitResizeAffordance::endDrag(Point p) {
  stopDragSound();
  ZCKEditorResizeAffordance::endDrag(p);
  // Comes last, when the frame has its final place; the old rectangles still lie around the
  // handles as they were before the drag.
  ZCKAffordanceSupport::invalidateCursorRects(operatorObject());
}

}  // namespace vg
