/*
 * Places a round handle above the frame, draws it with its connecting line and gives it a rotate
 * cursor, while the base class does the turning. Drawing and the cursor rectangle both start from
 * the same handle rectangle, so they stay together. That rectangle belongs to the unturned frame,
 * and only the cursor code here applies the editing angle to it. The looped sound starts after the
 * base class has begun the drag and stops before it ends it.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitRotationAffordance.h"

#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordanceGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKTailHandleGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Sound/ZCKLoopedSoundEffectPlayer.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/GraphicsPath.h"
#include "Platform/UI/Cursors/Cursor.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorAppKitRotationAffordance)

using namespace ZCKAffordanceSupport;

Element* ZCKEditorAppKitRotationAffordance::element() const { return elementOfOperator(operatorObject()); }

Size ZCKEditorAppKitRotationAffordance::handleSize() const {
  const double side = 10 / zoomForOperator(operatorObject());
  return {side, side};
}

Point ZCKEditorAppKitRotationAffordance::frameTop() const {
  ZCKOperator* op = operatorObject();
  // The y axis runs down the page, so origin.y is the top edge. Without an operator the empty
  // frame puts this point at the origin.
  const Rect f = op ? op->frame() : RectZero;
  return {f.origin.x + f.size.width / 2, f.origin.y};
}

Point ZCKEditorAppKitRotationAffordance::handleLocation() const {
  const Point top = frameTop();
  // The distance is in page units and is not divided by the zoom, unlike the circle's size. At
  // zoom 2 the centre is 20 screen points above the frame; at zoom 0.5 the circle is 20 units wide
  // and its lower edge just touches the frame.
  return {top.x, top.y - 10};
}

Rect ZCKEditorAppKitRotationAffordance::rectForHandle() const {
  const Size s = handleSize();
  const Point p = handleLocation();
  return {{p.x - s.width / 2, p.y - s.height / 2}, s};
}

void ZCKEditorAppKitRotationAffordance::draw() {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  gc->saveGState();
  gc->setLineWidth(1 / zoomForOperator(operatorObject()));
  gc->setStrokeColor({0, 0, 1, 1});
  gc->beginPath();
  // The line runs to the centre of the circle and is drawn first, so the white fill covers the
  // part inside.
  gc->moveToPoint(handleLocation());
  gc->addLineToPoint(frameTop());
  gc->strokePath();
  GraphicsPath oval;
  oval.addEllipseInRect(rectForHandle());
  gc->setFillColor({1, 1, 1, 1});
  gc->beginPath();
  gc->addPath(oval);
  gc->fillPath();
  gc->setStrokeColor({0, 0, 0, 1});
  gc->beginPath();
  gc->addPath(oval);
  gc->strokePath();
  gc->restoreGState();
}

Ref<Cursor> ZCKEditorAppKitRotationAffordance::cursor() const {
  Element* e = element();
  // The cursor follows the element's own angle, with 0 when there is no element, while the
  // rectangle below is turned by the operator's editing angle.
  switch (ZCKRotateCursorQuarter(e ? e->angle() : 0)) {
    case 90: return rotate90Cursor();
    case 180: return rotate180Cursor();
    case 270: return rotate270Cursor();
    default: return rotateCursor();
  }
}

void ZCKEditorAppKitRotationAffordance::resetCursorRects() {
  ZCKOperator* op = operatorObject();
  ZCKElementEditorAppKitInterface* iface = appKitInterface(op);
  Ref<Cursor> c = cursor();
  if (!op || !iface || !c) return;
  Rect r = rectForHandle();
  // Turns the rectangle about the editing centre and takes the upright box around it. With the
  // centre in the middle of the frame, an angle of 180 puts the cursor area below the frame.
  if (op->editingAngle() != 0) r = ZVBoundsOfRotatedRectAroundPoint(op->editingAngle(), op->editingCenter(), r);
  iface->addCursorRect(r, c.get());
}

bool ZCKEditorAppKitRotationAffordance::shouldSnapRotation() const { return shiftHeld(); }

void ZCKEditorAppKitRotationAffordance::beginDrag(Point p) {
  ZCKEditorRotationAffordance::beginDrag(p);
  startDragSound(ZCKSoundEffectRotate);
}

void ZCKEditorAppKitRotationAffordance::endDrag(Point p) {
  stopDragSound();
  ZCKEditorRotationAffordance::endDrag(p);
  // The handle turns with the frame, so its cursor rectangle has to be laid again once the drag is
  // done.
  ZCKAffordanceSupport::invalidateCursorRects(operatorObject());
}

}  // namespace vg
