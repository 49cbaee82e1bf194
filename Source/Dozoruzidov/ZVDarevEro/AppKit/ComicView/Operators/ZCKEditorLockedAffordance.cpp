/*
 * Draws the marks that show an element is locked. Drawing takes the operator's current editing
 * frame, derives eight points from it and gives them one by one to the method that centres a small
 * square on a point and strokes its diagonals. The frame is asked for anew each time and not
 * stored, so the marks follow the element at the next draw.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKEditorLockedAffordance.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorLockedAffordance)

void ZCKEditorLockedAffordance::initWithOperator(ZCKOperator* op) {
  ZCKOperatorAffordance::initWithOperator(op);
  // ZCKElementEditor looks for this tag to tell whether its handles were built for a locked
  // element.
  setTag(ZCKEditorLockedAffordanceTag);
}

Rect ZCKEditorLockedAffordance::editingFrame() const {
  ZCKOperator* op = editor();
  return op ? op->editingFrame() : RectZero;
}

// Negative insets enlarge: a 100 by 50 frame gives 114 by 64. The marks reach 3.5 past the frame,
// so they fit with room for their strokes.
Rect ZCKEditorLockedAffordance::extent() const { return RectInset(editingFrame(), -7, -7); }

Rect ZCKEditorLockedAffordance::handleRectAtPoint(Point point) { return {{point.x - 3.5, point.y - 3.5}, {7, 7}}; }

// The square's two diagonals, in white and then dashed in black over it.
void ZCKEditorLockedAffordance::drawLockedHandleAtPoint(Point point) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  const Rect r = handleRectAtPoint(point);
  const double minX = r.origin.x, minY = r.origin.y, maxX = minX + r.size.width, maxY = minY + r.size.height;
  auto cross = [&] {
    gc->beginPath();
    gc->moveToPoint({minX, minY});
    gc->addLineToPoint({maxX, maxY});
    gc->moveToPoint({maxX, minY});
    gc->addLineToPoint({minX, maxY});
  };
  gc->saveGState();
  cross();
  gc->setStrokeColor({1, 1, 1, 1});
  gc->strokePath();
  static constexpr double dashes[] = {0.5, 0.5};
  gc->setLineDash(0, dashes, 2);
  // Stroking uses up the current path, so the cross is built again for the second pass.
  cross();
  gc->setStrokeColor({0, 0, 0, 1});
  gc->strokePath();
  gc->restoreGState();
}

void ZCKEditorLockedAffordance::draw() {
  const Rect f = editingFrame();
  if (RectIsNull(f)) return;
  const double minX = f.origin.x, minY = f.origin.y, maxX = minX + f.size.width, maxY = minY + f.size.height;
  const double midX = (minX + maxX) / 2, midY = (minY + maxY) / 2;
  for (Point p : {Point{minX, minY}, Point{midX, minY}, Point{maxX, minY}, Point{maxX, midY}, Point{maxX, maxY},
                  Point{midX, maxY}, Point{minX, maxY}, Point{minX, midY}})
    drawLockedHandleAtPoint(p);
}

}  // namespace vg
