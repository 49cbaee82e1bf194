// The path-node handles that the reshape and tail affordances draw through the editor's
// interface: squares of 7 screen points at every zoom, outlines of half a screen point.
#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/GraphicsPath.h"
#include "Platform/UI/Cursors/Cursor.h"

namespace vg {

namespace {

// Filling uses up the context's current path, so the oval is added a second time for the outline.
// The stroke comes last to lie on top of the fill, and its width is whatever the caller has set on
// the context.
void fillAndStrokeOval(GraphicsContext& gc, const Rect& rect, const RGBAColor& fill, const RGBAColor& stroke) {
  GraphicsPath oval;
  oval.addEllipseInRect(rect);
  gc.beginPath();
  gc.addPath(oval);
  gc.setFillColor(fill);
  gc.fillPath();
  gc.beginPath();
  gc.addPath(oval);
  gc.setStrokeColor(stroke);
  gc.strokePath();
}

constexpr RGBAColor kNodeGray{0.5, 0.5, 0.5, 1};

}  // namespace

float ZCKElementEditorAppKitInterface::zoomLevel() const {
  ZCKComicViewController* c = comicViewController();
  // Handle sizes and line widths are divided by this value, so a missing controller or a zoom that
  // is not above zero counts as 1.
  const float z = c ? c->zoom() : 1.0f;
  return z > 0 ? z : 1.0f;
}

Size ZCKElementEditorAppKitInterface::pathNodeHandleSize() const {
  // The handle is sized in page units, and the canvas zoom scales it back up: at zoom 2 the side
  // is 3.5, at zoom 0.5 it is 14, and both show as 7 points.
  const double side = 7.0 / double(zoomLevel());
  return {side, side};
}

Rect ZCKElementEditorAppKitInterface::pathNodeHandleRectAtPoint(Point point) const {
  return ZVMakeRectFromCenterAndSize(point, pathNodeHandleSize());
}

void ZCKElementEditorAppKitInterface::drawPathNode(const PathNode& node, Page* page, bool selected) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  // The saved state keeps the line width and colours set for this node from reaching whatever is
  // drawn next.
  gc->saveGState();
  gc->setLineWidth(0.5 / double(zoomLevel()));
  // Control points are drawn first, so that the node's own handle covers the ends of the lines
  // that meet at its location.
  if (selected && node.type() != 0) drawBezierHandlesForNode(node, page);
  drawLocationHandleForNode(node, page, selected);
  gc->restoreGState();
}

void ZCKElementEditorAppKitInterface::drawLocationHandleForNode(const PathNode& node, Page*, bool selected) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  const Rect r = pathNodeHandleRectAtPoint(node.location());
  if (selected)
    fillAndStrokeOval(*gc, r, {1, 0, 0, 1}, {0, 0, 0, 1});
  else
    fillAndStrokeOval(*gc, r, {1, 1, 1, 1}, {1, 0, 0, 1});
}

void ZCKElementEditorAppKitInterface::drawBezierHandlesForNode(const PathNode& node, Page*) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  // The connecting line goes down before the handle, whose filled circle then hides the line's
  // end.
  auto handle = [&](Point cp) {
    gc->beginPath();
    gc->moveToPoint(cp);
    gc->addLineToPoint(node.location());
    gc->setStrokeColor(kNodeGray);
    gc->strokePath();
    drawCPHandleAtPoint(cp);
  };
  // An incoming curve shows control point 1, an outgoing one control point 2, and a full curve
  // both. addCursorRectsForPathNode() repeats these tests, so a change here has to be made there
  // too.
  const int type = node.type();
  if (type == PathNodeSemiCurveIn || type == PathNodeFullCurve) handle(node.controlPoint1());
  if (type == PathNodeSemiCurveOut || type == PathNodeFullCurve) handle(node.controlPoint2());
}

// A white circle edged in grey with a grey square of a quarter of its size inside.
void ZCKElementEditorAppKitInterface::drawCPHandleAtPoint(Point point) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  fillAndStrokeOval(*gc, pathNodeHandleRectAtPoint(point), {1, 1, 1, 1}, kNodeGray);
  const Size s = pathNodeHandleSize();
  gc->setFillColor(kNodeGray);
  gc->fillRect(ZVMakeRectFromCenterAndSize(point, {s.width / 4, s.height / 4}));
}

void ZCKElementEditorAppKitInterface::addCursorRectsForPathNode(const PathNode& node, Page*, bool selected) {
  ZCKElementEditor* e = editor();
  if (!e) return;
  // The nodes live in the element's unrotated frame.
  const double angle = e->editingAngle();
  // Only the centre of each handle is turned about the element's centre. The rectangle is built
  // around the turned point afterwards, so the cursor areas stay upright at any angle, and at
  // angle 0 the points are used unchanged.
  const AffineTransform turn = zvdetail::rotationAroundPoint(angle, e->editingCenter());
  auto turned = [&](Point p) { return angle != 0 ? PointApplyAffineTransform(p, turn) : p; };
  const int type = node.type();
  // Control points get a cursor area only when the node is selected, as they are drawn only then.
  if (selected && (type == PathNodeSemiCurveIn || type == PathNodeFullCurve)) addPathNodeCursorInRect(pathNodeHandleRectAtPoint(turned(node.controlPoint1())));
  if (selected && (type == PathNodeSemiCurveOut || type == PathNodeFullCurve)) addPathNodeCursorInRect(pathNodeHandleRectAtPoint(turned(node.controlPoint2())));
  addPathNodeCursorInRect(pathNodeHandleRectAtPoint(turned(node.location())));
}

// The rectangle is in page coordinates; addCursorRect() converts it for the canvas.
void ZCKElementEditorAppKitInterface::addPathNodeCursorInRect(const Rect& pageRect) {
  addCursorRect(pageRect, warpCursor().get());
}

}  // namespace vg
