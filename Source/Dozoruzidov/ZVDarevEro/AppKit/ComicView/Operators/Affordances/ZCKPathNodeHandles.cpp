/*
 * Draws the square handles of a path node and registers the cursor areas over them. Both jobs
 * place their squares through one helper, so a drawn handle and its cursor area share the same
 * centre. Sizes are divided by the operator's zoom, which keeps handles the same size on screen
 * while the page scales. Drawing applies no rotation of its own, whereas the cursor areas are
 * turned here by the editing angle.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKPathNodeHandles.h"

#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordanceSupport.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Cursors/Cursor.h"

namespace vg::ZCKPathNodeHandles {

Size handleSize(const ZCKOperator* op) {
  // At zoom 2 the side is 3.5 page units, which the zoom brings back to 7 on screen.
  const double side = 7 / ZCKAffordanceSupport::zoomForOperator(op);
  return {side, side};
}

static Rect rectAt(const ZCKOperator* op, Point p) {
  const Size s = handleSize(op);
  return {{p.x - s.width / 2, p.y - s.height / 2}, s};
}

void drawPathNode(const ZCKOperator* op, const PathNode* node, bool selected) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc || !node) return;
  const double line = 1 / ZCKAffordanceSupport::zoomForOperator(op);
  const RGBAColor teal{0.19, 0.69, 0.78, 1};
  gc->saveGState();
  gc->setLineWidth(line);
  // A node of type 0 shows no control points; addCursorRectsForPathNode makes the same test, so no
  // cursor area appears without a drawn square.
  if (selected && node->type() != 0) {
    gc->setStrokeColor({0.3, 0.3, 0.3, 1});
    gc->beginPath();
    gc->moveToPoint(node->controlPoint1());
    gc->addLineToPoint(node->location());
    gc->addLineToPoint(node->controlPoint2());
    gc->strokePath();
    for (Point cp : {node->controlPoint1(), node->controlPoint2()}) {
      // One line width comes off each side: at zoom 1 the square shrinks from 7 to 5, so control
      // points look smaller than the node.
      const Rect r = RectInset(rectAt(op, cp), line, line);
      gc->setFillColor({1, 1, 1, 1});
      gc->fillRect(r);
      gc->setStrokeColor(teal);
      gc->strokeRect(r);
    }
  }
  // Drawn last so that the node's square covers the lines meeting at its centre.
  const Rect r = rectAt(op, node->location());
  gc->setFillColor(selected ? teal : RGBAColor{1, 1, 1, 1});
  gc->fillRect(r);
  gc->setStrokeColor(selected ? RGBAColor{0, 0, 0, 1} : teal);
  gc->strokeRect(r);
  gc->restoreGState();
}

void addCursorRectsForPathNode(const ZCKOperator* op, const PathNode* node, bool selected) {
  ZCKElementEditorAppKitInterface* iface = ZCKAffordanceSupport::appKitInterface(op);
  Ref<Cursor> cursor = warpCursor();
  if (!iface || !node || !cursor) return;
  auto add = [&](Point p) {
    Rect r = rectAt(op, p);
    // Cursor areas are upright rectangles, so a turned handle is covered by the bounds of its
    // rotated square.
    if (op->editingAngle() != 0) r = ZVBoundsOfRotatedRectAroundPoint(op->editingAngle(), op->editingCenter(), r);
    iface->addCursorRect(r, cursor.get());
  };
  add(node->location());
  if (selected && node->type() != 0) {
    add(node->controlPoint1());
    add(node->controlPoint2());
  }
}

}  // namespace vg::ZCKPathNodeHandles
