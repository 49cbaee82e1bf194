#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKEditorLockedAffordance.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/GraphicsPath.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorLockedAffordance)

void ZCKEditorLockedAffordance::initWithOperator(ZCKOperator* op) {
  ZCKOperatorAffordance::initWithOperator(op);
  setTag(ZCKEditorLockedAffordanceTag);
}

Rect ZCKEditorLockedAffordance::badgeRect() const {
  ZCKOperator* op = operatorObject();
  if (!op) return RectZero;
  const Rect f = op->extentWithoutAffordances();
  if (RectIsNull(f)) return RectZero;
  const double side = 16.0 / operatorScale();
  return {{f.origin.x + f.size.width - side / 2, f.origin.y - side / 2}, {side, side}};
}

// A padlock: a grey shackle over an amber body, with a dark outline.
void ZCKEditorLockedAffordance::draw() {
  GraphicsContext* gc = GraphicsContext::current();
  const Rect r = badgeRect();
  if (!gc || RectIsNull(r) || !(r.size.width > 0)) return;
  const double s = r.size.width;
  gc->saveGState();
  gc->setLineWidth(s / 8);
  gc->setStrokeColor({0.3, 0.3, 0.3, 1});
  GraphicsPath shackle;
  shackle.addEllipseInRect({{r.origin.x + s * 0.25, r.origin.y + s * 0.05}, {s * 0.5, s * 0.6}});
  gc->addPath(shackle);
  gc->strokePath();
  const Rect body{{r.origin.x + s * 0.12, r.origin.y + s * 0.42}, {s * 0.76, s * 0.55}};
  gc->setFillColor({0.95, 0.7, 0.15, 1});
  gc->fillRect(body);
  gc->setLineWidth(s / 16);
  gc->setStrokeColor({0.25, 0.18, 0.0, 1});
  gc->strokeRect(body);
  gc->restoreGState();
}

}  // namespace vg
