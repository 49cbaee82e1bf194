#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitSmartShapeAffordance.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordanceSupport.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/GraphicsPath.h"
#include "Platform/UI/Cursors/Cursor.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorAppKitSmartShapeAffordance)

void ZCKEditorAppKitSmartShapeAffordance::draw() {
  GraphicsContext* gc = GraphicsContext::current();
  const Rect r = rectForSmartShapeHandle(0);
  if (!gc || r.size.width <= 0) return;
  GraphicsPath oval;
  oval.addEllipseInRect(r);
  gc->saveGState();
  gc->setLineWidth(1 / ZCKAffordanceSupport::zoomForOperator(operatorObject()));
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

void ZCKEditorAppKitSmartShapeAffordance::resetCursorRects() {
  ZCKOperator* op = operatorObject();
  ZCKElementEditorAppKitInterface* iface = ZCKAffordanceSupport::appKitInterface(op);
  Rect r = rectForSmartShapeHandle(0);
  if (!op || !iface || r.size.width <= 0) return;
  if (op->editingAngle() != 0) r = ZVBoundsOfRotatedRectAroundPoint(op->editingAngle(), op->editingCenter(), r);
  iface->addCursorRect(r, Cursor::crosshairCursor().get());
}

}  // namespace vg
