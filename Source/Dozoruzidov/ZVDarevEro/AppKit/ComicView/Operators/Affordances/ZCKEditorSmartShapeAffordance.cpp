/*
 * Maps pointer movement on a single handle to the inset of a shape. The handle's rectangle is
 * derived from the shape's type, inset and count within the editor's frame, so it follows the
 * inset as that changes. Dragging is incremental: m_currentPoint holds the pointer of the previous
 * step, and an invalid value there means that no drag is running.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorSmartShapeAffordance.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordanceGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKTailHandleGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKSmartShapeGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Platform/Graphics/AffineTransform.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorSmartShapeAffordance)

void ZCKEditorSmartShapeAffordance::initWithOperator(ZCKOperator* op) {
  ZCKOperatorAffordance::initWithOperator(op);
  setTag(ZCKEditorSmartShapeAffordanceTag);
}

ZCKElementEditor* ZCKEditorSmartShapeAffordance::editor() const { return dynamic_cast<ZCKElementEditor*>(operatorObject()); }
Shape* ZCKEditorSmartShapeAffordance::shape() const { return dynamic_cast<Shape*>(ZCKAffordanceSupport::elementOfOperator(operatorObject())); }

Rect ZCKEditorSmartShapeAffordance::rectForSmartShapeHandles() const {
  ZCKElementEditor* e = editor();
  return e ? e->frame() : RectZero;
}

// Negative insets enlarge the rectangle by 7 on every side, the handle's full size, so a 100 by 50
// frame gives an extent of 114 by 64.
Rect ZCKEditorSmartShapeAffordance::extent() const { return RectInset(rectForSmartShapeHandles(), -7, -7); }

Rect ZCKEditorSmartShapeAffordance::rectForShapeHandle() const {
  Shape* s = shape();
  if (!s) return RectZero;
  return ZCKSmartShapeHandleRect(s->type(), rectForSmartShapeHandles(), s->inset(), s->count());
}

// There is one handle, index 0, and just these four shape types have an inset to show it for. A
// user contour hides it.
bool ZCKEditorSmartShapeAffordance::shouldShowSmartHandle(int64_t index) const {
  Shape* s = shape();
  if (index != 0 || !s || s->hasUserContour()) return false;
  const int32_t t = s->type();
  return t == Shape::RoundedRectangle || t == Shape::Arrow || t == Shape::DoubleArrow || t == Shape::Star;
}

bool ZCKEditorSmartShapeAffordance::hitTest(Point p) {
  const Rect r = rectForSmartShapeHandle(0);
  // With no shape the handle rectangle is zero, and the width test turns that into a miss.
  if (r.size.width <= 0 || !ZCKIsFinitePoint(p)) return false;
  if (!handleRectContainsPoint(r, p, operatorScale())) return false;
  m_activeHandle = 0;
  return true;
}

void ZCKEditorSmartShapeAffordance::beginDrag(Point p) { m_currentPoint = m_initialPoint = p; }

void ZCKEditorSmartShapeAffordance::continueDrag(Point q) {
  if (!ZCKIsFinitePoint(q)) return;
  // Without a valid previous point there is no distance to measure, so this step just records the
  // pointer.
  if (!ZVPointIsValid(m_currentPoint)) return beginDrag(q);
  Shape* s = shape();
  ZCKElementEditor* e = editor();
  if (!s || !e) return;
  // The movement since the last step is turned back by the editing angle, because the inset is
  // computed in the shape's unrotated frame. For a shape turned by a quarter, a drag down the page
  // becomes one along the shape's own horizontal axis.
  Point d = ZVSubtractPoint(q, m_currentPoint);
  if (const double angle = e->editingAngle(); angle != 0)
    d = PointApplyAffineTransform(d, zvdetail::rotationAroundPoint(-angle, {0, 0}));
  if (!s->locked()) s->setInset(ZCKSmartShapeInsetAfterDrag(s->type(), s->frame().size, s->inset(), d));
  e->setNeedsDisplay();
  // Advanced even when the shape is locked, so movement made during the lock is not applied later
  // in one jump.
  m_currentPoint = q;
}

// Invalidating both points makes a later continueDrag start a new drag instead of measuring from
// this one's last position.
void ZCKEditorSmartShapeAffordance::endDrag(Point) { m_currentPoint = m_initialPoint = ZVPointInvalid; }

}  // namespace vg
