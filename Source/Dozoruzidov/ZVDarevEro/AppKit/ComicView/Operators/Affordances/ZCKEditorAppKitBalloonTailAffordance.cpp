/*
 * Draws a balloon tail's handles and lays the warp cursor over them, on top of the base class's
 * tail editing. Drawing and cursor rectangles both go through rectForHandleType for the handles
 * they share, and sizes are divided by the zoom so that handles look the same at any
 * magnification. The base draw() does the main pass, which is wrapped in a half-transparent layer
 * while the operator responds to user input. The tail in m_activeTail gets extra treatment: its
 * control points take cursor rectangles too.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitBalloonTailAffordance.h"

#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordanceSupport.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Images/SymbolImages.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorAppKitBalloonTailAffordance)

namespace {
// The picture's size in points.
constexpr double EndPointHandlePoints = 11;

RasterImage* endPointHandleImage() {
  // Loaded once and shared by all instances. A failed load is kept as well, so callers check
  // isValid() and fall back to a plain square.
  static Ref<RasterImage> image = imageNamed(QStringLiteral("editor-tail-handle"), EndPointHandlePoints);
  return image.get();
}
}  // namespace

Size ZCKEditorAppKitBalloonTailAffordance::sizeForHandleType(int type) const {
  const double zoom = ZCKAffordanceSupport::zoomForOperator(operatorObject());
  Size size{9, 9};
  if (type == EndPointHandle) {
    RasterImage* image = endPointHandleImage();
    size = image && image->isValid() ? image->size() : Size{EndPointHandlePoints, EndPointHandlePoints};
  }
  // Page units shrink as the zoom grows: a 9 point handle at zoom 2 is 4.5 units, which is 9
  // points again on screen. The zoom must not be zero.
  return {size.width / zoom, size.height / zoom};
}

void ZCKEditorAppKitBalloonTailAffordance::drawEndPointHandleForTail(Tail* tail) {
  GraphicsContext* gc = GraphicsContext::current();
  RasterImage* image = endPointHandleImage();
  if (!gc || !tail) return;
  const Rect r = rectForHandleType(EndPointHandle, tail->endPoint());
  gc->saveGState();
  gc->setShouldAntialias(true);
  gc->setInterpolationQuality(InterpolationQuality::High);
  if (image && image->isValid()) {
    image->drawInRect(r, RectZero, BlendMode::Normal, 1, true, InterpolationQuality::High);
  } else {
    gc->setFillColor({0.96, 0.85, 0.04, 1});
    gc->fillRect(r);
  }
  gc->restoreGState();
}

void ZCKEditorAppKitBalloonTailAffordance::drawPathNodeHandlesForTail(Tail* tail) {
  if (!tail || !tail->curvature()) return;
  ZCKAffordanceSupport::drawPathNode(operatorObject(), tail->curvature(), tail == m_activeTail.get());
}

void ZCKEditorAppKitBalloonTailAffordance::draw() {
  GraphicsContext* gc = GraphicsContext::current();
  ZCKOperator* op = operatorObject();
  ZCKOperatorDelegate* d = op ? op->delegate() : nullptr;
  // Without a context, a delegate or a running interaction the handles are drawn at full opacity.
  if (!gc || !d || !d->isOperatorRespondingToUserInput(op)) return ZCKEditorBalloonTailAffordance::draw();
  gc->saveGState();
  // The alpha must be set before the layer begins, so that it applies once to the finished group.
  // Set inside the layer, it would apply to each shape, and overlapping handles would show through
  // one another.
  gc->setAlpha(0.5);
  gc->clipToRect(extent());
  gc->beginTransparencyLayer();
  ZCKEditorBalloonTailAffordance::draw();
  gc->endTransparencyLayer();
  gc->restoreGState();
}

void ZCKEditorAppKitBalloonTailAffordance::resetCursorRects() {
  if (Balloon* b = balloon())
    for (Tail* tail : b->tails()) addCursorRectsForTail(tail);
}

void ZCKEditorAppKitBalloonTailAffordance::addCursorRectsForTail(Tail* tail) {
  ZCKElementEditorAppKitInterface* iface = ZCKAffordanceSupport::appKitInterface(operatorObject());
  if (!iface || !tail) return;
  Ref<Cursor> warp = warpCursor();
  iface->addCursorRect(rectForHandleType(EndPointHandle, tail->endPoint()), warp.get());
  PathNode* node = tail->curvature();
  if (!node) return;
  // A straight tail gets no cursor over its midpoint, though its end point keeps one.
  if (tail->tailType() != kTailTypeStraight) iface->addCursorRect(rectForHandleType(MidPointHandle, node->location()), warp.get());
  // Control points take a cursor only on the active tail, the same test that
  // drawPathNodeHandlesForTail passes on when drawing the node.
  if (tail == m_activeTail.get()) {
    iface->addCursorRect(rectForHandleType(ControlPointHandle, node->controlPoint1()), warp.get());
    iface->addCursorRect(rectForHandleType(ControlPointHandle, node->controlPoint2()), warp.get());
  }
}

// The key is asked for at each call, so no state from the start of a drag is kept here.
bool ZCKEditorAppKitBalloonTailAffordance::keepControlPointsSymmetric() const { return ZCKAffordanceSupport::optionHeld(); }

void ZCKEditorAppKitBalloonTailAffordance::_drawBezierHandleAtPoint(Point point) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  const double zoom = ZCKAffordanceSupport::zoomForOperator(operatorObject());
  const Rect r = RectInset(rectForHandleType(ControlPointHandle, point), 1, 1);
  Ref<ZVBezierPath> oval = ZVBezierPath::bezierPathWithOvalInRect(r);
  gc->saveGState();
  // One point wide on screen: at zoom 4 the line is 0.25 page units.
  gc->setLineWidth(1 / zoom);
  gc->setFillColor({1, 1, 1, 1});
  gc->beginPath();
  gc->addPath(oval->nativeBezierPath());
  gc->fillPath();
  gc->setStrokeColor({0.5, 0.5, 0.5, 1});
  // The oval is added afresh for the stroke, so the outline doesn't depend on what filling leaves
  // of the current path. Stroking after the fill keeps the inner half of the line visible.
  gc->beginPath();
  gc->addPath(oval->nativeBezierPath());
  gc->strokePath();
  const double side = 2 / zoom;
  gc->setFillColor({0.5, 0.5, 0.5, 1});
  // Moving back by half the side centres the square on the point: at zoom 2 the side is 1 unit, so
  // it starts 0.5 units left of and above the point.
  gc->fillRect({{point.x - side / 2, point.y - side / 2}, {side, side}});
  gc->restoreGState();
}

}  // namespace vg
