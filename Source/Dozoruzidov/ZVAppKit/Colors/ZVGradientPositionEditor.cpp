/*
 * Shows the gradient in a square preview and turns the mouse into its angle or centre. mouseDown
 * runs its own event loop, and processEvent writes each position straight into the gradient
 * object, tells the delegate and asks for a redraw. That object is held, not copied, so the
 * delegate finds the new value in the same gradient it can get from the editor. Drawing and
 * tracking use the same square and the same 90 degree shift, so both must change together.
 */
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientPositionEditor.h"

#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Cursors/Cursor.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"

namespace vg {

VG_DEFINE_CLASS(ZVGradientPositionEditor)

ZVGradientPositionEditor::~ZVGradientPositionEditor() = default;

Ref<ZVGradientPositionEditor> ZVGradientPositionEditor::create(const Rect& frame) {
  auto editor = make<ZVGradientPositionEditor>();
  editor->initWithFrame(frame);
  return editor;
}

void ZVGradientPositionEditor::setGradient(ZVGradient* gradient) {
  // The same object again causes no redraw, so whoever changes the held gradient in place has to
  // call setNeedsDisplay itself.
  if (gradient == m_gradient.get()) return;
  m_gradient = Ref<ZVGradient>(gradient);
  setNeedsDisplay(true);
}

void ZVGradientPositionEditor::tellDelegate() {
  // The delegate is held weakly, so it is locked into a Ref for the length of the call. One that
  // is gone, or does not adopt the protocol, is passed over.
  Ref<Object> d(delegate());
  if (auto* delegate = dynamic_cast<ZVGradientPositionEditorDelegate*>(d.get()))
    delegate->gradientPositionEditorDidChangeGradient(*this);
}

Rect ZVGradientPositionEditor::squareWithinBounds() const {
  const Rect b = bounds();
  // The shorter side decides: bounds of 120 x 80 give a square of 80 at (20, 0).
  const double side = float(std::min(b.size.width, b.size.height));
  return makeRect(RectGetMidX(b) - side / 2, RectGetMidY(b) - side / 2, side, side);
}

void ZVGradientPositionEditor::drawAngleArrow() {
  GraphicsContext* g = GraphicsContext::current();
  const Rect s = squareWithinBounds();
  const double side = s.size.width;
  // Leaves a tenth of the side as width and six tenths as height: a side of 200 gives an arrow 20
  // wide and 120 high. The head's 20 points and the 5 point shoulders do not scale.
  const Rect a = RectInset(s, 0.45 * side, 0.2 * side);
  const double minX = a.origin.x, maxX = a.origin.x + a.size.width, midX = RectGetMidX(a), y = a.origin.y,
               maxY = a.origin.y + a.size.height;
  const Point c = makePoint(RectGetMidX(s), RectGetMidY(s));
  g->saveGState();
  // Moving the centre to the origin, turning, then moving it back turns the arrow about the
  // square's middle; turning alone would swing it round the view's origin.
  g->translateCTM(c.x, c.y);
  // The view is flipped, so the unturned tip, at the smallest y, points up. An angle of -90 gives
  // no turn, which is why a double click leaves the arrow upright.
  g->rotateCTM((m_gradient->angle() + 90) * M_PI / 180);
  g->translateCTM(-c.x, -c.y);
  g->beginPath();
  g->moveToPoint(makePoint(midX, maxY));
  g->addLineToPoint(makePoint(minX + 5, y + 20));
  g->addLineToPoint(makePoint(minX, y + 20));
  g->addLineToPoint(makePoint(midX, y));
  g->addLineToPoint(makePoint(maxX, y + 20));
  g->addLineToPoint(makePoint(maxX - 5, y + 20));
  g->closePath();
  g->setShadow(makeSize(0, -2), 0);
  g->setFillColor({0, 0, 0, 0.5});
  g->fillPath();
  g->restoreGState();
  GraphicsPath dot;
  dot.addEllipseInRect(makeRect(c.x - 3.5, c.y - 3.5, 7, 7));
  g->beginPath();
  g->addPath(dot);
  g->setFillColor({0, 0, 0, 0.7});
  g->fillPath();
}

void ZVGradientPositionEditor::drawPositionIndicator() {
  GraphicsContext* g = GraphicsContext::current();
  const Rect s = squareWithinBounds();
  const double r = s.size.width / 2;
  const Point o = m_gradient->offset();
  // The offset counts in half sides from the centre: in a square of 80, (0.5, -0.5) lies 20 right
  // of the middle and 20 above it. processEvent does the reverse.
  const Point p = makePoint(RectGetMidX(s) + o.x * r, RectGetMidY(s) + o.y * r);
  g->saveGState();
  g->setShadow(makeSize(0, -2), 0);
  g->setLineWidth(2);
  g->setStrokeColor({0, 0, 0, 0.5});
  g->beginPath();
  g->moveToPoint(makePoint(p.x, p.y - 5)), g->addLineToPoint(makePoint(p.x, p.y + 5));
  g->moveToPoint(makePoint(p.x - 5, p.y)), g->addLineToPoint(makePoint(p.x + 5, p.y));
  g->strokePath();
  g->restoreGState();
}

void ZVGradientPositionEditor::drawRect(const Rect&) {
  GraphicsContext* g = GraphicsContext::current();
  if (!g || !m_gradient) return;
  const Rect s = squareWithinBounds();
  // A single colour has neither angle nor centre, so it fills a plain square without a marker, and
  // mouseDown ignores it too.
  const bool single = m_gradient->isSingleColorGradient();
  Ref<ZVBezierPath> shape = !single && m_gradient->type() != ZVGradient::Linear
                                ? ZVBezierPath::bezierPathWithOvalInRect(s)
                                : ZVBezierPath::bezierPathWithRect(s);
  m_gradient->fillPath(shape.get(), g);
  if (single) return;
  if (m_gradient->type() == ZVGradient::Linear)
    drawAngleArrow();
  else
    drawPositionIndicator();
}

void ZVGradientPositionEditor::processEvent(const Event& event) {
  const Rect b = bounds();
  const Point c = makePoint(RectGetMidX(b), RectGetMidY(b));
  const Point p = convertPointFromView(event.locationInWindow(), nullptr);
  if (m_gradient->type() != ZVGradient::Linear) {
    const double r = squareWithinBounds().size.width / 2;
    // An empty view has r = 0, and the division is skipped. Nothing here limits the offset, so a
    // drag outside the square gives parts beyond 1 or -1.
    if (r > 0) m_gradient->setOffset(makePoint((p.x - c.x) / r, (p.y - c.y) / r));
  } else {
    double a = ZVAngleBetweenPoints(c, p);
    // Snaps before the 90 is taken off: 52 / 15 rounds to 3, giving 45, so setAngle gets -45 and
    // drawAngleArrow turns the arrow by 45.
    if (event.modifierFlags() & ModifierShift) a = std::round(a / 15) * 15;
    m_gradient->setAngle(float(a - 90));
  }
  tellDelegate();
  setNeedsDisplay(true);
}

void ZVGradientPositionEditor::mouseDown(Event& event) {
  if (!m_gradient || m_gradient->isSingleColorGradient()) return;
  // The delegate is called during the loop and may drop the last other reference to the editor.
  Ref<ZVGradientPositionEditor> hold(this);
  // Returns before the crosshair is pushed, so push and pop stay paired. The first click of the
  // pair has already gone through as an ordinary press.
  if (event.clickCount() == 2) {
    if (m_gradient->type() != ZVGradient::Linear)
      m_gradient->setOffset(makePoint(0, 0));
    else
      m_gradient->setAngle(-90);
    setNeedsDisplay(true);
    tellDelegate();
    return;
  }
  Cursor::crosshairCursor()->push();
  processEvent(event);
  const EventMask mask = eventMaskFor(EventType::LeftMouseDragged) | eventMaskFor(EventType::LeftMouseUp);
  for (;;) {
    Ref<Event> next = EventSource::shared().nextEvent(mask);
    // The release only ends the loop, as does a missing event; the value stays that of the last
    // press or drag.
    if (!next || next->type() == EventType::LeftMouseUp) break;
    processEvent(*next);
  }
  Cursor::pop();
}

}  // namespace vg
